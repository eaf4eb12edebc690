// The panel: a container window of its own class that draws its bevel and
// its caption centred, beneath the controls it holds.
#include "platform/interface/extctrls.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/control_windows_win32.h"

namespace {

// Paints from the back forwards: face colour, then bevel, then caption. BeginPaint also validates
// the update region, without which WM_PAINT would keep coming.
void PaintPanel(HWND window, const TPanel& panel) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (panel.BevelOuter() != TBevelCut::bvNone) {
        DrawEdge(dc, &area, panel.BevelOuter() == TBevelCut::bvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        // Keeps the caption clear of the one-pixel edge: an area of 100 by 40 becomes 98 by 38.
        InflateRect(&area, -1, -1);
    }
    HGDIOBJ previous = nullptr;
    if (HFONT font = win32platform::FontOfWindow(window)) previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    std::wstring caption = win32platform::Widen(panel.Caption());
    // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as it
    // stands.
    DrawTextW(dc, caption.c_str(), int(caption.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The font is only borrowed, so the old one goes back before the device context is released.
    if (previous) SelectObject(dc, previous);
    EndPaint(window, &paint);
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null when the window has no TPanel; its messages then go to the default procedure, apart
    // from the erase request.
    auto* panel = dynamic_cast<TPanel*>(win32platform::ControlOf(window));
    if (panel && message == WM_PAINT) {
        PaintPanel(window, *panel);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;  // painted whole in WM_PAINT
    LRESULT result = 0;
    if (panel && win32platform::HandleContainerMessage(window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

namespace win32platform {

namespace {

class PanelWin32 final : public WindowPeer<platform::PanelPeer> {
public:
    explicit PanelWin32(TPanel& panel)
        : WindowPeer(CreateControlWindow(RegisterWindowClass(ProgramNamed(L"Panel"), PanelProc), WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                         WS_EX_CONTROLPARENT),
                     panel) {}

    void SetCaption(const std::string& caption) override {
        SetWindowTextW(Window(), Widen(caption).c_str());
        InvalidateRect(Window(), nullptr, TRUE);
    }

    // The panel paints its bevel from the control's own value.
    void SetBevel(TBevelCut) override { InvalidateRect(Window(), nullptr, TRUE); }
};

}  // namespace

std::unique_ptr<platform::PanelPeer> CreatePanelPeer(TPanel& panel) { return std::make_unique<PanelWin32>(panel); }

}  // namespace win32platform
