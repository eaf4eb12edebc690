#pragma once
// Where the printed lines of one paragraph end, given how much of it fits the
// page's width. Kept apart from any drawing so that every printing layer breaks
// lines the same way.
#include <cstddef>
#include <string_view>

namespace platform {

struct PrintedLine {
    std::size_t End;   // one past the line's last character drawn
    std::size_t Next;  // where the next line starts
    bool operator==(const PrintedLine&) const = default;
};

// The line that starts at `start`, when the first `fitting` characters from
// there fit the width. The rest of the paragraph is one line when it all fits.
// Otherwise the line ends at the last blank (space or tab) among the fitting
// characters, or at a blank just after them, and the blanks at the break are
// skipped; a word wider than the page is cut where the width ends. Every line
// holds at least one character, and a surrogate pair is never cut in two.
PrintedLine BreakPrintedLine(std::u16string_view paragraph, std::size_t start, std::size_t fitting);

}  // namespace platform
