// The Win32 home: the system's windows, GDI painting, its dialogs and its files.
//
// The integration installs itself while the program's static objects are made,
// through the registrar below, so that neither main nor the entry point needs
// to know which home it runs on. A static library drops an object that nothing
// calls, so this object is not in the archive: kelvra_platform() puts it on the
// link line of every program on the class library.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/contract/integration.h"
#include "platform/interface/dialogs.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/contract/home_files.h"
#include "platform/win32/message_boxes_win32.h"

namespace win32platform {

namespace {

// A thread timer: WM_TIMER reaches its procedure through whichever message
// loop runs, a modal one included.
class Win32RepeatingTimer final : public platform::RepeatingTimer {
public:
    Win32RepeatingTimer(int milliseconds, std::function<void()> tick) {
        id_ = SetTimer(nullptr, 0, UINT(milliseconds), &Tick);
        if (id_) Ticks()[id_] = std::move(tick);
    }
    ~Win32RepeatingTimer() override {
        if (!id_) return;
        KillTimer(nullptr, id_);
        Ticks().erase(id_);
    }

private:
    static std::map<UINT_PTR, std::function<void()>>& Ticks() {
        static std::map<UINT_PTR, std::function<void()>> ticks;
        return ticks;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        const auto found = Ticks().find(id);
        if (found == Ticks().end()) return;
        // A copy: the tick may end its own timer.
        const std::function<void()> tick = found->second;
        tick();
    }

    UINT_PTR id_ = 0;
};

std::unique_ptr<platform::RepeatingTimer> StartRepeatingTimer(int milliseconds, std::function<void()> tick) {
    return std::make_unique<Win32RepeatingTimer>(milliseconds, std::move(tick));
}

class Win32Integration final : public platform::Integration {
public:
    std::unique_ptr<platform::ApplicationPeer> CreateApplication(TApplication& application) override {
        return CreateApplicationPeer(application);
    }
    std::unique_ptr<platform::FormPeer> CreateForm(TForm& form) override { return CreateFormPeer(form); }
    std::unique_ptr<platform::MainMenuPeer> CreateMainMenu(TMainMenu& menu) override {
        return CreateMainMenuPeer(menu);
    }
    std::unique_ptr<platform::MenuItemPeer> CreateMenuItem(TMenuItem& item) override {
        return CreateMenuItemPeer(item);
    }
    std::unique_ptr<platform::LabelPeer> CreateLabel(TLabel& label) override { return CreateLabelPeer(label); }
    std::unique_ptr<platform::PanelPeer> CreatePanel(TPanel& panel) override { return CreatePanelPeer(panel); }
    std::unique_ptr<platform::StatusBarPeer> CreateStatusBar(TStatusBar& bar) override {
        return CreateStatusBarPeer(bar);
    }
    std::unique_ptr<platform::RichEditPeer> CreateRichEdit(TRichEdit& edit) override {
        return CreateRichEditPeer(edit);
    }
    std::unique_ptr<platform::RowListPeer> CreateFileList(TFileListBox& list) override {
        return CreateFileListPeer(list);
    }
    std::unique_ptr<platform::RowListPeer> CreateDirectoryList(TDirectoryListBox& list) override {
        return CreateDirectoryListPeer(list);
    }
    std::unique_ptr<platform::ChoiceBoxPeer> CreateDriveBox(TDriveComboBox& box) override {
        return CreateDriveBoxPeer(box);
    }
    std::unique_ptr<platform::ChoiceBoxPeer> CreateFilterBox(TFilterComboBox& box) override {
        return CreateFilterBoxPeer(box);
    }
    std::unique_ptr<platform::FileDialogPeer> CreateFileDialog(TOpenDialog& dialog) override {
        return CreateFileDialogPeer(dialog);
    }
    std::unique_ptr<platform::FontDialogPeer> CreateFontDialog(TFontDialog& dialog) override {
        return CreateFontDialogPeer(dialog);
    }

    platform::FileSystem& Files() override { return *files_; }
    int ShowMessageDialog(const std::string& message, TMsgDlgType type, std::uint32_t buttons) override {
        return win32platform::ShowMessageDialog(message, type, buttons);
    }
    void PlayAlert() override { MessageBeep(0); }
    void ShowStartupError(const std::string& caption, const std::string& text) override {
        ShowStopBox(caption, text);
    }
    std::string ModuleName() override { return ProgramFileName(); }
    std::unique_ptr<platform::RepeatingTimer> StartTimer(int milliseconds, std::function<void()> tick) override {
        return StartRepeatingTimer(milliseconds, std::move(tick));
    }

private:
    std::unique_ptr<platform::FileSystem> files_ = platform::home::NewHomeFileSystem();
};

const platform::IntegrationRegistrar<Win32Integration> registrar;

}  // namespace

}  // namespace win32platform
