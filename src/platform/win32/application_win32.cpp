// The application's peer on Win32: the message loop, the error box and the
// start-up report.
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/win32/application_window_win32.h"
#include "platform/win32/message_boxes_win32.h"
#include "platform/win32/message_loop_win32.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/native_win32.h"

#include <commctrl.h>

namespace win32platform {

namespace {

class ApplicationWin32 final : public platform::ApplicationPeer {
public:
    ApplicationWin32() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    }
    // The forms go after this: the application window that owns them lives as
    // long as the process.
    ~ApplicationWin32() override { HideApplicationWindow(); }

    void SetTitle(const std::string& title) override { SetApplicationTitle(title); }

    void MainFormCreated(TForm& form) override {
        HWND window = HwndOf(form);
        SetApplicationIcons(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)),
                            reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)));
    }

    void Run() override { RunMessageLoop(); }

    void Terminate() override { PostQuitMessage(0); }

    void ReleaseMouse() override { ReleaseCapture(); }

    void ShowErrorBox(const std::string& caption, const std::string& text) override { ShowStopBox(caption, text); }
};

}  // namespace

std::unique_ptr<platform::ApplicationPeer> CreateApplicationPeer(TApplication&) {
    return std::make_unique<ApplicationWin32>();
}

std::string ProgramFileName() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring_view name(path, length);
    if (auto slash = name.find_last_of(L"\\/"); slash != name.npos) name.remove_prefix(slash + 1);
    return Narrow(name);
}

}  // namespace win32platform
