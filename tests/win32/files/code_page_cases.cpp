// The code page tables of the text files against the system's own conversions.
#include <doctest.h>

#include <optional>
#include <string>

#include "platform/text/ansi_code_pages.h"
#include "platform/text/text_files.h"
#include "platform/win32/native_win32.h"

#include "files_suite_support.h"

namespace {

// The system's character for a byte, or nothing when it has none that comes
// back to the same byte.
std::optional<char16_t> SystemCharacter(unsigned codePage, unsigned char byte) {
    const char in = char(byte);
    wchar_t out[2] = {};
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1) return std::nullopt;
    char back[4] = {};
    BOOL lossy = FALSE;
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, out, 1, back, 4, nullptr, &lossy) != 1 || lossy ||
        back[0] != in)
        return std::nullopt;
    return char16_t(out[0]);
}

}  // namespace

TEST_CASE("the lossless code pages read every byte as the system does") {
    for (unsigned page : {1250u, 1251u, 1252u, 1254u, 1256u, 1258u}) {
        CAPTURE(page);
        const platform::CodePageHighHalf* table = platform::LosslessCodePage(page);
        REQUIRE(table);
        for (int byte = 0x80; byte < 0x100; ++byte) {
            CAPTURE(byte);
            CHECK(SystemCharacter(page, (unsigned char)byte) == (*table)[std::size_t(byte - 0x80)]);
        }
    }
}

TEST_CASE("the code pages left out are those where the system itself loses a byte") {
    for (unsigned page : {1253u, 1255u, 1257u}) {
        CAPTURE(page);
        CHECK(platform::LosslessCodePage(page) == nullptr);
        int lost = 0;
        for (int byte = 0x80; byte < 0x100; ++byte) lost += !SystemCharacter(page, (unsigned char)byte);
        CHECK(lost > 0);
    }
}

TEST_CASE("a file that is not UTF-8 reads in the system's ANSI code page where that keeps every byte") {
    const unsigned system = GetACP();
    CAPTURE(system);
    // The suite runs this case again on systems of each page it names; a system
    // that did not take the page asked for would quietly test the default one.
    if (const std::string asked = files_suite::Environment("KELVRA_EXPECTED_ACP"); !asked.empty())
        REQUIRE(std::to_string(system) == asked);
    CHECK(platform::SystemAnsiCodePage() == system);
    const bool lossless = platform::LosslessCodePage(system) != nullptr;
    const unsigned expected = lossless ? system : 1252;
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += char(b);
    const platform::DecodedText decoded = platform::DecodeText(everyByte);
    CHECK(platform::CodePageOf(decoded.encoding) == expected);
    // The characters are the system's own for the page read in.
    const std::wstring wide = win32platform::Widen(decoded.text);
    CHECK(wide.size() == 258);  // the lone LF (10) and the lone CR (13) became CR LF
    for (int b = 0x80; b < 0x100; ++b) {
        CAPTURE(b);
        CHECK(SystemCharacter(expected, (unsigned char)b) == char16_t(wide[std::size_t(b + 2)]));
    }
    // Saved in the encoding it came in, every byte is back; only the line
    // breaks are CR LF.
    CHECK(platform::EncodeText(decoded.text, decoded.encoding) == platform::NormalizeLineBreaks(everyByte));
}

// A text without an encoding of its own (a new one, or one read from ASCII
// alone) is saved in the system's code page, as the system's own programs save
// theirs; a character that page lacks makes that save UTF-8 rather than lost.
// A regression: "é" in a new document was saved as C3 A9 whatever the page.
TEST_CASE("a text of no encoding of its own is saved in the system's code page") {
    const unsigned system = GetACP();
    CAPTURE(system);
    CHECK(platform::SystemTextCodePage() == system);
    const char* text = "caf\xC3\xA9\r\n";
    std::string expected = text;
    if (platform::LosslessCodePage(system)) {
        char byte[4] = {};
        const wchar_t eAcute = L'\u00E9';
        REQUIRE(WideCharToMultiByte(system, 0, &eAcute, 1, byte, 4, nullptr, nullptr) == 1);
        expected = std::string("caf") + byte[0] + "\r\n";
    }
    CHECK(platform::EncodeForSaving(text, platform::TextEncoding::Undecided) == expected);
    CHECK(platform::DecodeText(std::string_view("plain\r\n")).encoding == platform::TextEncoding::Undecided);
    // A character outside the page: the whole text in UTF-8.
    const char* mixed = "caf\xC3\xA9 \xE4\xB8\xAD";
    CHECK(platform::EncodeForSaving(mixed, platform::TextEncoding::Undecided) == mixed);
    // A file that is UTF-8 stays UTF-8.
    const platform::DecodedText utf8 = platform::DecodeText(std::string_view(text));
    CHECK(utf8.encoding == platform::TextEncoding::Utf8);
    CHECK(platform::EncodeForSaving(utf8.text, utf8.encoding) == text);
}
