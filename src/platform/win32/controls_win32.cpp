// Controls on Win32: each control is one window, created hidden in the
// parking window and moved into its parent's client window when the
// definition reader places it.
#include "platform/interface/controls.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/graphics_win32.h"
#include "platform/win32/native_win32.h"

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

TControl::~TControl() {
    HWND window = ToHwnd(native_);
    native_ = nullptr;
    if (!window || !IsWindow(window)) return;
    // Child windows go with their parent: a control whose parent's window is
    // already gone finds nothing left to free.
    win32platform::DetachControl(window);
    HANDLE font = RemovePropW(window, kFontProperty);
    DestroyWindow(window);
    if (font) DeleteObject(font);
}

void TControl::AttachNative(NativeWidget* native) {
    native_ = native;
    win32platform::AttachControl(ToHwnd(native), *this);
}

void TControl::SetParentComponent(TComponent* parent) {
    auto* windowed = dynamic_cast<TWinControl*>(parent);
    if (!windowed) return;
    parent_ = windowed;
    windowed->InsertControl(this);
    if (native_ && windowed->ClientNative()) SetParent(ToHwnd(native_), ToHwnd(windowed->ClientNative()));
}

void TControl::ApplyBounds() {
    // A top-level window places itself (see TForm); only children take bounds.
    HWND window = ToHwnd(native_);
    if (window && IsChildWindow(window))
        MoveWindow(window, bounds_.Left, bounds_.Top, bounds_.Width, bounds_.Height, TRUE);
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    HWND window = ToHwnd(native_);
    if (window && IsChildWindow(window)) ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    if (HWND window = ToHwnd(native_)) {
        HFONT handle = win32platform::CreateFontOf(font);
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
        FreeFont(window);
        SetPropW(window, kFontProperty, handle);
    }
    FontChanged();
}

bool TControl::Focused() const {
    HWND window = ToHwnd(native_);
    HWND focus = GetFocus();
    return window && focus && (focus == window || IsChild(window, focus));
}

void TControl::SetFocus() {
    if (HWND window = ToHwnd(native_)) ::SetFocus(window);
}

TRect TWinControl::ClientRect() const {
    HWND client = ToHwnd(ClientNative());
    if (!client) return {0, 0, Width(), Height()};
    RECT area{};
    GetClientRect(client, &area);
    return {0, 0, int(area.right - area.left), int(area.bottom - area.top)};
}
