#include <QTest>

#include "platform/print_line_breaks.h"

// Printed lines wrap after a blank, or inside a word wider than the page.
class PrintLineBreaksTest : public QObject {
    Q_OBJECT
private slots:
    void linesBreakAtBlanksOrInsideLongWords_data() {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("fitting");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("next");
        QTest::newRow("all fits") << "one two" << 0 << 7 << 7 << 7;
        QTest::newRow("more room than text") << "one two" << 4 << 50 << 7 << 7;
        QTest::newRow("start at the end") << "one" << 3 << 0 << 3 << 3;
        QTest::newRow("break at the last blank") << "one two three" << 0 << 10 << 7 << 8;
        QTest::newRow("blank just after the fit") << "one two three" << 0 << 7 << 7 << 8;
        QTest::newRow("several blanks are skipped") << "one   two" << 0 << 5 << 3 << 6;
        QTest::newRow("tab is a blank") << QString::fromUtf16(u"one\ttwo") << 0 << 5 << 3 << 4;
        QTest::newRow("long word is cut") << "abcdefghij" << 0 << 4 << 4 << 4;
        QTest::newRow("long word after a line start") << "ab cdefghij" << 3 << 4 << 7 << 7;
        QTest::newRow("nothing fits takes one") << "abc" << 0 << 0 << 1 << 1;
        QTest::newRow("leading blanks stay with their line") << "   abcdefgh" << 0 << 5 << 3 << 3;
        QTest::newRow("surrogate pair is not cut")
            << QString::fromUtf16(u"ab\U0001F600cd") << 0 << 3 << 2 << 2;
        QTest::newRow("surrogate pair alone moves whole")
            << QString::fromUtf16(u"\U0001F600\U0001F600") << 0 << 1 << 2 << 2;
    }
    void linesBreakAtBlanksOrInsideLongWords() {
        QFETCH(QString, paragraph);
        QFETCH(int, start);
        QFETCH(int, fitting);
        QFETCH(int, end);
        QFETCH(int, next);
        const std::u16string text = paragraph.toStdU16String();
        const platform::PrintedLine line = platform::BreakPrintedLine(text, std::size_t(start), std::size_t(fitting));
        QCOMPARE(int(line.End), end);
        QCOMPARE(int(line.Next), next);
    }

    void everyParagraphEndsInFinitelyManyLines() {
        // Whatever the fit, each line moves on, so printing always ends.
        const std::u16string text = u"a  bb   ccc \U0001F600 dddd";
        for (std::size_t fitting = 0; fitting < 6; ++fitting) {
            std::size_t at = 0;
            int lines = 0;
            while (at < text.size() && lines < 100) {
                const platform::PrintedLine line = platform::BreakPrintedLine(text, at, fitting);
                QVERIFY(line.Next > at);
                QVERIFY(line.End >= at && line.End <= line.Next);
                at = line.Next;
                ++lines;
            }
            QVERIFY(at == text.size());
        }
    }
};

QTEST_APPLESS_MAIN(PrintLineBreaksTest)
#include "print_line_breaks_test.moc"
