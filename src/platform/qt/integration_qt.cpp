// The Qt home: Qt 6 Widgets for the windows, the POSIX file home for the files.
//
// The integration installs itself while the program's static objects are made,
// through the registrar below, so that neither main nor a test's own entry
// point needs to know which home it runs on. A static library drops an object
// that nothing calls, so this object is not in the archive: kelvra_platform()
// puts it on the link line of every program on the class library.
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/contract/integration.h"
#include "platform/contract/home_files.h"
#include "platform/qt/control_peer_qt.h"
#include "platform/qt/modal_qt.h"

namespace qtplatform {

namespace {

class QtRepeatingTimer final : public platform::RepeatingTimer {
public:
    QtRepeatingTimer(int milliseconds, std::function<void()> tick) {
        QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
        timer_.start(milliseconds);
    }

private:
    QTimer timer_;
};

std::unique_ptr<platform::RepeatingTimer> StartRepeatingTimer(int milliseconds, std::function<void()> tick) {
    return std::make_unique<QtRepeatingTimer>(milliseconds, std::move(tick));
}

class QtIntegration final : public platform::Integration {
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
        return qtplatform::ShowMessageDialog(message, type, buttons);
    }
    void PlayAlert() override { qtplatform::PlayAlert(); }
    void ShowStartupError(const std::string& caption, const std::string& text) override {
        ShowStartupBox(caption, text);
    }
    std::string ModuleName() override { return ProgramFileName(); }
    std::unique_ptr<platform::RepeatingTimer> StartTimer(int milliseconds, std::function<void()> tick) override {
        return StartRepeatingTimer(milliseconds, std::move(tick));
    }

private:
    std::unique_ptr<platform::FileSystem> files_ = platform::home::NewHomeFileSystem();
};

const platform::IntegrationRegistrar<QtIntegration> registrar;

}  // namespace

}  // namespace qtplatform
