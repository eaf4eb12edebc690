// Reading folders and the process's current directory on Windows.
#include "platform/contract/home_files.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_system_rules.h"
#include "platform/interface/filectrl.h"
#include "platform/win32/native_win32.h"
#include "platform/files/windows_error_codes.h"

namespace platform {

namespace {

// What the file-system controls never show: the entries "." and "..", and
// whatever the system or the user marked hidden or as the system's own.
bool IsShown(const WIN32_FIND_DATAW& found) {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return false;
    const std::wstring_view name = found.cFileName;
    return name != L"." && name != L"..";
}

// Ordinary files: neither folders nor devices.
bool IsOrdinaryFile(const WIN32_FIND_DATAW& found) {
    return (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// A folder name as the system accepts it for a search of everything inside.
std::wstring SearchPatternFor(const std::string& directory) {
    std::wstring pattern = win32platform::Widen(directory);
    if (pattern.empty() || (pattern.back() != L'\\' && pattern.back() != L'/')) pattern += L'\\';
    return pattern + L'*';
}

}  // namespace

std::string home::CurrentDirectory() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) throw EInOutError(InOutErrorCodeFromWindowsError(GetLastError()));
    std::wstring directory(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, directory.data());
    if (length == 0 || length >= needed) throw EInOutError(InOutErrorCodeFromWindowsError(GetLastError()));
    directory.resize(length);
    return win32platform::Narrow(directory);
}

namespace {

// The system's calls take a current directory of at most MAX_PATH - 1
// characters with its closing backslash. Wine lets a program enter a longer
// one, and its own file dialogs then end the program; such a folder is
// refused as Windows refuses it.
bool TooLongForCurrentDirectory(const std::wstring& directory) {
    const DWORD needed = GetFullPathNameW(directory.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return false;  // the change itself reports what is wrong
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(directory.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return false;
    full.resize(length);
    const std::size_t withBackslash = full.size() + (full.back() == L'\\' ? 0 : 1);
    return withBackslash > MAX_PATH - 1;
}

}  // namespace

std::string home::ChangeDirectory(const std::string& directory) {
    if (directory.find('\0') != std::string::npos)
        throw EInOutError(InOutErrorCodeFromWindowsError(ERROR_INVALID_NAME));
    const std::wstring wide = win32platform::Widen(directory);
    if (TooLongForCurrentDirectory(wide)) throw EInOutError(InOutErrorCodeFromWindowsError(ERROR_FILENAME_EXCED_RANGE));
    // A drive without a medium must fail with its error code, not stop the
    // program with the system's "insert a disk" prompt.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const BOOL changed = SetCurrentDirectoryW(wide.c_str());
    const DWORD error = GetLastError();
    SetErrorMode(previousMode);
    if (!changed) throw EInOutError(InOutErrorCodeFromWindowsError(error));
    return CurrentDirectory();
}

// On Windows Error holds the system's error code (GetLastError), which
// InOutErrorCodeFromWindowsError maps.
DirectoryListing home::ListDirectory(const std::string& directory, const FileMask& mask, ListingContent content) {
    DirectoryListing listing;
    const bool wantFiles = content != ListingContent::Subdirectories;
    const bool wantDirectories = content != ListingContent::Files;
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    WIN32_FIND_DATAW found;
    // The basic information leaves out the short names, which are not shown,
    // and a large fetch asks the system for many entries at a time.
    HANDLE search = FindFirstFileExW(SearchPatternFor(directory).c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        SetErrorMode(previousMode);
        // A folder without a single entry (a drive's empty root) is no failure.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) listing.Error = int(error);
        return listing;
    }
    do {
        if (!IsShown(found)) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (wantDirectories) listing.Subdirectories.push_back(win32platform::Narrow(found.cFileName));
        } else if (wantFiles && IsOrdinaryFile(found)) {
            std::string name = win32platform::Narrow(found.cFileName);
            if (mask.Matches(name)) listing.Files.push_back(std::move(name));
        }
    } while (FindNextFileW(search, &found));
    const DWORD error = GetLastError();
    FindClose(search);
    SetErrorMode(previousMode);
    if (error != ERROR_NO_MORE_FILES) {
        listing = DirectoryListing{};
        listing.Error = int(error);
        return listing;
    }
    SortNamesIgnoringCase(listing.Files);
    SortNamesIgnoringCase(listing.Subdirectories);
    return listing;
}

}  // namespace platform
