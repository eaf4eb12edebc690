#include "platform/win32/progress_win32.h"

#include <algorithm>

#include "platform/interface/forms.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/screen_scale_win32.h"

#include <commctrl.h>

namespace win32platform {
namespace {

// The bar counts in steps this fine, whatever the size of the work.
constexpr int kSteps = 1000;
constexpr ULONGLONG kDelayMs = 500;
constexpr int kWidth = 340, kMargin = 12, kLabelHeight = 18, kGap = 6, kBarHeight = 18, kButtonWidth = 80,
              kButtonHeight = 24;

// Keys and mouse messages, those on a window's frame included. Paint and timer messages lie
// outside these ranges, so Pump still delivers them.
bool IsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

}  // namespace

ProgressWindow::ProgressWindow(const std::string& label, Kind kind)
    : kind_(kind), label_(Widen(label)), started_(GetTickCount64()), owner_(GetActiveWindow()) {}

ProgressWindow::~ProgressWindow() {
    if (!window_) return;
    // Enabled before the progress window goes: Windows passes over a disabled owner when it looks
    // for the next window to activate, and another program's could come to the front.
    if (owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
    DestroyWindow(window_);
    if (owner_ && IsWindow(owner_)) SetActiveWindow(owner_);
}

// Before the window exists the text is just kept, and Create picks it up.
void ProgressWindow::SetLabel(const std::string& label) {
    label_ = Widen(label);
    if (labelWindow_) SetWindowTextW(labelWindow_, label_.c_str());
}

void ProgressWindow::Report(std::uint64_t done, std::uint64_t total) {
    // If creation fails, window_ stays null and the next Report tries again.
    if (!window_ && GetTickCount64() - started_ >= kDelayMs) Create();
    if (!window_) return;
    if (total > 0) {
        // 300 of 1200 gives 300 * 1000 / 1200 = 250 steps. The smaller of the two is taken so that
        // done beyond total stops at a full bar.
        int value = int(std::min(done, total) * kSteps / total);
        SendMessageW(bar_, PBM_SETPOS, WPARAM(value), 0);
    }
    Pump();
}

void ProgressWindow::Create() {
    const wchar_t* windowClass = RegisterWindowClass(ProgramNamed(L"Progress"), WindowProc);
    bool cancellable = kind_ == Kind::Cancellable;
    // The layout's lengths are the library's pixels, drawn at the screen's dpi.
    auto S = [](int length) { return ToScreenPixels(length); };
    int clientHeight = S(kMargin) + S(kLabelHeight) + S(kGap) + S(kBarHeight) + S(kMargin) +
                       (cancellable ? S(kButtonHeight) + S(kMargin) : 0);
    RECT frame{0, 0, S(kWidth), clientHeight};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION, FALSE, WS_EX_DLGMODALFRAME);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Centred over the blocked window, else on the screen.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner_) GetWindowRect(owner_, &area);
    int x = area.left + (area.right - area.left - width) / 2, y = area.top + (area.bottom - area.top - height) / 2;
    std::wstring caption = Application ? Widen(Application->Title()) : std::wstring();
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, windowClass, caption.c_str(), WS_POPUP | WS_CAPTION, x, y, width,
                              height, owner_, nullptr, Instance(), nullptr);
    if (!window_) return;  // the work goes on without showing its progress
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    labelWindow_ = CreateWindowExW(0, L"STATIC", label_.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                   S(kMargin), S(kMargin), S(kWidth) - 2 * S(kMargin), S(kLabelHeight), window_,
                                   nullptr, Instance(), nullptr);
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, S(kMargin),
                           S(kMargin) + S(kLabelHeight) + S(kGap), S(kWidth) - 2 * S(kMargin), S(kBarHeight), window_,
                           nullptr, Instance(), nullptr);
    SendMessageW(bar_, PBM_SETRANGE32, 0, kSteps);
    SendMessageW(labelWindow_, WM_SETFONT, WPARAM(font), FALSE);
    if (cancellable) {
        HWND button = CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                      (S(kWidth) - S(kButtonWidth)) / 2, clientHeight - S(kMargin) - S(kButtonHeight),
                                      S(kButtonWidth), S(kButtonHeight), window_, reinterpret_cast<HMENU>(IDCANCEL),
                                      Instance(), nullptr);
        SendMessageW(button, WM_SETFONT, WPARAM(font), FALSE);
    }
    if (owner_) EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
}

void ProgressWindow::Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The loop that runs the program must still see it.
            PostQuitMessage(int(message.wParam));
            // Going on would fetch the reposted quit message again, without end.
            return;
        }
        bool ours = message.hwnd == window_ || IsChild(window_, message.hwnd);
        // Input is dropped here, not put off: a click on another window during the work has no
        // effect later.
        if (IsInput(message.message) && !(ours && kind_ == Kind::Cancellable)) continue;
        // Caught before dispatch, so Esc works whichever of our windows has the focus.
        // Uncancellable work does not get here, its keys being dropped above.
        if (ours && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            cancelled_ = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK ProgressWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* progress = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (progress && message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        progress->cancelled_ = true;
        return 0;
    }
    // Answered without the default handling, which would destroy the window while window_ still
    // refers to it.
    if (message == WM_CLOSE) {
        if (progress && progress->kind_ == Kind::Cancellable) progress->cancelled_ = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32platform
