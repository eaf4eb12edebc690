#include "platform/win32/message_loop_win32.h"

#include <algorithm>

#include "platform/interface/comctrls.h"
#include "platform/interface/forms.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/native_win32.h"

namespace win32platform {
namespace {

TShiftState CurrentShiftState() {
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= TShiftState(TShiftFlag::Shift);
    if (GetKeyState(VK_CONTROL) < 0) shift |= TShiftState(TShiftFlag::Ctrl);
    if (GetKeyState(VK_MENU) < 0) shift |= TShiftState(TShiftFlag::Alt);
    return shift;
}

bool WantsTabs(HWND focus, const MSG& message) {
    if (auto* editor = dynamic_cast<TRichEdit*>(ControlContaining(focus)); editor && editor->WantTabs()) return true;
    // Asked without the message: a system edit box that is handed the message
    // takes itself to be in a dialog and leaves Tab to the dialog.
    LRESULT code = SendMessageW(focus, WM_GETDLGCODE, message.wParam, 0);
    return (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0;
}

// Moves the focus to the next or the previous control of the tab order that
// can take it; true when the key was used so.
bool MoveFocusByTab(const TForm& form, HWND focus, bool backwards) {
    std::vector<HWND> stops;
    for (TControl* control : form.TabOrderList()) {
        HWND window = HwndOf(*control);
        if (window && IsWindowVisible(window) && IsWindowEnabled(window)) stops.push_back(window);
    }
    if (stops.empty()) return false;
    TControl* current = ControlContaining(focus);
    auto at = std::find_if(stops.begin(), stops.end(),
                           [current](HWND window) { return current && ControlOf(window) == current; });
    std::size_t next = 0;
    if (at != stops.end()) {
        std::size_t index = std::size_t(at - stops.begin());
        next = backwards ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
    } else if (backwards) {
        next = stops.size() - 1;
    }
    SetFocus(stops[next]);
    return true;
}

// True when the loop used the key itself.
bool TakeKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    auto* form = dynamic_cast<TForm*>(ControlOf(GetAncestor(message.hwnd, GA_ROOT)));
    if (!form || !IsWindowEnabled(HwndOf(*form))) return false;
    auto key = std::uint16_t(message.wParam);
    TShiftState shift = CurrentShiftState();
    if (form->IsShortCut(key, shift)) return true;
    if (key == VK_TAB && !(shift & TShiftState(TShiftFlag::Alt))) {
        HWND focus = GetFocus();
        if (!focus) return false;
        // A control that wants Tab keeps Tab and Shift+Tab only: with Ctrl
        // held they move the focus, or the keyboard alone could never leave it.
        bool ctrl = (shift & TShiftState(TShiftFlag::Ctrl)) != 0;
        if (!ctrl && WantsTabs(focus, message)) return false;
        return MoveFocusByTab(*form, focus, (shift & TShiftState(TShiftFlag::Shift)) != 0);
    }
    return false;
}

}  // namespace

int RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (TakeKey(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}

}  // namespace win32platform
