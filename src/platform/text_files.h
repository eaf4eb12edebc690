#pragma once
// Plain text files: read and written whole, every line break a CR LF pair in the
// text, and not one byte lost on the way in or out.
//
// A file that is valid UTF-8 is taken as UTF-8. Any other file is taken through
// a single-byte code page in which every byte maps to one character and back:
// the system's ANSI code page where it is such a page, else Windows-1252 (see
// ansi_code_pages.h); unassigned bytes are kept as the C1 controls of the same
// number. A document is saved in the encoding it was opened with; a new one as
// UTF-8.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The single-byte encodings follow one another, in the order of their numbers.
enum class TextEncoding { Utf8, Windows1250, Windows1251, Windows1252, Windows1254, Windows1256, Windows1258 };

// The code page number of a single-byte encoding; 0 for UTF-8.
unsigned CodePageOf(TextEncoding encoding);

// The single-byte encoding that this system reads files that are not UTF-8 in.
TextEncoding SingleByteEncodingOfSystem();

struct DecodedText {
    std::string text;  // UTF-8, line breaks CR LF
    TextEncoding encoding = TextEncoding::Utf8;
};

// Every CR LF pair, lone LF and lone CR becomes CR LF.
std::string NormalizeLineBreaks(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// File bytes to text, choosing the encoding as above.
DecodedText DecodeText(std::string_view fileBytes);
// The same; UTF-8 bytes whose line breaks are all CR LF already become the text
// without being copied.
DecodedText DecodeText(std::string&& fileBytes);

// Text to file bytes in the given encoding; nullopt when a character of the text
// has no byte in that encoding.
std::optional<std::string> EncodeText(std::string_view text, TextEncoding encoding);

// Told how many bytes of how many are done, as a long read or write goes on, so
// that the caller can show it; total is 0 when the size is not known beforehand.
using FileProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The whole file's bytes; throws EFOpenError ("Cannot open file <path>") when it
// cannot be opened or read. Paths are the operating system's bytes.
std::string ReadFileBytes(const std::string& path, const FileProgress& progress = {});

// Replaces the file atomically: the bytes go to a new file beside it, which takes
// the old file's place only once every byte is written and flushed. Throws
// EFCreateError ("Cannot create file <path>") when the file cannot be created or
// is read-only, EWriteError ("Failed to Save Stream") when writing fails; either
// way the old file is left exactly as it was and no temporary file remains.
// An existing file's permissions are kept.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const FileProgress& progress = {});

}  // namespace platform
