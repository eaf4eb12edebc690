// What a screen reader learns of the real main window through Qt's
// accessibility interface: every control says what it is (its role) and what
// it is for (its name), the menus name their commands, and the editor's text,
// caret and selection read back in the units assistive technology counts in.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>

#include "platform/qt/native_qt.h"
#include "platform/qt/text_view_qt.h"
#include "support/form1_fixture.h"

// Makes the role type known to Qt's meta-type system, so that it can be a column of a test table
// and be read back with QFETCH.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

QAccessibleInterface* AccessibleOf(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// Names come in child order, so comparing the list checks the number and the order of the children
// as well as the words.
QStringList ChildNames(QAccessibleInterface* parent) {
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i) names << parent->child(i)->text(QAccessible::Name);
    return names;
}

}  // namespace

class AccessibilityTest : public QObject, public Form1Fixture {
    Q_OBJECT

    QWidget* Window() const { return qtplatform::WidgetOf(*form); }
    // Goes from a control's name to the widget behind it. A name that is not in the list gives
    // nullptr, so a control must be added here before a data row can use it. The casts give the
    // list a single element type, as the members are of different classes.
    QWidget* Control(const char* name) const {
        for (TControl* control : {static_cast<TControl*>(form->RichEdit1), static_cast<TControl*>(form->StatusBar1),
                                  static_cast<TControl*>(form->Panel2), static_cast<TControl*>(form->Label1),
                                  static_cast<TControl*>(form->DirectoryListBox1),
                                  static_cast<TControl*>(form->DriveComboBox1),
                                  static_cast<TControl*>(form->FileListBox1),
                                  static_cast<TControl*>(form->FilterComboBox1)})
            if (control->Name() == name) return qtplatform::WidgetOf(*control);
        return nullptr;
    }

private slots:
    void init() {
        QVERIFY(StartForm1());
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
    }
    void cleanup() { StopForm1(); }

