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

#include "key_presses.h"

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

std::wstring TextOf(HWND window) {
    wchar_t text[16] = {};
    GetWindowTextW(window, text, 16);
    return text;
}

}  // namespace

using unit_keys::Press;

TEST_CASE("Tab follows the tab order, Shift+Tab goes back, and a control that wants Tab keeps it") {
    TApplication application;
    auto* form = new TTabForm(&application);
    HWND first = win32platform::HwndOf(*form->First), second = win32platform::HwndOf(*form->Second),
         memo = win32platform::HwndOf(*form->Memo);
    SetForegroundWindow(win32platform::HwndOf(*form));
    // The first tab stop has the focus when the form becomes active.
    CHECK(GetFocus() == first);
    CHECK((GetWindowLongW(first, GWL_STYLE) & WS_TABSTOP) != 0);

    Press({}, VK_TAB);
    CHECK(GetFocus() == second);
    Press({VK_SHIFT}, VK_TAB);
    CHECK(GetFocus() == first);
    Press({VK_SHIFT}, VK_TAB);
    CHECK(GetFocus() == memo);  // round from the first to the last

    // The multi-line edit box takes Tab as a character.
    Press({}, VK_TAB);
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

    Press({VK_CONTROL}, VK_TAB);
    CHECK(GetFocus() == first);  // round from the last to the first
    Press({VK_CONTROL, VK_SHIFT}, VK_TAB);
    CHECK(GetFocus() == memo);  // and back
    Press({VK_CONTROL, VK_SHIFT}, VK_TAB);
    CHECK(GetFocus() == second);
    Press({VK_CONTROL}, VK_TAB);  // from a control that leaves Tab alone, as Tab
    CHECK(GetFocus() == memo);
    // The keys typed nothing on their way.
    for (HWND edit : {first, second, memo}) CHECK(TextOf(edit).empty());
}
