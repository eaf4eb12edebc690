// The status bar: the system's status window with one part across its whole
// width. The simple text is that part's text, which is also the window's
// text that any program can read (WM_GETTEXT).
#include "platform/interface/comctrls.h"
#include "platform/win32/control_windows_win32.h"

#include <commctrl.h>

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
    // The form lays the bar out by its alignment; the bar neither sizes nor
    // places itself, and has no size grip on a frame that cannot be sized.
    HWND window = win32platform::CreateControlWindow(STATUSCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER);
    int wholeWidth[] = {-1};
    SendMessageW(window, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(wholeWidth));
    AttachNative(win32platform::FromHwnd(window));
    SetAlign(TAlign::alBottom);
    SetBounds(0, 0, 0, 19);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimpleText(const std::string& text) {
    simpleText_ = text;
    std::wstring wide = win32platform::Widen(text);
    SendMessageW(win32platform::HwndOf(*this), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}
