#pragma once
// The contract between the core and a home. The core's classes hold peers that
// the installed home makes and call them for everything that their system does
// differently; the rules stay in the core. Each home has one integration
// object, a `final` class that derives from Integration, so that a home that
// lacks a function fails to compile rather than to link, and the core links,
// and its rule tests run, without any home.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/contract/application_peer.h"
#include "platform/contract/control_peers.h"
#include "platform/contract/dialog_peers.h"
#include "platform/contract/file_system.h"
#include "platform/contract/menu_peers.h"

class TApplication;
class TForm;
class TMainMenu;
class TMenuItem;
class TLabel;
class TPanel;
class TStatusBar;
class TRichEdit;
class TFileListBox;
class TDirectoryListBox;
class TDriveComboBox;
class TFilterComboBox;
class TOpenDialog;
class TFontDialog;
enum class TMsgDlgType;

namespace platform {

// Work that the event loop does now and then for as long as this object lives.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
};

class Integration {
public:
    virtual ~Integration() = default;

    // Peers: each is made once, by the constructor of the object it serves
    // (a dialog's when it is first run), and lives as long as that object.
    virtual std::unique_ptr<ApplicationPeer> CreateApplication(TApplication& application) = 0;
    virtual std::unique_ptr<FormPeer> CreateForm(TForm& form) = 0;
    virtual std::unique_ptr<MainMenuPeer> CreateMainMenu(TMainMenu& menu) = 0;
    virtual std::unique_ptr<MenuItemPeer> CreateMenuItem(TMenuItem& item) = 0;
    virtual std::unique_ptr<LabelPeer> CreateLabel(TLabel& label) = 0;
    virtual std::unique_ptr<PanelPeer> CreatePanel(TPanel& panel) = 0;
    virtual std::unique_ptr<StatusBarPeer> CreateStatusBar(TStatusBar& bar) = 0;
    virtual std::unique_ptr<RichEditPeer> CreateRichEdit(TRichEdit& edit) = 0;
    virtual std::unique_ptr<RowListPeer> CreateFileList(TFileListBox& list) = 0;
    virtual std::unique_ptr<RowListPeer> CreateDirectoryList(TDirectoryListBox& list) = 0;
    virtual std::unique_ptr<ChoiceBoxPeer> CreateDriveBox(TDriveComboBox& box) = 0;
    virtual std::unique_ptr<ChoiceBoxPeer> CreateFilterBox(TFilterComboBox& box) = 0;
    virtual std::unique_ptr<FileDialogPeer> CreateFileDialog(TOpenDialog& dialog) = 0;
    virtual std::unique_ptr<FontDialogPeer> CreateFontDialog(TFontDialog& dialog) = 0;

    // Services.
    virtual FileSystem& Files() = 0;
    // The message box of MessageDlg; returns the mr value of the button chosen.
    virtual int ShowMessageDialog(const std::string& message, TMsgDlgType type, std::uint32_t buttons) = 0;
    // The alert sound (MessageBeep, where the system does not give it itself).
    virtual void PlayAlert() = 0;
    // The start-up report: a stop box with this caption and text, shown even
    // when no application object or window exists.
    virtual void ShowStartupError(const std::string& caption, const std::string& text) = 0;
    // The file name of the running program, for the start-up report.
    virtual std::string ModuleName() = 0;
    // Calls tick from the event loop (a modal one included) about every
    // `milliseconds`, until the timer is destroyed; tick must not throw.
    virtual std::unique_ptr<RepeatingTimer> StartTimer(int milliseconds, std::function<void()> tick) = 0;
};

// Makes the integration the one the core calls; a home does it once, before
// main runs, through an IntegrationRegistrar (see integration_qt.cpp,
// integration_win32.cpp). The last one installed wins, so that a test can put
// its own in place.
void InstallIntegration(Integration& integration);

// The installed integration. Asked for with none installed, it aborts with a
// message: the program was linked without a home.
Integration& Home();

// A home's integration object defines one of these at namespace scope.
template <class HomeIntegration>
struct IntegrationRegistrar {
    IntegrationRegistrar() {
        static HomeIntegration integration;
        InstallIntegration(integration);
    }
};

}  // namespace platform
