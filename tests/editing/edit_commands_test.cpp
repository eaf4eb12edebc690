// Cut, Copy, Paste, Clear and Word wrap on the real main window, with the real
// clipboard, pressed as keys where they have an accelerator.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QAbstractScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollBar>

#include "platform/qt/modal.h"
#include "platform/qt/native.h"
#include "support/dialog_script.h"
#include "support/files.h"
#include "support/form1_probe.h"

using qtplatform::ModalKind;

namespace {

using testsupport::ReadAll;

void WriteAll(const QString& path, const QByteArray& bytes) { QVERIFY(testsupport::WriteAll(path, bytes)); }

QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

// How a command is given: its accelerator pressed in the editor, the same key
// pressed while another control of the window has the focus, or the menu item.
enum class Way { KeyInEditor, KeyElsewhere, Menu };

}  // namespace

Q_DECLARE_METATYPE(Way)

class EditCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    int beeps = 0;

    QString Path(const QString& name) const { return dir->filePath(name); }
    QMainWindow* Window() const { return static_cast<QMainWindow*>(qtplatform::WidgetOf(*form)); }
    // The editor is seen as a user sees it: a scrolling view that takes keys.
    QAbstractScrollArea* Editor() const {
        return static_cast<QAbstractScrollArea*>(qtplatform::WidgetOf(*form->RichEdit1));
    }
    QString Status() const { return qtplatform::WidgetOf(*form->StatusBar1)->findChild<QLabel*>()->text(); }
    bool Modified() const { return TForm1Probe::Modified(*form); }

    // A focusable control of the window other than the editor: the file list
    // where the window has one, else the status line made focusable.
    QWidget* OtherControl() const {
        if (auto* list = dynamic_cast<TControl*>(form->FindComponent("FileListBox1")))
            return qtplatform::WidgetOf(*list);
        QWidget* status = qtplatform::WidgetOf(*form->StatusBar1);
        status->setFocusPolicy(Qt::StrongFocus);
        return status;
    }

    void OpenThroughDialog(const QString& path) {
        DialogScript script;
        script.Expect(ModalKind::Open, answers::ChooseFile(path));
        form->Open1->Click();
        VERIFY_DIALOGS(script);
    }

    // Opens a file holding the text, so that the document is named and not modified.
    void OpenText(const QByteArray& text) {
        WriteAll(Path("doc.txt"), text);
        OpenThroughDialog(Path("doc.txt"));
        QVERIFY(!Modified());
        // The offscreen platform has no window manager to give the window back
        // its activation when the dialog closes.
        Window()->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == Window());
        QTRY_VERIFY(Editor()->hasFocus());
    }

    // Selects by keys from the start of the text; a line break is one step.
    void Select(int start, int length) {
        QTest::keyClick(Editor(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < start; ++i) QTest::keyClick(Editor(), Qt::Key_Right);
        for (int i = 0; i < length; ++i) QTest::keyClick(Editor(), Qt::Key_Right, Qt::ShiftModifier);
    }

    void Give(Way way, Qt::Key key, Qt::KeyboardModifiers modifiers, TMenuItem* item) {
        switch (way) {
        case Way::KeyInEditor: QTest::keyClick(Editor(), key, modifiers); break;
        case Way::KeyElsewhere: {
            QWidget* other = OtherControl();
            other->setFocus();
            QTRY_VERIFY(other->hasFocus());
            QTest::keyClick(other, key, modifiers);
            QVERIFY(other->hasFocus());
            break;
        }
        case Way::Menu: item->Click(); break;
        }
    }

    QAction* MenuAction(const QString& text) const {
        for (QAction* menu : Window()->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == text) return item;
        return nullptr;
    }

    static void AddWays() {
        QTest::addColumn<Way>("way");
        QTest::newRow("key in the editor") << Way::KeyInEditor;
        QTest::newRow("key with the focus elsewhere") << Way::KeyElsewhere;
        QTest::newRow("menu") << Way::Menu;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QDir::setCurrent(dir->path());
        form = TForm1Probe::CreateForm();
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        QTRY_VERIFY(QApplication::activeWindow() == Window());
        QTRY_VERIFY(Editor()->hasFocus());
        Clipboard()->setText("on the clipboard before");
        beeps = 0;
        qtplatform::SetAlertHook([this] { ++beeps; });
    }
    void cleanup() {
        qtplatform::SetAlertHook({});
        form.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    void cutMovesTheSelectionToTheClipboard_data() { AddWays(); }
    void cutMovesTheSelectionToTheClipboard() {
        QFETCH(Way, way);
        OpenText("one two\r\nthree");
        Select(4, 5);  // "two", the line break and "t"
        Give(way, Qt::Key_X, Qt::ControlModifier, form->Cut1);
        QCOMPARE(Clipboard()->text(), QString("two\nt"));
        QCOMPARE(form->RichEdit1->Text(), std::string("one hree"));
        QVERIFY(Modified());
    }

    void copyLeavesTextAndModifiedAlone_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("modified");
        QTest::newRow("key in the editor, not modified") << Way::KeyInEditor << false;
        QTest::newRow("key in the editor, modified") << Way::KeyInEditor << true;
        QTest::newRow("key with the focus elsewhere") << Way::KeyElsewhere << false;
        QTest::newRow("menu") << Way::Menu << false;
    }
    void copyLeavesTextAndModifiedAlone() {
        QFETCH(Way, way);
        QFETCH(bool, modified);
        OpenText("one two\r\nthree");
        if (modified) {
            QTest::keyClick(Editor(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(Editor(), "!");
        }
        Select(4, 5);
        Give(way, Qt::Key_C, Qt::ControlModifier, form->Copy1);
        QCOMPARE(Clipboard()->text(), QString("two\nt"));
        QCOMPARE(form->RichEdit1->Text(), std::string(modified ? "one two\r\nthree!" : "one two\r\nthree"));
        QCOMPARE(Modified(), modified);
    }

    void cutAndCopyWithNothingSelectedChangeNothing_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Ctrl+X") << Qt::Key_X;
        QTest::newRow("Ctrl+C") << Qt::Key_C;
    }
    void cutAndCopyWithNothingSelectedChangeNothing() {
        QFETCH(Qt::Key, key);
        OpenText("one two");
        Select(5, 0);  // the caret inside "two"
        QTest::keyClick(Editor(), key, Qt::ControlModifier);
        QCOMPARE(Clipboard()->text(), QString("on the clipboard before"));
        QCOMPARE(form->RichEdit1->Text(), std::string("one two"));
        QVERIFY(!Modified());
    }

    void pasteReplacesTheSelectionOrInsertsAtTheCaret_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("expected");
        QTest::newRow("at the caret") << Way::KeyInEditor << 0 << "one new\r\nlinetwo";
        QTest::newRow("over the selection") << Way::KeyInEditor << 3 << "one new\r\nline";
        QTest::newRow("focus elsewhere, at the caret") << Way::KeyElsewhere << 0 << "one new\r\nlinetwo";
        QTest::newRow("focus elsewhere, over the selection") << Way::KeyElsewhere << 3 << "one new\r\nline";
        QTest::newRow("menu") << Way::Menu << 3 << "one new\r\nline";
    }
    void pasteReplacesTheSelectionOrInsertsAtTheCaret() {
        QFETCH(Way, way);
        QFETCH(int, selectionLength);
        QFETCH(QString, expected);
        OpenText("one two");
        Select(4, selectionLength);
        Clipboard()->setText("new\nline");
        Give(way, Qt::Key_V, Qt::ControlModifier, form->Paste1);
        QCOMPARE(QString::fromStdString(form->RichEdit1->Text()), expected);
        QVERIFY(Modified());
        QCOMPARE(Clipboard()->text(), QString("new\nline"));
    }

    void pasteWithoutTextOnTheClipboardDoesNothing() {
        OpenText("one two");
        auto* picture = new QMimeData;
        picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
        Clipboard()->setMimeData(picture);
        QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->RichEdit1->Text(), std::string("one two"));
        QVERIFY(!Modified());
    }

    // Del is Clear's accelerator: it empties the whole document wherever the
    // focus is and whatever is selected, and never deletes one character.
    void clearEmptiesTheWholeDocumentAndKeepsItsName_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::newRow("Del, caret inside a word") << Way::KeyInEditor << 2 << 0;
        QTest::newRow("Del, part of the text selected") << Way::KeyInEditor << 6 << 4;
        QTest::newRow("Del, focus elsewhere") << Way::KeyElsewhere << 2 << 0;
        QTest::newRow("Edit > Clear, part selected") << Way::Menu << 6 << 4;
    }
    void clearEmptiesTheWholeDocumentAndKeepsItsName() {
        QFETCH(Way, way);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        OpenText("alpha beta\r\ngamma\r\n");
        Select(selectionStart, selectionLength);
        DialogScript script;  // no question, no dialog
        Give(way, Qt::Key_Delete, Qt::NoModifier, form->Clear1);
        VERIFY_DIALOGS(script);
        QCOMPARE(beeps, 0);
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QCOMPARE(QString::fromStdString(TForm1Probe::CurrentFile(*form)), Path("doc.txt"));
        QCOMPARE(Status(), Path("doc.txt"));
        QVERIFY(Modified());

        // The document is still the named file: Save writes the new text there.
        Editor()->setFocus();
        QTest::keyClicks(Editor(), "Z");
        form->Save1->Click();
        QCOMPARE(ReadAll(Path("doc.txt")), QByteArray("Z"));
    }

    void clearSetsModifiedExactlyAsNewDoes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("text") << QByteArray("some text");
        QTest::newRow("empty") << QByteArray();
    }
    void clearSetsModifiedExactlyAsNewDoes() {
        QFETCH(QByteArray, text);
        OpenText(text);
        form->Clear1->Click();
        bool afterClear = Modified();
        OpenText(text);
        form->New1->Click();
        QCOMPARE(afterClear, Modified());
        QCOMPARE(afterClear, !text.isEmpty());
    }

    void wordWrapFlipsTheCheckMarkAndTheEditorsWrapping() {
        QByteArray longLine;
        for (int i = 0; i < 60; ++i) longLine += "word" + QByteArray::number(i) + " ";
        OpenText(longLine + "\r\nshort");
        TFont font = form->RichEdit1->Font();
        QAction* item = MenuAction("Word wrap");
        QVERIFY(item);
        // A long line that is not wrapped is reached by scrolling sideways.
        auto sideways = [this] { return Editor()->horizontalScrollBar()->maximum(); };
        QVERIFY(!form->WordWrap1->Checked());
        QTRY_VERIFY(sideways() > 0);

        for (bool wrapped : {true, false}) {
            form->WordWrap1->Click();
            QCOMPARE(form->WordWrap1->Checked(), wrapped);
            QCOMPARE(item->isChecked(), wrapped);
            QCOMPARE(form->RichEdit1->WordWrap(), wrapped);
            if (wrapped) QTRY_COMPARE(sideways(), 0);
            else QTRY_VERIFY(sideways() > 0);
            QCOMPARE(form->RichEdit1->Text(), std::string(longLine + "\r\nshort"));
            QCOMPARE(form->RichEdit1->Font(), font);
            QVERIFY(Editor()->hasFocus());
            QVERIFY(!Modified());
        }
    }

    void wordWrapNeverChangesWhatSaveWrites() {
        QByteArray text;
        for (int line = 0; line < 20; ++line) {
            for (int i = 0; i < 40; ++i) text += "w" + QByteArray::number(line * i) + (i % 7 ? " " : "\t");
            text += "\r\n";
        }
        OpenText(text);
        for (int toggle = 0; toggle < 2; ++toggle) {
            form->WordWrap1->Click();
            // A letter typed and taken back makes the document modified with its
            // text unchanged, so that Save writes it.
            QTest::keyClicks(Editor(), "x");
            QTest::keyClick(Editor(), Qt::Key_Backspace);
            QVERIFY(Modified());
            form->Save1->Click();
            QVERIFY(!Modified());
            QCOMPARE(ReadAll(Path("doc.txt")), text);
        }
    }
};

QTEST_MAIN(EditCommandsTest)
#include "edit_commands_test.moc"
