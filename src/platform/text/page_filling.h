#pragma once
// Which printed line goes on which page, and the rule that one print runs at a
// time, for every printing layer. A printing layer provides the measuring and
// drawing of one job's pages through PageSurface; the filler decides where each
// line goes.
#include <cstddef>
#include <string_view>

namespace platform {

// The pages of one running job, as its printing layer draws them. The job's
// first page is begun before any line is placed, so that an empty text prints
// one blank page.
class PageSurface {
public:
    virtual ~PageSurface() = default;
    // How many of the first characters of `rest` fit the page's width, tabs
    // taken at their stops; when all of `rest` fits, its whole length.
    virtual std::size_t Fitting(std::u16string_view rest) = 0;
    // Draws `line` (at least one character) on the current page with its top
    // at `top`, in the units of the page's height.
    virtual void Draw(std::u16string_view line, double top) = 0;
    // Ends the current page and begins the next one.
    virtual void NextPage() = 0;
};

// Places paragraphs (lines of the text without their line break) on the pages
// of a surface, one line below the other, wrapping them at the page's width as
// BreakPrintedLine says. A line that no longer fits moves to the next page. A
// page is begun only when a line with text is drawn on it, so that empty lines
// at the end of the text add no blank page, while blank pages inside the text
// stay where they are.
class PageFiller {
public:
    PageFiller(PageSurface& surface, double pageHeight, double lineHeight);

    void Paragraph(std::u16string_view paragraph);
    // The page being filled, from 1.
    int Page() const { return page_; }

private:
    void Place(std::u16string_view line);

    PageSurface& surface_;
    const double pageHeight_;
    const double lineHeight_;
    double y_ = 0;
    int linesOnPage_ = 0;
    int pendingPageBreaks_ = 0;
    int page_ = 1;
};

// Marks a print as running for as long as it is in scope, exceptions included.
// Made while another print runs (one started from the events handled between
// pages), it throws EPrinter with kPrintingInProgressText.
class PrintingScope {
public:
    PrintingScope();
    ~PrintingScope();
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;
};

// True while a PrintingScope exists.
bool PrintingInProgress();

}  // namespace platform
