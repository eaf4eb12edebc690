#pragma once
// Plain text files: read and written whole, every line break a CR LF pair in the
// text, and not one byte lost on the way in or out.
//
// A file that is valid UTF-8 is taken as UTF-8. Any other file is taken through
// a single-byte code page in which every byte maps to one character and back:
// the system's ANSI code page where it is such a page, else Windows-1252 (see
// ansi_code_pages.h); unassigned bytes are kept as the C1 controls of the same
// number. A file that starts with a UTF-16 byte order mark and is well-formed
// UTF-16 after it is taken as UTF-16 of that order. A document is saved in the
// encoding it was opened with; one that has none of its own (a new one, or one
// read from a file of ASCII alone, which reads the same in every encoding) in
// the system's own (see SystemTextCodePage).
#include "platform/files/file_access.h"
#include "platform/files/file_save_rules.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The single-byte encodings follow one another, in the order of their numbers.
// The UTF-16 ones write their byte order mark first. Undecided is the encoding
// of a text that has none of its own yet.
enum class TextEncoding {
    Utf8, Windows1250, Windows1251, Windows1252, Windows1254, Windows1256, Windows1258, Utf16Le, Utf16Be, Undecided
};

// The code page number of a single-byte encoding; 0 for UTF-8 and Undecided,
// 1200 and 1201 for UTF-16.
unsigned CodePageOf(TextEncoding encoding);

// The single-byte encoding that files that are not UTF-8 are read in on a
// system whose ANSI code page is systemCodePage, and on this system.
TextEncoding SingleByteEncodingFor(unsigned systemCodePage);
TextEncoding SingleByteEncodingOfSystem();

// The encoding that this system writes a text of no encoding of its own in:
// its code page where the codec has it, else UTF-8.
TextEncoding SystemTextEncoding();

struct DecodedText {
    std::string text;  // UTF-8, line breaks CR LF
    TextEncoding encoding = TextEncoding::Utf8;
    // The offset of the CR of every line break, ascending, when the decoder
    // found them on its way (a text store takes them instead of a pass of its own).
    std::optional<std::vector<std::uint32_t>> breaks;
};

// Every CR LF pair, lone LF and lone CR becomes CR LF. The result may take the
// memory of `room`, a string its caller no longer needs.
std::string NormalizeLineBreaks(std::string_view bytes, std::string room = {});
bool IsValidUtf8(std::string_view bytes);
// Whether every byte is below 0x80.
bool IsAscii(std::string_view bytes);
// Whether the bytes begin with a UTF-16 byte order mark, with which a file is
// taken as UTF-16 when it is well-formed after it.
bool StartsWithUtf16Mark(std::string_view bytes);

// Bytes read in a single-byte encoding, as text: each byte its code page's
// character in UTF-8, every line break CR LF.
std::string DecodeSingleByteText(std::string_view bytes, TextEncoding singleByteEncoding, std::string room = {});

// File bytes to text, choosing the encoding as above.
DecodedText DecodeText(std::string_view fileBytes);
// The same; UTF-8 bytes whose line breaks are all CR LF already become the text
// without being copied.
DecodedText DecodeText(std::string&& fileBytes);

// Text to file bytes in the given encoding (Undecided: the system's); nullopt
// when a character of the text has no byte in that encoding.
std::optional<std::string> EncodeText(std::string_view text, TextEncoding encoding);

// Whether a document of that encoding is saved as the UTF-8 bytes of its text.
bool SavedAsUtf8(TextEncoding documentEncoding);

// The whole file's bytes; throws EFOpenError ("Cannot open file <path>") when it
// cannot be opened or read. Paths are the operating system's bytes. The
// installed home (contract/file_system.h) opens the file and reads it through
// ReadBytesFrom.
std::string ReadFileBytes(const std::string& path, const FileProgress& progress = {});
// The bytes of an open file from its start to its end, which may lie beyond the
// expected size; false on a read error.
bool ReadAllFrom(FileAccess& file, std::uint64_t expectedSize, std::string& bytes, const FileProgress& progress);
// The same, as ReadFileBytes gives them: EFOpenError naming the path on a read
// error or when memory runs out, for a file larger than memory can hold is one
// that cannot be opened.
std::string ReadBytesFrom(FileAccess& file, std::uint64_t expectedSize, const std::string& path,
                          const FileProgress& progress = {});

