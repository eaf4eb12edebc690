#pragma once
// The single-byte ANSI code pages of Windows that map every byte to a character
// and back, which a file that is not UTF-8 can be read in without losing a byte:
// 1250 (Central European), 1251 (Cyrillic), 1252 (Western), 1254 (Turkish),
// 1256 (Arabic) and 1258 (Vietnamese). Bytes that a page leaves unassigned are
// the C1 controls of the same number there, as the system itself maps them.
// 1253 (Greek), 1255 (Hebrew) and 1257 (Baltic) leave bytes without any
// character, so a file could not come back byte for byte through them.
#include <array>
#include <optional>

namespace platform {

// The characters of bytes 0x80 to 0xFF in a code page; the bytes below 0x80
// are ASCII in all of them.
using CodePageHighHalf = std::array<char16_t, 128>;

// The table of a code page of the list above; nullptr for any other page.
const CodePageHighHalf* LosslessCodePage(unsigned codePage);

// The code page that a text file that is not UTF-8 is read in, on a system
// whose ANSI code page is systemCodePage: that page where it is lossless,
// else Windows-1252.
unsigned TextCodePageFor(unsigned systemCodePage);

// The system's ANSI code page, as each system's implementation knows it: GetACP
// on Windows; 1252 on POSIX systems, which have none of their own.
unsigned SystemAnsiCodePage();

// The code page in which the system writes text of its own: GetACP on Windows;
// 65001 (UTF-8) on POSIX systems, whose text is UTF-8.
unsigned SystemTextCodePage();

// The byte of a character in a lossless code page, or nullopt when the page
// has none for it.
std::optional<unsigned char> CodePageByte(const CodePageHighHalf& page, char32_t character);

}  // namespace platform
