// Controls on Win32: each control is one window, created hidden in the
// parking window and moved into its parent's client window when the
// definition reader places it.
#include "platform/interface/controls.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/graphics_win32.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/native_win32.h"
#include "platform/win32/screen_scale_win32.h"

using win32platform::HwndOf;
using win32platform::ToHwnd;

namespace {

const wchar_t* const kFontProperty = win32platform::ProgramNamed(L".Font");

bool IsChildWindow(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0; }

void FreeFont(HWND window) {
    if (HANDLE font = RemovePropW(window, kFontProperty)) DeleteObject(font);
}

}  // namespace

namespace win32platform {
HFONT FontOfWindow(HWND window) { return static_cast<HFONT>(GetPropW(window, kFontProperty)); }
}  // namespace win32platform

namespace win32platform {

void AdoptControlWindow(HWND window, TControl& control) { AttachControl(window, control); }

void ReleaseControlWindow(HWND window) {
    if (!window || !IsWindow(window)) return;
    DetachControl(window);
    FreeFont(window);
}

void DestroyControlWindow(HWND window) {
    if (!window || !IsWindow(window)) return;
    DetachControl(window);
    HANDLE font = RemovePropW(window, kFontProperty);
    DestroyWindow(window);
    if (font) DeleteObject(font);
}

void PlaceControlWindow(HWND window, HWND parentClient) {
    if (window) SetParent(window, parentClient);
}

void SetControlBounds(HWND window, const TRect& bounds) {
    // A top-level window places itself (see the form); only children take bounds.
    if (!window || !IsChildWindow(window)) return;
    const RECT place = ToScreenRect(bounds);
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

void SetControlVisible(HWND window, bool visible) {
    if (window && IsChildWindow(window)) ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

void SetControlFont(HWND window, const TFont& font) {
    if (!window) return;
    HFONT handle = CreateFontOf(font);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
    FreeFont(window);
    SetPropW(window, kFontProperty, handle);
}

bool ControlFocused(HWND window) {
    HWND focus = GetFocus();
    return window && focus && (focus == window || IsChild(window, focus));
}

void FocusControl(HWND window) {
    if (window) ::SetFocus(window);
}

TRect ClientRectOf(HWND client) {
    RECT area{};
    GetClientRect(client, &area);
    return {0, 0, FromScreenPixels(int(area.right - area.left)), FromScreenPixels(int(area.bottom - area.top))};
}

}  // namespace win32platform
