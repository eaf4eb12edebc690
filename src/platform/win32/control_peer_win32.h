#pragma once
// What every control's peer does to its one window, and the factories of the
// Win32 home's peers, which integration_win32.cpp calls.
#include <memory>
#include <string>

#include "platform/contract/integration.h"
#include "platform/interface/align.h"
#include "platform/win32/native_win32.h"

namespace win32platform {

// The window operations behind WindowPeer (controls_win32.cpp).
void AdoptControlWindow(HWND window, TControl& control);
// Child windows go with their parent: a control whose parent's window is
// already gone finds nothing left to free.
void DestroyControlWindow(HWND window);
// Frees what the control put on a window that something else destroys.
void ReleaseControlWindow(HWND window);
void PlaceControlWindow(HWND window, HWND parentClient);
void SetControlBounds(HWND window, const TRect& bounds);
void SetControlVisible(HWND window, bool visible);
void SetControlFont(HWND window, const TFont& font);
bool ControlFocused(HWND window);
void FocusControl(HWND window);
TRect ClientRectOf(HWND window);

template <class Interface>
class WindowPeer : public Interface {
public:
    WindowPeer(HWND window, TControl& control) : window_(window) { AdoptControlWindow(window, control); }
    ~WindowPeer() override { DestroyControlWindow(window_); }
    WindowPeer(const WindowPeer&) = delete;
    WindowPeer& operator=(const WindowPeer&) = delete;

    // The window's handle is kept: a window the system destroyed is known by
    // IsWindow, which each operation asks where it matters.
    NativeWidget* Native() const override { return FromHwnd(window_); }
    NativeWidget* ClientNative() const override { return FromHwnd(window_); }
    void PlaceIn(NativeWidget* parentClient) override { PlaceControlWindow(window_, ToHwnd(parentClient)); }
    void SetBounds(const TRect& bounds) override { SetControlBounds(window_, bounds); }
    void SetVisible(bool visible) override { SetControlVisible(window_, visible); }
    void SetFont(const TFont& font) override { SetControlFont(window_, font); }
    bool Focused() const override { return ControlFocused(window_); }
    void SetFocus() override { FocusControl(window_); }
    TRect ClientRect() const override { return ClientRectOf(ToHwnd(this->ClientNative())); }

protected:
    HWND Window() const { return window_; }

private:
    HWND window_;
};

std::unique_ptr<platform::ApplicationPeer> CreateApplicationPeer(TApplication& application);
std::unique_ptr<platform::FormPeer> CreateFormPeer(TForm& form);
std::unique_ptr<platform::MainMenuPeer> CreateMainMenuPeer(TMainMenu& menu);
std::unique_ptr<platform::MenuItemPeer> CreateMenuItemPeer(TMenuItem& item);
std::unique_ptr<platform::LabelPeer> CreateLabelPeer(TLabel& label);
std::unique_ptr<platform::PanelPeer> CreatePanelPeer(TPanel& panel);
std::unique_ptr<platform::StatusBarPeer> CreateStatusBarPeer(TStatusBar& bar);
std::unique_ptr<platform::RichEditPeer> CreateRichEditPeer(TRichEdit& edit);
std::unique_ptr<platform::RowListPeer> CreateFileListPeer(TFileListBox& list);
std::unique_ptr<platform::RowListPeer> CreateDirectoryListPeer(TDirectoryListBox& list);
std::unique_ptr<platform::ChoiceBoxPeer> CreateDriveBoxPeer(TDriveComboBox& box);
std::unique_ptr<platform::ChoiceBoxPeer> CreateFilterBoxPeer(TFilterComboBox& box);
std::unique_ptr<platform::FileDialogPeer> CreateFileDialogPeer(TOpenDialog& dialog);
std::unique_ptr<platform::FontDialogPeer> CreateFontDialogPeer(TFontDialog& dialog);
int ShowMessageDialog(const std::string& message, TMsgDlgType type, std::uint32_t buttons);
std::string ProgramFileName();

}  // namespace win32platform
