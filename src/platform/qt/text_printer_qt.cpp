#include "platform/qt/text_printer_qt.h"

#include "platform/interface/exceptions.h"
#include "platform/qt/progress_qt.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringView>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <vector>

namespace qtplatform {
namespace {

bool printing = false;

// Marks the print as running for as long as it is in scope, exceptions included.
class PrintingScope {
public:
    PrintingScope() { printing = true; }
    ~PrintingScope() { printing = false; }
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;
};

// Thrown from between pages when the user cancels the print in its progress
// window; the job is then dropped, which is no error.
struct PrintCancelled {};

// A paragraph is laid out in pieces of at most this many characters, so that
// neither time nor memory depends on the length of a single line (one layout of
// a line of millions of characters takes the better part of a second).
constexpr qsizetype kLayoutPieceLength = 8192;

// Tab stops every this many space widths, as plain-text editors conventionally do.
constexpr int kSpacesPerTab = 8;

// The height a line takes on the page: the font's line spacing, unrounded, so
// that the number of lines on a page does not depend on the printer's resolution
// (QTextLine::height() rounds up to whole device pixels).
qreal LineHeight(const QTextLine& line) { return line.ascent() + line.descent() + line.leading(); }

// Fills the pages of a running print with lines, one below the other. A line
// that no longer fits moves to the next page. A page is begun only when a line
// with text is to be drawn on it, so that empty lines at the end of the text add
// no blank pages, while blank pages inside the text stay where they are.
class PageFiller {
public:
    PageFiller(QPrinter& printer, QPainter& painter, ProgressWindow& progress, const PrintedLines& text)
        : printer_(printer), painter_(painter), progress_(progress), text_(text), pageHeight_(printer.height()) {}

    void Place(const QTextLine& line) { Place(LineHeight(line), &line); }
    void PlaceEmpty(qreal height) { Place(height, nullptr); }

private:
    void Place(qreal height, const QTextLine* line) {
        if (linesOnPage_ > 0 && y_ + height > pageHeight_) {
            ++pendingPageBreaks_;
            y_ = 0;
            linesOnPage_ = 0;
        }
        if (line) {
            for (; pendingPageBreaks_ > 0; --pendingPageBreaks_) NewPage();
            // A line draws itself at its own position within its layout, so
            // move it to the page's current height.
            line->draw(&painter_, QPointF(0, y_ - line->y()));
        }
        y_ += height;
        ++linesOnPage_;
    }

    void NewPage() {
        if (!printer_.newPage()) throw EPrinter(platform::kPrinterNotValidText);
        ++page_;
        progress_.SetLabel(QCoreApplication::translate("TextPrinter", "Printing page %1").arg(page_));
        progress_.Report(text_.Position(), text_.Length());
        // The window stays responsive between pages; a Print that arrives now is
        // refused because printing is set.
        QCoreApplication::processEvents();
        if (progress_.Cancelled()) throw PrintCancelled();
    }

    QPrinter& printer_;
    QPainter& painter_;
    ProgressWindow& progress_;
    const PrintedLines& text_;  // where the lines placed come from, for the progress window
    int page_ = 1;
    const qreal pageHeight_;
    qreal y_ = 0;
    int linesOnPage_ = 0;
    int pendingPageBreaks_ = 0;
};

// Lays out one paragraph (a line of the text, without its line break) in lines
// of the page's width and hands them to the filler in order.
class ParagraphLayouter {
public:
    ParagraphLayouter(const QFont& font, qreal width, Qt::Alignment alignment)
        : font_(font), width_(width) {
        option_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option_.setAlignment(alignment);
        option_.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) *
                                   kSpacesPerTab);
        emptyLineHeight_ = EmptyLineHeight();
    }

