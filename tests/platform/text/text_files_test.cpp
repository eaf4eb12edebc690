// Line breaks and encodings of plain text files: what a file's bytes become as
// text, and that the text gives back the same bytes.
#include "doctest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/interface/exceptions.h"
#include "platform/text/text_files.h"

using namespace std::string_view_literals;
using platform::TextEncoding;

namespace {

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        if (!hex.empty()) hex += ' ';
        hex += digits[static_cast<unsigned char>(byte) >> 4];
        hex += digits[static_cast<unsigned char>(byte) & 0xF];
    }
    return hex;
}

// Line breaks made CR LF the plain way, one byte at a time, to check the fast one by.
std::string CrLfOneByteAtATime(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

// The text that a TextDecoder makes of the bytes read in blocks of the given
// size, or nullopt when it finds them not UTF-8.
std::optional<std::string> DecodedInBlocks(std::string_view bytes, std::size_t blockSize) {
    platform::TextDecoder decoder(bytes.size() / 2, blockSize);  // the expected size is only a hint
    for (std::size_t at = 0;; at += blockSize) {
        const std::size_t count = std::min(blockSize, bytes.size() - std::min(at, bytes.size()));
        char* room = decoder.Room();
        if (count) std::memcpy(room, bytes.data() + at, count);
        decoder.Took(count);
        if (!decoder.Utf8()) return std::nullopt;
        if (count == 0) break;
    }
    std::string text = decoder.Finish();
    if (!decoder.Utf8()) return std::nullopt;
    // The breaks it found on the way are every CR LF pair of the text.
    std::vector<std::uint32_t> pairs;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        pairs.push_back(std::uint32_t(at));
    const std::optional<std::vector<std::uint32_t>> breaks = decoder.TakeBreaks();
    if (!breaks || *breaks != pairs) return "breaks found on the way differ from the text's";
    return text;
}

// UTF-8, or ASCII alone, which a TextDecoder reads as UTF-8 too.
bool IsUtf8(TextEncoding encoding) { return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Undecided; }

}  // namespace

