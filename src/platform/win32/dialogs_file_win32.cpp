// The open and save dialogs on the system's common dialogs.
#include "platform/interface/dialogs.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_system_rules.h"
#include "platform/interface/filectrl.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/native_win32.h"

#include <commdlg.h>

#include <algorithm>

namespace {

// "description\0mask\0...\0\0", the form the common dialogs take a filter in;
// a mask of several patterns keeps its ";" between them, as they expect.
std::wstring SystemFilter(const std::string& filter) {
    std::wstring text;
    for (const platform::FilterEntry& entry : platform::ParseFilter(filter)) {
        text += win32platform::Widen(entry.Description);
        text += L'\0';
        text += win32platform::Widen(entry.Mask);
        text += L'\0';
    }
    text += L'\0';
    return text;
}

DWORD SystemFlags(TOpenOptions options) {
    struct Flag {
        TOpenOption option;
        DWORD flag;
    };
    static const Flag flags[] = {
        {TOpenOption::ofReadOnly, OFN_READONLY},
        {TOpenOption::ofOverwritePrompt, OFN_OVERWRITEPROMPT},
        {TOpenOption::ofHideReadOnly, OFN_HIDEREADONLY},
        {TOpenOption::ofNoChangeDir, OFN_NOCHANGEDIR},
        {TOpenOption::ofPathMustExist, OFN_PATHMUSTEXIST},
        {TOpenOption::ofFileMustExist, OFN_FILEMUSTEXIST},
    };
    DWORD result = OFN_EXPLORER | OFN_ENABLESIZING;
    for (const Flag& flag : flags)
        if (HasOption(options, flag.option)) result |= flag.flag;
    return result;
}

// The longest name the dialog can hand back: the system's longest path.
constexpr DWORD kNameCapacity = 32768;

class FileDialogWin32 final : public platform::FileDialogPeer {
public:
    bool Run(TOpenDialog& owner, platform::FileDialogPurpose purpose) override;
};

bool FileDialogWin32::Run(TOpenDialog& owner, platform::FileDialogPurpose purpose) {
    const std::wstring filter = SystemFilter(owner.Filter());
    const std::wstring defaultExtension = win32platform::Widen(owner.DefaultExt());
    const std::wstring title = win32platform::Widen(owner.Title());
    // The dialog starts where its last chosen file was (its full name is
    // offered again), else in the given folder, else in the process's current
    // directory; the system's own memory of folders is not asked.
    std::wstring startFolder = win32platform::Widen(owner.InitialDir());
    if (startFolder.empty() && owner.FileName().empty()) {
        try {
            startFolder = win32platform::Widen(platform::CurrentDirectory());
        } catch (const EInOutError&) {
            // A current directory that has gone leaves the choice to the dialog.
        }
    }
    std::wstring name = win32platform::Widen(owner.FileName());
    name.resize(kNameCapacity, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
    dialog.nFilterIndex = DWORD(std::max(owner.FilterIndex(), 0));
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = kNameCapacity;
    dialog.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    dialog.Flags = SystemFlags(owner.Options());

    const BOOL chosen = purpose == platform::FileDialogPurpose::Save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) return false;  // cancelled, or the dialog could not be shown
    name.resize(wcsnlen(name.c_str(), name.size()));
    if (name.empty()) return false;
    owner.SetFileName(win32platform::Narrow(name));
    owner.SetFilterIndex(int(dialog.nFilterIndex));
    return true;
}

}  // namespace

namespace win32platform {

std::unique_ptr<platform::FileDialogPeer> CreateFileDialogPeer(TOpenDialog&) {
    return std::make_unique<FileDialogWin32>();
}

}  // namespace win32platform
