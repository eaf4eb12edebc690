// Cut, Copy, Paste, Clear and Word wrap on the real main window, with the real
// clipboard, pressed as keys where they have an accelerator.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "platform/automation/form_driver.h"
#include "support/dialog_script.h"
#include "support/files.h"
#include "support/form1_fixture.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

namespace {

// The tests keep paths as encoded std::string, as the form does; these two wrappers turn them into
// the QString that the file helpers take.
QByteArray ReadAll(const std::string& path) { return testsupport::ReadAll(QString::fromStdString(path)); }
void WriteAll(const std::string& path, const QByteArray& bytes) {
    // A failed check marks the test as failed but returns from this helper alone; the caller
    // carries on.
    QVERIFY(testsupport::WriteAll(QString::fromStdString(path), bytes));
}

// How a command is given: its accelerator pressed in the editor, the same key
// pressed while another control of the window has the focus, or the menu item.
enum class Way { KeyInEditor, KeyElsewhere, Menu };

}  // namespace

// Needed for Way to be a column of test data. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Way)

class EditCommandsTest : public QObject, public Form1Fixture {
    Q_OBJECT

    bool Modified() const { return TForm1Probe::Modified(*form); }

    // A focusable control of the window other than the editor.
    TControl& OtherControl() const { return *form->FileListBox1; }

    // Looks through the menus of the bar for an item with this caption. An item that is not found
    // also gives false, so a test should expect true at least once, as the word wrap test does in
    // its first round.
    bool MenuItemChecked(const std::string& text) const {
        for (const automation::MenuEntry& menu : automation::MenuBarEntries(*form))
            for (const automation::MenuEntry& item : menu.Items)
                if (item.Text == text) return item.Checked;
        return false;
    }

    // Opens a file holding the text, so that the document is named and not modified.
    void OpenText(const QByteArray& text) {
        // The name is the same on every call, so a second call in one test overwrites the file and
        // opens it afresh.
        WriteAll(Path("doc.txt"), text);
        OpenThroughDialog(Path("doc.txt"));
        QVERIFY(!Modified());
        // The offscreen platform has no window manager to give the window back
        // its activation when the dialog closes.
        automation::Activate(*form);
        QVERIFY(automation::WaitUntil([this] { return automation::IsActive(*form); }));
        // Keys pressed before the editor has the focus back could go astray, so the activation and
        // then the focus are waited for.
        QVERIFY(automation::WaitUntil([this] { return form->RichEdit1->Focused(); }));
    }

    // Selects by keys from the start of the text; a line break is one step.
    void Select(int start, int length) {
        // Going to the start first makes the offset independent of where the caret was. A length
        // of 0 leaves a bare caret with nothing selected.
        Press(scCtrl | vk::Home);
        for (int i = 0; i < start; ++i) Press(vk::Right);
        for (int i = 0; i < length; ++i) Press(scShift | vk::Right);
    }

    // The menu item is chosen in the menu bar by its captions, as a click would.
    void Give(Way way, TShortCut key, const std::string& item) {
        // The key is used by the two key ways and the item's caption by the menu way; a caller
        // passes both, so that one test body serves the three.
        switch (way) {
        case Way::KeyInEditor: Press(key); break;
        case Way::KeyElsewhere: {
            TControl& other = OtherControl();
            other.SetFocus();
            QVERIFY(automation::WaitUntil([&] { return other.Focused(); }));
            QCOMPARE(automation::FocusedControl(*form), &other);
            // The key goes to whichever control has the focus, so it reaches the command as an
            // accelerator of the window and not through the editor. The check after it shows that
            // the command leaves the focus where it was.
            automation::PressKeyInFocus(*form, key);
            QVERIFY(other.Focused());
            break;
        }
        case Way::Menu: QVERIFY(automation::ChooseMenuItem(*form, {"&Edit", item})); break;
        }
    }

