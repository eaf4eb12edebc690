#include "platform/win32/form_frame_win32.h"

#include <algorithm>

namespace win32platform {

FrameStyle FrameStyleOf(TBorderStyle borderStyle) {
    constexpr DWORD icons = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    switch (borderStyle) {
    case TBorderStyle::bsNone: return {WS_POPUP | WS_CLIPCHILDREN, 0};
    case TBorderStyle::bsSingle: return {WS_OVERLAPPED | WS_CAPTION | icons | WS_CLIPCHILDREN, 0};
    case TBorderStyle::bsDialog: return {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME};
    case TBorderStyle::bsSizeable: break;
    }
    return {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0};
}

bool RunningUnderWine() {
    static const bool underWine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return underWine;
}

FrameStyle WindowFrameOf(TBorderStyle borderStyle) {
    FrameStyle frame = FrameStyleOf(borderStyle);
    if (RunningUnderWine() && HasFixedSize(borderStyle) && (frame.style & WS_MAXIMIZEBOX)) frame.style |= WS_THICKFRAME;
    return frame;
}

bool HasFixedSize(TBorderStyle borderStyle) { return borderStyle != TBorderStyle::bsSizeable; }

SIZE OuterSizeFor(SIZE client, FrameStyle frame, bool hasMenu) {
    RECT rect{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&rect, frame.style, hasMenu, frame.exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

POINT CentredPosition(SIZE outer, SIZE screen) {
    return {std::max<LONG>(0, (screen.cx - outer.cx) / 2), std::max<LONG>(0, (screen.cy - outer.cy) / 2)};
}

}  // namespace win32platform
