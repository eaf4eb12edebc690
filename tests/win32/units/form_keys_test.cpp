// The form, its menu and the message loop on Win32, run as a Windows program
// under Wine: a form built from a window definition, real key presses through
// the system's input (SendInput) while a standard edit control has the focus,
// and the menu as the system holds it.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include <string>

#include "platform/interface/forms.h"
#include "platform/interface/menus.h"
#include "platform/interface/resources.h"
#include "platform/win32/form_frame_win32.h"
#include "platform/win32/menu_impl_win32.h"
#include "platform/win32/message_loop_win32.h"
#include "platform/win32/native_win32.h"

#include "key_presses.h"

namespace {

const char kDefinition[] = R"(object TestForm: TTestForm
  BorderStyle = bsSingle
  Caption = 'Keys under test'
  ClientWidth = 300
  ClientHeight = 120
  Menu = Menu1
  Position = poScreenCenter
  Visible = True
  object Menu1: TMainMenu
    object Edit1: TMenuItem
      Caption = '&Edit'
      object Clear1: TMenuItem
        Caption = 'Clear'
        ShortCut = 46
        OnClick = Clear1Click
      end
      object Copy1: TMenuItem
        Caption = 'Copy'
        ShortCut = 16451
        OnClick = Copy1Click
      end
    end
  end
end
)";

const platform::ResourceEntry kEntries[] = {
    {"TESTFORM", reinterpret_cast<const unsigned char*>(kDefinition), sizeof kDefinition - 1}};
const platform::ResourceTable kResources{kEntries, 1};

class TTestForm : public TForm {
public:
    TMainMenu* Menu1 = nullptr;
    TMenuItem* Clear1 = nullptr;
    TMenuItem* Copy1 = nullptr;
    int clears = 0, copies = 0;

    explicit TTestForm(TComponent* owner) : TForm(owner) {
        platform::PublishedTable published;
        published.Field("Menu1", Menu1);
        published.Field("Clear1", Clear1);
        published.Field("Copy1", Copy1);
        published.Method("Clear1Click", TNotifyEvent([this](TObject*) { ++clears; }));
        published.Method("Copy1Click", TNotifyEvent([this](TObject*) { ++copies; }));
        platform::RegisterResources(kResources);
        ReadDefinition("TTestForm", "TESTFORM", published);
    }
};

// The form with an edit control in it that has the focus, as a user's
// editor would.
struct Fixture {
    TApplication application;
    TTestForm* form = new TTestForm(&application);
    HWND edit = CreateWindowExW(0, L"EDIT", L"abc", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 200, 24,
                                win32platform::HwndOf(*form), nullptr, GetModuleHandleW(nullptr), nullptr);
    Fixture() {
        SetForegroundWindow(win32platform::HwndOf(*form));
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, 0);  // the caret before "a"
    }

    std::wstring EditText() const {
        wchar_t text[64] = {};
        GetWindowTextW(edit, text, 64);
        return text;
    }
};

}  // namespace

using unit_keys::Press;

TEST_CASE("the menu's accelerators are taken before the focused control gets the key, by exact modifiers") {
    Fixture fixture;
    REQUIRE(GetFocus() == fixture.edit);

    Press({}, VK_DELETE);
    CHECK(fixture.form->clears == 1);
    CHECK(fixture.EditText() == L"abc");  // the edit control never saw Del

    // Shift+Del and Ctrl+Del are other keys: the edit control gets them.
    Press({VK_SHIFT}, VK_DELETE);
    Press({VK_CONTROL}, VK_DELETE);
    CHECK(fixture.form->clears == 1);

    Press({VK_CONTROL}, 'C');
    CHECK(fixture.form->copies == 1);
    Press({VK_CONTROL, VK_SHIFT}, 'C');
    CHECK(fixture.form->copies == 1);
}

TEST_CASE("a disabled item still owns its key and runs nothing") {
    Fixture fixture;
    fixture.form->Clear1->SetEnabled(false);
    Press({}, VK_DELETE);
    CHECK(fixture.form->clears == 0);
    CHECK(fixture.EditText() == L"abc");
}

TEST_CASE("the menu shows captions with their accelerators after a tab, and check marks") {
    Fixture fixture;
    HMENU bar = GetMenu(win32platform::HwndOf(*fixture.form));
    REQUIRE(bar != nullptr);
    wchar_t text[64] = {};
    GetMenuStringW(bar, 0, text, 64, MF_BYPOSITION);
    CHECK(std::wstring(text) == L"&Edit");
    HMENU edit = GetSubMenu(bar, 0);
    REQUIRE(edit != nullptr);
    GetMenuStringW(edit, 0, text, 64, MF_BYPOSITION);
    CHECK(std::wstring(text) == L"Clear\tDel");
    GetMenuStringW(edit, 1, text, 64, MF_BYPOSITION);
    CHECK(std::wstring(text) == L"Copy\tCtrl+C");

    CHECK((GetMenuState(edit, 1, MF_BYPOSITION) & MF_CHECKED) == 0);
    fixture.form->Copy1->SetChecked(true);
    CHECK((GetMenuState(edit, 1, MF_BYPOSITION) & MF_CHECKED) != 0);
    fixture.form->Copy1->SetVisible(false);
    CHECK(GetMenuItemCount(edit) == 1);
    fixture.form->Copy1->SetVisible(true);
    GetMenuStringW(edit, 1, text, 64, MF_BYPOSITION);
    CHECK(std::wstring(text) == L"Copy\tCtrl+C");
    CHECK((GetMenuState(edit, 1, MF_BYPOSITION) & MF_CHECKED) != 0);
}

TEST_CASE("the form's client area has the definition's size and the window is centred") {
    Fixture fixture;
    HWND window = win32platform::HwndOf(*fixture.form);
    RECT client{}, outer{};
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    CHECK(client.right == 300);
    CHECK(client.bottom == 120);
    CHECK(outer.left == (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
    CHECK(outer.top == (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);
    LONG style = GetWindowLongW(window, GWL_STYLE);
    // A sizing border only under Wine, where the window manager would
    // otherwise offer no maximise (WindowFrameOf).
    CHECK(((style & WS_THICKFRAME) != 0) == win32platform::RunningUnderWine());
    CHECK((style & WS_MAXIMIZEBOX) != 0);
    CHECK((style & WS_MINIMIZEBOX) != 0);
    // Whatever asks for another size, the fixed frame keeps its own.
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 120, outer.bottom - outer.top + 80,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT after{};
    GetWindowRect(window, &after);
    CHECK(after.right - after.left == outer.right - outer.left);
    CHECK(after.bottom - after.top == outer.bottom - outer.top);
}