    void LayOut(QStringView paragraph, PageFiller& filler) {
        if (paragraph.isEmpty()) {
            filler.PlaceEmpty(emptyLineHeight_);
            return;
        }
        // Each piece but the last holds back its final line, which the piece's
        // end may have cut short, and the next piece starts where that line
        // started; so lines wrap exactly as in a layout of the whole paragraph.
        qsizetype start = 0;
        for (;;) {
            qsizetype end = std::min(paragraph.size(), start + kLayoutPieceLength);
            if (end < paragraph.size() && paragraph[end - 1].isHighSurrogate()) --end;
            const bool lastPiece = end == paragraph.size();
            // Raw data: the piece refers to the caller's text, which outlives it.
            QTextLayout layout(
                QString::fromRawData(paragraph.data() + start, end - start), font_);
            layout.setTextOption(option_);
            lines_.clear();
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLeadingIncluded(true);
                line.setLineWidth(width_);
                lines_.push_back(line);
            }
            layout.endLayout();
            std::size_t usable = lines_.size();
            if (!lastPiece && usable > 1) --usable;
            for (std::size_t i = 0; i < usable; ++i) filler.Place(lines_[i]);
            if (lastPiece) return;
            // A piece too short for two lines (characters of no width) is cut
            // where it ends.
            start += usable < lines_.size() ? lines_[usable].textStart()
                                            : lines_.back().textStart() + lines_.back().textLength();
        }
    }

private:
    qreal EmptyLineHeight() const {
        QTextLayout layout(QString(), font_);
        layout.setTextOption(option_);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(width_);
        layout.endLayout();
        return LineHeight(line);
    }

    const QFont font_;
    const qreal width_;
    QTextOption option_;
    qreal emptyLineHeight_ = 0;
    std::vector<QTextLine> lines_;
};

// The default printer, ready for a job: its page area is the printable area of
// the sheet, with no margin beyond the printer's own.
void PreparePrinter(QPrinter& printer, const QPrinterInfo& info, const QString& title) {
    // With no usable printer behind it, QPrinter quietly writes a PDF file and
    // still calls itself valid, so ask for the native output of this very printer.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat ||
        printer.printerName() != info.printerName())
        throw EPrinter(platform::kPrinterNotValidText);
    printer.setDocName(title);
    printer.setFullPage(false);
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer.setPageLayout(layout);
}

}  // namespace

bool PrintingInProgress() { return printing; }

QFont PrintedFont(const QFont& screenFont, qreal screenDpi) {
    QFont font(screenFont);
    if (screenFont.pixelSize() > 0 && screenDpi > 0)
        font.setPointSizeF(screenFont.pixelSize() * 72.0 / screenDpi);
    return font;
}

namespace {

// The lines of a string, as they are split by "\n", with a "\r" before a "\n" ignored.
class StringLines : public PrintedLines {
public:
    explicit StringLines(const QString& text) : text_(text) {}
    bool Next(QString& line) override {
        if (start_ > text_.size()) return false;
        const qsizetype lineBreak = text_.indexOf(QLatin1Char('\n'), start_);
        const qsizetype end = lineBreak < 0 ? text_.size() : lineBreak;
        QStringView paragraph = text_.sliced(start_, end - start_);
        if (paragraph.endsWith(QLatin1Char('\r'))) paragraph.chop(1);
        // Raw data: the line refers to the text, which outlives the print.
        line = QString::fromRawData(paragraph.data(), paragraph.size());
        start_ = end + 1;
        return true;
    }
    std::uint64_t Position() const override { return std::uint64_t(std::min(start_, text_.size())); }
    std::uint64_t Length() const override { return std::uint64_t(text_.size()); }

private:
    QStringView text_;
    qsizetype start_ = 0;
};

}  // namespace

void PrintPlainText(const QString& text, const QFont& font, const QColor& color, const QString& title,
                    Qt::Alignment alignment) {
    StringLines lines(text);
    PrintPlainText(lines, font, color, title, alignment);
}

void PrintPlainText(PrintedLines& lines, const QFont& font, const QColor& color, const QString& title,
                    Qt::Alignment alignment) {
    if (printing) throw EPrinter(platform::kPrintingInProgressText);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw EPrinter(platform::kNoDefaultPrinterText);
    QPrinter printer(info, QPrinter::HighResolution);
    PreparePrinter(printer, info, title);

    PrintingScope scope;
    QPainter painter;
    if (!painter.begin(&printer)) throw EPrinter(platform::kPrinterNotValidText);
    painter.setPen(color);
    ProgressWindow progress(QCoreApplication::translate("TextPrinter", "Printing page %1").arg(1),
                            ProgressWindow::Kind::Cancellable);
    PageFiller filler(printer, painter, progress, lines);
    ParagraphLayouter layouter(QFont(font, &printer), printer.width(), alignment);
    try {
        for (QString line; lines.Next(line);) layouter.LayOut(line, filler);
    } catch (const PrintCancelled&) {
        printer.abort();
        return;
    } catch (...) {
        printer.abort();
        throw;
    }
    painter.end();
}

}  // namespace qtplatform
