// The status bar: the system's status window with one part across its whole
// width. The simple text is that part's text, which is also the window's
// text that any program can read (WM_GETTEXT). While work goes on behind the
// form, a second part at the right end holds the system's progress bar, the
// text keeping the first.
#include "platform/interface/comctrls.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/screen_scale_win32.h"

#include <algorithm>

#include <commctrl.h>

namespace win32platform {

namespace {

void SetWholeWidthPart(HWND window) {
    int wholeWidth[] = {-1};
    SendMessageW(window, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(wholeWidth));
}

HWND NewStatusWindow() {
    // The form lays the bar out by its alignment; the bar neither sizes nor
    // places itself, and has no size grip on a frame that cannot be sized.
    HWND window = CreateControlWindow(STATUSCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER);
    SetWholeWidthPart(window);
    return window;
}

class StatusBarWin32 final : public WindowPeer<platform::StatusBarPeer> {
public:
    explicit StatusBarWin32(TStatusBar& bar) : WindowPeer(NewStatusWindow(), bar) {}

    void SetSimpleText(const std::string& text) override {
        std::wstring wide = Widen(text);
        SendMessageW(Window(), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }

    void SetBounds(const TRect& bounds) override {
        WindowPeer::SetBounds(bounds);
        if (progress_) {
            const RECT place = SplitForProgress();
            MoveWindow(progress_, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        }
    }

    void ShowProgress(std::optional<int> steps) override {
        if (!steps) {
            if (progress_ && IsWindow(progress_)) DestroyWindow(progress_);
            progress_ = nullptr;
            if (IsWindow(Window())) SetWholeWidthPart(Window());
            return;
        }
        if (!progress_) {
            // Made in its place and with its range before it shows, so that
            // no one sees it anywhere else or counting otherwise.
            const RECT place = SplitForProgress();
            progress_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, place.left, place.top,
                                        place.right - place.left, place.bottom - place.top, Window(), nullptr,
                                        Instance(), nullptr);
            if (!progress_) {  // the work goes on without showing its progress
                SetWholeWidthPart(Window());
                return;
            }
            SendMessageW(progress_, PBM_SETRANGE32, 0, platform::kStatusProgressSteps);
            SendMessageW(progress_, PBM_SETPOS, WPARAM(*steps), 0);
            ShowWindow(progress_, SW_SHOWNA);
            return;
        }
        SendMessageW(progress_, PBM_SETPOS, WPARAM(*steps), 0);
    }

private:
    // Gives the line a second part, its last pixels, for the bar, the first
    // keeping its place at the left; where the bar goes, inside the part's
    // border.
    RECT SplitForProgress() {
        RECT client;
        GetClientRect(Window(), &client);
        int parts[] = {std::max(0, int(client.right) - ToScreenPixels(platform::kStatusProgressWidth)), -1};
        SendMessageW(Window(), SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
        RECT part{};
        SendMessageW(Window(), SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
        const int border = ToScreenPixels(1);
        part.left += border;
        part.top += border;
        part.right = std::max(part.left, part.right - border);
        part.bottom = std::max(part.top, part.bottom - border);
        return part;
    }

    HWND progress_ = nullptr;
};

}  // namespace

std::unique_ptr<platform::StatusBarPeer> CreateStatusBarPeer(TStatusBar& bar) {
    return std::make_unique<StatusBarWin32>(bar);
}

}  // namespace win32platform
