// Forms on Win32: one top-level window whose client area holds the controls,
// with the menu bar of the system above it.
#include <cstring>

#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/interface/menus.h"
#include "platform/interface/resources.h"
#include "platform/win32/application_window_win32.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/form_frame_win32.h"
#include "platform/win32/menu_impl_win32.h"
#include "platform/win32/native_win32.h"
#undef FindResource  // the system's macro would rename the class library's function

using win32platform::ControlOf;

struct TForm::Impl {
    HWND window = nullptr;
    HICON bigIcon = nullptr, smallIcon = nullptr;
    bool shownOnce = false;
};

namespace {

// The control that had the focus when the form was last active; the form
// gives it back when it becomes active again.
constexpr const wchar_t* kFocusProperty = L"Kelvra.Focus";
constexpr const wchar_t* kFixedWidthProperty = L"Kelvra.FixedWidth";
constexpr const wchar_t* kFixedHeightProperty = L"Kelvra.FixedHeight";
// Set while the form sizes its X window back under Wine (FormProc).
constexpr const wchar_t* kResizingBackProperty = L"Kelvra.ResizingBack";

UINT ResizeBackMessage() {
    static const UINT message = RegisterWindowMessageW(L"Kelvra.ResizeBack");
    return message;
}

void RestoreFocus(HWND window) {
    auto focus = static_cast<HWND>(GetPropW(window, kFocusProperty));
    if (focus && IsWindow(focus) && IsChild(window, focus) && IsWindowVisible(focus) && IsWindowEnabled(focus))
        SetFocus(focus);
}

TForm* FormOf(HWND window) { return dynamic_cast<TForm*>(ControlOf(window)); }

// An icon file holds a directory of images; the window takes the one of the
// wanted size, else the first.
HICON IconFromFile(std::string_view bytes, int size) {
    auto byte = [&](std::size_t at) { return std::uint32_t(std::uint8_t(bytes[at])); };
    auto word = [&](std::size_t at) { return byte(at) | byte(at + 1) << 8; };
    auto dword = [&](std::size_t at) { return word(at) | word(at + 2) << 16; };
    if (bytes.size() < 6 || word(0) != 0 || word(2) != 1) return nullptr;
    std::size_t count = word(4);
    if (bytes.size() < 6 + 16 * count || count == 0) return nullptr;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t width = byte(6 + 16 * i);
        if (int(width ? width : 256) == size) chosen = i;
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

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    const wchar_t* windowClass = win32platform::RegisterWindowClass(L"KelvraForm", FormProc);
    win32platform::FrameStyle frame = win32platform::WindowFrameOf(BorderStyle());
    impl_->window = CreateWindowExW(frame.exStyle, windowClass, L"", frame.style, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, win32platform::ApplicationWindow(), nullptr,
                                    win32platform::Instance(), nullptr);
    if (!impl_->window) throw EOutOfResources("Cannot create a form's window");
    AttachNative(win32platform::FromHwnd(impl_->window));
}

TForm::~TForm() {
    // The menu bar and the icons are the form's components' and the form's
    // own; the window must not destroy them along with itself.
    if (impl_->window && IsWindow(impl_->window)) SetMenu(impl_->window, nullptr);
    if (menu_) menu_->Native().window = nullptr;
    if (impl_->bigIcon) DestroyIcon(impl_->bigIcon);
    if (impl_->smallIcon) DestroyIcon(impl_->smallIcon);
}

NativeWidget* TForm::ClientNative() const { return win32platform::FromHwnd(impl_->window); }

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    SetWindowTextW(impl_->window, win32platform::Widen(caption).c_str());
}

void TForm::Loaded() {
    HWND window = impl_->window;
    win32platform::FrameStyle frame = win32platform::WindowFrameOf(borderStyle_);
    SetWindowLongPtrW(window, GWL_STYLE, LONG_PTR(frame.style));
    SetWindowLongPtrW(window, GWL_EXSTYLE, LONG_PTR(frame.exStyle));
    if (menu_) {
        SetMenu(window, menu_->Native().bar);
        menu_->Native().window = window;
    }
    if (!iconResource_.empty()) {
        std::string_view bytes = platform::FindResource(iconResource_);
        impl_->bigIcon = IconFromFile(bytes, GetSystemMetrics(SM_CXICON));
        impl_->smallIcon = IconFromFile(bytes, GetSystemMetrics(SM_CXSMICON));
        if (!impl_->bigIcon || !impl_->smallIcon) throw EReadError("Icon " + iconResource_ + " is not a readable icon");
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(impl_->bigIcon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(impl_->smallIcon));
    }

    SIZE outer{Width(), Height()};
    if (clientWidth_ > 0 && clientHeight_ > 0)
        outer = win32platform::OuterSizeFor({clientWidth_, clientHeight_}, frame, menu_ != nullptr);
    SetWindowPos(window, nullptr, Left(), Top(), outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // A menu bar that wraps onto a second row takes more than the estimate:
    // the window grows by what the client area lacks.
    RECT client{};
    GetClientRect(window, &client);
    if (clientWidth_ > 0 && clientHeight_ > 0 &&
        (client.right != clientWidth_ || client.bottom != clientHeight_)) {
        outer.cx += clientWidth_ - client.right;
        outer.cy += clientHeight_ - client.bottom;
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    if (win32platform::HasFixedSize(borderStyle_)) {
        SetPropW(window, kFixedWidthProperty, reinterpret_cast<HANDLE>(INT_PTR(outer.cx)));
        SetPropW(window, kFixedHeightProperty, reinterpret_cast<HANDLE>(INT_PTR(outer.cy)));
    }
    Realign();

    // The tab stops are marked for the system too (WS_TABSTOP); the message
    // loop moves the focus along the tab order.
    for (TControl* control : TabOrderList())
        if (HWND child = win32platform::HwndOf(*control))
            SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | WS_TABSTOP);
    // Focus follows the tab order: the first tab stop has it when the form
    // first becomes active.
    if (HWND first = FirstTabStop(*this)) SetPropW(window, kFocusProperty, first);
    if (visibleAtLoad_) Show();
}

void TForm::Show() {
    HWND window = impl_->window;
    if (!impl_->shownOnce && position_ == TPosition::poScreenCenter) {
        RECT outer{};
        GetWindowRect(window, &outer);
        POINT place = win32platform::CentredPosition(
            {outer.right - outer.left, outer.bottom - outer.top},
            {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
        SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    impl_->shownOnce = true;
    win32platform::ShowApplicationWindow();
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    RestoreFocus(window);
}

void TForm::Close() { SendMessageW(impl_->window, WM_CLOSE, 0, 0); }

bool TForm::Showing() const { return IsWindowVisible(impl_->window) != FALSE; }
