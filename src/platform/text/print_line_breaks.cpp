#include "platform/text/print_line_breaks.h"

namespace platform {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

std::size_t SkipBlanks(std::u16string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

}  // namespace

PrintedLine BreakPrintedLine(std::u16string_view paragraph, std::size_t start, std::size_t fitting) {
    const std::size_t size = paragraph.size();
    if (start >= size) return {size, size};
    if (fitting >= size - start) return {size, size};
    const std::size_t limit = start + fitting;
    if (fitting > 0 && IsBlank(paragraph[limit])) {
        std::size_t end = limit;
        while (end > start && IsBlank(paragraph[end - 1])) --end;
        return {end == start ? limit : end, SkipBlanks(paragraph, limit)};
    }
    for (std::size_t at = limit; at > start + 1; --at) {
        if (!IsBlank(paragraph[at - 1])) continue;
        std::size_t end = at - 1;
        while (end > start && IsBlank(paragraph[end - 1])) --end;
        // A line of blanks before the first word keeps them; the word goes on
        // the next line.
        if (end == start) end = at;
        return {end, at};
    }
    std::size_t end = fitting == 0 ? start + 1 : limit;
    if (IsHighSurrogate(paragraph[end - 1]) && end < size) end = end - 1 > start ? end - 1 : end + 1;
    return {end, end};
}

}  // namespace platform
