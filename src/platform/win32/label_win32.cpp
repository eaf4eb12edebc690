// The label: a static control of the system, in its font and colour.
#include "platform/interface/stdctrls.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/graphics_win32.h"

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
    AttachNative(win32platform::FromHwnd(win32platform::CreateControlWindow(L"STATIC", SS_LEFT)));
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    SetWindowTextW(win32platform::HwndOf(*this), win32platform::Widen(caption).c_str());
    AdjustSize();
}

TRect TLabel::CaptionExtent() const {
    HWND window = win32platform::HwndOf(*this);
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, win32platform::FontOfWindow(window) ? win32platform::FontOfWindow(window)
                                                                            : GetStockObject(DEFAULT_GUI_FONT));
    std::wstring text = win32platform::Widen(caption_);
    RECT needed{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &needed, DT_CALCRECT | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return {0, 0, int(needed.right), int(needed.bottom)};
}

void TLabel::FontChanged() {
    win32platform::SetChildColors(win32platform::HwndOf(*this), win32platform::ColorRefOf(Font().Color), CLR_INVALID);
    AdjustSize();
}
