#pragma once
// The text that Copy hands to other programs, as a desktop's clipboard holds
// text: LF line breaks where the text has CR LF, in UTF-8 or, for the old
// clients that ask for it, Latin-1. It is read from the text's runs of bytes a
// block at a time, so that a clipboard can serve any amount of text without a
// whole second copy of it.
#include "platform/files/file_access.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

class ClipboardTextReader {
public:
    enum class Encoding { Utf8, Latin1 };

    // The runs are consecutive parts of one text; they must stay valid while
    // the reader reads them. They are read one at a time, so a text of any
    // size is served while only the run being read is held.
    ClipboardTextReader(const ByteRuns& runs, Encoding encoding);

    // Writes the next bytes of the text to out, at most capacity of them, and
    // returns how many; 0 only at the end of the text (or for no capacity).
    std::size_t Read(char* out, std::size_t capacity);
    bool AtEnd() const;

private:
    std::size_t ReadUtf8(char* out, std::size_t capacity);
    void NextRun();
    std::size_t ReadLatin1(char* out, std::size_t capacity);

    ByteRuns::Reader runs_;
    HeldRun run_;             // the run being read, empty at the end
    Encoding encoding_;
    std::size_t offset_ = 0;  // in it
    bool pendingCr_ = false;  // a CR ended the last run read; whether an LF follows is not yet known
    // Latin-1: the character being read, the continuation bytes it still needs
    // and how many bytes it had so far.
    char32_t partial_ = 0;
    unsigned partialLeft_ = 0;
    unsigned partialLength_ = 0;
};

}  // namespace platform
