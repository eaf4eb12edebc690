#include "doctest.h"

#include <string>

#include "platform/text/print_line_breaks.h"

// Printed lines wrap after a blank, or inside a word wider than the page.
TEST_CASE("linesBreakAtBlanksOrInsideLongWords") {
    struct Row {
        const char* what;
        std::u16string paragraph;
        std::size_t start, fitting, end, next;
    };
    const Row rows[] = {
        {"all fits", u"one two", 0, 7, 7, 7},
        {"more room than text", u"one two", 4, 50, 7, 7},
        {"start at the end", u"one", 3, 0, 3, 3},
        {"break at the last blank", u"one two three", 0, 10, 7, 8},
        {"blank just after the fit", u"one two three", 0, 7, 7, 8},
        {"several blanks are skipped", u"one   two", 0, 5, 3, 6},
        {"tab is a blank", u"one\ttwo", 0, 5, 3, 4},
        {"long word is cut", u"abcdefghij", 0, 4, 4, 4},
        {"long word after a line start", u"ab cdefghij", 3, 4, 7, 7},
        {"nothing fits takes one", u"abc", 0, 0, 1, 1},
        {"leading blanks stay with their line", u"   abcdefgh", 0, 5, 3, 3},
        {"surrogate pair is not cut", u"ab\U0001F600cd", 0, 3, 2, 2},
        {"surrogate pair alone moves whole", u"\U0001F600\U0001F600", 0, 1, 2, 2},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        const platform::PrintedLine line = platform::BreakPrintedLine(row.paragraph, row.start, row.fitting);
        CHECK(line.End == row.end);
        CHECK(line.Next == row.next);
    }
}

TEST_CASE("everyParagraphEndsInFinitelyManyLines") {
    // Whatever the fit, each line moves on, so printing always ends.
    const std::u16string text = u"a  bb   ccc \U0001F600 dddd";
    for (std::size_t fitting = 0; fitting < 6; ++fitting) {
        CAPTURE(fitting);
        std::size_t at = 0;
        int lines = 0;
        while (at < text.size() && lines < 100) {
            const platform::PrintedLine line = platform::BreakPrintedLine(text, at, fitting);
            REQUIRE(line.Next > at);
            CHECK(line.End >= at);
            CHECK(line.End <= line.Next);
            at = line.Next;
            ++lines;
        }
        CHECK(at == text.size());
    }
}
