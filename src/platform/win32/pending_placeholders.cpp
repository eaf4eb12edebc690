// TEMPORARY placeholders for the parts of the class library that the Windows
// build does not have yet, so that kelvra.exe links while they are written.
// None of them pretends to work: each raises an error that names itself, and
// the program reports at start-up that it is incomplete. Each goes as soon as
// the real implementation is in the build.
#include "platform/comctrls.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/filectrl.h"
#include "platform/font_dialog.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"
#include "platform/win32/native.h"

namespace {
[[noreturn]] void NotYetOnWindows(const char* what) {
    throw EInvalidOperation(std::string(what) + " is not available on Windows yet");
}
}  // namespace

#define KELVRA_PENDING(what) NotYetOnWindows(what)

// The shell.
TApplication* Application = nullptr;
struct TForm::Impl {};
struct TMenuItem::Impl {};
struct TMainMenu::Impl {};
struct TRichEdit::Impl {};
struct TFileListBox::Impl {};
struct TDirectoryListBox::Impl {};
struct TDriveComboBox::Impl {};
struct TFilterComboBox::Impl {};

void TApplication::Initialize() { KELVRA_PENDING("TApplication"); }
void TApplication::SetTitle(const std::string&) { KELVRA_PENDING("TApplication"); }
void TApplication::FormCreated(TForm*) { KELVRA_PENDING("TApplication"); }
void TApplication::Run() { KELVRA_PENDING("TApplication"); }
void TApplication::Dispatch(const std::function<void()>&) { KELVRA_PENDING("TApplication"); }
TControl::TControl(TComponent* owner) : TComponent(owner) {}
TControl::~TControl() = default;
TLabel::~TLabel() = default;
TPanel::~TPanel() = default;
TStatusBar::~TStatusBar() = default;
TMainMenu::~TMainMenu() = default;
TMenuItem::~TMenuItem() = default;
TRichEdit::~TRichEdit() = default;
TFileListBox::~TFileListBox() = default;
TDirectoryListBox::~TDirectoryListBox() = default;
TDriveComboBox::~TDriveComboBox() = default;
TFilterComboBox::~TFilterComboBox() = default;
TFontDialog::~TFontDialog() = default;
TOpenDialog::~TOpenDialog() = default;
void TControl::FontChanged() { KELVRA_PENDING("TControl"); }
void TLabel::Loaded() { KELVRA_PENDING("TLabel"); }
void TLabel::FontChanged() { KELVRA_PENDING("TLabel"); }
void TLabel::SetCaption(const std::string&) { KELVRA_PENDING("TLabel"); }
void TPanel::Loaded() { KELVRA_PENDING("TPanel"); }
void TPanel::SetCaption(const std::string&) { KELVRA_PENDING("TPanel"); }
void TMenuItem::SetParentComponent(TComponent*) { KELVRA_PENDING("TMenuItem"); }
void TRichEdit::Loaded() { KELVRA_PENDING("TRichEdit"); }
void TRichEdit::FontChanged() { KELVRA_PENDING("TRichEdit"); }
void TControl::ApplyBounds() { KELVRA_PENDING("TControl"); }
void TControl::SetFont(const TFont&) { KELVRA_PENDING("TControl"); }
void TControl::SetParentComponent(TComponent*) { KELVRA_PENDING("TControl"); }
void TControl::SetVisible(bool) { KELVRA_PENDING("TControl"); }
void TWinControl::FontChanged() { KELVRA_PENDING("TWinControl"); }
void TWinControl::Realign() { KELVRA_PENDING("TWinControl"); }
TForm::TForm(TComponent* owner) : TWinControl(owner) { KELVRA_PENDING("TForm"); }
TForm::~TForm() = default;
NativeWidget* TForm::ClientNative() const { KELVRA_PENDING("TForm"); }
void TForm::Close() { KELVRA_PENDING("TForm"); }
void TForm::Loaded() { KELVRA_PENDING("TForm"); }
void TForm::SetCaption(const std::string&) { KELVRA_PENDING("TForm"); }
TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner) { KELVRA_PENDING("TMainMenu"); }
TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) { KELVRA_PENDING("TMenuItem"); }
void TMenuItem::SetCaption(const std::string&) { KELVRA_PENDING("TMenuItem"); }
void TMenuItem::SetChecked(bool) { KELVRA_PENDING("TMenuItem"); }
void TMenuItem::SetEnabled(bool) { KELVRA_PENDING("TMenuItem"); }
void TMenuItem::SetShortCut(TShortCut) { KELVRA_PENDING("TMenuItem"); }
void TMenuItem::SetVisible(bool) { KELVRA_PENDING("TMenuItem"); }
TLabel::TLabel(TComponent* owner) : TControl(owner) { KELVRA_PENDING("TLabel"); }
TPanel::TPanel(TComponent* owner) : TWinControl(owner) { KELVRA_PENDING("TPanel"); }
TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) { KELVRA_PENDING("TStatusBar"); }
void TStatusBar::SetSimpleText(const std::string&) { KELVRA_PENDING("TStatusBar"); }
int MessageDlg(const std::string&, TMsgDlgType, TMsgDlgButtons, int) { KELVRA_PENDING("MessageDlg"); }

