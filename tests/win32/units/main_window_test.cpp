// Kelvra's own main window, built from its real definition on the Win32
// implementation and run as a Windows program under Wine: its menu as the
// system holds it, and the menu's accelerators and mnemonics pressed as real
// keys through the system's input (SendInput). The menu's items live in the
// program's own process under Wine, so only a program that builds the window
// itself can read them.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include <map>
#include <string>

#include "app/form1.h"
#include "platform/interface/forms.h"
#include "platform/interface/menus.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/message_loop_win32.h"
#include "platform/win32/native_win32.h"

namespace {

// One Form1 per test case, as the program builds it; every menu command is
// counted instead of run, so that none opens a dialog.
struct MainWindow {
    TApplication application;
    std::map<std::string, int> clicks;

    MainWindow() {
        application.SetTitle("Kelvra test ");
        application.CreateForm(Form1);
        for (int m = 0; m < Form1->MainMenu1->Count(); ++m) {
            TMenuItem* menu = Form1->MainMenu1->Items(m);
            for (int i = 0; i < menu->Count(); ++i) {
                TMenuItem* item = menu->Items(i);
                item->OnClick = [this, item](TObject*) { ++clicks[item->Name()]; };
            }
        }
        SetForegroundWindow(Window());
        SetFocus(win32platform::HwndOf(*Form1->RichEdit1));
    }
    ~MainWindow() { Form1 = nullptr; }

    HWND Window() const { return win32platform::HwndOf(*Form1); }

    // The items that ran, each with its count: "Clear1 1, Copy1 1".
    std::string Clicked() const {
        std::string list;
        for (const auto& [name, count] : clicks) list += (list.empty() ? "" : ", ") + name + " " + std::to_string(count);
        return list;
    }
};

std::string MenuText(HMENU menu, int position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, UINT(position), text, 128, MF_BYPOSITION);
    return win32platform::Narrow(text);
}

void CALLBACK EndLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostQuitMessage(0);
}

void Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (key == VK_DELETE) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    SendInput(1, &input, sizeof input);
}

// Presses each key in turn, with the modifiers held for the first, then runs
// the message loop until the input has been handled (a timer comes after all
// input in the queue; it also ends a menu's own loop).
void Press(std::initializer_list<WORD> modifiers, std::initializer_list<WORD> keys) {
    bool first = true;
    for (WORD key : keys) {
        if (first)
            for (WORD modifier : modifiers) Key(modifier, false);
        Key(key, false);
        Key(key, true);
        if (first)
            for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) Key(*it, true);
        first = false;
    }
    SetTimer(nullptr, 0, 50, EndLoop);
    win32platform::RunMessageLoop();
}

}  // namespace

TEST_CASE("the menu bar holds exactly the commands, with mnemonics and accelerator texts, none checked") {
    MainWindow main;
    HMENU bar = GetMenu(main.Window());
    REQUIRE(bar != nullptr);
    std::string seen;
    for (int m = 0; m < GetMenuItemCount(bar); ++m) {
        HMENU menu = GetSubMenu(bar, m);
        REQUIRE(menu != nullptr);
        seen += (m ? "\n" : "") + MenuText(bar, m) + ":";
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            CHECK((state & (MF_SEPARATOR | MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP)) == 0);
            seen += (i ? ", " : " ") + MenuText(menu, i);
        }
    }
    CHECK(seen == "&File: &New, &Open, &Save, Save &As, &Print, &Exit\n"
                  "&Edit: Cut\tCtrl+X, Copy\tCtrl+C, Paste\tCtrl+V, Clear\tDel, Font\tCtrl+F\n"
                  "Options: Word wrap");
}

TEST_CASE("the accelerators run their items whichever control has the focus, by exact modifiers") {
    MainWindow main;
    struct Row {
        std::string control;
        TWinControl* focus;
    };
    for (Row row : {Row{"editor", Form1->RichEdit1}, Row{"drive box", Form1->DriveComboBox1},
                    Row{"file list", Form1->FileListBox1}}) {
        CAPTURE(row.control);
        main.clicks.clear();
        // A file control's focus sits in the system's box inside its window.
        SetFocus(win32platform::HwndOf(*row.focus));
        REQUIRE(win32platform::ControlContaining(GetFocus()) == row.focus);
        Press({VK_CONTROL}, {'X'});
        Press({VK_CONTROL}, {'C'});
        Press({VK_CONTROL}, {'V'});
        Press({}, {VK_DELETE});
        Press({VK_CONTROL}, {'F'});
        // Other keys than the accelerators: none runs a command.
        Press({VK_SHIFT}, {VK_DELETE});
        Press({VK_CONTROL}, {VK_DELETE});
        Press({VK_CONTROL, VK_SHIFT}, {'C'});
        Press({VK_MENU, VK_CONTROL}, {'X'});
        CHECK(main.Clicked() == "Clear1 1, Copy1 1, Cut1 1, Font1 1, Paste1 1");
    }
}

TEST_CASE("Alt and a menu's letter open it; an item's letter then chooses that item") {
    struct Row {
        WORD letter;
        std::string item;
    };
    for (Row row : {Row{'N', "New1"}, Row{'O', "Open1"}, Row{'S', "Save1"}, Row{'A', "SaveAs1"},
                    Row{'P', "Print1"}, Row{'E', "Exit1"}}) {
        CAPTURE(row.item);
        MainWindow main;
        Press({VK_MENU}, {'F', row.letter});
        CHECK(main.Clicked() == row.item + " 1");
    }
}

TEST_CASE("in the Edit menu, opened by its letter, the arrow keys and Enter choose an item") {
    MainWindow main;
    Press({VK_MENU}, {'E', VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    CHECK(main.Clicked() == "Clear1 1");
}
