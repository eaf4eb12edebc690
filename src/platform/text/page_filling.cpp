#include "platform/text/page_filling.h"

#include "platform/interface/exceptions.h"
#include "platform/text/print_line_breaks.h"

namespace platform {

PageFiller::PageFiller(PageSurface& surface, double pageHeight, double lineHeight)
    : surface_(surface), pageHeight_(pageHeight), lineHeight_(lineHeight > 0 ? lineHeight : 1) {}

void PageFiller::Paragraph(std::u16string_view paragraph) {
    if (paragraph.empty()) {
        Place({});
        return;
    }
    for (std::size_t start = 0; start < paragraph.size();) {
        const PrintedLine line = BreakPrintedLine(paragraph, start, surface_.Fitting(paragraph.substr(start)));
        Place(paragraph.substr(start, line.End - start));
        start = line.Next;
    }
}

void PageFiller::Place(std::u16string_view line) {
    if (linesOnPage_ > 0 && y_ + lineHeight_ > pageHeight_) {
        ++pendingPageBreaks_;
        y_ = 0;
        linesOnPage_ = 0;
    }
    if (!line.empty()) {
        for (; pendingPageBreaks_ > 0; --pendingPageBreaks_) {
            surface_.NextPage();
            ++page_;
        }
        surface_.Draw(line, y_);
    }
    y_ += lineHeight_;
    ++linesOnPage_;
}

namespace {

bool printing = false;

}  // namespace

PrintingScope::PrintingScope() {
    if (printing) throw EPrinter(kPrintingInProgressText);
    printing = true;
}

PrintingScope::~PrintingScope() { printing = false; }

bool PrintingInProgress() { return printing; }

}  // namespace platform
