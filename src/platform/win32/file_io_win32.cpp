// Whole-file reading and safe replacement on Windows. Names go to the system as
// UTF-16 through the W functions; the class library hands them over as UTF-8.
//
// A save normally writes a new file beside the target and lets ReplaceFileW put
// it in the target's place, which keeps the target's attributes and security.
// Where a replacement cannot serve (the file has more than one hard link, the
// folder refuses a new file, the system refuses the replacement) the file is
// written in place by the core's rule (save_in_place.h), which keeps the old
// text in a flushed copy in the temporary folder until the file is whole.
#include "platform/contract/home_files.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_access.h"
#include "platform/files/file_save_rules.h"
#include "platform/files/save_in_place.h"
#include "platform/text/text_files.h"
#include "platform/win32/file_handle_win32.h"
#include "platform/win32/native_win32.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

using win32platform::FileHandle;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The attributes of a replaced file that its replacement takes over.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A name the system can take: it holds no NUL, which would cut it short.
bool UsablePath(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

std::wstring FullPathOf(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    full.resize(length);
    return full;
}

// The path of the file that an open handle stands for, after every link and
// junction the system followed to reach it; empty when it cannot be told.
std::wstring FinalPathOf(HANDLE file) {
    const DWORD needed = GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (needed == 0) return {};
    std::wstring path(needed, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file, path.data(), needed, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= needed) return {};
    path.resize(length);
    return path;
}

std::wstring DirectoryOf(const std::wstring& fullPath) {
    const std::size_t separator = fullPath.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring(L".") : fullPath.substr(0, separator + 1);
}

std::wstring BaseNameOf(const std::wstring& fullPath) {
    const std::size_t separator = fullPath.find_last_of(L"\\/");
    return separator == std::wstring::npos ? fullPath : fullPath.substr(separator + 1);
}

bool IsDiskFile(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK; }

// An open file, as the core's rules use it. Every read and write names its
// offset, so the handle's own position plays no part.
class Win32File final : public FileAccess {
public:
    explicit Win32File(HANDLE file) : file_(file) {}
    explicit Win32File(FileHandle owned) : owned_(std::move(owned)), file_(owned_.Get()) {}

    std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
        OVERLAPPED at = At(offset);
        DWORD got = 0;
        if (ReadFile(file_, into, DWORD(std::min<std::size_t>(count, kFileBlockSize)), &got, &at)) return got;
        return GetLastError() == ERROR_HANDLE_EOF ? std::optional<std::size_t>(0) : std::nullopt;
    }

    bool WriteAt(std::uint64_t offset, ByteRuns runs) override {
        for (std::string_view run : runs) {
            while (!run.empty()) {
                OVERLAPPED at = At(offset);
                DWORD written = 0;
                const DWORD chunk = DWORD(std::min<std::size_t>(run.size(), kFileBlockSize));
                if (!WriteFile(file_, run.data(), chunk, &written, &at) || written == 0) return false;
                run.remove_prefix(written);
                offset += written;
            }
        }
        return true;
    }

    Room Reserve(std::uint64_t size) override {
        // Asking for less room than the file holds would cut it.
        const std::optional<std::uint64_t> now = Size();
        if (!now) return Room::Unsupported;
        if (size <= *now) return Room::Reserved;
        FILE_ALLOCATION_INFO allocation{};
        allocation.AllocationSize.QuadPart = LONGLONG(size);
        if (SetFileInformationByHandle(file_, FileAllocationInfo, &allocation, sizeof allocation)) return Room::Reserved;
        const DWORD error = GetLastError();
        return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? Room::Refused : Room::Unsupported;
    }

    bool Truncate(std::uint64_t size) override {
        LARGE_INTEGER end{};
        end.QuadPart = LONGLONG(size);
        return SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) && SetEndOfFile(file_);
    }
    bool Flush() override { return FlushFileBuffers(file_) != FALSE; }
    std::optional<std::uint64_t> Size() override {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file_, &size)) return std::nullopt;
        return std::uint64_t(size.QuadPart);
    }
    std::optional<FileIdentity> Identity() override {
        BY_HANDLE_FILE_INFORMATION information;
        if (!GetFileInformationByHandle(file_, &information)) return std::nullopt;
        return FileIdentity{information.dwVolumeSerialNumber,
                            (std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    }
    std::optional<FileStamp> Stamp() override {
        BY_HANDLE_FILE_INFORMATION information;
        if (!GetFileInformationByHandle(file_, &information)) return std::nullopt;
        const FILETIME written = information.ftLastWriteTime;
        return FileStamp{(std::uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
                         std::int64_t((std::uint64_t(written.dwHighDateTime) << 32) | written.dwLowDateTime)};
    }

private:
    static OVERLAPPED At(std::uint64_t offset) {
        OVERLAPPED at{};
        at.Offset = DWORD(offset & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(offset >> 32);
        return at;
    }

    FileHandle owned_;
    HANDLE file_;
};

// A folder the core makes its own files in; fullPath ends with a separator.
class Win32Folder final : public FileFolder {
public:
    explicit Win32Folder(std::wstring fullPath) : path_(std::move(fullPath)) {
        if (!path_.empty() && path_.back() != L'\\' && path_.back() != L'/') path_ += L'\\';
    }

    std::string PathOf(const std::string& name) const override { return win32platform::Narrow(path_) + name; }
    std::unique_ptr<FileAccess> MakeFile(const std::string& name, Made& made) override {
        // Removable while open: a save in place over a text that lies in its
        // file leaves the text reading the old bytes from here, and the copy
        // then goes once the text lets it go.
        FileHandle file(CreateFileW((path_ + win32platform::Widen(name)).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) {
            const DWORD error = GetLastError();
            made = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Made::NameTaken : Made::Failed;
            return nullptr;
        }
        made = Made::Made;
        return std::make_unique<Win32File>(std::move(file));
    }
    // A new name is made durable by the system's own journal; there is no call
    // that flushes a folder.
    bool FlushEntries() override { return true; }
    bool Remove(const std::string& name) override {
        return DeleteFileW((path_ + win32platform::Widen(name)).c_str()) != FALSE;
    }

private:
    std::wstring path_;
};

// A name for the new file beside the target, of the same form as on every
// system (".NAME.PROGRAM-XXXXXX"). Its length is kept in UTF-8 bytes, so that
// it stays within the 255 UTF-16 units that a name may have here too.
std::wstring TemporaryNameFor(const std::wstring& target) {
    return DirectoryOf(target) + win32platform::Widen(platform::TemporaryFileName(
                                     win32platform::Narrow(BaseNameOf(target)), home::ProgramName(),
                                     platform::UniquePart(UniqueNumber())));
}

// Whether the system's replacement can take the file's name: it must open the
// file to delete it, which a program that holds it open may not share.
bool MayBeReplaced(const std::wstring& target) {
    FileHandle probe(CreateFileW(target.c_str(), GENERIC_READ | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.Valid();
}

// The scratch files ("rf*.tmp") in a folder: the system's replacement makes
// them, and can leave one there, empty when it failed, or holding the replaced
// file when that was still open.
struct ScratchFile {
    std::wstring name;
    bool empty = false;
};
std::vector<ScratchFile> ScratchFilesIn(const std::wstring& folder) {
    std::vector<ScratchFile> files;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"rf*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back({found.cFileName, found.nFileSizeLow == 0 && found.nFileSizeHigh == 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

bool WasThere(const std::vector<ScratchFile>& before, const ScratchFile& file) {
    return std::any_of(before.begin(), before.end(), [&file](const ScratchFile& old) { return old.name == file.name; });
}

// Removes those that a failed replacement left: empty, and not there before it.
void RemoveNewEmptyScratchFiles(const std::wstring& folder, const std::vector<ScratchFile>& before) {
    for (const ScratchFile& file : ScratchFilesIn(folder))
        if (file.empty && !WasThere(before, file)) DeleteFileW((folder + file.name).c_str());
}

bool IsFile(const std::wstring& path, DWORD volume, DWORD indexHigh, DWORD indexLow) {
    FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    return file.Valid() && GetFileInformationByHandle(file.Get(), &information) &&
           information.dwVolumeSerialNumber == volume && information.nFileIndexHigh == indexHigh &&
           information.nFileIndexLow == indexLow;
}

// Removes the replaced file from the scratch name that a replacement left it
// under: a new rf*.tmp that is that very file.
void RemoveReplacedFile(const std::wstring& folder, const std::vector<ScratchFile>& before,
                        const BY_HANDLE_FILE_INFORMATION& replaced) {
    for (const ScratchFile& file : ScratchFilesIn(folder))
        if (!WasThere(before, file) &&
            IsFile(folder + file.name, replaced.dwVolumeSerialNumber, replaced.nFileIndexHigh, replaced.nFileIndexLow))
            DeleteFileW((folder + file.name).c_str());
}

enum class InPlaceOpening { ExistingOnly, CreateIfMissing };

// Writes over the file itself, by the core's rule for a save in place.
void SaveInPlace(const std::wstring& target, const std::string& path, ByteRuns bytes, const FileProgress& progress,
                 InPlaceOpening opening, const SaveSettings& settings) {
    FileHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                opening == InPlaceOpening::ExistingOnly ? OPEN_EXISTING : OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() || !IsDiskFile(file.Get())) throw EFCreateError(CannotCreateFileText(path));
    Win32File access(file.Get());
    Win32Folder keeping(settings.keepingFolder.empty() ? win32platform::Widen(home::SystemTemporaryFolder())
                                                       : FullPathOf(win32platform::Widen(settings.keepingFolder)));
    platform::SaveInPlace(access, bytes, keeping,
                          {path, win32platform::Narrow(BaseNameOf(target)), settings.oldBytesInMemoryLimit,
                           settings.oldTextKept},
                          progress);
    if (!file.Close()) throw EWriteError(kFailedToSaveStreamText);
}

// Writes the bytes to a new file beside the target and moves it into the
// target's place. Returns the step that the system refused, none when the file
// is replaced: the new file could not be made, or the system would not put it
// in place; the target is then untouched and no new file remains. A failure to
// write the new file throws, the target untouched.
std::optional<ReplacementStep> SaveByReplacing(const std::wstring& target,
                                                 const std::optional<BY_HANDLE_FILE_INFORMATION>& replaced,
                                                 ByteRuns bytes, const FileProgress& progress) {
    std::wstring temporary;
    FileHandle file;
    for (int attempt = 0; attempt < 100 && !file.Valid(); ++attempt) {
        temporary = TemporaryNameFor(target);
        file = FileHandle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!file.Valid()) return ReplacementStep::CreateTemporary;

    Win32File access(file.Get());
    bool written = false;
    try {
        written = WriteInBlocks(access, 0, bytes, progress) && FlushFileBuffers(file.Get());
    } catch (...) {
        // Whatever stopped the writing (a text found changed under it, memory,
        // the progress shown) leaves no part of a text behind.
        file.Close();
        DeleteFileW(temporary.c_str());
        throw;
    }
    const bool closed = file.Close();
    if (!written || !closed) {
        DeleteFileW(temporary.c_str());
        throw EWriteError(kFailedToSaveStreamText);
    }
    if (replaced) {
        const std::vector<ScratchFile> scratchBefore = ScratchFilesIn(DirectoryOf(target));
        // The new file is in place also when only the old one could not be
        // removed, as Wine reports for a file still open (here, one whose text
        // this program reads from it). Either way a replaced file still open
        // can be left under a scratch name beside the target; it is removed
        // from there, to go once nothing holds it open.
        if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr) ||
            GetLastError() == ERROR_UNABLE_TO_REMOVE_REPLACED) {
            // Windows carries the attributes over itself; Wine's replacement
            // does not, and setting them again changes nothing on Windows.
            SetFileAttributesW(target.c_str(), replaced->dwFileAttributes & kKeptAttributes);
            RemoveReplacedFile(DirectoryOf(target), scratchBefore, *replaced);
            return std::nullopt;
        }
        RemoveNewEmptyScratchFiles(DirectoryOf(target), scratchBefore);
        // Without a backup name a failed replacement leaves the target under
        // its name, except when the system removed it and then could not move
        // the new file in: the new bytes then take the name by a plain move,
        // and if even that fails they stay in the new file rather than be lost.
        if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileW(temporary.c_str());
            return ReplacementStep::Rename;
        }
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return std::nullopt;
        throw EWriteError(kFailedToSaveStreamText);
    }
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    DeleteFileW(temporary.c_str());
    throw EWriteError(kFailedToSaveStreamText);
}

}  // namespace

namespace {

// A file opened to be read, and the size it has now; EFOpenError for anything
// but a file on a disk.
// Whole reads let other programs go on reading and writing while the file is
// read. A file that is read in blocks for as long as its document is open lets
// them read, rename and delete it, but not write it: the text in the window
// is read from those bytes.
enum class Sharing { WhileRead, WhileDocumentOpen };

// A file read for as long as its document is open: read through a handle that
// lets others do anything, and guarded by a second one that lets them read,
// rename and delete it but not write it. A save over the file lets the guard go
// for as long as it writes, since the guard keeps this program out as well.
class DocumentFile final : public FileAccess {
public:
    explicit DocumentFile(FileHandle reading) : reading_(std::move(reading)), access_(reading_.Get()) {}
    // False when another program holds the file open for writing already.
    bool Guard() {
        guard_ = FileHandle(ReOpenFile(reading_.Get(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, 0));
        return guard_.Valid();
    }

    std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
        return access_.ReadAt(offset, into, count);
    }
    bool WriteAt(std::uint64_t, ByteRuns) override { return false; }
    Room Reserve(std::uint64_t) override { return Room::Refused; }
    bool Truncate(std::uint64_t) override { return false; }
    bool Flush() override { return false; }
    std::optional<std::uint64_t> Size() override { return access_.Size(); }
    std::optional<FileStamp> Stamp() override { return access_.Stamp(); }
    std::optional<FileIdentity> Identity() override { return access_.Identity(); }
    bool KeepOthersFromWriting(bool keep) override {
        if (!keep) guard_.Close();
        else if (!guard_.Valid()) Guard();
        return guard_.Valid();
    }

private:
    FileHandle reading_;
    Win32File access_;
    FileHandle guard_;
};

FileHandle OpenForReading(const std::string& path, std::uint64_t& size, Sharing sharing = Sharing::WhileRead) {
    const auto fail = [&path] { return EFOpenError(CannotOpenFileText(path)); };
    if (!UsablePath(path)) throw fail();
    // A folder cannot be opened this way at all.
    const bool whileRead = sharing == Sharing::WhileRead;
    FileHandle file(CreateFileW(win32platform::Widen(path).c_str(), GENERIC_READ,
                                whileRead ? FILE_SHARE_READ | FILE_SHARE_WRITE : kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | (whileRead ? FILE_FLAG_SEQUENTIAL_SCAN : FILE_FLAG_RANDOM_ACCESS),
                                nullptr));
    if (!file.Valid()) throw fail();
    // A device (a console, a serial port, a pipe) would block or never end.
    BY_HANDLE_FILE_INFORMATION information;
    if (!IsDiskFile(file.Get()) || !GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw fail();
    size = (std::uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return file;
}

}  // namespace

std::string home::SystemTemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return {};
    return win32platform::Narrow(std::wstring(folder, length));
}

std::string home::ProgramName() {
    std::wstring module(MAX_PATH, L'\0');
    DWORD length;
    while ((length = GetModuleFileNameW(nullptr, module.data(), DWORD(module.size()))) == module.size())
        module.resize(module.size() * 2);
    module.resize(length);
    std::wstring name = BaseNameOf(module);
    if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) name.resize(dot);
    return win32platform::Narrow(name);
}

std::string home::ReadFileBytes(const std::string& path, const FileProgress& progress) {
    std::uint64_t expected = 0;
    const FileHandle file = OpenForReading(path, expected);
    Win32File access(file.Get());
    return ReadBytesFrom(access, expected, path, progress);
}

DecodedText home::ReadTextFile(const std::string& path, const FileProgress& progress) {
    std::uint64_t expected = 0;
    const FileHandle file = OpenForReading(path, expected);
    Win32File access(file.Get());
    return ReadTextFrom(access, expected, path, progress);
}

std::unique_ptr<FileAccess> home::OpenFileToRead(const std::string& path, std::uint64_t& size) {
    auto file = std::make_unique<DocumentFile>(OpenForReading(path, size, Sharing::WhileDocumentOpen));
    // A file that another program writes (a log, say) cannot be read in blocks
    // that stay as they were; it is read whole instead.
    if (!file->Guard()) throw EFOpenError(CannotOpenFileText(path));
    return file;
}

void home::SaveFile(const std::string& path, ByteRuns bytes, const FileProgress& progress,
                    const SaveSettings& settings) {
    const auto cannotCreate = [&path] { return EFCreateError(CannotCreateFileText(path)); };
    if (!UsablePath(path)) throw cannotCreate();
    const std::wstring full = FullPathOf(win32platform::Widen(path));
    if (full.empty()) throw cannotCreate();

    const DWORD nameAttributes = GetFileAttributesW(full.c_str());
    if (nameAttributes == INVALID_FILE_ATTRIBUTES) {
        // Only a missing file is made anew; a missing folder is a name that
        // cannot be created.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) throw cannotCreate();
        if (const auto refused = SaveByReplacing(full, std::nullopt, bytes, progress);
            refused && NextAfterFailedReplacement(*refused, false) == AfterFailedReplacement::Fail)
            throw cannotCreate();
        return;
    }

    // Opening the name follows its links and junctions exactly as any program's
    // open would; the file reached is the one that gets the new bytes.
    FileHandle probe(CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.Valid()) {
        const DWORD error = GetLastError();
        // A link whose target does not exist yet: the system's own creating
        // open makes the target, as it would for any program.
        if ((nameAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
            SaveInPlace(full, path, bytes, progress, InPlaceOpening::CreateIfMissing, settings);
            return;
        }
        throw cannotCreate();
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!IsDiskFile(probe.Get()) || !GetFileInformationByHandle(probe.Get(), &information)) throw cannotCreate();
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) throw cannotCreate();
    std::wstring target = FinalPathOf(probe.Get());
    if (target.empty()) target = full;
    probe.Close();

    // A file that this user may not write, or that another program holds open
    // without letting others write, refuses the save before anything is made.
    {
        FileHandle writable(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!writable.Valid()) throw cannotCreate();
    }

    // The way is the one every system takes (file_save_rules.h). Windows has
    // no sticky folders: a file's other names keep it from a replacement, and
    // a program that holds it open without sharing its deletion. The system's
    // replacement is not even tried then: failing, it leaves a scratch file.
    ReplacedFileFacts facts;
    facts.linkCount = information.nNumberOfLinks;
    facts.replacementRefused = !MayBeReplaced(target);
    if (FirstSaveWay(facts, Saver{}) == SaveWay::WriteInPlace) {
        SaveInPlace(target, path, bytes, progress, InPlaceOpening::ExistingOnly, settings);
        return;
    }
    if (const auto refused = SaveByReplacing(target, information, bytes, progress)) {
        if (NextAfterFailedReplacement(*refused, true) != AfterFailedReplacement::WriteInPlace) throw cannotCreate();
        SaveInPlace(target, path, bytes, progress, InPlaceOpening::ExistingOnly, settings);
    }
}

}  // namespace platform
