/*
 * Builds the text line by line: each round picks a length, fills it with random characters and
 * adds a break. All draws come from one generator in order, so an added or moved draw changes the
 * text after it.
 */
#include "bench_documents.h"

#include <algorithm>
#include <random>

namespace bench {

std::string MakeText(std::size_t size, Breaks breaks, Content content) {
    std::mt19937 random(12345);
    static const char* const kUtf8Extras[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
    static const char kWindows1252Extras[] = {'\xE9', '\x93', '\x94', '\x80', '\xFC'};
    const std::size_t longLineAt[] = {size / 10, size / 2, size * 9 / 10};
    // At size 1,000,000 the cap of size / 5 cuts all three to 200,000.
    const std::size_t longLineLength[] = {200'000, 1'000'000, 2'000'000};
    int nextLongLine = 0;

    std::string text;
    text.reserve(size + 64);
    while (text.size() < size) {
        std::size_t length;
        if (nextLongLine < 3 && text.size() >= longLineAt[nextLongLine])
            length = std::min(longLineLength[nextLongLine++], size / 5);
        else if (random() % 10 == 0)
            length = 100 + random() % 900;
        else
            length = random() % 100;
        // Lengths count bytes; a four-byte character begun on the last byte plus CR LF can end the
        // text 5 bytes past size.
        const std::size_t lineEnd = std::min(size, text.size() + length);
        while (text.size() < lineEnd) {
            const unsigned r = random() % 64;
            if (r == 0)
                text += content == Content::Utf8 ? kUtf8Extras[random() % 4]
                                                 : std::string(1, kWindows1252Extras[random() % 5]);
            else if (r < 10)
                text += ' ';
            else
                text += char('a' + r % 26);
        }
        // Added even when length is 0, so every round makes progress.
        text += breaks == Breaks::Lf ? "\n" : "\r\n";
    }
    return text;
}

}  // namespace bench
