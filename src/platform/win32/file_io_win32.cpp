// Whole-file reading and safe replacement on Windows. Names go to the system as
// UTF-16 through the W functions; the class library hands them over as UTF-8.
//
// A save normally writes a new file beside the target and lets ReplaceFileW put
// it in the target's place, which keeps the target's attributes and security.
// Where a replacement cannot serve (the file has more than one hard link, the
// folder refuses a new file, the system refuses the replacement) the file is
// written in place, its old bytes kept first and put back if writing fails. A
// kill in the middle of an in-place write can still damage the file; the
// replacement stays the normal way for that reason.
#include "platform/win32/file_system_win32.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_save_rules.h"
#include "platform/text/text_files.h"
#include "platform/win32/file_handle_win32.h"
#include "platform/win32/native_win32.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <optional>
#include <string>

namespace platform {

namespace {

using win32platform::FileHandle;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The attributes of a replaced file that its replacement takes over.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Reads and writes go in blocks of this size, so that progress can be told
// often enough for a bar to move.
constexpr DWORD kBlockSize = 4 * 1024 * 1024;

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

// Writes the runs in order as one sequence, the progress told of the whole.
bool WriteAll(HANDLE file, ByteRuns runs, const FileProgress& progress) {
    std::uint64_t total = 0;
    for (std::string_view run : runs) total += run.size();
    std::uint64_t done = 0;
    for (std::string_view run : runs) {
        const char* p = run.data();
        std::size_t left = run.size();
        while (left > 0) {
            const DWORD chunk = DWORD(std::min<std::size_t>(left, kBlockSize));
            DWORD written = 0;
            if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
            p += written;
            left -= written;
            done += written;
            if (progress) progress(done, total);
        }
    }
    return true;
}

bool WriteAll(HANDLE file, std::string_view bytes, const FileProgress& progress) {
    return WriteAll(file, ByteRuns(&bytes, 1), progress);
}

bool Rewind(HANDLE file) {
    LARGE_INTEGER zero{};
    return SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) != FALSE;
}

// Reads from the handle's position to the end of the file.
bool ReadRest(HANDLE file, std::string& bytes, std::uint64_t expected, const FileProgress& progress) {
    std::size_t used = 0;
    const std::size_t capacity = std::size_t(expected) + 1;
    while (true) {
        if (used == bytes.size()) bytes.resize(used == 0 ? capacity : bytes.size() * 2);
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - used, kBlockSize));
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + used, chunk, &got, nullptr)) return false;
        if (got == 0) break;
        used += got;
        if (progress) progress(used, std::max<std::uint64_t>(expected, used));
    }
    bytes.resize(used);
    return true;
}

// A name for the new file beside the target, of the same form as on every
// system (".NAME.kelvra-XXXXXX"). Its length is kept in UTF-8 bytes, so that
// it stays within the 255 UTF-16 units that a name may have here too.
std::wstring TemporaryNameFor(const std::wstring& target) {
    static std::atomic<unsigned> counter{0};
    const std::uint64_t random = (std::uint64_t(GetCurrentProcessId()) << 32 | GetTickCount()) * 0x9E3779B97F4A7C15ull ^
                                 std::uint64_t(counter.fetch_add(1)) * 0xC2B2AE3D27D4EB4Full;
    return DirectoryOf(target) + win32platform::Widen(platform::TemporaryFileName(
                                     win32platform::Narrow(BaseNameOf(target)), platform::UniquePart(random)));
}

// The old bytes of a file about to be written in place, so that a failed write
// can put them back.
class OldContent {
public:
    // Reads the whole file from its start; false when it cannot be kept.
    bool Keep(HANDLE file) {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file, &size) || !Rewind(file)) return false;
        if (PlaceForOldBytes(std::uint64_t(size.QuadPart)) == OldBytesPlace::Memory) {
            try {
                return ReadRest(file, bytes_, std::uint64_t(size.QuadPart), {});
            } catch (const std::bad_alloc&) {
                bytes_.clear();
                bytes_.shrink_to_fit();
            }
        }
        return KeepInTemporaryFolder(file);
    }

    // Writes the kept bytes back over the file from its start.
    bool PutBack(HANDLE file) {
        if (!Rewind(file)) return false;
        if (!copy_.Valid()) return WriteAll(file, bytes_, {}) && SetEndOfFile(file) && FlushFileBuffers(file);
        return Rewind(copy_.Get()) && CopyStream(copy_.Get(), file) && SetEndOfFile(file) &&
               FlushFileBuffers(file);
    }

private:
    bool KeepInTemporaryFolder(HANDLE file) {
        wchar_t folder[MAX_PATH + 1];
        wchar_t name[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
        if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"kvr", 0, name) == 0) return false;
        // Deleted by the system when closed, whatever way the save ends.
        copy_ = FileHandle(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (!copy_.Valid()) {
            DeleteFileW(name);
            return false;
        }
        return Rewind(file) && CopyStream(file, copy_.Get());
    }

    static bool CopyStream(HANDLE from, HANDLE to) {
        std::string block(kBlockSize, '\0');
        while (true) {
            DWORD got = 0;
            if (!ReadFile(from, block.data(), kBlockSize, &got, nullptr)) return false;
            if (got == 0) return true;
            if (!WriteAll(to, std::string_view(block.data(), got), {})) return false;
        }
    }

    std::string bytes_;
    FileHandle copy_;
};

