#include "files_suite_support.h"

#include <atomic>
#include <stdexcept>

#include "platform/win32/file_handle_win32.h"

namespace files_suite {

using win32platform::FileHandle;
using win32platform::Narrow;
using win32platform::Widen;

std::string Environment(const char* name) {
    const std::wstring wide = Widen(name);
    // Asked without a buffer, the system returns the length with the closing NUL; the second call
    // returns it without, so a value of 4 characters gives 5, then 4, and the resize drops the
    // NUL. An unset variable and an empty one both come back empty.
    const DWORD needed = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring value(needed, L'\0');
    value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), needed));
    return Narrow(value);
}

namespace {

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            // DeleteFileW refuses a read-only file, so the attributes are cleared first. The
            // folder test below uses the attributes found by the search, which this call does not
            // change.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        // The search holds the folder open, so it is closed before the folder itself is removed.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
    static std::atomic<int> counter{0};
    std::string base = Environment("KELVRA_WORK_DIR");
    if (base.empty()) {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        base = Narrow(temp);
    }
    if (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    path_ = base + "\\case-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    // The call also fails for a folder that already exists, so a case never starts on old files.
    // The destructor does not run after this throw, so that folder is left alone.
    if (!CreateDirectoryW(Widen(path_).c_str(), nullptr)) throw std::runtime_error("cannot make " + path_);
}

TemporaryFolder::~TemporaryFolder() { RemoveTree(Widen(path_)); }

std::vector<std::string> TemporaryFolder::Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((Widen(path_) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(Narrow(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string ReadWhole(const std::string& path) {
    FileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!file.Valid()) throw std::runtime_error("cannot read " + path);
    std::string bytes;
    char block[65536];
    DWORD got = 0;
    while (ReadFile(file.Get(), block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
    return bytes;
}

void WriteWhole(const std::string& path, const std::string& bytes) {
    FileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (!file.Valid() || !WriteFile(file.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("cannot write " + path);
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

DWORD LinkCountOf(const std::string& path) {
    FileHandle file(CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    // A file that cannot be opened or queried gives 0, which no existing file has as its link
    // count.
    if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &information)) return 0;
    return information.nNumberOfLinks;
}

}  // namespace files_suite