    void everyControlHasItsRoleAndName_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("editor") << "RichEdit1" << QAccessible::EditableText << "Editor";
        QTest::newRow("status line") << "StatusBar1" << QAccessible::StatusBar << "Status line";
        // A panel has no text but its caption, which here is the same word as the control's name.
        QTest::newRow("panel, by its caption") << "Panel2" << QAccessible::Client << "Panel2";
        QTest::newRow("label") << "Label1" << QAccessible::StaticText << "File selector:";
        QTest::newRow("directory list") << "DirectoryListBox1" << QAccessible::List << "Directory list";
        QTest::newRow("file list") << "FileListBox1" << QAccessible::List << "File list";
    }
    void everyControlHasItsRoleAndName() {
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QWidget* widget = Control(qPrintable(control));
        // Stops the test with the control's name in the message, before a null widget is passed
        // on.
        QVERIFY2(widget, qPrintable(control));
        QAccessibleInterface* accessible = AccessibleOf(widget);
        QVERIFY(accessible && accessible->isValid());
        QCOMPARE(accessible->role(), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // Reached from the window, as a screen reader walks it.
        QAccessibleInterface* parent = accessible->parent();
        // The link is checked both ways: the control names a parent, and that parent must count
        // the control among its children. indexOfChild gives -1 for a stranger.
        QVERIFY(parent);
        QVERIFY(parent->indexOfChild(accessible) >= 0);
    }

    // A drop-down list is named by what it is for and tells its entry as its
    // value (the regression: Qt on Linux named it by its entry, and what it is
    // for was only its description).
    void theSelectorBoxesTellTheirPurposeAndTheirEntry_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("purpose");
        QTest::newRow("drive box") << "DriveComboBox1" << "Drive";
        QTest::newRow("file-type box") << "FilterComboBox1" << "File type";
    }
    void theSelectorBoxesTellTheirPurposeAndTheirEntry() {
        QFETCH(QString, control);
        QFETCH(QString, purpose);
        auto* box = qobject_cast<QComboBox*>(Control(qPrintable(control)));
        QVERIFY(box);
        QAccessibleInterface* accessible = AccessibleOf(box);
        QCOMPARE(accessible->role(), QAccessible::ComboBox);
        QVERIFY(!box->currentText().isEmpty());
        QCOMPARE(accessible->text(QAccessible::Name), purpose);
        QCOMPARE(accessible->text(QAccessible::Value), box->currentText());
        QVERIFY(accessible->text(QAccessible::Description).isEmpty());
        // Its list of entries is its one child, as a screen reader walks it.
        QCOMPARE(accessible->childCount(), 1);
        QCOMPARE(accessible->child(0)->object(), static_cast<QObject*>(box->view()));
        QCOMPARE(accessible->indexOfChild(accessible->child(0)), 0);
        QVERIFY(accessible->actionInterface());
    }

    // The bar must have exactly one child, whose name is the text shown. The second reading uses
    // the same interface, with no event processing in between, so a new text has to be visible at
    // once.
    void theStatusLineReadsTheCurrentFile() {
        QAccessibleInterface* bar = AccessibleOf(Control("StatusBar1"));
        QCOMPARE(ChildNames(bar), QStringList{"Untitled"});
        form->StatusBar1->SetSimpleText("/tmp/notes.txt");
        QCOMPARE(ChildNames(bar), QStringList{"/tmp/notes.txt"});
    }

    // Every widget that can take the keyboard focus is named, so no stop of
    // the tab order is silent.
    void everyFocusableWidgetIsNamed() {
        // findChildren goes down through the whole tree, so widgets nested inside other controls
        // are looked at too.
        const QList<QWidget*> widgets = Window()->findChildren<QWidget*>();
        int focusable = 0;
        for (QWidget* widget : widgets) {
            // isVisible is also false when a parent is hidden. Such a widget cannot be reached
            // with the keyboard, so it needs no name.
            if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus) continue;
            ++focusable;
            QAccessibleInterface* accessible = AccessibleOf(widget);
            // The class name serves as the message because the widgets found this way include ones
            // that have no control name to report.
            QVERIFY2(accessible, widget->metaObject()->className());
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), widget->metaObject()->className());
            QVERIFY2(accessible->state().focusable, widget->metaObject()->className());
        }
        // The exact count keeps the loop from passing with nothing examined. A new control that
        // takes the focus has to be added to the number.
        QCOMPARE(focusable, 5);  // the editor and the four controls of the file selector
    }

    void theMenusNameTheirCommands() {
        auto* bar = Window()->findChild<QMenuBar*>();
        QVERIFY(bar);
        QAccessibleInterface* accessible = AccessibleOf(bar);
        QCOMPARE(accessible->role(), QAccessible::MenuBar);
        QCOMPARE(accessible->text(QAccessible::Name), QString("Menu bar"));
        QCOMPARE(ChildNames(accessible), (QStringList{"File", "Edit", "Options"}));

        // An item is named by its caption alone; its accelerator is its key
        // binding (the regression: "Cut\tCtrl+X" with no binding).
        const QList<QStringList> items = {
            {"New", "Open", "Save", "Save As", "Print", "Exit"},
            {"Cut", "Copy", "Paste", "Clear", "Font"},
            {"Word wrap"},
        };
        const QList<QStringList> bindings = {
            {"Alt+N", "Alt+O", "Alt+S", "Alt+A", "Alt+P", "Alt+E"},
            {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Del", "Ctrl+F"},
            {""},
        };
        const QList<QAction*> menus = bar->actions();
        QCOMPARE(menus.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* entry = accessible->child(i);
            QCOMPARE(entry->role(), QAccessible::MenuItem);
            QAccessibleInterface* popup = AccessibleOf(menus[i]->menu());
            QCOMPARE(popup->role(), QAccessible::PopupMenu);
            QCOMPARE(popup->text(QAccessible::Name), entry->text(QAccessible::Name));
            QCOMPARE(ChildNames(popup), items[i]);
            for (int j = 0; j < popup->childCount(); ++j) {
                QAccessibleInterface* item = popup->child(j);
                QCOMPARE(item->role(), QAccessible::MenuItem);
                QCOMPARE(popup->indexOfChild(item), j);
                QCOMPARE(item->parent()->object(), popup->object());
                QCOMPARE(item->text(QAccessible::Accelerator), bindings[i][j]);
                QAccessibleActionInterface* action = item->actionInterface();
                QVERIFY(action);
                QCOMPARE(action->keyBindingsForAction(action->pressAction()),
                         bindings[i][j].isEmpty() ? QStringList() : QStringList{bindings[i][j]});
            }
        }
    }

    // Word wrap is a switch whether it is on or off (the regression: off, it
    // told no checkable state); the commands are not.
    void wordWrapTellsItsCheckMark() {
        QMenuBar* bar = Window()->findChild<QMenuBar*>();
        QAccessibleInterface* options = AccessibleOf(bar->actions()[2]->menu());
        QVERIFY(options->child(0)->state().checkable);
        QVERIFY(!options->child(0)->state().checked);
        form->WordWrap1->Click();
        QVERIFY(options->child(0)->state().checkable);
        QVERIFY(options->child(0)->state().checked);
        form->WordWrap1->Click();
        QVERIFY(options->child(0)->state().checkable);
        QVERIFY(!options->child(0)->state().checked);
        QAccessibleInterface* edit = AccessibleOf(bar->actions()[1]->menu());
        for (int j = 0; j < edit->childCount(); ++j) QVERIFY(!edit->child(j)->state().checkable);
    }

    // The view counts in UTF-8 bytes, assistive technology in UTF-16 units:
    // "é" is two bytes and one unit, "😀" four bytes and two units.
    void theEditorsTextCaretAndSelectionReadInUtf16Units() {
        auto* view = qobject_cast<qtplatform::TextView*>(Control("RichEdit1"));
        QVERIFY(view);
        QAccessibleInterface* accessible = AccessibleOf(view);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QVERIFY(accessible->state().editable);
        QVERIFY(accessible->state().multiLine);

        form->RichEdit1->SetText("h\xC3\xA9llo\r\n\xF0\x9F\x98\x80 w");
        const QString expected = QString::fromUtf8("h\xC3\xA9llo\r\n\xF0\x9F\x98\x80 w");
        // The text is 14 bytes but 11 units: "é" saves one and "😀" saves two. A count in bytes
        // would fail here.
        QCOMPARE(text->characterCount(), int(expected.size()));
        QCOMPARE(text->text(0, text->characterCount()), expected);

        // Bytes 1 to 3 are units 1 to 2, since only "h" stands before the "é". The caret is
        // expected at the end of the selection, unit 2.
        view->SetSelection(1, 3);  // the bytes of "é"
        QCOMPARE(text->selectionCount(), 1);
        // Starting from -1 makes the comparisons fail if the call writes nothing.
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 2);
        QCOMPARE(text->cursorPosition(), 2);

        // The emoji starts at unit 7 and byte 8; the caret lands behind it.
        text->setCursorPosition(9);
        // Unit 9 is byte 12: 8 bytes before the emoji and 4 in it. Placing the caret must also
        // drop the selection made above.
        QCOMPARE(view->Caret(), std::size_t(12));
        QVERIFY(!view->HasSelection());
        // The first argument is the index of the selection, not a position. Units 7 to 9 cover
        // both halves of the surrogate pair, so exactly the four bytes of the emoji must come
        // back.
        text->setSelection(0, 7, 9);
        QCOMPARE(QString::fromStdString(view->SelectedText()), QString::fromUtf8("\xF0\x9F\x98\x80"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