    // Rows for a test that varies in nothing but the way the command is given; tests with more
    // columns list their own.
    static void AddWays() {
        QTest::addColumn<Way>("way");
        QTest::newRow("key in the editor") << Way::KeyInEditor;
        QTest::newRow("key with the focus elsewhere") << Way::KeyElsewhere;
        QTest::newRow("menu") << Way::Menu;
    }

private slots:
    void init() {
        QVERIFY(StartForm1());
        QVERIFY(automation::WaitUntil([this] { return automation::IsActive(*form); }));
        QVERIFY(automation::WaitUntil([this] { return form->RichEdit1->Focused(); }));
        automation::SetClipboardText("on the clipboard before");
    }
    void cleanup() { StopForm1(); }

    void cutMovesTheSelectionToTheClipboard_data() { AddWays(); }
    void cutMovesTheSelectionToTheClipboard() {
        QFETCH(Way, way);
        OpenText("one two\r\nthree");
        Select(4, 5);  // "two", the line break and "t"
        Give(way, scCtrl | 'X', "Cut");
        // The clipboard has a line break as "\n" where the editor's text has "\r\n". What is left
        // is "one " and "hree", joined into one line.
        QCOMPARE(automation::ClipboardText(), std::string("two\nt"));
        QCOMPARE(form->RichEdit1->Text(), std::string("one hree"));
        QVERIFY(Modified());
    }

