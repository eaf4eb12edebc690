// Printing plain text through a real CUPS spooler of the test's own. Each check
// prints, waits for the spooler to finish the job, and reads what came out: the
// job's name from the spooler's page log, the pages, words and their places from
// the PDF the queue wrote.
#include "platform/interface/exceptions.h"
#include "platform/qt/text_printer_qt.h"
#include "support/cups_sandbox.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using testsupport::CupsSandbox;
using testsupport::PdfWord;
using testsupport::SpooledJob;

namespace {

// The sandbox queue's sheet and printable area, in points (its PPD: A4 with
// "*ImageableArea A4: 18 36 577 806", counted from the bottom left).
constexpr qreal kPrintableLeft = 18;
constexpr qreal kPrintableRight = 577;
constexpr qreal kPrintableTop = 842 - 806;
constexpr qreal kPrintableHeight = 806 - 36;

QFont TestFont(int pointSize = 11) {
    QFont font(QStringLiteral("DejaVu Sans Mono"), pointSize);
    font.setStyleHint(QFont::Monospace);
    return font;
}

// "line 1" ... "line <count>", one per line.
QString NumberedLines(int count, const QString& lineBreak = QStringLiteral("\n")) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("line%1").arg(i);
    return lines.join(lineBreak);
}

// Words "w1 w2 w3 ..." up to `length` characters, on a single line.
QString WordsLine(int length) {
    QString line;
    for (int i = 1; line.size() < length; ++i) line += QStringLiteral("w%1 ").arg(i);
    line.truncate(length);
    return line;
}

// One word of `length` characters that shows where it was cut: "0123456789abc..."
QString LongWord(int length) {
    static const QString digits = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    QString word;
    word.reserve(length);
    for (int i = 0; i < length; ++i) word += digits[i % digits.size()];
    return word;
}

QString Concatenated(const QList<PdfWord>& words) {
    QString all;
    for (const PdfWord& word : words) all += word.text;
    return all;
}

