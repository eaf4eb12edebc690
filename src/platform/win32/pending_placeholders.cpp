// TEMPORARY placeholders for the parts of the class library that the Windows
// build does not have yet (the editor, the file controls and dialogs, the
// directory rules), so that kelvra.exe links and its shell can be tried while
// they are written. None of them pretends to work: each control shows that
// it is missing, and each operation raises an error that names itself. Each
// goes as soon as the real implementation is in the build.
#include "platform/comctrls.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/filectrl.h"
#include "platform/font_dialog.h"
#include "platform/text_files.h"
#include "platform/win32/control_windows.h"

namespace {

[[noreturn]] void NotYetOnWindows(const char* what) {
    throw EInvalidOperation(std::string(what) + " is not available on Windows yet");
}

NativeWidget* MissingControl(const char* what) {
    return win32platform::FromHwnd(win32platform::CreateControlWindow(
        L"STATIC", SS_CENTER | SS_SUNKEN, 0, win32platform::Widen(std::string("(") + what + " is not available on Windows yet)")));
}

}  // namespace

struct TRichEdit::Impl {};
struct TFileListBox::Impl {};
struct TDirectoryListBox::Impl {};
struct TDriveComboBox::Impl {};
struct TFilterComboBox::Impl {};

// The editor.
TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStopDefault(true);
    AttachNative(MissingControl("TRichEdit"));
}
TRichEdit::~TRichEdit() = default;
void TRichEdit::Loaded() { TWinControl::Loaded(); }
void TRichEdit::FontChanged() {}
void TRichEdit::Clear() { NotYetOnWindows("TRichEdit"); }
void TRichEdit::CopyToClipboard() { NotYetOnWindows("TRichEdit"); }
void TRichEdit::CutToClipboard() { NotYetOnWindows("TRichEdit"); }
void TRichEdit::PasteFromClipboard() { NotYetOnWindows("TRichEdit"); }
void TRichEdit::Print(const std::string&) { NotYetOnWindows("TRichEdit"); }
void TRichEdit::SetWordWrap(bool) { NotYetOnWindows("TRichEdit"); }
void TRichEditStrings::LoadFromFile(const std::string&) { NotYetOnWindows("TRichEdit"); }
void TRichEditStrings::SaveToFile(const std::string&) { NotYetOnWindows("TRichEdit"); }
TFontDialog::TFontDialog(TComponent* owner) : TComponent(owner) {}
TFontDialog::~TFontDialog() = default;
bool TFontDialog::Execute() { NotYetOnWindows("TFontDialog"); }

// The file parts.
TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}
TOpenDialog::~TOpenDialog() = default;
bool TOpenDialog::Execute() { NotYetOnWindows("TOpenDialog"); }
bool TSaveDialog::Execute() { NotYetOnWindows("TSaveDialog"); }
TFileListBox::TFileListBox(TComponent* owner) : TWinControl(owner) {
    directory_ = platform::CurrentDirectory();
    AttachNative(MissingControl("TFileListBox")); }
TFileListBox::~TFileListBox() = default;
int TFileListBox::ItemIndex() const { return -1; }
void TFileListBox::SetItemIndex(int) { NotYetOnWindows("TFileListBox"); }
void TFileListBox::ShowItems() {}
void TFileListBox::ApplyItemHeight() {}
TDirectoryListBox::TDirectoryListBox(TComponent* owner) : TWinControl(owner) {
    directory_ = platform::CurrentDirectory();
    AttachNative(MissingControl("TDirectoryListBox")); }
TDirectoryListBox::~TDirectoryListBox() = default;
int TDirectoryListBox::ItemIndex() const { return -1; }
void TDirectoryListBox::SetItemIndex(int) { NotYetOnWindows("TDirectoryListBox"); }
void TDirectoryListBox::ShowRows() {}
void TDirectoryListBox::ApplyItemHeight() {}
TDriveComboBox::TDriveComboBox(TComponent* owner) : TWinControl(owner) { AttachNative(MissingControl("TDriveComboBox")); }
TDriveComboBox::~TDriveComboBox() = default;
void TDriveComboBox::ShowDrives() {}
void TDriveComboBox::ShowChosen() {}
TFilterComboBox::TFilterComboBox(TComponent* owner) : TWinControl(owner) { AttachNative(MissingControl("TFilterComboBox")); }
TFilterComboBox::~TFilterComboBox() = default;
void TFilterComboBox::ShowEntries() {}
void TFilterComboBox::ShowChosen() {}

// The Windows counterparts of the POSIX files: the current directory is the
// system's, the lists read nothing and stay empty under their placeholder
// text, and file reading and saving refuse.
namespace platform {
std::string CurrentDirectory() {
    wchar_t path[MAX_PATH];
    DWORD length = GetCurrentDirectoryW(MAX_PATH, path);
    if (length == 0 || length >= MAX_PATH) NotYetOnWindows("A long current directory");
    return win32platform::Narrow(std::wstring_view(path, length));
}
// Staying where the process is needs no change; any other directory does.
std::string ChangeDirectory(const std::string& directory) {
    std::string current = CurrentDirectory();
    if (!SameDirectory(directory, current)) NotYetOnWindows("Changing the directory");
    return current;
}
DirectoryListing ListDirectory(const std::string&, const FileMask&, ListingContent) { return {}; }
std::vector<DriveEntry> ReadDriveEntries() { return {}; }
std::string ReadFileBytes(const std::string&, const FileProgress&) { NotYetOnWindows("Reading a file"); }
void WriteFileAtomically(const std::string&, std::string_view, const FileProgress&) { NotYetOnWindows("Saving a file"); }
}  // namespace platform
