#include "doctest.h"

#include <set>
#include <string>
#include <string_view>

#include "platform/text/ansi_code_pages.h"
#include "platform/text/text_files.h"

// Which code page a file that is not UTF-8 is read in, on a system of each
// page, and that every byte comes back through it.
TEST_CASE("systemCodePageIsUsedOnlyWhereItIsLossless") {
    struct Row {
        std::string_view what;
        unsigned system, used;
    };
    const Row rows[] = {
        {"1250 Central European", 1250, 1250}, {"1251 Cyrillic", 1251, 1251},
        {"1252 Western", 1252, 1252},          {"1253 Greek leaves bytes out", 1253, 1252},
        {"1254 Turkish", 1254, 1254},          {"1255 Hebrew leaves bytes out", 1255, 1252},
        {"1256 Arabic", 1256, 1256},           {"1257 Baltic leaves bytes out", 1257, 1252},
        {"1258 Vietnamese", 1258, 1258},       {"932 is no single-byte page", 932, 1252},
        {"65001 UTF-8", 65001, 1252},          {"0", 0, 1252},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        CHECK(platform::TextCodePageFor(row.system) == row.used);
        CHECK(platform::CodePageOf(platform::SingleByteEncodingFor(row.system)) == row.used);
    }
}

TEST_CASE("everyByteOfALosslessPageComesBack") {
    struct Row {
        std::string_view what;
        unsigned page;
        int byte;
        char16_t character;
    };
    const Row rows[] = {
        {"1250 S caron", 1250, 0x8A, u'\u0160'},   {"1251 Cyrillic A", 1251, 0xC0, u'\u0410'},
        {"1252 euro", 1252, 0x80, u'\u20AC'},      {"1254 G breve", 1254, 0xD0, u'\u011E'},
        {"1256 alef", 1256, 0xC7, u'\u0627'},      {"1258 hook above", 1258, 0xD2, u'\u0309'},
        {"1250 unassigned 0x81", 1250, 0x81, u'\u0081'},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        const platform::CodePageHighHalf* table = platform::LosslessCodePage(row.page);
        REQUIRE(table);
        CHECK((*table)[std::size_t(row.byte - 0x80)] == row.character);
        std::set<char16_t> characters;
        for (int b = 0x80; b < 0x100; ++b) {
            const char16_t c = (*table)[std::size_t(b - 0x80)];
            CHECK(c >= 0x80);  // a high byte never reads as ASCII
            characters.insert(c);
            CHECK(int(platform::CodePageByte(*table, c).value_or(0)) == b);
        }
        CHECK(characters.size() == 128);
        CHECK_FALSE(platform::CodePageByte(*table, U'\U0001F600'));
    }
}

TEST_CASE("everyTextEncodingNamesItsCodePage") {
    using platform::TextEncoding;
    CHECK(platform::CodePageOf(TextEncoding::Utf8) == 0);
    for (TextEncoding encoding : {TextEncoding::Windows1250, TextEncoding::Windows1251, TextEncoding::Windows1252,
                                  TextEncoding::Windows1254, TextEncoding::Windows1256, TextEncoding::Windows1258}) {
        CAPTURE(int(encoding));
        CHECK(platform::LosslessCodePage(platform::CodePageOf(encoding)) != nullptr);
    }
}

TEST_CASE("aFileThatIsNotUtf8ReadsInTheSystemsPageAndSavesBackByteForByte") {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += char(b);
    const platform::DecodedText decoded = platform::DecodeText(everyByte);
    CHECK(platform::CodePageOf(decoded.encoding) == platform::TextCodePageFor(platform::SystemAnsiCodePage()));
    CHECK(platform::EncodeText(decoded.text, decoded.encoding) == platform::NormalizeLineBreaks(everyByte));
    // Each high byte on its own reads as its page's character.
    const platform::CodePageHighHalf& page = *platform::LosslessCodePage(platform::CodePageOf(decoded.encoding));
    for (int b = 0x80; b < 0x100; ++b) {
        CAPTURE(b);
        const platform::DecodedText one = platform::DecodeText(std::string(1, char(b)));
        CHECK(one.encoding == decoded.encoding);
        std::u16string expected(1, page[std::size_t(b - 0x80)]);
        std::string utf8;
        const char32_t c = expected[0];
        if (c < 0x800) utf8 = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else utf8 = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        CHECK(one.text == utf8);
    }
}
