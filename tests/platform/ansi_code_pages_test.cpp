#include <QTest>

#include <set>

#include "platform/ansi_code_pages.h"
#include "platform/text_files.h"

// Which code page a file that is not UTF-8 is read in, and that every byte
// comes back through it.
class AnsiCodePagesTest : public QObject {
    Q_OBJECT
private slots:
    void systemCodePageIsUsedOnlyWhereItIsLossless_data() {
        QTest::addColumn<unsigned>("system");
        QTest::addColumn<unsigned>("used");
        QTest::newRow("1250 Central European") << 1250u << 1250u;
        QTest::newRow("1251 Cyrillic") << 1251u << 1251u;
        QTest::newRow("1252 Western") << 1252u << 1252u;
        QTest::newRow("1253 Greek leaves bytes out") << 1253u << 1252u;
        QTest::newRow("1254 Turkish") << 1254u << 1254u;
        QTest::newRow("1255 Hebrew leaves bytes out") << 1255u << 1252u;
        QTest::newRow("1256 Arabic") << 1256u << 1256u;
        QTest::newRow("1257 Baltic leaves bytes out") << 1257u << 1252u;
        QTest::newRow("1258 Vietnamese") << 1258u << 1258u;
        QTest::newRow("932 is no single-byte page") << 932u << 1252u;
        QTest::newRow("65001 UTF-8") << 65001u << 1252u;
        QTest::newRow("0") << 0u << 1252u;
    }
    void systemCodePageIsUsedOnlyWhereItIsLossless() {
        QFETCH(unsigned, system);
        QFETCH(unsigned, used);
        QCOMPARE(platform::TextCodePageFor(system), used);
    }

    void everyByteOfALosslessPageComesBack_data() {
        QTest::addColumn<unsigned>("page");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        QTest::newRow("1250 S caron") << 1250u << 0x8A << 0x0160;
        QTest::newRow("1251 Cyrillic A") << 1251u << 0xC0 << 0x0410;
        QTest::newRow("1252 euro") << 1252u << 0x80 << 0x20AC;
        QTest::newRow("1254 G breve") << 1254u << 0xD0 << 0x011E;
        QTest::newRow("1256 alef") << 1256u << 0xC7 << 0x0627;
        QTest::newRow("1258 hook above") << 1258u << 0xD2 << 0x0309;
        QTest::newRow("1250 unassigned 0x81") << 1250u << 0x81 << 0x0081;
    }
    void everyByteOfALosslessPageComesBack() {
        QFETCH(unsigned, page);
        QFETCH(int, byte);
        QFETCH(int, character);
        const platform::CodePageHighHalf* table = platform::LosslessCodePage(page);
        QVERIFY(table);
        QCOMPARE(int((*table)[std::size_t(byte - 0x80)]), character);
        std::set<char16_t> characters;
        for (int b = 0x80; b < 0x100; ++b) {
            const char16_t c = (*table)[std::size_t(b - 0x80)];
            QVERIFY2(c >= 0x80, "a high byte would read as ASCII");
            characters.insert(c);
            QCOMPARE(int(platform::CodePageByte(*table, c).value_or(0)), b);
        }
        QCOMPARE(characters.size(), std::size_t(128));
        QVERIFY(!platform::CodePageByte(*table, U'\U0001F600'));
    }

    void windows1252TableReadsAsTheTextFilesDo() {
        // Every high byte, each on its own and so never valid UTF-8.
        const platform::CodePageHighHalf& table = *platform::LosslessCodePage(1252);
        for (int b = 0x80; b < 0x100; ++b) {
            const platform::DecodedText decoded = platform::DecodeText(std::string(1, char(b)));
            QCOMPARE(decoded.encoding, platform::TextEncoding::Windows1252);
            QCOMPARE(QString::fromStdString(decoded.text), QString(QChar(table[std::size_t(b - 0x80)])));
        }
    }
};

QTEST_APPLESS_MAIN(AnsiCodePagesTest)
#include "ansi_code_pages_test.moc"
