#include <QTest>

#include "platform/exceptions.h"

class ErrorTextsTest : public QObject {
    Q_OBJECT
private slots:
    void inOutErrorText_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("2") << 2 << "File not found";
        QTest::newRow("3") << 3 << "Invalid filename";
        QTest::newRow("4") << 4 << "Too many open files";
        QTest::newRow("5") << 5 << "File access denied";
        QTest::newRow("100") << 100 << "Read beyond end of file";
        QTest::newRow("101") << 101 << "Disk full";
        QTest::newRow("106") << 106 << "Invalid numeric input";
        QTest::newRow("other") << 21 << "I/O error 21";
    }
    void inOutErrorText() {
        QFETCH(int, code);
        QFETCH(QString, text);
        EInOutError error(code);
        QCOMPARE(QString::fromStdString(error.Message()), text);
        QCOMPARE(error.ErrorCode(), code);
    }

    void errorBoxAlwaysAddsAFullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Cannot open file /x" << "Cannot open file /x.";
        QTest::newRow("already ends with one") << "Done." << "Done..";
        QTest::newRow("empty") << "" << ".";
    }
    void errorBoxAlwaysAddsAFullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(platform::ErrorBoxText(message.toStdString())), shown);
    }

    void startupReportNamesClassModuleAddressAndMessage() {
        int anchor = 0;
        std::string text = platform::ApplicationErrorText("EReadError", "Class TFoo not found", &anchor, "kelvra");
        QString shown = QString::fromStdString(text);
        QVERIFY2(shown.startsWith("Exception EReadError in module kelvra at "), qPrintable(shown));
        QVERIFY(shown.endsWith(".\nClass TFoo not found."));
        QString address = shown.section(" at ", 1).section('.', 0, 0);
        QCOMPARE(address.size(), int(2 * sizeof(void*)));
        QCOMPARE(address.toULongLong(nullptr, 16), quint64(reinterpret_cast<quintptr>(&anchor)));
        // A message that ends with a full stop gets no second one here.
        QVERIFY(QString::fromStdString(platform::ApplicationErrorText("E", "Bad.", nullptr, "k")).endsWith("\nBad."));
    }

    void errnoMapsOntoTheTable_data() {
        QTest::addColumn<int>("posix");
        QTest::addColumn<int>("code");
        QTest::newRow("ENOENT") << ENOENT << 2;
        QTest::newRow("ENOTDIR") << ENOTDIR << 3;
        QTest::newRow("EMFILE") << EMFILE << 4;
        QTest::newRow("EACCES") << EACCES << 5;
        QTest::newRow("ENOSPC") << ENOSPC << 101;
        QTest::newRow("EIO keeps its number") << EIO << EIO;
    }
    void errnoMapsOntoTheTable() {
        QFETCH(int, posix);
        QFETCH(int, code);
        QCOMPARE(platform::InOutErrorCodeFromErrno(posix), code);
    }
};

QTEST_APPLESS_MAIN(ErrorTextsTest)
#include "error_texts_test.moc"
