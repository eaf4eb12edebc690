// Tab and Shift+Tab on Win32, run as a Windows program under Wine: the
// message loop moves the focus along the form's tab order, round at the ends,
// and leaves Tab to a control that wants it, but never Ctrl+Tab.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include <string>

#include "platform/interface/exceptions.h"
#include "platform/reader/form_reader.h"
#include "platform/interface/forms.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/message_loop_win32.h"
#include "platform/win32/native_win32.h"

namespace {

class EditPeer final : public win32platform::WindowPeer<platform::ControlPeer> {
public:
    using WindowPeer::WindowPeer;
};

// An edit box of the system as a control of the class library; a multi-line
// one wants Tab for itself, as the system's edit box says through
// WM_GETDLGCODE.
class TTestEdit : public TWinControl {
public:
    explicit TTestEdit(TComponent* owner, DWORD style = 0) : TWinControl(owner) {
        SetTabStopDefault(true);
        AttachPeer(std::make_unique<EditPeer>(win32platform::CreateControlWindow(L"EDIT", style | WS_BORDER), *this));
    }
};

class TTestMemo : public TTestEdit {
public:
    explicit TTestMemo(TComponent* owner) : TTestEdit(owner, ES_MULTILINE | ES_WANTRETURN) {}
};

const char kDefinition[] = R"(object TabForm: TTabForm
  Caption = 'Tab order under test'
  ClientWidth = 300
  ClientHeight = 200
  Visible = True
  object Second: TTestEdit
    Left = 10
    Top = 50
    Width = 200
    Height = 24
    TabOrder = 1
  end
  object First: TTestEdit
    Left = 10
    Top = 10
    Width = 200
    Height = 24
    TabOrder = 0
  end
  object Memo: TTestMemo
    Left = 10
    Top = 90
    Width = 200
    Height = 60
    TabOrder = 2
  end
end
)";

class TTabForm : public TForm {
public:
    TTestEdit* First = nullptr;
    TTestEdit* Second = nullptr;
    TTestMemo* Memo = nullptr;

    explicit TTabForm(TComponent* owner) : TForm(owner) {
        platform::ComponentRegistry classes;
        classes.Register<TTestEdit>("TTestEdit");
        classes.Register<TTestMemo>("TTestMemo");
        platform::PublishedTable published;
        published.Field("First", First);
        published.Field("Second", Second);
        published.Field("Memo", Memo);
        platform::ReadComponent(*this, "TTabForm", platform::ParseDefinition(kDefinition), published, classes);
    }
};

void CALLBACK EndLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostQuitMessage(0);
}

void Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

enum class Held { None, Shift, Ctrl, CtrlShift };

void PressTab(Held held = Held::None) {
    bool ctrl = held == Held::Ctrl || held == Held::CtrlShift;
    bool shift = held == Held::Shift || held == Held::CtrlShift;
    if (ctrl) Key(VK_CONTROL, false);
    if (shift) Key(VK_SHIFT, false);
    Key(VK_TAB, false);
    Key(VK_TAB, true);
    if (shift) Key(VK_SHIFT, true);
    if (ctrl) Key(VK_CONTROL, true);
    SetTimer(nullptr, 0, 200, EndLoop);
    win32platform::RunMessageLoop();
}

std::wstring TextOf(HWND window) {
    wchar_t text[16] = {};
    GetWindowTextW(window, text, 16);
    return text;
}

}  // namespace

TEST_CASE("Tab follows the tab order, Shift+Tab goes back, and a control that wants Tab keeps it") {
    TApplication application;
    auto* form = new TTabForm(&application);
    HWND first = win32platform::HwndOf(*form->First), second = win32platform::HwndOf(*form->Second),
         memo = win32platform::HwndOf(*form->Memo);
    SetForegroundWindow(win32platform::HwndOf(*form));
    // The first tab stop has the focus when the form becomes active.
    CHECK(GetFocus() == first);
    CHECK((GetWindowLongW(first, GWL_STYLE) & WS_TABSTOP) != 0);

    PressTab();
    CHECK(GetFocus() == second);
    PressTab(Held::Shift);
    CHECK(GetFocus() == first);
    PressTab(Held::Shift);
    CHECK(GetFocus() == memo);  // round from the first to the last

    // The multi-line edit box takes Tab as a character.
    PressTab();
    CHECK(GetFocus() == memo);
    CHECK(TextOf(memo) == L"\t");
}

TEST_CASE("Ctrl+Tab and Ctrl+Shift+Tab move the focus even from a control that wants Tab") {
    TApplication application;
    auto* form = new TTabForm(&application);
    HWND first = win32platform::HwndOf(*form->First), second = win32platform::HwndOf(*form->Second),
         memo = win32platform::HwndOf(*form->Memo);
    SetForegroundWindow(win32platform::HwndOf(*form));
    SetFocus(memo);

    PressTab(Held::Ctrl);
    CHECK(GetFocus() == first);  // round from the last to the first
    PressTab(Held::CtrlShift);
    CHECK(GetFocus() == memo);  // and back
    PressTab(Held::CtrlShift);
    CHECK(GetFocus() == second);
    PressTab(Held::Ctrl);  // from a control that leaves Tab alone, as Tab
    CHECK(GetFocus() == memo);
    // The keys typed nothing on their way.
    for (HWND edit : {first, second, memo}) CHECK(TextOf(edit).empty());
}
