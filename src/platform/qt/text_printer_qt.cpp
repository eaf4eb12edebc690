#include "platform/qt/text_printer_qt.h"

#include "platform/interface/exceptions.h"
#include "platform/qt/progress_qt.h"
#include "platform/text/page_filling.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringView>
#include <QTemporaryFile>
#include <QTextLayout>
#include <QTextOption>

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace qtplatform {
namespace {

// Thrown from between pages when the user cancels the print in its progress
// window; the job is then dropped, which is no error.
struct PrintCancelled {};

// Tab stops every this many space widths, as plain-text editors conventionally do.
constexpr int kSpacesPerTab = 8;

// Characters measured at least for how much of a line fits; more are measured
// only when they all fit, so that a line of millions of characters costs no
// more than its printed part.
constexpr qsizetype kLeastMeasuredRun = 64;

QStringView View(std::u16string_view text) { return QStringView(text.data(), qsizetype(text.size())); }

// The pages of a running job, drawn with Qt's text layout at the printer's
// resolution.
class QtPageSurface : public platform::PageSurface {
public:
    QtPageSurface(QPagedPaintDevice& device, QPainter& painter, ProgressWindow& progress, const PrintedLines& text,
                  const QFont& font, Qt::Alignment alignment)
        : device_(device), painter_(painter), progress_(progress), text_(text), font_(font), width_(device.width()) {
        option_.setAlignment(alignment);
        option_.setTabStopDistance(QFontMetricsF(font_, &device).horizontalAdvance(QLatin1Char(' ')) *
                                   kSpacesPerTab);
    }

    // The height a line takes on the page: the font's line spacing, unrounded,
    // so that the number of lines on a page does not depend on the printer's
    // resolution.
    qreal LineHeight() const { return QFontMetricsF(font_, &device_).lineSpacing(); }

    std::size_t Fitting(std::u16string_view rest) override {
        qsizetype run = std::min(qsizetype(rest.size()), measuredRun_);
        for (;;) {
            const qsizetype fitting = FittingIn(View(rest).first(run));
            if (fitting < run || run == qsizetype(rest.size())) {
                // The next line most likely holds about as much as this one.
                measuredRun_ = std::max(kLeastMeasuredRun, fitting + fitting / 4 + 16);
                return std::size_t(fitting);
            }
            run = std::min(qsizetype(rest.size()), 4 * run);
        }
    }

    void Draw(std::u16string_view line, double top) override {
        // A line that fitted whole when it was measured is drawn from that very
        // layout: most lines do, and shaping is most of a print's time.
        if (!measured_ || line.data() != measuredText_.data() || line.size() != measuredText_.size())
            LayOut(View(line), QTextOption::NoWrap);
        const QTextLine drawn = measured_->lineAt(0);
        // A line draws itself at its own position within its layout.
        drawn.draw(&painter_, QPointF(0, top - drawn.y()));
    }

    void NextPage() override {
        if (!device_.newPage()) throw EPrinter(platform::kPrinterNotValidText);
        ++page_;
        progress_.SetLabel(QCoreApplication::translate("TextPrinter", "Printing page %1").arg(page_));
        progress_.Report(text_.Position(), text_.Length());
        // The window stays responsive between pages; a Print that arrives now is
        // refused because a print is in progress.
        QCoreApplication::processEvents();
        if (progress_.Cancelled()) throw PrintCancelled();
    }

private:
    // How many characters of `run` the first line of the page's width holds,
    // wrapping anywhere.
    qsizetype FittingIn(QStringView run) {
        LayOut(run, QTextOption::WrapAnywhere);
        const QTextLine line = measured_->lineAt(0);
        const qsizetype fitting = line.isValid() ? line.textLength() : run.size();
        // Only a layout that holds its whole run in its one line can be drawn as it is.
        if (fitting < run.size()) measuredText_ = {};
        return fitting;
    }

    // Lays out `text` in one line of the page's width, as measured_.
    void LayOut(QStringView text, QTextOption::WrapMode wrap) {
        // Raw data: the layout is used only while the caller's text lives.
        measured_ = std::make_unique<QTextLayout>(QString::fromRawData(text.data(), text.size()), font_, &device_);
        QTextOption option = option_;
        option.setWrapMode(wrap);
        measured_->setTextOption(option);
        measured_->beginLayout();
        QTextLine line = measured_->createLine();
        if (line.isValid()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width_);
        }
        measured_->endLayout();
        measuredText_ = std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), std::size_t(text.size()));
    }

    QPagedPaintDevice& device_;
    QPainter& painter_;
    ProgressWindow& progress_;
    const PrintedLines& text_;  // where the lines placed come from, for the progress window
    const QFont font_;
    const qreal width_;
    QTextOption option_;
    qsizetype measuredRun_ = kLeastMeasuredRun;
    std::unique_ptr<QTextLayout> measured_;
    std::u16string_view measuredText_;  // what measured_ holds, when it holds it in one line
    int page_ = 1;
};