enum class InPlaceOpening { ExistingOnly, CreateIfMissing };

// Writes over the file itself. The old bytes are read before anything is
// written; a failure while writing puts them back before the error is raised.
void SaveInPlace(const std::wstring& target, const std::string& path, ByteRuns bytes,
                 const FileProgress& progress, InPlaceOpening opening) {
    FileHandle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                opening == InPlaceOpening::ExistingOnly ? OPEN_EXISTING : OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() || !IsDiskFile(file.Get())) throw EFCreateError(CannotCreateFileText(path));
    OldContent old;
    if (!old.Keep(file.Get())) throw EFCreateError(CannotCreateFileText(path));
    const bool written = Rewind(file.Get()) && WriteAll(file.Get(), bytes, progress) &&
                         SetEndOfFile(file.Get()) && FlushFileBuffers(file.Get());
    if (!written) {
        old.PutBack(file.Get());
        throw EWriteError(kFailedToSaveStreamText);
    }
    if (!file.Close()) throw EWriteError(kFailedToSaveStreamText);
}

// Writes the bytes to a new file beside the target and moves it into the
// target's place. Returns the step that the system refused, none when the file
// is replaced: the new file could not be made, or the system would not put it
// in place; the target is then untouched and no new file remains. A failure to
// write the new file throws, the target untouched.
std::optional<ReplacementStep> SaveByReplacing(const std::wstring& target, std::optional<DWORD> targetAttributes,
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

    const bool written = WriteAll(file.Get(), bytes, progress) && FlushFileBuffers(file.Get());
    const bool closed = file.Close();
    if (!written || !closed) {
        DeleteFileW(temporary.c_str());
        throw EWriteError(kFailedToSaveStreamText);
    }
    if (targetAttributes) {
        if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr)) {
            // Windows carries the attributes over itself; Wine's replacement
            // does not, and setting them again changes nothing on Windows.
            SetFileAttributesW(target.c_str(), *targetAttributes & kKeptAttributes);
            return std::nullopt;
        }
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
FileHandle OpenForReading(const std::string& path, std::uint64_t& size) {
    const auto fail = [&path] { return EFOpenError(CannotOpenFileText(path)); };
    if (!UsablePath(path)) throw fail();
    // Other programs may go on reading and writing while the file is read; a
    // folder cannot be opened this way at all.
    FileHandle file(CreateFileW(win32platform::Widen(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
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

std::string home::ReadFileBytes(const std::string& path, const FileProgress& progress) {
    std::uint64_t expected = 0;
    const FileHandle file = OpenForReading(path, expected);
    std::string bytes;
    try {
        if (!ReadRest(file.Get(), bytes, expected, progress)) throw EFOpenError(CannotOpenFileText(path));
    } catch (const std::bad_alloc&) {
        throw EFOpenError(CannotOpenFileText(path));
    } catch (const std::length_error&) {
        throw EFOpenError(CannotOpenFileText(path));
    }
    return bytes;
}

DecodedText home::ReadTextFile(const std::string& path, const FileProgress& progress) {
    const auto fail = [&path] { return EFOpenError(CannotOpenFileText(path)); };
    std::uint64_t expected = 0;
    const FileHandle file = OpenForReading(path, expected);
    try {
        {
            // Each block is decoded into the text while it is in the cache.
            TextDecoder decoder(expected, kBlockSize);
            std::uint64_t used = 0;
            for (;;) {
                DWORD got = 0;
                if (!ReadFile(file.Get(), decoder.Room(), kBlockSize, &got, nullptr)) throw fail();
                decoder.Took(got);
                if (!decoder.Utf8() || got == 0) break;
                used += got;
                if (progress) progress(used, std::max<std::uint64_t>(expected, used));
            }
            std::string text = decoder.Finish();
            if (decoder.Utf8()) return {std::move(text), TextEncoding::Utf8, decoder.TakeBreaks()};
        }
        // A byte that is not UTF-8 puts the whole file in a single-byte code
        // page: it is read again from its start and decoded whole.
        std::string bytes;
        if (!Rewind(file.Get()) || !ReadRest(file.Get(), bytes, expected, progress)) throw fail();
        return DecodeText(std::move(bytes));
    } catch (const std::bad_alloc&) {
        throw fail();
    } catch (const std::length_error&) {
        throw fail();
    }
}

void home::SaveFile(const std::string& path, ByteRuns bytes, const FileProgress& progress, std::uint64_t) {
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
            SaveInPlace(full, path, bytes, progress, InPlaceOpening::CreateIfMissing);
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
    // no sticky folders: only a file's other names keep it from a replacement.
    ReplacedFileFacts facts;
    facts.linkCount = information.nNumberOfLinks;
    if (FirstSaveWay(facts, Saver{}) == SaveWay::WriteInPlace) {
        SaveInPlace(target, path, bytes, progress, InPlaceOpening::ExistingOnly);
        return;
    }
    if (const auto refused = SaveByReplacing(target, information.dwFileAttributes, bytes, progress)) {
        if (NextAfterFailedReplacement(*refused, true) != AfterFailedReplacement::WriteInPlace) throw cannotCreate();
        SaveInPlace(target, path, bytes, progress, InPlaceOpening::ExistingOnly);
    }
}

}  // namespace platform
