#pragma once
// Printing of plain text on the system's default printer.
#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

#include <cstdint>

namespace qtplatform {

// The font that prints at the size `screenFont` shows on a screen of
// `screenDpi` dots per inch: a font sized in pixels is turned into the points
// that those pixels are there, so that the printer, whatever its resolution,
// puts the letters on paper at the size that the screen shows them.
QFont PrintedFont(const QFont& screenFont, qreal screenDpi);

// Prints `text` (lines separated by "\n"; a "\r" before a "\n" is ignored) as one
// job on the system's default printer, under the document name `title` (which
// may be empty). The text is laid out at the printer's resolution in `font`
// (sized in points; see PrintedFont for a screen's font) and
// drawn in `color`; each page uses the whole printable area and nothing more,
// lines longer than the page's width wrap (at a word boundary, or anywhere when
// a word is longer than the line), and each line sits at the given horizontal
// alignment. Pages follow until every character is placed; an empty text
// prints one blank page, and empty lines at the end of the text start no page
// of their own.
//
// Throws EPrinter, before anything is sent to the printer, when there is no
// default printer (platform::kNoDefaultPrinterText) or it cannot be used
// (platform::kPrinterNotValidText). The job is made whole before it is handed
// to the printer's spooler; a printer that refuses it, or a spooler that cannot
// be reached, throws EPrinter with platform::kPrinterNotValidText too. Between
// pages the application's pending events are handled; a print started from one
// of them throws EPrinter with platform::kPrintingInProgressText. A print that
// takes more than half a second shows its progress in a window whose Cancel
// drops the job: the spooler is given none of it, and PrintPlainText returns as
// if it had printed.
void PrintPlainText(const QString& text, const QFont& font, const QColor& color,
                    const QString& title, Qt::Alignment alignment = Qt::AlignLeft);

// The text to print, handed over a line at a time, so that a long text is never
// held whole in another form while it prints.
class PrintedLines {
public:
    virtual ~PrintedLines() = default;
    // The next line without its line break; false after the last line.
    virtual bool Next(QString& line) = 0;
    // How far into the text the lines given so far reach, of Length(), in any
    // unit: for the progress window.
    virtual std::uint64_t Position() const = 0;
    virtual std::uint64_t Length() const = 0;
};

// The same, the text's lines taken one after another from `lines`.
void PrintPlainText(PrintedLines& lines, const QFont& font, const QColor& color, const QString& title,
                    Qt::Alignment alignment = Qt::AlignLeft);

// True while PrintPlainText is at work.
bool PrintingInProgress();

}  // namespace qtplatform
