#include "platform/win32/control_windows_win32.h"

#include "platform/interface/controls.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"

namespace win32platform {
namespace {

const wchar_t* const kControlProperty = ProgramNamed(L".Control");
const wchar_t* const kTextColorProperty = ProgramNamed(L".TextColor");
const wchar_t* const kBackgroundProperty = ProgramNamed(L".Background");
const wchar_t* const kBackgroundBrushProperty = ProgramNamed(L".BackgroundBrush");

// Window properties hold handles; a colour is kept with one added, so that
// black is told apart from no colour.
void SetColorProperty(HWND window, const wchar_t* name, COLORREF color) {
    if (color == CLR_INVALID) RemovePropW(window, name);
    else SetPropW(window, name, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(color) + 1));
}

bool ColorProperty(HWND window, const wchar_t* name, COLORREF& color) {
    auto value = reinterpret_cast<UINT_PTR>(GetPropW(window, name));
    if (!value) return false;
    color = COLORREF(value - 1);
    return true;
}

void FreeBackgroundBrush(HWND window) {
    if (HANDLE brush = RemovePropW(window, kBackgroundBrushProperty)) DeleteObject(brush);
}

}  // namespace

void AttachControl(HWND window, TControl& control) { SetPropW(window, kControlProperty, &control); }

void DetachControl(HWND window) {
    RemovePropW(window, kControlProperty);
    RemovePropW(window, kTextColorProperty);
    RemovePropW(window, kBackgroundProperty);
    FreeBackgroundBrush(window);
}

TControl* ControlOf(HWND window) {
    return window ? static_cast<TControl*>(GetPropW(window, kControlProperty)) : nullptr;
}

TControl* ControlContaining(HWND window) {
    for (; window; window = GetParent(window))
        if (TControl* control = ControlOf(window)) return control;
    return nullptr;
}

HWND CreateControlWindow(const wchar_t* windowClass, DWORD style, DWORD exStyle, const std::wstring& text) {
    HWND window = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | style, 0, 0, 0, 0,
                                  ParkingWindow(), nullptr, Instance(), nullptr);
    if (!window) throw EOutOfResources("Cannot create a window of class " + Narrow(windowClass));
    return window;
}

const wchar_t* RegisterWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(Instance(), name, &windowClass)) return name;
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Instance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    if (!RegisterClassExW(&windowClass)) throw EOutOfResources("Cannot register the window class " + Narrow(name));
    return name;
}

void SetChildColors(HWND child, COLORREF text, COLORREF background) {
    SetColorProperty(child, kTextColorProperty, text);
    SetColorProperty(child, kBackgroundProperty, background);
    FreeBackgroundBrush(child);
    if (background != CLR_INVALID) SetPropW(child, kBackgroundBrushProperty, CreateSolidBrush(background));
    InvalidateRect(child, nullptr, TRUE);
}

bool HandleContainerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_SIZE:
        if (auto* container = dynamic_cast<TWinControl*>(ControlOf(window)); container && Application)
            Application->Dispatch([container] { container->Realign(); });
        return false;
    case WM_COMMAND:
        // Menu commands and accelerators of the system carry no window.
        if (!lParam) return false;
        result = SendMessageW(reinterpret_cast<HWND>(lParam), kReflected + message, wParam, lParam);
        return true;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        result = SendMessageW(header->hwndFrom, kReflected + message, wParam, lParam);
        return true;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        HWND child = nullptr;
        if (message == WM_DRAWITEM) child = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
        else if (message == WM_MEASUREITEM) child = GetDlgItem(window, int(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID));
        else if (message == WM_COMPAREITEM) child = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
        else if (message == WM_DELETEITEM) child = reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
        else child = reinterpret_cast<HWND>(lParam);
        if (!child) return false;
        result = SendMessageW(child, kReflected + message, wParam, lParam);
        // A list that does not handle keys itself leaves them to the default.
        if ((message == WM_VKEYTOITEM || message == WM_CHARTOITEM) && result == 0) result = -1;
        return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
        auto child = reinterpret_cast<HWND>(lParam);
        auto dc = reinterpret_cast<HDC>(wParam);
        COLORREF text, background;
        bool hasText = ColorProperty(child, kTextColorProperty, text);
        bool hasBackground = ColorProperty(child, kBackgroundProperty, background);
        if (!hasText && !hasBackground) {
            result = SendMessageW(child, kReflected + message, wParam, lParam);
            return result != 0;
        }
        result = DefWindowProcW(window, message, wParam, lParam);
        if (hasText) SetTextColor(dc, text);
        if (hasBackground) {
            SetBkColor(dc, background);
            result = reinterpret_cast<LRESULT>(GetPropW(child, kBackgroundBrushProperty));
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace win32platform
