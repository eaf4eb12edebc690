// The message dialog and the error report on the system's message box, run as
// a Windows program under Wine: a second thread finds each box as a user
// would see it, reads it and answers it.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/interface/dialogs.h"
#include "platform/win32/message_boxes_win32.h"
#include "platform/win32/native_win32.h"

namespace {

// The text keeps its ampersand, as in "&Yes", since the window text holds the mnemonic mark.
struct Button {
    HWND window;
    std::wstring text;
    bool isDefault;
};

// Filled by the answering thread and read by the test only after join, so its plain fields need no
// lock. ownerEnabled starts true, so a check that the owner was blocked passes only if the thread
// really saw it disabled.
struct SeenBox {
    std::wstring caption, message;
    std::vector<Button> buttons;
    bool stopIcon = false, warningIcon = false;
    RECT outer{};
    bool ownerEnabled = true;
};

// EnumChildWindows calls this for each child of the box, with the SeenBox passed through the
// LPARAM.
BOOL CALLBACK ReadChild(HWND child, LPARAM into) {
    auto& box = *reinterpret_cast<SeenBox*>(into);
    wchar_t className[64] = {}, text[1024] = {};
    GetClassNameW(child, className, 64);
    GetWindowTextW(child, text, 1024);
    LONG style = GetWindowLongW(child, GWL_STYLE);
    if (std::wstring(className) == L"Button") {
        // The low four bits of a button's style hold its type, not separate flags, so they are
        // masked and compared whole: 0x50010001 & 0xF gives 1, BS_DEFPUSHBUTTON.
        box.buttons.push_back({child, text, (style & 0xF) == BS_DEFPUSHBUTTON});
    } else if (std::wstring(className) == L"Static") {
        if ((style & SS_TYPEMASK) == SS_ICON) {
            auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            // The system's shared icons are the same handle wherever loaded.
            box.stopIcon = box.stopIcon || icon == LoadIconW(nullptr, IDI_HAND);
            box.warningIcon = box.warningIcon || icon == LoadIconW(nullptr, IDI_EXCLAMATION);
        } else if (text[0]) {
            // Only a static control with text counts, so an empty one can't wipe out a message
            // already read.
            box.message = text;
        }
    }
    // TRUE keeps the enumeration going; FALSE would end it at this child.
    return TRUE;
}

// Waits on another thread for a box of that caption, reads it, and clicks
// the button of that text.
std::thread Answer(std::wstring caption, std::wstring button, SeenBox& seen, HWND owner, std::atomic<bool>& found) {
    // The strings and the owner handle are copied because the parameters are gone once Answer
    // returns. The SeenBox and the flag are held by reference, so the caller must keep them alive
    // until it has joined the thread.
    return std::thread([=, &seen, &found] {
        ULONGLONG deadline = GetTickCount64() + 10000;
        HWND box = nullptr;
        while (!box && GetTickCount64() < deadline) {
            // #32770 is the system's window class for dialogs, message boxes included. A box found
            // before it is visible is dropped and looked for again.
            box = FindWindowW(L"#32770", caption.c_str());
            if (!box || !IsWindowVisible(box)) {
                box = nullptr;
                Sleep(20);
            }
        }
        if (!box) return;
        seen.caption = caption;
        GetWindowRect(box, &seen.outer);
        EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&seen));
        // Read before the click below, because the owner is enabled again once the box closes.
        seen.ownerEnabled = owner ? IsWindowEnabled(owner) != FALSE : true;
        found = true;
        // The click is posted, so this thread doesn't wait for the box to handle it.
        for (const Button& candidate : seen.buttons)
            if (candidate.text == button) PostMessageW(candidate.window, BM_CLICK, 0, 0);
    });
}

struct ActiveWindow {
    HWND window = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ActiveWindow() { SetForegroundWindow(window); }
    ~ActiveWindow() { DestroyWindow(window); }
};

}  // namespace

TEST_CASE("the save question is a warning with Yes first and the default, and No answers No") {
    ActiveWindow owner;
    for (auto [answer, expected] : {std::pair{L"&No", mrNo}, std::pair{L"&Yes", mrYes}}) {
        SeenBox seen;
        std::atomic<bool> found = false;
        // The thread must start first, since MessageDlg blocks until the box is answered.
        std::thread answering = Answer(L"Warning", answer, seen, owner.window, found);
        int result = MessageDlg("Do you want to save the current file?", TMsgDlgType::mtWarning,
                                TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo, 0);
        answering.join();
        REQUIRE(found);
        CHECK(result == expected);
        CHECK(seen.message == L"Do you want to save the current file?");
        CHECK(seen.warningIcon);
        REQUIRE(seen.buttons.size() == 2);
        CHECK(seen.buttons[0].text == L"&Yes");
        CHECK(seen.buttons[0].isDefault);
        CHECK(seen.buttons[1].text == L"&No");
        CHECK_FALSE(seen.ownerEnabled);
        // Centred on the screen.
        int centreX = (seen.outer.left + seen.outer.right) / 2, centreY = (seen.outer.top + seen.outer.bottom) / 2;
        // Halving whole pixels rounds, so two pixels of difference are allowed: edges 301 and 620
        // give 460, not 460.5.
        CHECK(std::abs(centreX - GetSystemMetrics(SM_CXSCREEN) / 2) <= 2);
        CHECK(std::abs(centreY - GetSystemMetrics(SM_CYSCREEN) / 2) <= 2);
        CHECK(IsWindowEnabled(owner.window));
    }
}

TEST_CASE("the error report is a stop box with OK alone that blocks the program's windows") {
    ActiveWindow owner;
    SeenBox seen;
    std::atomic<bool> found = false;
    // The trailing space belongs to the caption, and FindWindowW matches the whole title.
    std::thread answering = Answer(L"Kelvra title ", L"OK", seen, owner.window, found);
    win32platform::ShowStopBox("Kelvra title ", "Cannot open file Z:\\nowhere.txt.");
    answering.join();
    REQUIRE(found);
    CHECK(seen.message == L"Cannot open file Z:\\nowhere.txt.");
    CHECK(seen.stopIcon);
    REQUIRE(seen.buttons.size() == 1);
    CHECK(seen.buttons[0].text == L"OK");
    CHECK_FALSE(seen.ownerEnabled);
    CHECK(IsWindowEnabled(owner.window));
    CHECK(GetForegroundWindow() == owner.window);
}

TEST_CASE("a set of buttons that the system's box lacks is refused") {
    // No thread waits to answer here, so the refusal must come without a box opening.
    CHECK_THROWS(MessageDlg("?", TMsgDlgType::mtWarning, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbOK, 0));
}
