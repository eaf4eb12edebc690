#include <QTest>

#include "platform/automation/form_driver.h"
#include "support/form1_fixture.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

namespace {
// QCOMPARE can print a QRect's values when a comparison fails. The last two arguments are width
// and height, not the right and bottom edges.
QRect Q(const TRect& rect) { return QRect(rect.Left, rect.Top, rect.Width, rect.Height); }
QRect ShownBounds(TControl& control) { return Q(automation::ShownBounds(control)); }
QSize ClientSize(TForm& form) {
    const TRect client = automation::ClientBounds(form);
    return QSize(client.Width, client.Height);
}
}  // namespace

class MainWindowTest : public QObject, public Form1Fixture {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(StartForm1());
        QVERIFY(automation::WaitUntil([this] { return automation::IsActive(*form); }));
    }
    void cleanup() { StopForm1(); }

    void startsAsDesigned() {
        QCOMPARE(automation::ShownCaption(*form), std::string("Kelvra v.0.9.1b \u00A9 2026 The Kelvra developers"));
        QCOMPARE(ClientSize(*form), QSize(685, 492));
        QCOMPARE(ShownBounds(*form->Panel2), QRect(0, 0, 161, 473));
        QCOMPARE(ShownBounds(*form->RichEdit1), QRect(161, 0, 524, 473));
        QCOMPARE(ShownBounds(*form->StatusBar1), QRect(0, 473, 685, 19));
        QCOMPARE(automation::ShownText(*form->StatusBar1), std::string("Untitled"));
        QVERIFY(form->RichEdit1->Focused());
        QCOMPARE(automation::FocusedControl(*form), static_cast<TControl*>(form->RichEdit1));
        QCOMPARE(form->RichEdit1->Text(), std::string());
        QVERIFY(!form->RichEdit1->WordWrap());
        QVERIFY(form->RichEdit1->PlainText());
        QCOMPARE(form->RichEdit1->Alignment(), TAlignment::taCenter);
        QCOMPARE(form->RichEdit1->ScrollBars(), TScrollStyle::ssBoth);
        QCOMPARE(automation::ShownFont(*form->RichEdit1).Height, -11);
        const std::vector<TRect> icons = automation::IconSizes(*form);
        QVERIFY(!icons.empty());
        QCOMPARE(QSize(icons.front().Width, icons.front().Height), QSize(16, 16));
        // Title bars, task bars and switchers each find a picture of their own
        // size rather than a scaled one.
        QStringList sizes;
        for (const TRect& icon : icons) sizes << QStringLiteral("%1x%2").arg(icon.Width).arg(icon.Height);
        QCOMPARE(sizes, QStringList({"16x16", "32x32", "48x48", "64x64"}));
    }

    // The whole frame is centred, not the client area. The division drops the half pixel: a frame
    // 701 wide on a screen 1920 wide starts at 1219 / 2 = 609. A frame larger than the screen
    // starts at 0, so that its top left corner stays in view.
    void centredOnTheScreen() {
        const TRect screen = automation::ScreenBounds(*form);
        const TRect outer = automation::FrameBounds(*form);
        QCOMPARE(outer.Left, std::max(0, (screen.Width - outer.Width) / 2));
        QCOMPARE(outer.Top, std::max(0, (screen.Height - outer.Height) / 2));
    }

    // Each menu becomes one line of text, so a command that is missing, added, renamed or moved
    // shows up in a single comparison.
    void menuBarHoldsExactlyTheCommands() {
        QStringList seen;
        for (const automation::MenuEntry& menu : automation::MenuBarEntries(*form)) {
            QStringList items;
            for (const automation::MenuEntry& item : menu.Items) {
                QVERIFY(!item.Separator);
                QVERIFY(item.Enabled && item.Visible);
                // In a new window nothing is ticked; Word wrap starts switched off.
                QVERIFY(!item.Checked);
                QVERIFY(!item.OwnShortCut);  // the form matches accelerators itself
                items << QString::fromStdString(item.Text);
            }
            seen << QString::fromStdString(menu.Text) + ": " + items.join(", ");
        }
        QCOMPARE(seen, QStringList({"&File: &New, &Open, &Save, Save &As, &Print, &Exit",
                                    "&Edit: Cut\tCtrl+X, Copy\tCtrl+C, Paste\tCtrl+V, Clear\tDel, Font\tCtrl+F",
                                    "Options: Word wrap"}));
        // 16472 is 16384 for Ctrl plus 88 for the letter X; 46 is Del with no modifier.
        QCOMPARE(form->Cut1->ShortCut(), TShortCut(16472));
        QCOMPARE(form->Clear1->ShortCut(), TShortCut(46));
    }

    void choosingAMenuItemRunsItsCommand() {
        int clicks = 0;
        form->WordWrap1->OnClick = [&](TObject*) { ++clicks; };
        QVERIFY(automation::ChooseMenuItem(*form, {"Options", "Word wrap"}));
        QCOMPARE(clicks, 1);
        // A misspelt item and a path that ends at the menu itself must both be refused, and
        // neither may run a command, so the count stays at 1.
        QVERIFY(!automation::ChooseMenuItem(*form, {"Options", "Word rap"}));
        QVERIFY(!automation::ChooseMenuItem(*form, {"Options"}));
        QCOMPARE(clicks, 1);
    }

    // Tab types a tab character here and does not move the focus to the next control.
    void tabStaysInTheEditor() {
        Type("a");
        Press(vk::Tab);
        Type("b");
        QCOMPARE(form->RichEdit1->Text(), std::string("a\tb"));
        QVERIFY(form->RichEdit1->Focused());
    }

    // Shift+Tab types nothing in an editor that takes tabs, and must not take
    // the focus away either: the next letters once went to the file type box.
    void shiftTabStaysInTheEditor() {
        Type("a");
        Press(scShift | vk::Tab);
        Type("b");
        QCOMPARE(form->RichEdit1->Text(), std::string("ab"));
        QVERIFY(form->RichEdit1->Focused());
    }

    // Alt+Del is nobody's key: taken for Del, it would run Edit > Clear.
    void altDelRunsNoCommand() {
        int clears = 0;
        form->Clear1->OnClick = [&](TObject*) { ++clears; };
        Type("abc");
        Press(vk::Home);
        Press(scAlt | vk::Delete);
        QCOMPARE(clears, 0);
        QCOMPARE(form->RichEdit1->Text(), std::string("abc"));
    }

    // Del belongs to Edit > Clear: the editor must never see it.
    void delNeverReachesTheEditor() {
        Type("abc");
        // With the caret in front of the text, a Del that reached the editor would remove the "a".
        // At the end of the text it would change nothing, and the test could not tell.
        Press(vk::Home);
        int clicks = 0;
        form->Clear1->OnClick = [&](TObject*) { ++clicks; };
        Press(vk::Delete);
        QCOMPARE(clicks, 1);
        QCOMPARE(form->RichEdit1->Text(), std::string("abc"));
    }

    void modifiersMustMatchExactly() {
        int clears = 0, copies = 0;
        form->Clear1->OnClick = [&](TObject*) { ++clears; };
        form->Copy1->OnClick = [&](TObject*) { ++copies; };
        Type("one two");
        // The word delete works forward from the caret, so the caret has to stand before "one";
        // the word goes together with the blank behind it.
        Press(vk::Home);
        Press(scCtrl | vk::Delete);  // the editor's own word delete
        QCOMPARE(clears, 0);
        QCOMPARE(form->RichEdit1->Text(), std::string("two"));
        // An extra Shift makes it another key, so Copy must not run. The plain Ctrl+C that follows
        // shows that the counter does work.
        Press(scCtrl | scShift | 'C');
        QCOMPARE(copies, 0);
        Press(scCtrl | 'C');
        QCOMPARE(copies, 1);
    }

    void acceleratorsWorkWhicheverControlHasTheFocus() {
        int copies = 0;
        form->Copy1->OnClick = [&](TObject*) { ++copies; };
        form->DirectoryListBox1->SetFocus();
        // The key is sent only once the list really has the focus; otherwise the editor might
        // still hold it and the test would show nothing new.
        QVERIFY(automation::WaitUntil([this] { return form->DirectoryListBox1->Focused(); }));
        automation::PressKey(*form->DirectoryListBox1, scCtrl | 'C');
        QCOMPARE(copies, 1);
    }

    void maximisingKeepsPanelAndStatusLine() {
        automation::SetWindowState(*form, automation::WindowState::Maximized);
        // Either sign is enough, a wider client area or the reported state, as the two need not
        // change at the same moment.
        QVERIFY(automation::WaitUntil([this] {
            return ClientSize(*form).width() > 685 ||
                   automation::ShownWindowState(*form) == automation::WindowState::Maximized;
        }));
        // The layout may follow the window's new size a little later, so these comparisons are
        // repeated until they hold or time runs out. The panel keeps its width and the status line
        // its height, and the editor takes all the rest.
        QTRY_COMPARE(ShownBounds(*form->Panel2).width(), 161);
        QTRY_COMPARE(ShownBounds(*form->RichEdit1),
                     QRect(161, 0, ClientSize(*form).width() - 161, ClientSize(*form).height() - 19));
        // The editor's size has settled by now, so the status line is compared without waiting.
        QCOMPARE(ShownBounds(*form->StatusBar1), QRect(0, ClientSize(*form).height() - 19, ClientSize(*form).width(), 19));
        automation::SetWindowState(*form, automation::WindowState::Normal);
        // Leaving the maximised state must bring back the designed size exactly.
        QTRY_COMPARE(ClientSize(*form), QSize(685, 492));
    }

    void theFrameCannotBeDraggedToAnotherSize() {
        automation::RequestClientSize(*form, 880, 640);
        QTRY_COMPARE(ClientSize(*form), QSize(685, 492));
    }

    void exitClosesTheWindow() {
        form->RichEdit1->SetText("unsaved");
        form->Exit1->Click();
        // Nothing is waited for: the window has to be gone when Click returns, with no question
        // about the unsaved text.
        QVERIFY(!automation::IsShown(*form));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
