// The label: a static control of the system, in its font and colour.
#include <algorithm>

#include "platform/stdctrls.h"
#include "platform/win32/control_windows.h"
#include "platform/win32/graphics_win32.h"

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
    AttachNative(win32platform::FromHwnd(win32platform::CreateControlWindow(L"STATIC", SS_LEFT)));
}

TLabel::~TLabel() = default;

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    SetWindowTextW(win32platform::HwndOf(*this), win32platform::Widen(caption).c_str());
    AdjustSize();
}

void TLabel::Loaded() {
    TControl::Loaded();
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!clipNever_) return;
    HWND window = win32platform::HwndOf(*this);
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, win32platform::FontOfWindow(window) ? win32platform::FontOfWindow(window)
                                                                            : GetStockObject(DEFAULT_GUI_FONT));
    std::wstring text = win32platform::Widen(caption_);
    RECT needed{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &needed, DT_CALCRECT | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    if (needed.right > Width() || needed.bottom > Height())
        SetBounds(Left(), Top(), std::max<int>(needed.right, Width()), std::max<int>(needed.bottom, Height()));
}

void TLabel::FontChanged() {
    win32platform::SetChildColors(win32platform::HwndOf(*this), win32platform::ColorRefOf(Font().Color), CLR_INVALID);
    AdjustSize();
}