    void copyLeavesTextAndModifiedAlone_data() {
        QTest::addColumn<Way>("way");
        // Copy has to keep the modified state either way, so there is a row that starts from a
        // modified document too.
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
            // The mark is added at the end, where it makes the document modified without shifting
            // the positions selected below.
            Press(scCtrl | vk::End);
            Type("!");
        }
        Select(4, 5);
        Give(way, scCtrl | 'C', "Copy");
        QCOMPARE(automation::ClipboardText(), std::string("two\nt"));
        QCOMPARE(form->RichEdit1->Text(), std::string(modified ? "one two\r\nthree!" : "one two\r\nthree"));
        QCOMPARE(Modified(), modified);
    }

    void cutAndCopyWithNothingSelectedChangeNothing_data() {
        QTest::addColumn<char>("key");
        QTest::newRow("Ctrl+X") << 'X';
        QTest::newRow("Ctrl+C") << 'C';
    }
    void cutAndCopyWithNothingSelectedChangeNothing() {
        QFETCH(char, key);
        OpenText("one two");
        Select(5, 0);  // the caret inside "two"
        Press(scCtrl | TShortCut(key));
        // The text from init() is still there: an empty selection must not empty the clipboard.
        QCOMPARE(automation::ClipboardText(), std::string("on the clipboard before"));
        QCOMPARE(form->RichEdit1->Text(), std::string("one two"));
        QVERIFY(!Modified());
    }

    void pasteReplacesTheSelectionOrInsertsAtTheCaret_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("selectionLength");
        // A plain literal streamed into a row arrives as a QString, so the column has that type
        // and the editor's text is converted before it is compared.
        QTest::addColumn<QString>("expected");
        // The caret stands after "one ". With length 0 the two pasted lines go in front of "two";
        // with length 3 they take its place.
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
        // The clipboard is filled with a bare "\n"; the editor has to hold it as "\r\n", as the
        // expected texts show.
        automation::SetClipboardText("new\nline");
        Give(way, scCtrl | 'V', "Paste");
        QCOMPARE(QString::fromStdString(form->RichEdit1->Text()), expected);
        QVERIFY(Modified());
        QCOMPARE(automation::ClipboardText(), std::string("new\nline"));
    }

    void pasteWithoutTextOnTheClipboardDoesNothing() {
        OpenText("one two");
        // With a picture and no text on the clipboard, Paste must not even mark the document as
        // modified.
        automation::SetClipboardPicture();
        Press(scCtrl | 'V');
        QCOMPARE(form->RichEdit1->Text(), std::string("one two"));
        QVERIFY(!Modified());
    }

    // Del is Clear's accelerator: it empties the whole document wherever the
    // focus is and whatever is selected, and never deletes one character.
    void clearEmptiesTheWholeDocumentAndKeepsItsName_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        // In "alpha beta" the pair 2 and 0 puts the caret after "al"; 6 and 4 selects "beta".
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
        Give(way, vk::Delete, "Clear");
        VERIFY_DIALOGS(script);
        // The key must not be refused with an alert in any of the ways.
        QCOMPARE(beeps, 0);
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QCOMPARE(TForm1Probe::CurrentFile(*form), Path("doc.txt"));
        QCOMPARE(Status(), Path("doc.txt"));
        // The name and the status line stay, while the emptied text counts as an unsaved change.
        QVERIFY(Modified());

        // The document is still the named file: Save writes the new text there.
        form->RichEdit1->SetFocus();
        // The row with the focus elsewhere leaves it on the other control, so the editor is given
        // the focus before the letter is typed.
        Type("Z");
        form->Save1->Click();
        QCOMPARE(ReadAll(Path("doc.txt")), QByteArray("Z"));
    }

    void clearSetsModifiedExactlyAsNewDoes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("text") << QByteArray("some text");
        // Emptying a document that is already empty is no change, so the flag stays off in this
        // row.
        QTest::newRow("empty") << QByteArray();
    }
    void clearSetsModifiedExactlyAsNewDoes() {
        QFETCH(QByteArray, text);
        OpenText(text);
        form->Clear1->Click();
        // The state after Clear is kept in a variable, because the same text is then opened again
        // for New. Both commands leave the flag set if there was text to remove.
        bool afterClear = Modified();
        OpenText(text);
        form->New1->Click();
        QCOMPARE(afterClear, Modified());
        QCOMPARE(afterClear, !text.isEmpty());
    }

    void wordWrapFlipsTheCheckMarkAndTheEditorsWrapping() {
        // "word0 " to "word59 " make 410 characters, meant to be wider than the window, followed
        // by a short line.
        QByteArray longLine;
        for (int i = 0; i < 60; ++i) longLine += "word" + QByteArray::number(i) + " ";
        OpenText(longLine + "\r\nshort");
        TFont font = form->RichEdit1->Font();
        // A long line that is not wrapped is reached by scrolling sideways.
        auto sideways = [this] { return automation::SidewaysScrollRange(*form->RichEdit1); };
        QVERIFY(!form->WordWrap1->Checked());
        // The scroll range follows once the editor has laid out its text, so it is tried
        // repeatedly and not read just once.
        QTRY_VERIFY(sideways() > 0);

        // Two clicks: the first turns wrapping on, the second brings back the starting state, with
        // the same checks after both.
        for (bool wrapped : {true, false}) {
            form->WordWrap1->Click();
            QCOMPARE(form->WordWrap1->Checked(), wrapped);
            QCOMPARE(MenuItemChecked("Word wrap"), wrapped);
            QCOMPARE(form->RichEdit1->WordWrap(), wrapped);
            if (wrapped) QTRY_COMPARE(sideways(), 0);
            else QTRY_VERIFY(sideways() > 0);
            // The breaks made by wrapping are for display and must not turn up in the text.
            QCOMPARE(form->RichEdit1->Text(), std::string(longLine + "\r\nshort"));
            QCOMPARE(form->RichEdit1->Font(), font);
            QVERIFY(form->RichEdit1->Focused());
            QVERIFY(!Modified());
        }
    }

    void wordWrapNeverChangesWhatSaveWrites() {
        QByteArray text;
        for (int line = 0; line < 20; ++line) {
            // Every seventh word, from the first on, is followed by a tab and the others by a
            // space, so a line has 6 tabs among its 40 words. Wrapping may break at either, and
            // both have to be saved as they were.
            for (int i = 0; i < 40; ++i) text += "w" + QByteArray::number(line * i) + (i % 7 ? " " : "\t");
            text += "\r\n";
        }
        OpenText(text);
        // The first round saves with wrapping on, the second with it off.
        for (int toggle = 0; toggle < 2; ++toggle) {
            form->WordWrap1->Click();
            // A letter typed and taken back makes the document modified with its
            // text unchanged, so that Save writes it.
            Type("x");
            Press(vk::Back);
            // The flag stays set though the text is back to what it was; it records that something
            // was edited and does not compare texts.
            QVERIFY(Modified());
            form->Save1->Click();
            QVERIFY(!Modified());
            // The file is compared byte by byte, so an added or lost line break would show.
            QCOMPARE(ReadAll(Path("doc.txt")), text);
        }
    }
};

QTEST_MAIN(EditCommandsTest)
#include "edit_commands_test.moc"