// The default printer's page, ready for a job: the printable area of its sheet,
// with no margin beyond the printer's own, and its resolution.
struct PrinterPage {
    QPageLayout layout;
    int resolution = 0;
};

PrinterPage DefaultPrinterPage(const QPrinterInfo& info) {
    QPrinter printer(info, QPrinter::HighResolution);
    // With no usable printer behind it, QPrinter quietly writes a PDF file and
    // still calls itself valid, so ask for the native output of this very printer.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat ||
        printer.printerName() != info.printerName())
        throw EPrinter(platform::kPrinterNotValidText);
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    return {layout, printer.resolution()};
}

// Hands the finished document to the spooler as one job on `printerName`
// (a queue, or a queue and its instance as "queue/instance"). A printer that
// refuses the job, or a spooler that cannot be reached, is an error: the job
// must never vanish in silence, as it does through Qt's own CUPS output, which
// drops the spooler's answer.
void SubmitJob(const QString& printerName, const QString& file, const QString& title) {
    const QByteArray name = printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray instance = printerName.section(QLatin1Char('/'), 1).toLocal8Bit();
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    // The queue's own options (an instance's above all) go with the job, as
    // with any other program's.
    const int optionCount = dest ? dest->num_options : 0;
    cups_option_t* options = dest ? dest->options : nullptr;
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(file).constData(),
                                   title.toUtf8().constData(), optionCount, options);
    if (dest) cupsFreeDests(1, dest);
    if (job <= 0) throw EPrinter(platform::kPrinterNotValidText);
}

}  // namespace

bool PrintingInProgress() { return platform::PrintingInProgress(); }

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
    platform::PrintingScope scope;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw EPrinter(platform::kNoDefaultPrinterText);
    const PrinterPage page = DefaultPrinterPage(info);

    // The job is made whole in a file of its own before the spooler sees any of
    // it: a cancelled or failed print then hands the spooler nothing at all.
    QTemporaryFile document(QDir::tempPath() + QStringLiteral("/print-XXXXXX.pdf"));
    if (!document.open()) throw EPrinter(platform::kPrinterNotValidText);
    {
        QPdfWriter writer(&document);
        writer.setTitle(title);
        writer.setResolution(page.resolution);
        if (!writer.setPageLayout(page.layout)) throw EPrinter(platform::kPrinterNotValidText);
        QPainter painter;
        if (!painter.begin(&writer)) throw EPrinter(platform::kPrinterNotValidText);
        painter.setPen(color);
        ProgressWindow progress(QCoreApplication::translate("TextPrinter", "Printing page %1").arg(1),
                                ProgressWindow::Kind::Cancellable);
        QtPageSurface surface(writer, painter, progress, lines, QFont(font, &writer), alignment);
        platform::PageFiller filler(surface, writer.height(), surface.LineHeight());
        try {
            for (QString line; lines.Next(line);)
                filler.Paragraph(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()),
                                                     std::size_t(line.size())));
        } catch (const PrintCancelled&) {
            return;
        }
        if (!painter.end()) throw EPrinter(platform::kPrinterNotValidText);
    }
    if (!document.flush()) throw EPrinter(platform::kPrinterNotValidText);
    SubmitJob(info.printerName(), document.fileName(), title);
}

}  // namespace qtplatform