// Saves the bytes as the file's whole content. Where the system allows, the file
// is replaced atomically: the bytes go to a new file beside it
// (".NAME.PROGRAM-XXXXXX", see TemporaryFileName), which takes the old file's
// place only once every byte is written and flushed, so that a save cut short
// leaves at most that temporary file. Where the folder refuses a new file or
// the rename, or the file has other names (hard links), it is written in place
// instead (save_in_place.h): its old bytes go to a flushed copy in the
// temporary folder first, which is removed once the file holds a whole text
// again, so that at every moment one whole text is on disk.
// Owner, group and permissions are kept: in place all of them; on replacement
// the group even where only the superuser could keep the owner. A symbolic link
// is followed to the file it names, except one that another user planted in a
// shared sticky folder.
// Throws EFCreateError ("Cannot create file <path>") when the file cannot be
// created or is read-only, or naming the copy when the temporary folder cannot
// take the old bytes, and nothing is written; EWriteError ("Failed to Save
// Stream") when writing fails, and the old content is back in place, with the
// copy's path added when not even that could be done.
// The last overload hands the save to the installed home's FileSystem
// (contract/file_system.h); the others lead to it.
void WriteFileAtomically(const std::string& path, std::string_view bytes, const FileProgress& progress = {});
void WriteFileAtomically(const std::string& path, std::string_view bytes, const FileProgress& progress,
                         const SaveSettings& settings);
// The same for bytes that lie in several runs, such as the pieces of an edited
// text: they are written in order as one sequence, so that they need not be
// joined first.
void WriteFileAtomically(const std::string& path, ByteRuns runs, const FileProgress& progress = {});
void WriteFileAtomically(const std::string& path, ByteRuns runs, const FileProgress& progress,
                         const SaveSettings& settings);

// Decodes a file as DecodeText does, in one pass while it is read: each block
// is read straight into the end of the text, where its UTF-8 is checked and its
// line breaks made CR LF while it is fresh in the cache, so that no second copy
// of the file is ever made. A file whose breaks are all CR LF already is not
// moved at all. Once the bytes turn out not to be UTF-8 the decoder stops, and
// the file must be decoded whole by DecodeText instead, in a single-byte code page.
class TextDecoder {
public:
    // The text's room is taken for the expected size at once, with a little more
    // for the CRs that lone LFs need and for a last block of blockSize.
    TextDecoder(std::uint64_t expectedSize, std::size_t blockSize);
    // Where the next bytes of the file are to be read to, blockSize of them at most.
    char* Room();
    // The first `count` bytes of that room now hold the file's next bytes.
    void Took(std::size_t count);
    bool Utf8() const { return utf8_; }
    // Whether every byte so far was ASCII.
    bool Ascii() const { return ascii_; }
    // The text, after the file's last bytes; empty when it was not UTF-8.
    std::string Finish();
    // After Finish: the offset of the CR of every line break of the text, found
    // while each block was in the cache; none for a text too long for them.
    std::optional<std::vector<std::uint32_t>> TakeBreaks();

private:
    void Decode(bool last);

    std::size_t blockSize_;
    std::string text_;
    std::size_t done_ = 0;  // text_ holds the decoded text up to here, then bytes not yet decoded
    std::size_t used_ = 0;  // up to here; room for the next reads follows
    std::string side_;      // a block whose breaks must be rewritten, moved out of the way
    bool utf8_ = true;
    bool ascii_ = true;
    std::vector<std::uint32_t> breaks_;
    bool breaksKept_ = true;
};

// Reads and decodes a text file; EFOpenError when it cannot be opened or read,
// memory running out on the way included. The installed home opens the file
// and reads it through ReadTextFrom.
DecodedText ReadTextFile(const std::string& path, const FileProgress& progress = {});
// Opens a file to be read in blocks for as long as a document's text lies in
// it (file_text_source.h), and tells its size now. Others may go on reading it,
// and renaming or deleting it, but where the system can refuse it none may
// write it meanwhile. Throws EFOpenError ("Cannot open file <path>") as
// ReadTextFile does, and, where writers are refused, for a file that another
// program holds open for writing now: such a file is to be read whole.
std::unique_ptr<FileAccess> OpenFileToRead(const std::string& path, std::uint64_t& size);
// Reads an open file from its start and decodes it: through a TextDecoder while
// the bytes are UTF-8, and once they turn out not to be, read again and decoded
// whole. Throws EFOpenError naming the path on a read error or when memory
// runs out.
DecodedText ReadTextFrom(FileAccess& file, std::uint64_t expectedSize, const std::string& path,
                         const FileProgress& progress = {});

// The bytes that saving the text of a document opened in the given encoding
// writes: the text in that encoding, or, when the text holds a character that
// the encoding lacks, in UTF-8 rather than losing the character. The document
// keeps its encoding either way, so that undoing such a character brings back
// a text that is saved as it was opened.
std::string EncodeForSaving(std::string text, TextEncoding documentEncoding);
// The same bytes for a text given in runs, made a slice at a time as a writer
// takes them, so that a text of any size is saved in its encoding with a
// bounded part of it in memory; the choice between the encoding and UTF-8 is
// made by a first pass over the runs. The runs must stay valid while the
// result is used.
ByteRuns EncodedForSaving(ByteRuns text, TextEncoding documentEncoding);

}  // namespace platform
