// The application object on Win32: the message loop, the error report and
// the start-up report.
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/win32/application_window_win32.h"
#include "platform/win32/message_boxes_win32.h"
#include "platform/win32/message_loop_win32.h"
#include "platform/win32/native_win32.h"

#include <commctrl.h>

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!Application) Application = this;
}

TApplication::~TApplication() {
    // The forms go after this body: the application window that owns them
    // lives as long as the process.
    win32platform::HideApplicationWindow();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    win32platform::SetApplicationTitle(title_);
}

void TApplication::FormCreated(TForm* form) {
    if (mainForm_) return;
    mainForm_ = form;
    HWND window = win32platform::HwndOf(*form);
    win32platform::SetApplicationIcons(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)),
                                       reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)));
}

void TApplication::Run() {
    if (mainForm_ && !mainForm_->Showing()) mainForm_->Show();
    win32platform::RunMessageLoop();
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TApplication::HandleException(const std::exception& error) {
    ReleaseCapture();
    if (dynamic_cast<const EAbort*>(&error)) return;
    ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
    win32platform::ShowStopBox(title_, platform::ErrorBoxText(error.what()));
}

namespace platform {

namespace {

std::string ModuleName() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring_view name(path, length);
    if (auto slash = name.find_last_of(L"\\/"); slash != name.npos) name.remove_prefix(slash + 1);
    return win32platform::Narrow(name);
}

}  // namespace

void ShowStartupError(const char* className, const std::string& message, const void* address) {
    win32platform::ShowStopBox(kApplicationErrorCaption,
                               ApplicationErrorText(className, message, address, ModuleName()));
}

}  // namespace platform