TEST_CASE("NormalizeLineBreaksMakesEveryBreakCrLf") {
    const struct {
        std::string_view what;
        std::string bytes, expected;
    } rows[] = {
        {"empty", "", ""},
        {"no break", "abc", "abc"},
        {"CR LF kept", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"lone LF", "a\nb\n", "a\r\nb\r\n"},
        {"lone CR", "a\rb", "a\r\nb"},
        {"lone CR at end", "a\r", "a\r\n"},
        {"only CR", "\r", "\r\n"},
        {"only LF", "\n", "\r\n"},
        {"CR CR LF", "a\r\r\nb", "a\r\n\r\nb"},
        {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb"},
        {"blank LF lines", "\n\n\n", "\r\n\r\n\r\n"},
        {"mixed", "a\rb\nc\r\nd\r", "a\r\nb\r\nc\r\nd\r\n"},
        {"NUL bytes stay", std::string("a\0\nb\0"sv), std::string("a\0\r\nb\0"sv)},
        {"high bytes untouched", "\xE9\n\xFF\r", "\xE9\r\n\xFF\r\n"},
        {"only lone LFs: twice the size", std::string(1000, '\n'), Repeated("\r\n", 1000)},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        CHECK(platform::NormalizeLineBreaks(row.bytes) == row.expected);
    }
}

TEST_CASE("IsValidUtf8AcceptsOnlyWellFormedSequences") {
    const struct {
        std::string_view what;
        std::string_view bytes;
        bool valid;
    } rows[] = {
        {"empty", "", true},
        {"ASCII with NUL", "ab\0c"sv, true},
        {"two bytes", "caf\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"U+D7FF before surrogates", "\xED\x9F\xBF", true},
        {"U+E000 after surrogates", "\xEE\x80\x80", true},
        {"byte order mark", "\xEF\xBB\xBF" "a", true},
        {"overlong two bytes C0", "\xC0\xAF", false},
        {"overlong two bytes C1", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"high surrogate", "\xED\xA0\x80", false},
        {"low surrogate", "\xED\xBF\xBF", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"stray continuation", "a\x80", false},
        {"cut short at end", "a\xE2\x82", false},
        {"cut short by ASCII", "\xE2\x82" "a", false},
        {"Latin-1 byte after a long ASCII run", "0123456789abcdefghij\xE9", false},
        {"sequence after a long ASCII run", "0123456789abcdefghij\xC3\xA9" "0123456789abcdef", true},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        CHECK(platform::IsValidUtf8(row.bytes) == row.valid);
    }
}

TEST_CASE("DecodeTextChoosesEncodingAndEncodeGivesBytesBack") {
    // The rows that are not UTF-8 are those of the Western page, which the
    // tests' systems have (tests/platform/text/ansi_code_pages_test.cpp reads
    // the other pages).
    REQUIRE(platform::SingleByteEncodingOfSystem() == TextEncoding::Windows1252);
    const struct {
        std::string_view what;
        std::string fileBytes, text;
        TextEncoding encoding;
    } rows[] = {
        {"empty", "", "", TextEncoding::Undecided},
        {"ASCII alone has no encoding of its own", "plain\ntext\r\n", "plain\r\ntext\r\n", TextEncoding::Undecided},
        {"UTF-8 with LF", "caf\xC3\xA9\nna\xC3\xAFve\n", "caf\xC3\xA9\r\nna\xC3\xAFve\r\n", TextEncoding::Utf8},
        {"UTF-8 with CR LF already", "a\xC3\xA9\r\nb\r\n", "a\xC3\xA9\r\nb\r\n", TextEncoding::Utf8},
        {"byte order mark kept as text", "\xEF\xBB\xBFhi\n", "\xEF\xBB\xBFhi\r\n", TextEncoding::Utf8},
        {"NUL bytes kept", std::string("a\0b\r"sv), std::string("a\0b\r\n"sv), TextEncoding::Undecided},
        {"one character past ASCII makes it UTF-8", "plain\n\xC3\xA9", "plain\r\n\xC3\xA9", TextEncoding::Utf8},
        // Not well-formed UTF-16 after its mark: read as any other file, so that
        // not a byte is lost.
        {"a UTF-16 mark before an odd byte", "\xFF\xFEh", "\xC3\xBF\xC3\xBEh", TextEncoding::Windows1252},
        {"a UTF-16 mark before a lone surrogate", std::string("\xFF\xFE\x00\xDC"sv),
         std::string("\xC3\xBF\xC3\xBE\0\xC3\x9C"sv), TextEncoding::Windows1252},
        {"Latin-1 letter", "caf\xE9\n", "caf\xC3\xA9\r\n", TextEncoding::Windows1252},
        {"code page punctuation", "\x93quoted\x94 \x80" "5 \x85",
         "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC" "5 \xE2\x80\xA6", TextEncoding::Windows1252},
        {"the five unassigned bytes", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
         TextEncoding::Windows1252},
        {"one bad byte makes the whole file Windows-1252", "\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9",
         TextEncoding::Windows1252},
        {"overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF", TextEncoding::Windows1252},
        {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", TextEncoding::Windows1252},
        {"Windows-1252 with NUL and lone CR at end", std::string("\xFF\0\r"sv), std::string("\xC3\xBF\0\r\n"sv),
         TextEncoding::Windows1252},
        {"only three-byte characters: three times the size", std::string(1000, '\x80'),
         Repeated("\xE2\x82\xAC", 1000), TextEncoding::Windows1252},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        const platform::DecodedText decoded = platform::DecodeText(std::string_view(row.fileBytes));
        CHECK(decoded.text == row.text);
        CHECK(decoded.encoding == row.encoding);
        const std::optional<std::string> encoded = platform::EncodeText(decoded.text, decoded.encoding);
        REQUIRE(encoded);
        CHECK(*encoded == platform::NormalizeLineBreaks(row.fileBytes));

        // Handing over the file's buffer gives the same text.
        const platform::DecodedText fromBuffer = platform::DecodeText(std::string(row.fileBytes));
        CHECK(fromBuffer.text == row.text);
        CHECK(fromBuffer.encoding == row.encoding);

        // So does decoding the file in blocks as it is read, wherever the blocks end.
        for (std::size_t blockSize : {1, 2, 3, 5, 64, 4096}) {
            CAPTURE(blockSize);
            const std::optional<std::string> inBlocks = DecodedInBlocks(row.fileBytes, blockSize);
            CHECK(inBlocks.has_value() == IsUtf8(row.encoding));
            if (inBlocks) CHECK(*inBlocks == row.text);
        }
    }
}

TEST_CASE("EncodeTextRefusesCharactersWithoutByte") {
    const struct {
        std::string_view what;
        std::string_view text;
    } rows[] = {
        {"A with macron", "a\xC4\x80"},
        {"C1 control the code page uses for a letter", "\xC2\x80"},
        {"C1 control U+009F", "\xC2\x9F"},
        {"CJK ideograph", "\xE4\xB8\xAD"},
        {"emoji", "\xF0\x9F\x98\x80"},
        {"text that is not UTF-8", "\xE9"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        CHECK_FALSE(platform::EncodeText(row.text, TextEncoding::Windows1252).has_value());
    }
}

// A document is saved in the encoding it was opened with, as long as that can
// hold its text; a character it lacks makes that save UTF-8 rather than lost.
TEST_CASE("EncodeForSavingKeepsTheDocumentsEncodingWhereItHoldsTheText") {
    const struct {
        std::string_view what;
        std::string text;
        TextEncoding encoding;
        std::string bytes;
    } rows[] = {
        {"UTF-8 document", "caf\xC3\xA9\r\n", TextEncoding::Utf8, "caf\xC3\xA9\r\n"},
        {"Windows-1252 document", "caf\xC3\xA9\r\n", TextEncoding::Windows1252, "caf\xE9\r\n"},
        {"euro sign and C1 byte kept", "\xE2\x82\xAC\xC2\x81", TextEncoding::Windows1252, "\x80\x81"},
        {"a character the code page lacks", "caf\xC3\xA9 \xC5\x82", TextEncoding::Windows1252,
         "caf\xC3\xA9 \xC5\x82"},
        {"empty", "", TextEncoding::Windows1252, ""},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        CHECK(platform::EncodeForSaving(row.text, row.encoding) == row.bytes);
    }
}

// A file that starts with a UTF-16 byte order mark is UTF-16 of that order:
// its text is the characters, without the mark, its breaks made CR LF, and
// saving writes the mark and the text in UTF-16 again. A regression: the file
// was taken for single-byte text, and saving wrote its line breaks as bytes
// between the UTF-16 units.
TEST_CASE("Utf16WithItsMarkIsReadAndSavedAsUtf16") {
    const struct {
        std::string_view what;
        std::string fileBytes, text;
        TextEncoding encoding;
        std::string savedBytes;
    } rows[] = {
        {"little-endian, CR LF", std::string("\xFF\xFEh\0i\0\r\0\n\0"sv), "hi\r\n", TextEncoding::Utf16Le,
         std::string("\xFF\xFEh\0i\0\r\0\n\0"sv)},
        {"big-endian, CR LF", std::string("\xFE\xFF\0h\0i\0\r\0\n"sv), "hi\r\n", TextEncoding::Utf16Be,
         std::string("\xFE\xFF\0h\0i\0\r\0\n"sv)},
        {"lone LF and lone CR become CR LF", std::string("\xFF\xFE" "a\0\n\0b\0\r\0"sv), "a\r\nb\r\n",
         TextEncoding::Utf16Le, std::string("\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0"sv)},
        {"accented letter, euro sign, NUL", std::string("\xFF\xFE\xE9\0\xAC\x20\0\0"sv),
         std::string("\xC3\xA9\xE2\x82\xAC\0"sv), TextEncoding::Utf16Le,
         std::string("\xFF\xFE\xE9\0\xAC\x20\0\0"sv)},
        {"a character beyond the BMP, as a surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00"sv),
         "\xF0\x9F\x98\x80", TextEncoding::Utf16Be, std::string("\xFE\xFF\xD8\x3D\xDE\x00"sv)},
        {"the mark alone", "\xFF\xFE", "", TextEncoding::Utf16Le, "\xFF\xFE"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        for (const platform::DecodedText& decoded :
             {platform::DecodeText(std::string_view(row.fileBytes)), platform::DecodeText(std::string(row.fileBytes))}) {
            CHECK(decoded.text == row.text);
            CHECK(decoded.encoding == row.encoding);
            CHECK(platform::EncodeForSaving(decoded.text, decoded.encoding) == row.savedBytes);
        }
        // A block decoder gives up at the mark, which is no UTF-8, and leaves
        // the file to be decoded whole.
        CHECK_FALSE(DecodedInBlocks(row.fileBytes, 4096));
    }
}

// A text without an encoding of its own (a new one, or read from ASCII alone)
// is saved in the system's: on POSIX systems UTF-8, so that "\u00e9" is written
// as C3 A9 and the text is written as it is held; on Windows its code page,
// Windows-1252 on the tests' systems, so that it is written as E9.
TEST_CASE("UndecidedTextIsSavedInTheSystemsEncoding") {
#ifdef _WIN32
    CHECK(platform::SystemTextEncoding() == TextEncoding::Windows1252);
    CHECK_FALSE(platform::SavedAsUtf8(TextEncoding::Undecided));
    CHECK(platform::EncodeForSaving("caf\xC3\xA9\r\n", TextEncoding::Undecided) == "caf\xE9\r\n");
    // A character that the page lacks keeps the whole text in UTF-8.
    CHECK(platform::EncodeForSaving("\xC5\x82\xC3\xA9", TextEncoding::Undecided) == "\xC5\x82\xC3\xA9");
#else
    CHECK(platform::SystemTextEncoding() == TextEncoding::Utf8);
    CHECK(platform::SavedAsUtf8(TextEncoding::Undecided));
    CHECK(platform::EncodeForSaving("caf\xC3\xA9\r\n", TextEncoding::Undecided) == "caf\xC3\xA9\r\n");
#endif
    CHECK(platform::SavedAsUtf8(TextEncoding::Utf8));
    CHECK_FALSE(platform::SavedAsUtf8(TextEncoding::Windows1252));
    CHECK_FALSE(platform::SavedAsUtf8(TextEncoding::Utf16Le));
}

// A file system may return fewer bytes than asked for: reads of a few bytes
// each, into the room of a whole block, give the text that decoding the whole
// file gives, with its breaks, wherever the reads end.
TEST_CASE("ShortReadsIntoABlocksRoomGiveTheWholeText") {
    const std::string mixed = Repeated("caf\xC3\xA9\nline\r\n\r\xE2\x82\xAC\xF0\x9F\x98\x80 end\r", 40);
    const struct {
        std::string_view what;
        std::string bytes;
        std::vector<std::size_t> reads;
    } rows[] = {
        {"one byte at a time", mixed, {1}},
        {"uneven reads", mixed, {3, 1, 7, 2, 64}},
        {"a stray byte far in", mixed + "\xE9" + mixed, {5, 11}},
        {"ASCII alone", Repeated("plain\nline\r", 100), {2, 9}},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        const platform::DecodedText whole = platform::DecodeText(std::string_view(row.bytes));
        platform::TextDecoder decoder(row.bytes.size(), 4 << 20);
        std::size_t at = 0;
        for (std::size_t read = 0;; ++read) {
            const std::size_t count = std::min(row.reads[read % row.reads.size()], row.bytes.size() - at);
            std::memcpy(decoder.Room(), row.bytes.data() + at, count);
            decoder.Took(count);
            at += count;
            if (!decoder.Utf8() || count == 0) break;
        }
        const std::string text = decoder.Finish();
        CHECK(decoder.Utf8() == IsUtf8(whole.encoding));
        if (!decoder.Utf8()) continue;
        CHECK(text == whole.text);
        CHECK(decoder.Ascii() == (whole.encoding == TextEncoding::Undecided));
        std::vector<std::uint32_t> pairs;
        for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
            pairs.push_back(std::uint32_t(p));
        CHECK(decoder.TakeBreaks() == pairs);
    }
}

// Random buffers heavy in line breaks, NULs, UTF-8 sequences and stray high
// bytes; about half hold no stray byte, so both encodings are exercised.
TEST_CASE("DecodeThenEncodeGivesBackNormalisedBytes") {
    std::mt19937 random(20240611);
    constexpr std::string_view kPieces[] = {
        "a", "Z", " ", "\r", "\n", "\r\n", "\0"sv, "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        "\xEF\xBB\xBF",
    };
    int utf8Files = 0, otherFiles = 0;
    for (int round = 0; round < 400; ++round) {
        const bool strayBytes = round % 2 == 1;
        std::string bytes;
        // Up to a few hundred bytes, so that line breaks and high bytes fall
        // on every position of the 64-byte blocks that the scan works in.
        const int pieces = std::uniform_int_distribution<int>(0, 200)(random);
        for (int i = 0; i < pieces; ++i) {
            if (strayBytes && random() % 6 == 0)
                bytes += char(0x80 + random() % 0x80);
            else
                bytes += kPieces[random() % std::size(kPieces)];
        }
        const platform::DecodedText decoded = platform::DecodeText(std::string_view(bytes));
        const std::string context = Hex(bytes);
        CAPTURE(context);
        REQUIRE(platform::NormalizeLineBreaks(bytes) == CrLfOneByteAtATime(bytes));
        REQUIRE(platform::DecodeText(std::string(bytes)).text == decoded.text);
        const std::optional<std::string> inBlocks =
            DecodedInBlocks(bytes, std::uniform_int_distribution<std::size_t>(1, 300)(random));
        REQUIRE(inBlocks.has_value() == IsUtf8(decoded.encoding));
        REQUIRE((!inBlocks || *inBlocks == decoded.text));
        REQUIRE(platform::IsValidUtf8(decoded.text));
        REQUIRE(platform::NormalizeLineBreaks(decoded.text) == decoded.text);
        const std::optional<std::string> encoded = platform::EncodeText(decoded.text, decoded.encoding);
        REQUIRE(encoded);
        REQUIRE(*encoded == platform::NormalizeLineBreaks(bytes));
        ++(IsUtf8(decoded.encoding) ? utf8Files : otherFiles);
    }
    CHECK(utf8Files > 150);
    CHECK(otherFiles > 150);
}

namespace {

// A file in memory whose reads give at most `perRead` bytes each, and fail
// from byte failFrom on.
class ReadOnlyMemoryFile final : public platform::FileAccess {
public:
    ReadOnlyMemoryFile(std::string bytes, std::size_t perRead, std::optional<std::size_t> failFrom)
        : bytes_(std::move(bytes)), perRead_(perRead), failFrom_(failFrom) {}
    std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
        if (failFrom_ && offset >= *failFrom_) return std::nullopt;
        if (offset >= bytes_.size()) return 0;
        const std::size_t got = std::min({count, perRead_, bytes_.size() - std::size_t(offset)});
        bytes_.copy(into, got, std::size_t(offset));
        return got;
    }
    bool WriteAt(std::uint64_t, platform::ByteRuns) override { return false; }
    Room Reserve(std::uint64_t) override { return Room::Refused; }
    bool Truncate(std::uint64_t) override { return false; }
    bool Flush() override { return false; }
    std::optional<std::uint64_t> Size() override { return bytes_.size(); }

private:
    std::string bytes_;
    std::size_t perRead_;
    std::optional<std::size_t> failFrom_;
};

}  // namespace

// What the homes' ReadFileBytes and ReadTextFile give is the core's reading of
// an open file: the whole file, wherever its reads end and whatever size was
// expected of it, and on a failed read the open error naming the path, however
// far the reading had come.
TEST_CASE("AnOpenFileIsReadWholeOrFailsWithTheOpenError") {
    const std::string utf8 = Repeated("caf\xC3\xA9\nline\r\n", 50);
    const std::string latin1 = Repeated("caf\xE9\n", 50);
    const struct {
        std::string_view what;
        std::string bytes;
        std::size_t perRead;
        std::uint64_t expectedSize;
        std::optional<std::size_t> failFrom;
        TextEncoding encoding;
    } rows[] = {
        {"UTF-8 read in full blocks", utf8, std::size_t(1) << 30, utf8.size(), std::nullopt, TextEncoding::Utf8},
        {"UTF-8 read a few bytes at a time", utf8, 7, utf8.size(), std::nullopt, TextEncoding::Utf8},
        {"a file that grew since its size was taken", utf8, 5, 10, std::nullopt, TextEncoding::Utf8},
        {"a file of no size, as in /proc", latin1, 3, 0, std::nullopt, TextEncoding::Windows1252},
        {"Windows-1252, read again from its start", latin1, 11, latin1.size(), std::nullopt,
         TextEncoding::Windows1252},
        {"a read failing at the start", utf8, 64, utf8.size(), 0, TextEncoding::Utf8},
        {"a read failing far in", utf8, 64, utf8.size(), 300, TextEncoding::Utf8},
        {"a read failing after the bytes turned out not UTF-8", latin1, 64, latin1.size(), 100,
         TextEncoding::Windows1252},
    };
    const std::string path = "/some/where/f\xC3\xBCr.txt";
    for (const auto& row : rows) {
        CAPTURE(row.what);
        ReadOnlyMemoryFile file(row.bytes, row.perRead, row.failFrom);
        if (row.failFrom) {
            CHECK_THROWS_WITH_AS(platform::ReadBytesFrom(file, row.expectedSize, path),
                                 platform::CannotOpenFileText(path).c_str(), EFOpenError);
            CHECK_THROWS_WITH_AS(platform::ReadTextFrom(file, row.expectedSize, path),
                                 platform::CannotOpenFileText(path).c_str(), EFOpenError);
            continue;
        }
        CHECK(platform::ReadBytesFrom(file, row.expectedSize, path) == row.bytes);
        const platform::DecodedText whole = platform::DecodeText(std::string_view(row.bytes));
        const platform::DecodedText read = platform::ReadTextFrom(file, row.expectedSize, path);
        CHECK(read.text == whole.text);
        CHECK(read.encoding == row.encoding);
        CHECK(whole.encoding == row.encoding);
    }
}
