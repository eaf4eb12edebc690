// The drive list on Windows: the system's drive letters, each with its volume
// label or the name of its network connection.
#include "platform/contract/home_files.h"
#include "platform/files/file_system_rules.h"
#include "platform/win32/native_win32.h"


namespace platform {

namespace {

// Neither a missing medium nor an unreachable server may bring up a prompt or
// an error box while the list is built.
class QuietErrors {
public:
    QuietErrors() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~QuietErrors() { SetErrorMode(previous_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    UINT previous_;
};

std::optional<DriveType> DriveTypeOf(UINT systemType) {
    switch (systemType) {
    case DRIVE_REMOVABLE: return DriveType::Removable;
    case DRIVE_FIXED: return DriveType::Fixed;
    case DRIVE_REMOTE: return DriveType::Network;
    case DRIVE_CDROM: return DriveType::CDRom;
    case DRIVE_RAMDISK: return DriveType::Ram;
    default: return std::nullopt;  // no root, or a type the list does not show
    }
}

// The volume label, or empty when it has none or cannot be read (a CD-ROM
// drive without a disc).
std::string VolumeLabelOf(const std::wstring& root) {
    wchar_t label[MAX_PATH + 1] = L"";
    if (!GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        return {};
    return win32platform::Narrow(label);
}

// The remote name behind a network drive ("\\server\share"), or empty.
// mpr.dll, which knows the connections, is loaded only when a network drive
// is listed, and only from the system's own folder.
std::string ConnectionNameOf(const std::wstring& letter) {
    using GetConnection = DWORD(WINAPI*)(LPCWSTR, LPWSTR, LPDWORD);
    static const GetConnection getConnection = [] {
        HMODULE library = LoadLibraryExW(L"mpr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return library ? reinterpret_cast<GetConnection>(
                             reinterpret_cast<void*>(GetProcAddress(library, "WNetGetConnectionW")))
                       : nullptr;
    }();
    if (!getConnection) return {};
    wchar_t remote[1024];
    DWORD length = 1024;
    if (getConnection(letter.c_str(), remote, &length) != NO_ERROR) return {};
    return win32platform::Narrow(remote);
}

}  // namespace

std::vector<DriveEntry> home::ReadDriveEntries() {
    QuietErrors quiet;
    std::vector<DriveEntry> drives;
    const DWORD needed = GetLogicalDriveStringsW(0, nullptr);
    if (needed == 0) return drives;
    std::wstring roots(needed, L'\0');
    const DWORD length = GetLogicalDriveStringsW(needed, roots.data());
    if (length == 0 || length >= needed) return drives;
    // "A:\", "C:\", ... each ended by a NUL, in letter order.
    for (std::size_t at = 0; at < length && roots[at] != L'\0';) {
        const std::wstring root(roots.c_str() + at);
        at += root.size() + 1;
        const std::optional<DriveType> type = DriveTypeOf(GetDriveTypeW(root.c_str()));
        if (!type) continue;
        const std::wstring letter = root.substr(0, 2);  // "C:"
        const std::string shown = win32platform::Narrow(letter);
        std::string text;
        switch (*type) {
        case DriveType::Removable:
            // The medium is not touched: that could take seconds or spin up a drive.
            text = DriveEntryText(shown, *type, {});
            break;
        case DriveType::Network:
            if (std::string connection = ConnectionNameOf(letter); !connection.empty())
                text = DriveEntryText(shown, *type, connection);
            else  // the bracketed label, as for a local disk
                text = DriveEntryText(shown, DriveType::Fixed, VolumeLabelOf(root));
            break;
        case DriveType::Fixed:
        case DriveType::CDRom:
        case DriveType::Ram:
            text = DriveEntryText(shown, *type, VolumeLabelOf(root));
            break;
        }
        drives.push_back({win32platform::Narrow(root), *type, std::move(text)});
    }
    return drives;
}

}  // namespace platform
