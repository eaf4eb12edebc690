// Forms on Win32: one top-level window whose client area holds the controls,
// with the menu bar of the system above it.
#include <cstring>

#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/interface/menus.h"
#include "platform/interface/resources.h"
#include "platform/win32/application_window_win32.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/form_frame_win32.h"
#include "platform/win32/menu_impl_win32.h"
#include "platform/win32/native_win32.h"
#include "platform/win32/screen_scale_win32.h"
#undef FindResource  // the system's macro would rename the class library's function

using win32platform::ControlOf;

namespace {

// The control that had the focus when the form was last active; the form
// gives it back when it becomes active again.
const wchar_t* const kFocusProperty = win32platform::ProgramNamed(L".Focus");
const wchar_t* const kFixedWidthProperty = win32platform::ProgramNamed(L".FixedWidth");
const wchar_t* const kFixedHeightProperty = win32platform::ProgramNamed(L".FixedHeight");
// Set while the form sizes its X window back under Wine (FormProc).
const wchar_t* const kResizingBackProperty = win32platform::ProgramNamed(L".ResizingBack");

UINT ResizeBackMessage() {
    static const UINT message = RegisterWindowMessageW(win32platform::ProgramNamed(L".ResizeBack"));
    return message;
}

void RestoreFocus(HWND window) {
    auto focus = static_cast<HWND>(GetPropW(window, kFocusProperty));
    if (focus && IsWindow(focus) && IsChild(window, focus) && IsWindowVisible(focus) && IsWindowEnabled(focus))
        SetFocus(focus);
}

TForm* FormOf(HWND window) { return dynamic_cast<TForm*>(ControlOf(window)); }

// An icon file holds a directory of images; the window takes the one of the
// wanted size, else the smallest larger one (the system shrinks it: at 144 dpi
// the small icon is 24 pixels), else the largest.
HICON IconFromFile(std::string_view bytes, int size) {
    auto byte = [&](std::size_t at) { return std::uint32_t(std::uint8_t(bytes[at])); };
    auto word = [&](std::size_t at) { return byte(at) | byte(at + 1) << 8; };
    auto dword = [&](std::size_t at) { return word(at) | word(at + 2) << 16; };
    if (bytes.size() < 6 || word(0) != 0 || word(2) != 1) return nullptr;
    std::size_t count = word(4);
    if (bytes.size() < 6 + 16 * count || count == 0) return nullptr;
    auto width = [&](std::size_t i) { return int(byte(6 + 16 * i) ? byte(6 + 16 * i) : 256); };
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const int have = width(chosen), offered = width(i);
        const bool better = have < size ? offered > have : offered >= size && offered < have;
        if (better) chosen = i;
    }
    std::size_t entry = 6 + 16 * chosen;
    std::uint32_t length = dword(entry + 8), offset = dword(entry + 12);
    if (offset > bytes.size() || length > bytes.size() - offset) return nullptr;
    std::string image(bytes.substr(offset, length));  // the system wants writable, aligned bytes
    return CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()), DWORD(image.size()), TRUE,
                                    0x00030000, size, size, LR_DEFAULTCOLOR);
}

