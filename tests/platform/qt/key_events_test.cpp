// Qt's key events in the class library's terms: the accelerators' shift state
// and the editor model's keys. A modifier lost here goes unseen elsewhere, as
// Alt+Del read as Del would run Edit > Clear and empty the document.
#include <QtTest>

#include "platform/qt/key_events_qt.h"
#include "platform/text/editor_keys.h"

using platform::EditorKey;
using platform::KeyModifiers;

Q_DECLARE_METATYPE(platform::EditorKey)

class KeyEventsTest : public QObject {
    Q_OBJECT

private slots:
    void editorKeysKeepEveryModifier_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<EditorKey>("expected");
        const KeyModifiers none = KeyModifiers::None, shift = KeyModifiers::Shift, ctrl = KeyModifiers::Ctrl,
                           alt = KeyModifiers::Alt, meta = KeyModifiers::Meta;
        QTest::newRow("Del") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << EditorKey{vk::Delete, none};
        QTest::newRow("Alt+Del") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::AltModifier) << EditorKey{vk::Delete, alt};
        QTest::newRow("Ctrl+Del") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ControlModifier) << EditorKey{vk::Delete, ctrl};
        QTest::newRow("Shift+Del") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << EditorKey{vk::Delete, shift};
        QTest::newRow("Ctrl+Alt+Left") << int(Qt::Key_Left) << (Qt::ControlModifier | Qt::AltModifier) << EditorKey{vk::Left, ctrl | alt};
        QTest::newRow("Meta+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::MetaModifier) << EditorKey{vk::Left, meta};
        QTest::newRow("Alt+Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::AltModifier) << EditorKey{vk::Back, alt};
        QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << (Qt::ControlModifier | Qt::ShiftModifier) << EditorKey{'Z', ctrl | shift};
        QTest::newRow("Backtab is Shift+Tab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers() << EditorKey{vk::Tab, shift};
        QTest::newRow("Ctrl+Shift+Backtab") << int(Qt::Key_Backtab) << (Qt::ControlModifier | Qt::ShiftModifier) << EditorKey{vk::Tab, ctrl | shift};
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << EditorKey{vk::Return, none};
        QTest::newRow("keypad Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::KeypadModifier) << EditorKey{vk::Left, none};
        QTest::newRow("PgDown") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers() << EditorKey{vk::Next, none};
        QTest::newRow("a key the editor does not know") << int(Qt::Key_Print) << Qt::KeyboardModifiers() << EditorKey{0, none};
    }
    void editorKeysKeepEveryModifier() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(EditorKey, expected);
        const EditorKey got = qtplatform::EditorKeyFromQt(key, modifiers);
        QCOMPARE(got.key, expected.key);
        QCOMPARE(int(got.modifiers), int(expected.modifiers));
    }

    void shiftStatesKeepEveryModifier_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("expected");
        const int shift = int(TShiftFlag::Shift), ctrl = int(TShiftFlag::Ctrl), alt = int(TShiftFlag::Alt);
        QTest::newRow("none") << Qt::KeyboardModifiers() << 0;
        QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << alt;
        QTest::newRow("Ctrl+Alt") << (Qt::ControlModifier | Qt::AltModifier) << (ctrl | alt);
        QTest::newRow("Shift+Alt") << (Qt::ShiftModifier | Qt::AltModifier) << (shift | alt);
        QTest::newRow("Ctrl+Shift") << (Qt::ControlModifier | Qt::ShiftModifier) << (ctrl | shift);
        QTest::newRow("keypad") << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0;
    }
    void shiftStatesKeepEveryModifier() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, expected);
        QCOMPARE(int(qtplatform::ShiftStateFromQt(modifiers)), expected);
    }
};

QTEST_MAIN(KeyEventsTest)
#include "key_events_test.moc"
