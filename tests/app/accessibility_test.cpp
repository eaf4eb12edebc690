// What a screen reader learns of the real main window through Qt's
// accessibility interface: every control says what it is (its role) and what
// it is for (its name), the menus name their commands, and the editor's text,
// caret and selection read back in the units assistive technology counts in.
#include <QAccessible>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>

#include "platform/qt/native_qt.h"
#include "platform/qt/text_view_qt.h"
#include "support/form1_fixture.h"

Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

QAccessibleInterface* AccessibleOf(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QStringList ChildNames(QAccessibleInterface* parent) {
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i) names << parent->child(i)->text(QAccessible::Name);
    return names;
}

}  // namespace

class AccessibilityTest : public QObject, public Form1Fixture {
    Q_OBJECT

    QWidget* Window() const { return qtplatform::WidgetOf(*form); }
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
        QVERIFY2(widget, qPrintable(control));
        QAccessibleInterface* accessible = AccessibleOf(widget);
        QVERIFY(accessible && accessible->isValid());
        QCOMPARE(accessible->role(), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // Reached from the window, as a screen reader walks it.
        QAccessibleInterface* parent = accessible->parent();
        QVERIFY(parent);
        QVERIFY(parent->indexOfChild(accessible) >= 0);
    }

    // Qt on Linux names a combo box by its current entry; what the box is for
    // is its description.
    void theSelectorBoxesTellTheirEntryAndTheirPurpose_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("purpose");
        QTest::newRow("drive box") << "DriveComboBox1" << "Drive";
        QTest::newRow("file-type box") << "FilterComboBox1" << "File type";
    }
    void theSelectorBoxesTellTheirEntryAndTheirPurpose() {
        QFETCH(QString, control);
        QFETCH(QString, purpose);
        auto* box = qobject_cast<QComboBox*>(Control(qPrintable(control)));
        QVERIFY(box);
        QAccessibleInterface* accessible = AccessibleOf(box);
        QCOMPARE(accessible->role(), QAccessible::ComboBox);
        QVERIFY(!box->currentText().isEmpty());
        QCOMPARE(accessible->text(QAccessible::Name), box->currentText());
        QCOMPARE(accessible->text(QAccessible::Description), purpose);
    }

    void theStatusLineReadsTheCurrentFile() {
        QAccessibleInterface* bar = AccessibleOf(Control("StatusBar1"));
        QCOMPARE(ChildNames(bar), QStringList{"Untitled"});
        form->StatusBar1->SetSimpleText("/tmp/notes.txt");
        QCOMPARE(ChildNames(bar), QStringList{"/tmp/notes.txt"});
    }

    // Every widget that can take the keyboard focus is named, so no stop of
    // the tab order is silent.
    void everyFocusableWidgetIsNamed() {
        const QList<QWidget*> widgets = Window()->findChildren<QWidget*>();
        int focusable = 0;
        for (QWidget* widget : widgets) {
            if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus) continue;
            ++focusable;
            QAccessibleInterface* accessible = AccessibleOf(widget);
            QVERIFY2(accessible, widget->metaObject()->className());
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), widget->metaObject()->className());
            QVERIFY2(accessible->state().focusable, widget->metaObject()->className());
        }
        QCOMPARE(focusable, 5);  // the editor and the four controls of the file selector
    }

    void theMenusNameTheirCommands() {
        auto* bar = Window()->findChild<QMenuBar*>();
        QVERIFY(bar);
        QAccessibleInterface* accessible = AccessibleOf(bar);
        QCOMPARE(accessible->role(), QAccessible::MenuBar);
        QCOMPARE(accessible->text(QAccessible::Name), QString("Menu bar"));
        QCOMPARE(ChildNames(accessible), (QStringList{"File", "Edit", "Options"}));

        const QList<QStringList> items = {
            {"New", "Open", "Save", "Save As", "Print", "Exit"},
            {"Cut\tCtrl+X", "Copy\tCtrl+C", "Paste\tCtrl+V", "Clear\tDel", "Font\tCtrl+F"},
            {"Word wrap"},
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
            for (int j = 0; j < popup->childCount(); ++j) QCOMPARE(popup->child(j)->role(), QAccessible::MenuItem);
        }
    }

    void wordWrapTellsItsCheckMark() {
        QAccessibleInterface* options = AccessibleOf(Window()->findChild<QMenuBar*>()->actions()[2]->menu());
        QVERIFY(!options->child(0)->state().checked);
        form->WordWrap1->Click();
        QVERIFY(options->child(0)->state().checked);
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
        QCOMPARE(text->characterCount(), int(expected.size()));
        QCOMPARE(text->text(0, text->characterCount()), expected);

        view->SetSelection(1, 3);  // the bytes of "é"
        QCOMPARE(text->selectionCount(), 1);
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 1);
        QCOMPARE(end, 2);
        QCOMPARE(text->cursorPosition(), 2);

        // The emoji starts at unit 7 and byte 8; the caret lands behind it.
        text->setCursorPosition(9);
        QCOMPARE(view->Caret(), std::size_t(12));
        QVERIFY(!view->HasSelection());
        text->setSelection(0, 7, 9);
        QCOMPARE(QString::fromStdString(view->SelectedText()), QString::fromUtf8("\xF0\x9F\x98\x80"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
