// The label: a static control of the system, in its font and colour.
#include "platform/interface/stdctrls.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/graphics_win32.h"
#include "platform/win32/screen_scale_win32.h"

namespace win32platform {

namespace {

class LabelWin32 final : public WindowPeer<platform::LabelPeer> {
public:
    explicit LabelWin32(TLabel& label) : WindowPeer(CreateControlWindow(L"STATIC", SS_LEFT), label), label_(label) {}

    void SetCaption(const std::string& caption) override { SetWindowTextW(Window(), Widen(caption).c_str()); }

    TRect CaptionExtent() const override {
        HWND window = Window();
        HDC dc = GetDC(window);
        HGDIOBJ previous =
            SelectObject(dc, FontOfWindow(window) ? FontOfWindow(window) : GetStockObject(DEFAULT_GUI_FONT));
        std::wstring text = Widen(label_.Caption());
        RECT needed{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), int(text.size()), &needed, DT_CALCRECT | DT_EXPANDTABS);
        SelectObject(dc, previous);
        ReleaseDC(window, dc);
        return {0, 0, ExtentFromScreenPixels(int(needed.right)), ExtentFromScreenPixels(int(needed.bottom))};
    }

    void FontChanged(const TFont& font) override { SetChildColors(Window(), ColorRefOf(font.Color), CLR_INVALID); }

private:
    const TLabel& label_;
};

}  // namespace

std::unique_ptr<platform::LabelPeer> CreateLabelPeer(TLabel& label) { return std::make_unique<LabelWin32>(label); }

}  // namespace win32platform
