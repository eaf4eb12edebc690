#include <QTest>

#include "platform/exceptions.h"
#include "platform/windows_error_codes.h"

// What the error box says for each Windows error that a change of drive or
// folder, or an open or save, can meet.
class WindowsErrorCodesTest : public QObject {
    Q_OBJECT
private slots:
    void windowsErrorsReadAsTheTableSays_data() {
        QTest::addColumn<int>("windowsError");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("2 file not found") << 2 << 2 << "File not found";
        QTest::newRow("3 path not found") << 3 << 3 << "Invalid filename";
        QTest::newRow("4 too many open files") << 4 << 4 << "Too many open files";
        QTest::newRow("5 access denied") << 5 << 5 << "File access denied";
        QTest::newRow("15 invalid drive") << 15 << 15 << "I/O error 15";
        QTest::newRow("21 drive not ready") << 21 << 21 << "I/O error 21";
        QTest::newRow("32 sharing violation") << 32 << 32 << "I/O error 32";
        QTest::newRow("39 handle disk full") << 39 << 101 << "Disk full";
        QTest::newRow("112 disk full") << 112 << 101 << "Disk full";
        QTest::newRow("123 invalid name") << 123 << 3 << "Invalid filename";
        QTest::newRow("161 bad path name") << 161 << 3 << "Invalid filename";
        QTest::newRow("206 name too long") << 206 << 3 << "Invalid filename";
        QTest::newRow("267 not a folder") << 267 << 3 << "Invalid filename";
        QTest::newRow("1005 unrecognised volume") << 1005 << 1005 << "I/O error 1005";
    }
    void windowsErrorsReadAsTheTableSays() {
        QFETCH(int, windowsError);
        QFETCH(int, code);
        QFETCH(QString, text);
        const int mapped = platform::InOutErrorCodeFromWindowsError((unsigned long)windowsError);
        QCOMPARE(mapped, code);
        QCOMPARE(QString::fromStdString(EInOutError(mapped).Message()), text);
    }
};

QTEST_APPLESS_MAIN(WindowsErrorCodesTest)
#include "windows_error_codes_test.moc"
