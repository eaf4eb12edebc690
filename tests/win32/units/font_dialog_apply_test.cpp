// The font dialog's Apply on the real main window, run as a Windows program
// under Wine: an error raised by the Apply handler is shown in the error
// report while the system's font dialog stays open. The program's own handler
// cannot fail, so this one is replaced by one that does; everything else (the
// window from its definition, Edit > Font's handler, the dialog, the error
// report) is the program's. A second thread finds the windows as a user would
// see them and presses their buttons.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include <dlgs.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/form1.h"
#include "platform/interface/exceptions.h"
#include "platform/win32/native_win32.h"

namespace {

constexpr wchar_t kTitle[] = L"Kelvra apply test ";

// The visible dialog-class window of that caption, waited for up to ten seconds.
HWND WaitForDialog(const wchar_t* caption) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetTickCount64() < deadline) {
        HWND window = FindWindowW(L"#32770", caption);
        if (window && IsWindowVisible(window)) return window;
        Sleep(20);
    }
    return nullptr;
}

bool WaitUntilGone(HWND window) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetTickCount64() < deadline) {
        if (!IsWindow(window) || !IsWindowVisible(window)) return true;
        Sleep(20);
    }
    return false;
}

BOOL CALLBACK FindMessageText(HWND child, LPARAM into) {
    wchar_t className[64] = {}, text[1024] = {};
    GetClassNameW(child, className, 64);
    GetWindowTextW(child, text, 1024);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (std::wstring(className) == L"Static" && (style & SS_TYPEMASK) != SS_ICON && text[0])
        *reinterpret_cast<std::wstring*>(into) = text;
    return TRUE;
}

// What the user saw while pressing Apply twice and then Cancel.
struct SeenRun {
    std::atomic<bool> finished = false;
    int errorBoxes = 0;
    std::wstring errorText;
    bool dialogOpenUnderTheBox = true;
    bool dialogOpenAfterTheBox = true;
};

std::thread PressApplyTwiceThenCancel(SeenRun& seen) {
    return std::thread([&seen] {
        HWND dialog = WaitForDialog(L"Font");
        if (dialog) {
            for (int press = 0; press < 2; ++press) {
                PostMessageW(GetDlgItem(dialog, psh3), BM_CLICK, 0, 0);
                HWND box = WaitForDialog(kTitle);
                if (!box) break;
                ++seen.errorBoxes;
                EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&seen.errorText));
                seen.dialogOpenUnderTheBox = seen.dialogOpenUnderTheBox && IsWindow(dialog) && IsWindowVisible(dialog);
                PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
                WaitUntilGone(box);
                seen.dialogOpenAfterTheBox = seen.dialogOpenAfterTheBox && IsWindow(dialog) && IsWindowVisible(dialog);
            }
            PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        }
        seen.finished = true;
    });
}

}  // namespace

TEST_CASE("an error in the font dialog's Apply is reported and the dialog stays open for the next press") {
    TApplication application;
    application.SetTitle(win32platform::Narrow(kTitle));
    application.CreateForm(Form1);
    Form1->Show();
    Form1->FontDialog1->OnApply = [](TObject*, std::intptr_t) { throw EInvalidOperation("Cannot apply"); };

    SeenRun seen;
    std::thread user = PressApplyTwiceThenCancel(seen);
    Form1->Font1->Click();
    user.join();

    REQUIRE(seen.finished);
    CHECK(seen.errorBoxes == 2);
    CHECK(seen.errorText == L"Cannot apply.");
    CHECK(seen.dialogOpenUnderTheBox);
    CHECK(seen.dialogOpenAfterTheBox);
    delete Form1;
    Form1 = nullptr;
}
