// The status bar: the system's status window with one part across its whole
// width. The simple text is that part's text, which is also the window's
// text that any program can read (WM_GETTEXT).
#include "platform/interface/comctrls.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/control_windows_win32.h"

#include <commctrl.h>

namespace win32platform {

namespace {

HWND NewStatusWindow() {
    // The form lays the bar out by its alignment; the bar neither sizes nor
    // places itself, and has no size grip on a frame that cannot be sized.
    HWND window = CreateControlWindow(STATUSCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER);
    int wholeWidth[] = {-1};
    SendMessageW(window, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(wholeWidth));
    return window;
}

class StatusBarWin32 final : public WindowPeer<platform::StatusBarPeer> {
public:
    explicit StatusBarWin32(TStatusBar& bar) : WindowPeer(NewStatusWindow(), bar) {}

    void SetSimpleText(const std::string& text) override {
        std::wstring wide = Widen(text);
        SendMessageW(Window(), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
};

}  // namespace

std::unique_ptr<platform::StatusBarPeer> CreateStatusBarPeer(TStatusBar& bar) {
    return std::make_unique<StatusBarWin32>(bar);
}

}  // namespace win32platform