HWND FirstTabStop(const TForm& form) {
    for (TControl* control : form.TabOrderList()) {
        HWND window = win32platform::HwndOf(*control);
        // The form is not shown yet, so the control's own visibility counts.
        bool visible = (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
        if (window && visible && IsWindowEnabled(window)) return window;
    }
    return nullptr;
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TForm* form = FormOf(window);
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        if (lParam == 0 && HIWORD(wParam) == 0) {
            if (TMenuItem* item = win32platform::MenuItemForCommand(LOWORD(wParam))) {
                item->Click();
                return 0;
            }
        }
        break;
    case WM_CLOSE:
        // No close query: closing is always allowed, and closing the main
        // form ends the program.
        ShowWindow(window, SW_HIDE);
        if (Application && Application->MainForm() == form) Application->Terminate();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_WINDOWPOSCHANGING: {
        // A form of fixed size keeps it in the normal state, whatever asks:
        // a drag on a sizing border (which the frame has under Wine) or
        // another program. Maximised and minimised windows take the system's.
        auto* place = reinterpret_cast<WINDOWPOS*>(lParam);
        const auto width = LONG(reinterpret_cast<INT_PTR>(GetPropW(window, kFixedWidthProperty)));
        const auto height = LONG(reinterpret_cast<INT_PTR>(GetPropW(window, kFixedHeightProperty)));
        if (width > 0 && height > 0 && !(place->flags & SWP_NOSIZE) && !IsZoomed(window) && !IsIconic(window) &&
            !GetPropW(window, kResizingBackProperty) && (place->cx != width || place->cy != height)) {
            place->cx = width;
            place->cy = height;
            // Wine takes a size that the window manager gave the X window as
            // done there, and sizes the X window back only on a change of
            // the window's own size; it is made once the drag is handled.
            if (win32platform::RunningUnderWine()) PostMessageW(window, ResizeBackMessage(), 0, 0);
        }
        break;
    }
    case WM_SYSCOMMAND:
        // The main form's task-bar button is the application window's, so the
        // program is minimised as a whole through it.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && Application && Application->MainForm() == form) {
            ShowWindow(win32platform::ApplicationWindow(), SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window, focus)) SetPropW(window, kFocusProperty, focus);
            return 0;
        }
        if (!HIWORD(wParam)) RestoreFocus(window);  // not while minimised
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(window);
        return 0;
    default:
        if (message == ResizeBackMessage() && !IsZoomed(window) && !IsIconic(window)) {
            RECT outer{};
            GetWindowRect(window, &outer);
            const LONG width = outer.right - outer.left, height = outer.bottom - outer.top;
            constexpr UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
            SetPropW(window, kResizingBackProperty, reinterpret_cast<HANDLE>(INT_PTR(1)));
            SetWindowPos(window, nullptr, 0, 0, width + 1, height, flags);
            RemovePropW(window, kResizingBackProperty);
            SetWindowPos(window, nullptr, 0, 0, width, height, flags);
            return 0;
        }
        break;
    }
    LRESULT result = 0;
    if (win32platform::HandleContainerMessage(window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

namespace win32platform {

namespace {

HWND NewFormWindow(TBorderStyle borderStyle) {
    const wchar_t* windowClass = RegisterWindowClass(ProgramNamed(L"Form"), FormProc);
    FrameStyle frame = WindowFrameOf(borderStyle);
    HWND window = CreateWindowExW(frame.exStyle, windowClass, L"", frame.style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, ApplicationWindow(), nullptr, Instance(), nullptr);
    if (!window) throw EOutOfResources("Cannot create a form's window");
    return window;
}

class FormWin32 final : public WindowPeer<platform::FormPeer> {
public:
    explicit FormWin32(TForm& form) : WindowPeer(NewFormWindow(form.BorderStyle()), form), form_(form) {}

    ~FormWin32() override {
        // The menu bar and the icons are the form's components' and the form's
        // own; the window must not destroy them along with itself.
        HWND window = Window();
        if (window && IsWindow(window)) SetMenu(window, nullptr);
        if (menuShown_) ForgetMenuWindow(*menuShown_);
        if (bigIcon_) DestroyIcon(bigIcon_);
        if (smallIcon_) DestroyIcon(smallIcon_);
    }

    void SetCaption(const std::string& caption) override { SetWindowTextW(Window(), Widen(caption).c_str()); }

    void Loaded() override {
        HWND window = Window();
        // The system takes and gives the screen's pixels; the form's sizes are
        // the library's (screen_scale_win32.h).
        const int clientWidth = ToScreenPixels(form_.ClientWidth());
        const int clientHeight = ToScreenPixels(form_.ClientHeight());
        TMainMenu* menu = form_.Menu();
        FrameStyle frame = WindowFrameOf(form_.BorderStyle());
        SetWindowLongPtrW(window, GWL_STYLE, LONG_PTR(frame.style));
        SetWindowLongPtrW(window, GWL_EXSTYLE, LONG_PTR(frame.exStyle));
        if (menu) {
            SetMenu(window, MenuBarOf(*menu, window));
            menuShown_ = menu;
        }
        const std::string& iconResource = form_.IconResource();
        if (!iconResource.empty()) {
            std::string_view bytes = platform::FindResource(iconResource);
            bigIcon_ = IconFromFile(bytes, GetSystemMetrics(SM_CXICON));
            smallIcon_ = IconFromFile(bytes, GetSystemMetrics(SM_CXSMICON));
            if (!bigIcon_ || !smallIcon_) throw EReadError("Icon " + iconResource + " is not a readable icon");
            SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
            SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
        }

        SIZE outer{ToScreenPixels(form_.Width()), ToScreenPixels(form_.Height())};
        if (clientWidth > 0 && clientHeight > 0)
            outer = OuterSizeFor({clientWidth, clientHeight}, frame, menu != nullptr);
        SetWindowPos(window, nullptr, ToScreenPixels(form_.Left()), ToScreenPixels(form_.Top()), outer.cx, outer.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        // A menu bar that wraps onto a second row takes more than the estimate:
        // the window grows by what the client area lacks.
        RECT client{};
        GetClientRect(window, &client);
        if (clientWidth > 0 && clientHeight > 0 && (client.right != clientWidth || client.bottom != clientHeight)) {
            outer.cx += clientWidth - client.right;
            outer.cy += clientHeight - client.bottom;
            SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        }
        if (HasFixedSize(form_.BorderStyle())) {
            SetPropW(window, kFixedWidthProperty, reinterpret_cast<HANDLE>(INT_PTR(outer.cx)));
            SetPropW(window, kFixedHeightProperty, reinterpret_cast<HANDLE>(INT_PTR(outer.cy)));
        }
        form_.Realign();

        // The tab stops are marked for the system too (WS_TABSTOP); the message
        // loop moves the focus along the tab order.
        for (TControl* control : form_.TabOrderList())
            if (HWND child = HwndOf(*control))
                SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | WS_TABSTOP);
        // Focus follows the tab order: the first tab stop has it when the form
        // first becomes active.
        if (HWND first = FirstTabStop(form_)) SetPropW(window, kFocusProperty, first);
    }

    void Show() override {
        HWND window = Window();
        if (!shownOnce_ && form_.Position() == TPosition::poScreenCenter) {
            RECT outer{};
            GetWindowRect(window, &outer);
            POINT place = CentredPosition({outer.right - outer.left, outer.bottom - outer.top},
                                          {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
            SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        shownOnce_ = true;
        ShowApplicationWindow();
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
        RestoreFocus(window);
    }

    void Close() override { SendMessageW(Window(), WM_CLOSE, 0, 0); }

    bool Showing() const override { return IsWindowVisible(Window()) != FALSE; }

private:
    TForm& form_;
    TMainMenu* menuShown_ = nullptr;  // the menu whose bar the window shows
    HICON bigIcon_ = nullptr, smallIcon_ = nullptr;
    bool shownOnce_ = false;
};

}  // namespace

std::unique_ptr<platform::FormPeer> CreateFormPeer(TForm& form) { return std::make_unique<FormWin32>(form); }

}  // namespace win32platform
