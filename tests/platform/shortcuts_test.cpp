#include <QTest>

#include "platform/shortcuts.h"

class ShortcutsTest : public QObject {
    Q_OBJECT
private slots:
    void textOfStoredValue_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+X") << 16472 << "Ctrl+X";
        QTest::newRow("Ctrl+C") << 16451 << "Ctrl+C";
        QTest::newRow("Ctrl+V") << 16470 << "Ctrl+V";
        QTest::newRow("Del") << 46 << "Del";
        QTest::newRow("Ctrl+F") << 16454 << "Ctrl+F";
        QTest::newRow("none") << 0 << "";
        QTest::newRow("modifier order") << int(scShift | scCtrl | scAlt | 'S') << "Shift+Ctrl+Alt+S";
        QTest::newRow("Shift+Del") << int(scShift | vk::Delete) << "Shift+Del";
        QTest::newRow("function key") << int(scCtrl | (vk::F1 + 4)) << "Ctrl+F5";
        QTest::newRow("digit") << int(scAlt | '7') << "Alt+7";
    }
    void textOfStoredValue() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(platform::ShortCutToText(TShortCut(value))), text);
    }

    void storedValueOfKeyAndModifiers() {
        QCOMPARE(platform::ShortCut('X', TShiftState(TShiftFlag::Ctrl)), TShortCut(16472));
        QCOMPARE(platform::ShortCut(vk::Delete, 0), TShortCut(46));
    }

    void matchingIsExact_data() {
        QTest::addColumn<int>("shortCut");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("matches");
        const int shift = int(TShiftFlag::Shift), ctrl = int(TShiftFlag::Ctrl), alt = int(TShiftFlag::Alt);
        QTest::newRow("Del is Del") << 46 << int(vk::Delete) << 0 << true;
        QTest::newRow("Shift+Del is not Del") << 46 << int(vk::Delete) << shift << false;
        QTest::newRow("Ctrl+Del is not Del") << 46 << int(vk::Delete) << ctrl << false;
        QTest::newRow("Ctrl+C is Ctrl+C") << 16451 << int('C') << ctrl << true;
        QTest::newRow("Ctrl+Shift+C is not Ctrl+C") << 16451 << int('C') << (ctrl | shift) << false;
        QTest::newRow("Ctrl+Alt+C is not Ctrl+C") << 16451 << int('C') << (ctrl | alt) << false;
        QTest::newRow("plain C is not Ctrl+C") << 16451 << int('C') << 0 << false;
        QTest::newRow("Ctrl+V is not Ctrl+C") << 16451 << int('V') << ctrl << false;
        QTest::newRow("no accelerator matches nothing") << 0 << 0 << 0 << false;
    }
    void matchingIsExact() {
        QFETCH(int, shortCut);
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(bool, matches);
        QCOMPARE(platform::ShortCutMatches(TShortCut(shortCut), std::uint16_t(key), TShiftState(shift)), matches);
    }
};

QTEST_APPLESS_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