QString Capture(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class TextPrinterTest : public QObject {
    Q_OBJECT

private:
    CupsSandbox sandbox_;

    // Prints and waits until the spooler has finished the job.
    void Print(const QString& text, const QString& title = QString(), const QFont& font = TestFont(),
               const QColor& color = Qt::black, SpooledJob* job = nullptr) {
        const int before = int(sandbox_.CompletedJobs().size());
        qtplatform::PrintPlainText(text, font, color, title);
        QVERIFY2(sandbox_.WaitForCompletedJobs(before + 1), qPrintable(sandbox_.ErrorLog()));
        if (job) *job = sandbox_.CompletedJobs().last();
    }

    // The font's line spacing on the printer, in points.
    static qreal LineSpacingInPoints(const QFont& font) {
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        return QFontMetricsF(QFont(font, &printer)).lineSpacing() * 72 / printer.resolution();
    }

    // Lines of the font that fit on one page, from its metrics and the printable
    // height that the queue's PPD gives.
    static int LinesPerPage(const QFont& font) {
        const qreal lines = kPrintableHeight / LineSpacingInPoints(font);
        // The table's page counts mean nothing if rounding could tip them.
        if (lines - std::floor(lines) < 0.02 || lines - std::floor(lines) > 0.98)
            qFatal("choose another test font size: %f lines per page", lines);
        return int(lines);
    }

private slots:
    void initTestCase() {
        if (!CupsSandbox::Installed()) QSKIP("cupsd is not installed (Debian package cups-daemon)");
        const QString error = sandbox_.Start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), sandbox_.QueueName());
    }

    void recordsTheTitleAsTheJobName_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("untitled document") << QString();
        QTest::newRow("file path") << QStringLiteral("/home/user/notes.txt");
        QTest::newRow("spaces and accents") << QStringLiteral("/tmp/Mon  fichier d'été.txt");
    }

    void recordsTheTitleAsTheJobName() {
        QFETCH(QString, title);
        SpooledJob job;
        Print(QStringLiteral("hello"), title, TestFont(), Qt::black, &job);
        QCOMPARE(job.title, title);
    }

    void printsPagesUntilAllTextIsPlaced_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastLinePage");  // where "line<n>" of the last number lands

        const int perPage = LinesPerPage(TestFont());
        QTest::newRow("empty text: one blank page") << QString() << 1 << 0;
        QTest::newRow("one line") << NumberedLines(1) << 1 << 1;
        QTest::newRow("a full page") << NumberedLines(perPage) << 1 << 1;
        QTest::newRow("one line more than a page") << NumberedLines(perPage + 1) << 2 << 2;
        QTest::newRow("three full pages") << NumberedLines(3 * perPage) << 3 << 3;
        QTest::newRow("CR LF line breaks")
            << NumberedLines(perPage + 1, QStringLiteral("\r\n")) << 2 << 2;
        QTest::newRow("line breaks after a full page add no page")
            << NumberedLines(perPage) + QStringLiteral("\n\n\n") << 1 << 1;
        QTest::newRow("a page of empty lines inside the text stays")
            << QStringLiteral("line1") + QString(2 * perPage, QLatin1Char('\n')) +
                   QStringLiteral("line2")
            << 3 << 3;
    }

    void printsPagesUntilAllTextIsPlaced() {
        QFETCH(QString, text);
        QFETCH(int, pages);
        QFETCH(int, lastLinePage);
        Print(text);
        QCOMPARE(sandbox_.OutputPageCount(), pages);

        const QList<PdfWord> words = sandbox_.OutputWords();
        QStringList expected = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& line : expected) line = line.trimmed();
        QStringList printed;
        for (const PdfWord& word : words) printed << word.text;
        QCOMPARE(printed, expected);
        if (lastLinePage > 0) QCOMPARE(words.last().page, lastLinePage);
    }

    void keepsEveryPageOfALongDocument() {
        // Qt's own document printer prints one blank page instead, past about 2,300.
        const int pages = 2500;
        const QFont font = TestFont(40);  // few lines a page keep the check quick
        const int perPage = LinesPerPage(font);
        Print(NumberedLines(pages * perPage), QString(), font);
        QCOMPARE(sandbox_.OutputPageCount(), pages);
        QStringList lastPage;
        for (const PdfWord& word : sandbox_.OutputWords(pages, pages)) lastPage << word.text;
        QCOMPARE(lastPage, NumberedLines(pages * perPage).split(QLatin1Char('\n')).mid((pages - 1) * perPage));
    }

    void startsAtTheTopLeftOfThePrintableArea() {
        const QFont font = TestFont(20);
        Print(QStringLiteral("First\nSecond"), QString(), font);
        const QList<PdfWord> words = sandbox_.OutputWords();
        QCOMPARE(words.size(), 2);
        const qreal lineSpacing = LineSpacingInPoints(font);
        // A glyph's box starts within its side bearing of the pen position.
        QVERIFY2(words[0].box.left() >= kPrintableLeft - 0.5 && words[0].box.left() < kPrintableLeft + 3,
                 qPrintable(QString::number(words[0].box.left())));
        QVERIFY2(words[0].box.top() >= kPrintableTop - 0.5 && words[0].box.top() < kPrintableTop + 3,
                 qPrintable(QString::number(words[0].box.top())));
        QVERIFY(qAbs(words[1].box.top() - words[0].box.top() - lineSpacing) < 0.1);
    }

    void wrapsLongLinesAtThePageWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << WordsLine(3000);
        QTest::newRow("a word longer than a line") << LongWord(3000);
        QTest::newRow("words over many layout pieces") << WordsLine(200000);
        QTest::newRow("a word over many layout pieces") << LongWord(50000);
    }

    void wrapsLongLinesAtThePageWidth() {
        QFETCH(QString, text);
        Print(text);
        const QList<PdfWord> words = sandbox_.OutputWords();
        QVERIFY(!words.isEmpty());
        // Nothing lost, nothing doubled where a line or a layout piece ends.
        QCOMPARE(Concatenated(words), QString(text).remove(QLatin1Char(' ')));
        QSet<qreal> lineTops;
        for (const PdfWord& word : words) {
            lineTops.insert(word.box.top() + word.page * 1000);
            QVERIFY2(word.box.left() >= kPrintableLeft - 0.5 && word.box.right() <= kPrintableRight + 0.5,
                     qPrintable(QStringLiteral("%1 at %2..%3").arg(word.text).arg(word.box.left()).arg(word.box.right())));
        }
        QVERIFY(lineTops.size() > 1);
    }

    void printsInTheGivenFont_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QString>("embeddedName");
        QTest::newRow("mono 10") << QStringLiteral("DejaVu Sans Mono") << 10 << QStringLiteral("DejaVuSansMono");
        QTest::newRow("serif 30") << QStringLiteral("DejaVu Serif") << 30 << QStringLiteral("DejaVuSerif");
    }

    void printsInTheGivenFont() {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        QFETCH(QString, embeddedName);
        Print(QStringLiteral("Xg"), QString(), QFont(family, pointSize));
        QVERIFY(Capture(QStringLiteral("pdffonts"), {sandbox_.OutputPdf()}).contains(embeddedName));
        // The word's box spans the font's ascent and descent: about its size in
        // points, whatever the printer's resolution.
        const QList<PdfWord> words = sandbox_.OutputWords();
        QCOMPARE(words.size(), 1);
        const qreal height = words[0].box.height();
        QVERIFY2(height > 0.9 * pointSize && height < 1.6 * pointSize, qPrintable(QString::number(height)));
    }

    void printsInTheGivenColour_data() {
        QTest::addColumn<QColor>("color");
        QTest::newRow("red") << QColor(Qt::red);
        QTest::newRow("blue") << QColor(Qt::blue);
        QTest::newRow("dark green") << QColor(0, 100, 0);
    }

    void printsInTheGivenColour() {
        QFETCH(QColor, color);
        Print(QString(8, QChar(0x2588)), QString(), TestFont(40), color);  // full blocks
        const QString prefix = sandbox_.Directory() + QStringLiteral("/render");
        QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                    QStringLiteral("-singlefile"), sandbox_.OutputPdf(), prefix}),
                 0);
        const QImage image(prefix + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        // The most inked pixel, taken from the middle of a block.
        QColor darkest(Qt::white);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.lightness() < darkest.lightness()) darkest = pixel;
            }
        QVERIFY2(qAbs(darkest.red() - color.red()) < 8 && qAbs(darkest.green() - color.green()) < 8 &&
                     qAbs(darkest.blue() - color.blue()) < 8,
                 qPrintable(darkest.name()));
    }

    void refusesAPrintStartedWhilePrinting() {
        const int perPage = LinesPerPage(TestFont());
        QString refusal;
        bool handledWhilePrinting = false;
        // Runs from the events handled between pages of the outer print.
        QTimer::singleShot(0, this, [&] {
            handledWhilePrinting = qtplatform::PrintingInProgress();
            try {
                qtplatform::PrintPlainText(QStringLiteral("inner"), TestFont(), Qt::black, QStringLiteral("inner"));
            } catch (const EPrinter& error) {
                refusal = QString::fromStdString(error.Message());
            }
        });
        SpooledJob job;
        Print(NumberedLines(3 * perPage), QStringLiteral("outer"), TestFont(), Qt::black, &job);
        QVERIFY(handledWhilePrinting);
        QCOMPARE(refusal, QString::fromLatin1(platform::kPrintingInProgressText));
        QCOMPARE(job.title, QStringLiteral("outer"));
        QCOMPARE(sandbox_.OutputPageCount(), 3);
        QVERIFY(!qtplatform::PrintingInProgress());
    }

    void cancellingTheProgressWindowDropsTheJob() {
        // Cancelled at a third of the way, this job once still reached the
        // spooler with the pages made so far, and all of them were printed.
        const QString caption = QStringLiteral("Kelvra v.0.9.1b (c) 2027 the Kelvra developers ");
        QCoreApplication::setApplicationName(caption);
        const QFont font = TestFont(40);
        const QString text = NumberedLines(20000 * LinesPerPage(font));  // long enough to show progress
        const int before = int(sandbox_.CompletedJobs().size());
        // Runs from the events handled between pages, as the user's click would.
        QString label, title;
        int width = 0;
        QTimer clicker;
        connect(&clicker, &QTimer::timeout, this, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(widget);
                if (!progress || !progress->isVisible()) continue;
                label = progress->labelText();
                title = progress->windowTitle();
                width = progress->width();
                QPushButton* cancel = progress->findChild<QPushButton*>();
                QVERIFY(cancel);
                QTest::mouseClick(cancel, Qt::LeftButton);
                clicker.stop();
            }
        });
        clicker.start(10);
        qtplatform::PrintPlainText(text, font, Qt::black, QStringLiteral("cancelled"));
        QVERIFY2(label.startsWith(QStringLiteral("Printing page ")), qPrintable(label));
        QVERIFY(!clicker.isActive());
        QVERIFY(!qtplatform::PrintingInProgress());
        for (QWidget* widget : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QProgressDialog*>(widget));

        // The box carries the program's caption, and is wide enough for a title
        // bar to show it whole (it was cut to "Kelvra... lopers").
        QCOMPARE(title, caption);
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        QVERIFY2(width > QFontMetrics(titleFont).horizontalAdvance(caption), qPrintable(QString::number(width)));

        // Nothing of the cancelled job reaches the spooler: the next job is the
        // only one that comes out.
        qtplatform::PrintPlainText(QStringLiteral("after"), TestFont(), Qt::black, QStringLiteral("after"));
        QVERIFY2(sandbox_.WaitForCompletedJobs(before + 1), qPrintable(sandbox_.ErrorLog()));
        const QList<SpooledJob> jobs = sandbox_.CompletedJobs().mid(before);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().title, QStringLiteral("after"));
        QCOMPARE(sandbox_.OutputText().simplified(), QStringLiteral("after"));
    }

    void failsWhenThePrinterTakesNoJobs() {
        // The spooler refused the job, and the print returned as if it had printed.
        QCOMPARE(sandbox_.RejectJobs(), QString());
        const auto restore = qScopeGuard([this] { QCOMPARE(sandbox_.AcceptJobs(), QString()); });
        const int before = int(sandbox_.CompletedJobs().size());
        try {
            qtplatform::PrintPlainText(QStringLiteral("text"), TestFont(), Qt::black, QStringLiteral("refused"));
            QFAIL("a refused job was taken for printed");
        } catch (const EPrinter& error) {
            QCOMPARE(QString::fromStdString(error.Message()), QString::fromLatin1(platform::kPrinterNotValidText));
        }
        QVERIFY(!qtplatform::PrintingInProgress());
        QCOMPARE(sandbox_.CompletedJobs().size(), before);
    }

    void failsWithoutADefaultPrinter() {
        QCOMPARE(sandbox_.RemoveQueue(), QString());
        const auto restore = qScopeGuard([this] { QCOMPARE(sandbox_.AddQueue(), QString()); });
        const int before = int(sandbox_.CompletedJobs().size());
        try {
            qtplatform::PrintPlainText(QStringLiteral("text"), TestFont(), Qt::black, QStringLiteral("title"));
            QFAIL("printed without a default printer");
        } catch (const EPrinter& error) {
            QCOMPARE(QString::fromStdString(error.Message()),
                     QStringLiteral("There is no default printer currently selected"));
        }
        QVERIFY(!qtplatform::PrintingInProgress());
        QCOMPARE(sandbox_.CompletedJobs().size(), before);
    }
};

QTEST_MAIN(TextPrinterTest)
#include "text_printer_test.moc"
