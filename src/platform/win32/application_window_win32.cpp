#include "platform/win32/application_window_win32.h"

#include "platform/interface/forms.h"

namespace win32platform {

namespace {

HWND applicationWindow = nullptr;
bool hiddenMainForm = false;  // by minimising the program

HWND MainFormWindow() {
    TForm* form = Application ? Application->MainForm() : nullptr;
    return form ? HwndOf(*form) : nullptr;
}

LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // The window has no face of its own: the main form takes what it is
        // given, or the dialog that disables it while it is up.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND form = MainFormWindow();
            HWND target = form && !IsWindowEnabled(form) ? GetLastActivePopup(form) : form;
            if (target && IsWindowVisible(target) && IsWindowEnabled(target)) SetActiveWindow(target);
        }
        return 0;
    case WM_SIZE:
        // Minimising the program hides its main form, restoring shows it again.
        if (HWND form = MainFormWindow()) {
            if (wParam == SIZE_MINIMIZED && IsWindowVisible(form)) {
                ShowWindow(form, SW_HIDE);
                hiddenMainForm = true;
            } else if (wParam == SIZE_RESTORED && hiddenMainForm) {
                hiddenMainForm = false;
                ShowWindow(form, SW_SHOW);
                SetActiveWindow(form);
            }
        }
        return 0;
    case WM_CLOSE:
        // Closed from the task bar: the main form closes, as if its own close box was used.
        if (HWND form = MainFormWindow()) PostMessageW(form, WM_CLOSE, 0, 0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

HWND ApplicationWindow() {
    if (applicationWindow && IsWindow(applicationWindow)) return applicationWindow;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ApplicationProc;
    windowClass.hInstance = Instance();
    windowClass.lpszClassName = ProgramNamed(L"Application");
    RegisterClassW(&windowClass);
    // A caption, a system menu and a minimise box: the task bar offers the
    // button's menu and minimises and restores the program through it.
    int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
    applicationWindow = CreateWindowExW(0, windowClass.lpszClassName, L"",
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, x, y, 0,
                                        0, nullptr, nullptr, Instance(), nullptr);
    return applicationWindow;
}

void SetApplicationTitle(const std::string& title) { SetWindowTextW(ApplicationWindow(), Widen(title).c_str()); }

void SetApplicationIcons(HICON big, HICON small) {
    HWND window = ApplicationWindow();
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void HideApplicationWindow() {
    if (applicationWindow) ShowWindow(applicationWindow, SW_HIDE);
}

void ShowApplicationWindow() {
    HWND window = ApplicationWindow();
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
}


}  // namespace win32platform
