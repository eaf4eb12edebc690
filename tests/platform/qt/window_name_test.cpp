// A title that Latin-1 cannot hold goes into WM_NAME as X Compound Text: ASCII
// and Latin-1 as they are, every other run of characters as one UTF-8
// segment, which Xlib's decoder reads back.
#include <QTest>

#include "platform/qt/window_name_x11_qt.h"

class WindowNameTest : public QObject {
    Q_OBJECT

private slots:
    void compoundTextKeepsLatin1AndWrapsTheRestInUtf8Segments_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("ASCII") << "Kelvra" << QByteArray("Kelvra");
        QTest::newRow("Latin-1 right half") << QString::fromUtf8("\xC2\xA9 caf\xC3\xA9") << QByteArray("\xA9 caf\xE9");
        QTest::newRow("one character beyond Latin-1")
            << QString::fromUtf8("a \xE2\x80\x94 b") << QByteArray("a \x1B%G\xE2\x80\x94\x1B%@ b");
        QTest::newRow("a run of them is one segment")
            << QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC!") << QByteArray("\x1B%G\xE6\x97\xA5\xE6\x9C\xAC\x1B%@!");
        QTest::newRow("a character outside the basic plane")
            << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("\x1B%G\xF0\x9F\x98\x80\x1B%@");
        QTest::newRow("control characters but tab and newline dropped")
            << QString::fromUtf8("a\x01\tb\x7F\xC2\x85\n") << QByteArray("a\tb\n");
    }
    void compoundTextKeepsLatin1AndWrapsTheRestInUtf8Segments() {
        QFETCH(QString, title);
        QFETCH(QByteArray, encoded);
        QCOMPARE(qtplatform::CompoundText(title), encoded);
    }
};

QTEST_MAIN(WindowNameTest)
#include "window_name_test.moc"
