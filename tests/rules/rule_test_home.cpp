// The rule tests (and the fuzz targets) run on the core alone, without a
// home's windows: no row makes a window, and a test that tried would fail
// here. The rows that ask the system, for the letter case of names and the
// code page of texts, are answered by this system's file home, so that each
// build checks its own.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/contract/home_files.h"
#include "platform/contract/integration.h"

namespace {

[[noreturn]] void NoWindows() { throw std::logic_error("the rule tests make no windows"); }

class RuleTestHome final : public platform::Integration {
public:
    std::unique_ptr<platform::ApplicationPeer> CreateApplication(TApplication&) override { NoWindows(); }
    std::unique_ptr<platform::FormPeer> CreateForm(TForm&) override { NoWindows(); }
    std::unique_ptr<platform::MainMenuPeer> CreateMainMenu(TMainMenu&) override { NoWindows(); }
    std::unique_ptr<platform::MenuItemPeer> CreateMenuItem(TMenuItem&) override { NoWindows(); }
    std::unique_ptr<platform::LabelPeer> CreateLabel(TLabel&) override { NoWindows(); }
    std::unique_ptr<platform::PanelPeer> CreatePanel(TPanel&) override { NoWindows(); }
    std::unique_ptr<platform::StatusBarPeer> CreateStatusBar(TStatusBar&) override { NoWindows(); }
    std::unique_ptr<platform::RichEditPeer> CreateRichEdit(TRichEdit&) override { NoWindows(); }
    std::unique_ptr<platform::RowListPeer> CreateFileList(TFileListBox&) override { NoWindows(); }
    std::unique_ptr<platform::RowListPeer> CreateDirectoryList(TDirectoryListBox&) override { NoWindows(); }
    std::unique_ptr<platform::ChoiceBoxPeer> CreateDriveBox(TDriveComboBox&) override { NoWindows(); }
    std::unique_ptr<platform::ChoiceBoxPeer> CreateFilterBox(TFilterComboBox&) override { NoWindows(); }
    std::unique_ptr<platform::FileDialogPeer> CreateFileDialog(TOpenDialog&) override { NoWindows(); }
    std::unique_ptr<platform::FontDialogPeer> CreateFontDialog(TFontDialog&) override { NoWindows(); }

    platform::FileSystem& Files() override { return *files_; }
    int ShowMessageDialog(const std::string&, TMsgDlgType, std::uint32_t) override { NoWindows(); }
    void PlayAlert() override { NoWindows(); }
    void ShowStartupError(const std::string&, const std::string&) override { NoWindows(); }
    std::string ModuleName() override { return "rule tests"; }
    std::unique_ptr<platform::RepeatingTimer> StartTimer(int, std::function<void()>) override { NoWindows(); }

private:
    std::unique_ptr<platform::FileSystem> files_ = platform::home::NewHomeFileSystem();
};

const platform::IntegrationRegistrar<RuleTestHome> registrar;

}  // namespace
