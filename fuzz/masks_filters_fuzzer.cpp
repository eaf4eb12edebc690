// File masks and filter texts against the rules as they are written down: a
// filter is cut at "|" into description and mask pairs; a mask is ";"
// separated patterns, blanks around them dropped, where "*" is any run and "?"
// exactly one character (one UTF-8 character, or one byte of a name that is not
// valid UTF-8), letter case ignored, and a trailing ".*" may also stand for no
// extension at all. The reference matcher here is a plain dynamic programme, so
// the library's single-backtrack matcher and its shortcut for "*.ext" are
// checked against something built another way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/files/file_system_rules.h"

namespace {

constexpr char32_t kAnyRun = 0x7FFFFFFE;
constexpr char32_t kAnyOne = 0x7FFFFFFF;
constexpr char32_t kRawByte = 0x40000000;  // a byte of invalid UTF-8, marked so it equals only itself

// The characters of a text: well-formed UTF-8 sequences (no overlong form, no
// surrogate, nothing past U+10FFFF), every other byte on its own.
std::vector<char32_t> Characters(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = text[at];
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                           : lead >= 0xE0 && lead <= 0xEF                  ? 3
                           : lead >= 0xF0 && lead <= 0xF4                  ? 4
                                                                           : 0;
        char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && at + length <= text.size();
        for (std::size_t i = 1; valid && i < length; ++i) {
            const unsigned char next = text[at + i];
            valid = (next & 0xC0) == 0x80;
            value = value << 6 | (next & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && value >= smallest[length] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        if (valid) {
            out.push_back(value);
            at += length;
        } else {
            out.push_back(kRawByte | lead);
            ++at;
        }
    }
    return out;
}

bool Glob(const std::vector<char32_t>& pattern, const std::vector<char32_t>& name) {
    // matches[j]: the pattern so far matches the first j characters of the name.
    std::vector<char> matches(name.size() + 1, 0);
    matches[0] = 1;
    for (char32_t token : pattern) {
        std::vector<char> next(name.size() + 1, 0);
        for (std::size_t j = 0; j <= name.size(); ++j) {
            if (token == kAnyRun)
                next[j] = matches[j] || (j > 0 && next[j - 1]);
            else if (j > 0)
                next[j] = matches[j - 1] && (token == kAnyOne || token == name[j - 1]);
        }
        matches = std::move(next);
    }
    return matches[name.size()];
}

std::vector<char32_t> Compile(std::string_view pattern) {
    std::vector<char32_t> tokens;
    // Folding first keeps "*" and "?" as they are: no other character folds to them.
    for (char32_t c : Characters(platform::FoldCase(pattern))) {
        if (c == '*') {
            if (tokens.empty() || tokens.back() != kAnyRun) tokens.push_back(kAnyRun);
        } else {
            tokens.push_back(c == '?' ? kAnyOne : c);
        }
    }
    return tokens;
}

bool PatternMatches(std::string_view pattern, std::string_view name) {
    std::vector<char32_t> tokens = Compile(pattern);
    const std::vector<char32_t> characters = Characters(platform::FoldCase(name));
    for (;;) {
        if (Glob(tokens, characters)) return true;
        const std::size_t n = tokens.size();
        if (n < 2 || tokens[n - 2] != '.' || tokens[n - 1] != kAnyRun) return false;
        tokens.resize(n - 2);
    }
}

std::vector<std::string_view> Cut(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find(separator, from);
        parts.push_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos) return parts;
        from = end + 1;
    }
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

void CheckFilter(std::string_view filter) {
    const std::vector<platform::FilterEntry> entries = platform::ParseFilter(filter);
    std::string rebuilt;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(entries[i].Description.find('|') == std::string::npos);
        FUZZ_CHECK(entries[i].Mask.find('|') == std::string::npos);
        if (i > 0) rebuilt += '|';
        rebuilt += entries[i].Description + '|' + entries[i].Mask;
    }
    // Apart from one "|" at the end, which a filter may or may not have, the
    // entries are the filter.
    FUZZ_CHECK(rebuilt == filter || rebuilt + '|' == filter || std::string(filter) + '|' == rebuilt);
    if (filter.empty()) FUZZ_CHECK(entries.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The input is a mask, a NUL, a name; without a NUL, all of it is both.
    const std::size_t nul = input.find('\0');
    const std::string_view mask = input.substr(0, nul);
    const std::string_view name = nul == std::string_view::npos ? input : input.substr(nul + 1);

    CheckFilter(input);

    std::vector<std::string> patterns;
    for (std::string_view part : Cut(mask, ';'))
        if (const std::string_view pattern = Trim(part); !pattern.empty()) patterns.emplace_back(pattern);
    FUZZ_CHECK(platform::SplitMask(mask) == patterns);

    const platform::FileMask fileMask(mask);
    FUZZ_CHECK(fileMask.IsEmpty() == patterns.empty());
    bool expected = false;
    for (const std::string& pattern : patterns) {
        const bool one = PatternMatches(pattern, name);
        FUZZ_CHECK(platform::MatchesPattern(name, pattern) == one);
        expected = expected || one;
    }
    FUZZ_CHECK(fileMask.Matches(name) == expected);

    // Letter case is ignored: the folded name matches as the name does, and
    // names that fold alike compare equal up to their bytes.
    const std::string folded = platform::FoldCase(name);
    FUZZ_CHECK(platform::FoldCase(folded) == folded);
    FUZZ_CHECK(fileMask.Matches(folded) == fileMask.Matches(name));
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    const int order = sign(platform::CompareNamesIgnoringCase(mask, name));
    FUZZ_CHECK((order == 0) == (mask == name));
    FUZZ_CHECK(order == -sign(platform::CompareNamesIgnoringCase(name, mask)));
    if (platform::FoldCase(mask) != folded)
        FUZZ_CHECK(order == sign(platform::FoldCase(mask).compare(folded)));
    return 0;
}
