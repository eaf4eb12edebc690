#include "platform/text/text_view_words.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

struct Character {
    char32_t code;
    TextOffset at;  // offset in the decoded run
};

// The complete characters of a run of UTF-8 bytes, skipping a character cut
// off at its start; a byte that starts no valid sequence is one character.
std::vector<Character> Characters(std::string_view bytes) {
    std::vector<Character> characters;
    TextOffset i = 0;
    while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) ++i;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const TextOffset length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                 : (lead & 0xF8) == 0xF0 ? 4 : 1;
        if (i + length > bytes.size()) break;
        static constexpr unsigned char kMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t code = lead & kMask[length];
        for (TextOffset k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        characters.push_back({length == 1 && lead >= 0x80 ? char32_t(0xFFFD) : code, i});
        i += length;
    }
    return characters;
}

}  // namespace

TextOffset WordStartAfter(const TextStore& store, TextOffset offset, WordClassifier classify) {
    const TextOffset line = store.LineOfOffset(offset);
    const TextOffset lineEnd = store.LineStart(line) + store.LineLength(line);
    if (offset >= lineEnd) return store.NextCharBoundary(offset);
    const std::string window = store.Text(offset, std::min(kWordWindow, lineEnd - offset));
    const std::vector<Character> characters = Characters(window);
    TextOffset i = 0;
    if (i < characters.size() && classify(characters[i].code) != WordClass::Blank) {
        const WordClass word = classify(characters[i].code);
        while (i < characters.size() && classify(characters[i].code) == word) ++i;
    }
    while (i < characters.size() && classify(characters[i].code) == WordClass::Blank) ++i;
    return i < characters.size() ? offset + characters[i].at : offset + window.size();
}

TextOffset WordStartBefore(const TextStore& store, TextOffset offset, WordClassifier classify) {
    const TextOffset lineStart = store.LineStart(store.LineOfOffset(offset));
    if (offset <= lineStart) return store.PreviousCharBoundary(offset);
    const TextOffset from = offset - std::min(kWordWindow, offset - lineStart);
    const std::string window = store.Text(from, offset - from);
    const std::vector<Character> characters = Characters(window);
    TextOffset i = characters.size();
    while (i > 0 && classify(characters[i - 1].code) == WordClass::Blank) --i;
    if (i > 0) {
        const WordClass word = classify(characters[i - 1].code);
        while (i > 0 && classify(characters[i - 1].code) == word) --i;
    }
    return i < characters.size() ? from + characters[i].at : offset;
}

std::pair<TextOffset, TextOffset> WordAround(const TextStore& store, TextOffset offset, WordClassifier classify) {
    const TextOffset line = store.LineOfOffset(offset);
    const TextOffset lineStart = store.LineStart(line), lineEnd = lineStart + store.LineLength(line);
    const TextOffset from = offset - std::min(kWordWindow, offset - lineStart);
    const TextOffset to = offset + std::min(kWordWindow, lineEnd - offset);
    const std::string window = store.Text(from, to - from);
    const std::vector<Character> characters = Characters(window);
    if (characters.empty()) return {offset, offset};
    // The character at the offset, or the one before it at the line's end.
    TextOffset at = 0;
    while (at + 1 < characters.size() && from + characters[at + 1].at <= offset) ++at;
    const WordClass word = classify(characters[at].code);
    TextOffset first = at, last = at;
    while (first > 0 && classify(characters[first - 1].code) == word) --first;
    while (last + 1 < characters.size() && classify(characters[last + 1].code) == word) ++last;
    const TextOffset end = last + 1 < characters.size() ? from + characters[last + 1].at : to;
    return {from + characters[first].at, end};
}

}  // namespace platform
