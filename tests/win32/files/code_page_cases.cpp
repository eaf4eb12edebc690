// The code page tables of the text files against the system's own conversions.
#include <doctest.h>

#include <optional>

#include "platform/ansi_code_pages.h"
#include "platform/win32/native.h"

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