namespace platform {
int RunProgram(const std::function<void()>&) {
    MessageBoxW(nullptr, L"This build of Kelvra for Windows is not complete yet.",
                L"Application Error", MB_OK | MB_ICONSTOP);
    return 1;
}
}  // namespace platform

// The editor.
TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner) { KELVRA_PENDING("TRichEdit"); }
void TRichEdit::Clear() { KELVRA_PENDING("TRichEdit"); }
void TRichEdit::CopyToClipboard() { KELVRA_PENDING("TRichEdit"); }
void TRichEdit::CutToClipboard() { KELVRA_PENDING("TRichEdit"); }
void TRichEdit::PasteFromClipboard() { KELVRA_PENDING("TRichEdit"); }
void TRichEdit::Print(const std::string&) { KELVRA_PENDING("TRichEdit"); }
void TRichEdit::SetWordWrap(bool) { KELVRA_PENDING("TRichEdit"); }
void TRichEditStrings::LoadFromFile(const std::string&) { KELVRA_PENDING("TRichEdit"); }
void TRichEditStrings::SaveToFile(const std::string&) { KELVRA_PENDING("TRichEdit"); }
TFontDialog::TFontDialog(TComponent* owner) : TComponent(owner) { KELVRA_PENDING("TFontDialog"); }
bool TFontDialog::Execute() { KELVRA_PENDING("TFontDialog"); }

// The file parts.
TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) { KELVRA_PENDING("TOpenDialog"); }
bool TOpenDialog::Execute() { KELVRA_PENDING("TOpenDialog"); }
bool TSaveDialog::Execute() { KELVRA_PENDING("TSaveDialog"); }
TFileListBox::TFileListBox(TComponent* owner) : TWinControl(owner) { KELVRA_PENDING("TFileListBox"); }
int TFileListBox::ItemIndex() const { KELVRA_PENDING("TFileListBox"); }
void TFileListBox::ShowItems() { KELVRA_PENDING("TFileListBox"); }
void TFileListBox::ApplyItemHeight() { KELVRA_PENDING("TFileListBox"); }
TDirectoryListBox::TDirectoryListBox(TComponent* owner) : TWinControl(owner) { KELVRA_PENDING("TDirectoryListBox"); }
int TDirectoryListBox::ItemIndex() const { KELVRA_PENDING("TDirectoryListBox"); }
void TDirectoryListBox::ShowRows() { KELVRA_PENDING("TDirectoryListBox"); }
void TDirectoryListBox::ApplyItemHeight() { KELVRA_PENDING("TDirectoryListBox"); }
TDriveComboBox::TDriveComboBox(TComponent* owner) : TWinControl(owner) { KELVRA_PENDING("TDriveComboBox"); }
void TDriveComboBox::ShowDrives() { KELVRA_PENDING("TDriveComboBox"); }
void TDriveComboBox::ShowChosen() { KELVRA_PENDING("TDriveComboBox"); }
TFilterComboBox::TFilterComboBox(TComponent* owner) : TWinControl(owner) { KELVRA_PENDING("TFilterComboBox"); }
void TFilterComboBox::ShowEntries() { KELVRA_PENDING("TFilterComboBox"); }
void TFilterComboBox::ShowChosen() { KELVRA_PENDING("TFilterComboBox"); }

// The directory rules that still hold POSIX code.
namespace platform {
std::vector<DirectoryRow> DirectoryRows(std::string_view, std::vector<std::string>) { KELVRA_PENDING("DirectoryRows"); }
std::optional<std::size_t> DriveIndexOfPath(const std::vector<DriveEntry>&, std::string_view) { KELVRA_PENDING("DriveIndexOfPath"); }
FileMask::FileMask(std::string_view) { KELVRA_PENDING("FileMask"); }
std::string JoinFileName(std::string_view, std::string_view) { KELVRA_PENDING("JoinFileName"); }
DirectoryListing ListDirectory(const std::string&, const FileMask&, ListingContent) { KELVRA_PENDING("ListDirectory"); }
std::vector<FilterEntry> ParseFilter(std::string_view) { KELVRA_PENDING("ParseFilter"); }
std::vector<DriveEntry> ReadDriveEntries() { KELVRA_PENDING("ReadDriveEntries"); }
bool SameDirectory(std::string_view, std::string_view) { KELVRA_PENDING("SameDirectory"); }
}  // namespace platform
