// File > Print puts the editor's text on paper at the size the editor shows it:
// the font the printer is given, and what the private spooler's PDF holds, for
// the main window's real editor with its default font and with another one.
#include <QFontMetricsF>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

#include <cmath>

#include "platform/qt/modal_qt.h"
#include "platform/qt/native_qt.h"
#include "platform/qt/text_printer_qt.h"
#include "support/cups_sandbox.h"
#include "support/form1_probe.h"

using testsupport::CupsSandbox;
using testsupport::PdfWord;

namespace {

// The sandbox queue's printable height in points (its PPD's A4 imageable area).
constexpr qreal kPrintableHeight = 806 - 36;

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line" + std::to_string(i) + (i < count ? "\r\n" : "");
    return text;
}

QWidget* EditorOf(TForm1& form) { return qtplatform::WidgetOf(*form.RichEdit1); }

// The height of the editor's letters on the screen, in points.
qreal ScreenLetterHeightInPoints(QWidget* editor) {
    return QFontMetricsF(editor->font()).height() * 72 / editor->logicalDpiY();
}

// The line spacing of a font on the default printer, in points.
qreal PrintedLineSpacing(const QFont& font) {
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return QFontMetricsF(QFont(font, &printer)).lineSpacing() * 72 / printer.resolution();
}

}  // namespace

class PrintSizeTest : public QObject {
    Q_OBJECT
    CupsSandbox spooler_;
    std::unique_ptr<TForm1> form_;

    // Prints the document through File > Print and waits for the spooler.
    void PrintDocument() {
        const int before = int(spooler_.CompletedJobs().size());
        QStringList dialogs;
        qtplatform::SetModalHook([&](QDialog& dialog, qtplatform::ModalKind kind) {
            dialogs << QString("%1: %2").arg(qtplatform::ModalKindName(kind), dialog.windowTitle());
            return int(QDialog::Rejected);
        });
        form_->Print1->Click();
        qtplatform::SetModalHook({});
        QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.join("; ")));
        QVERIFY2(spooler_.WaitForCompletedJobs(before + 1), qPrintable(spooler_.ErrorLog()));
    }

private slots:
    void initTestCase() {
        if (!CupsSandbox::Installed()) QSKIP("no cupsd on this machine (Debian package cups-daemon)");
        const QString failure = spooler_.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void init() { form_ = TForm1Probe::CreateForm(); }
    void cleanup() { form_.reset(); }

    void theFontGoesToThePrinterInThePointsItShowsOnScreen_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<qreal>("points");
        QTest::newRow("the default 11 px at 96 dpi") << 11 << 96.0 << 8.25;
        QTest::newRow("16 px at 96 dpi") << 16 << 96.0 << 12.0;
        QTest::newRow("11 px at 120 dpi") << 11 << 120.0 << 6.6;
    }
    void theFontGoesToThePrinterInThePointsItShowsOnScreen() {
        QFETCH(int, pixels);
        QFETCH(qreal, dpi);
        QFETCH(qreal, points);
        QFont screen("DejaVu Sans");
        screen.setPixelSize(pixels);
        screen.setBold(true);
        const QFont printed = qtplatform::PrintedFont(screen, dpi);
        QCOMPARE(printed.pixelSize(), -1);
        QVERIFY(qAbs(printed.pointSizeF() - points) < 0.01);
        QCOMPARE(printed.family(), screen.family());
        QVERIFY(printed.bold());
        // A font already sized in points is left as it is.
        QFont inPoints("DejaVu Sans", 10);
        QCOMPARE(qtplatform::PrintedFont(inPoints, dpi), inPoints);
    }

    // The regression: the editor's 11 px letters came out 0.66 pt high, a
    // 301-line document on one page.
    void printedLettersAreAsHighAsOnScreen_data() {
        QTest::addColumn<int>("height");  // the editor's Font.Height; 0 keeps the default
        QTest::newRow("the default font") << 0;
        QTest::newRow("a 16 px font") << -16;
    }
    void printedLettersAreAsHighAsOnScreen() {
        QFETCH(int, height);
        if (height) {
            TFont font = form_->RichEdit1->Font();
            font.Height = height;
            form_->RichEdit1->SetFont(font);
        }
        QWidget* editor = EditorOf(*form_);
        form_->RichEdit1->SetText("Kelvra printed");
        PrintDocument();
        const QList<PdfWord> words = spooler_.OutputWords();
        QCOMPARE(words.size(), 2);
        const qreal onScreen = ScreenLetterHeightInPoints(editor);
        const qreal onPaper = words[0].box.height();
        QVERIFY2(qAbs(onPaper - onScreen) < onScreen * 0.15,
                 qPrintable(QString("the letters are %1 pt high on paper and %2 pt on screen")
                                .arg(onPaper)
                                .arg(onScreen)));
    }

    void pagesHoldTheLinesThatTheFontsLineHeightGives() {
        QWidget* editor = EditorOf(*form_);
        const QFont printed = qtplatform::PrintedFont(editor->font(), editor->logicalDpiY());
        const qreal perPageExact = kPrintableHeight / PrintedLineSpacing(printed);
        if (perPageExact - std::floor(perPageExact) < 0.02 || perPageExact - std::floor(perPageExact) > 0.98)
            QSKIP("the font's line height leaves the count of lines on a page at a rounding edge");
        const int perPage = int(perPageExact);
        // About 80 lines of the 8-point default font on the queue's A4 page.
        QVERIFY2(perPage >= 60 && perPage <= 100, qPrintable(QString::number(perPage)));

        form_->RichEdit1->SetText(NumberedLines(2 * perPage + 1));
        PrintDocument();
        QCOMPARE(spooler_.OutputPageCount(), 3);
        const QList<PdfWord> second = spooler_.OutputWords(2, 2);
        QVERIFY(!second.isEmpty());
        QCOMPARE(second.first().text, QString("line%1").arg(perPage + 1));
        QCOMPARE(second.last().text, QString("line%1").arg(2 * perPage));
    }
};

QTEST_MAIN(PrintSizeTest)
#include "print_size_test.moc"
