#include "doctest.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/clipboard_text.h"

using platform::ClipboardTextReader;

namespace {

// The whole text read back in blocks of `capacity` bytes.
std::string ReadAll(const std::vector<std::string_view>& runs, ClipboardTextReader::Encoding encoding,
                    std::size_t capacity) {
    ClipboardTextReader reader(runs, encoding);
    std::string text, block(capacity, '\0');
    while (std::size_t got = reader.Read(block.data(), capacity)) text.append(block, 0, got);
    CHECK(reader.AtEnd());
    return text;
}

}  // namespace

// Whatever runs the text comes in and whatever blocks it is read in, the
// clipboard gets the same bytes: LF for every CR LF, a lone CR kept, and in
// Latin-1 a '?' for what that code page lacks.
TEST_CASE("clipboardTextIsTheSameWhateverTheRunsAndBlocks") {
    struct Row {
        const char* what;
        std::string text;
        std::string utf8;
        std::string latin1;
    };
    const Row rows[] = {
        {"empty", "", "", ""},
        {"plain", "one two", "one two", "one two"},
        {"CR LF becomes LF", "a\r\nb\r\n", "a\nb\n", "a\nb\n"},
        {"lone CR and LF stay", "a\rb\nc\r", "a\rb\nc\r", "a\rb\nc\r"},
        {"CR before CR LF", "\r\r\n", "\r\n", "\r\n"},
        {"Latin-1 letters", "caf\xC3\xA9\r\n\xC3\xBF", "caf\xC3\xA9\n\xC3\xBF", "caf\xE9\n\xFF"},
        {"beyond Latin-1", "\xE2\x82\xAC \xF0\x9F\x98\x80!", "\xE2\x82\xAC \xF0\x9F\x98\x80!", "? ?!"},
        {"stray and cut-short bytes", "\x80x\xE2\x82y\xC3", "\x80x\xE2\x82y\xC3", "?x??y?"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        for (std::size_t cut = 0; cut <= row.text.size(); ++cut) {
            CAPTURE(cut);
            const std::string_view text = row.text;
            const std::vector<std::string_view> runs = {text.substr(0, cut), text.substr(cut)};
            for (std::size_t capacity = 1; capacity <= row.text.size() + 1; ++capacity)
                CHECK(ReadAll(runs, ClipboardTextReader::Encoding::Utf8, capacity) == row.utf8);
            for (std::size_t capacity = 4; capacity <= row.text.size() + 4; ++capacity)
                CHECK(ReadAll(runs, ClipboardTextReader::Encoding::Latin1, capacity) == row.latin1);
        }
    }
}

// A text of many runs, some empty, each cut inside a CR LF pair.
TEST_CASE("clipboardTextJoinsManyRuns") {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\r\n";
    std::vector<std::string_view> runs;
    const std::string_view all = text;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t cr = all.find('\r', at + 1);
        const std::size_t next = cr == std::string_view::npos ? all.size() : cr + 1;
        runs.push_back(all.substr(at, next - at));
        runs.push_back({});
        at = next;
    }
    std::string expected;
    for (int i = 0; i < 2000; ++i) expected += "line " + std::to_string(i) + "\n";
    CHECK(ReadAll(runs, ClipboardTextReader::Encoding::Utf8, 4096) == expected);
    CHECK(ReadAll(runs, ClipboardTextReader::Encoding::Latin1, 4096) == expected);
}
