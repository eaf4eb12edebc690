// Whole-file reading and safe saving on POSIX systems. Paths are handed to the
// system as the bytes they are, so a name that is not valid UTF-8 still names
// its file. What a save does when is decided in file_save_rules, how a file is
// read and decoded in text_files and how a save in place keeps the old text in
// save_in_place; this file carries them out with the system's calls.
#include "platform/contract/home_files.h"
#include "platform/posix/long_paths_posix.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_access.h"
#include "platform/files/file_save_rules.h"
#include "platform/files/save_in_place.h"
#include "platform/text/text_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes the descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    ~FileDescriptor() { Close(); }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes now and tells whether the system reported an error; some file
    // systems only report a failed write at this point.
    bool Close() {
        if (fd_ < 0) return true;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

// A path the system can take: it holds no NUL byte, which would cut it short.
bool UsablePath(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

// Runs given to one vectored write at most; the system takes no more than IOV_MAX.
constexpr std::size_t kRunsPerWrite = 64;

// An open file, as the core's rules use it. The descriptor stays the caller's
// unless the file is made to own it.
class PosixFile final : public FileAccess {
public:
    // How the file is written: anywhere, or once from its start to its end, as
    // a new file that a save replaces the old one with is.
    enum class Writing { Anywhere, Streamed };

    explicit PosixFile(int fd, Writing writing = Writing::Anywhere)
        : fd_(fd), streamed_(writing == Writing::Streamed) {}
    explicit PosixFile(FileDescriptor owned) : owned_(std::move(owned)), fd_(owned_.Get()) {}

    std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
        while (true) {
            const ssize_t got = ::pread(fd_, into, count, off_t(offset));
            if (got >= 0) return std::size_t(got);
            if (errno != EINTR) return std::nullopt;
        }
    }

    bool WriteAt(std::uint64_t offset, ByteRuns runs) override {
        const std::uint64_t start = offset;
        if (!WriteRuns(offset, runs)) return false;
        if (streamed_) PassOn(start, offset);
        return true;
    }

    Room Reserve(std::uint64_t size) override {
#if defined(__linux__)
        // posix_fallocate is not used: where the file system has no such call,
        // the C library imitates it by writing into the file.
        if (size == 0) return Room::Reserved;
        while (::fallocate(fd_, 0, 0, off_t(size)) != 0) {
            if (errno == EINTR) continue;
            if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) return Room::Refused;
            return Room::Unsupported;
        }
        return Room::Reserved;
#else
        (void)size;
        return Room::Unsupported;
#endif
    }

    bool Truncate(std::uint64_t size) override { return ::ftruncate(fd_, off_t(size)) == 0; }
    bool Flush() override { return ::fsync(fd_) == 0; }
    std::optional<std::uint64_t> Size() override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return std::nullopt;
        return std::uint64_t(st.st_size);
    }
    std::optional<FileIdentity> Identity() override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return std::nullopt;
        return FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    }
    std::optional<FileStamp> Stamp() override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return std::nullopt;
        return FileStamp{std::uint64_t(st.st_size),
                         std::int64_t(st.st_mtim.tv_sec) * 1000000000 + std::int64_t(st.st_mtim.tv_nsec)};
    }

private:
    bool WriteRuns(std::uint64_t& offset, const ByteRuns& runs) {
        // Up to kRunsPerWrite runs go out in one call, each held until all of
        // it is written; what a short write leaves goes first in the next call.
        ByteRuns::Reader reader = runs.Read();
        HeldRun waiting[kRunsPerWrite];
        int count = 0;
        while (true) {
            while (count < int(kRunsPerWrite)) {
                HeldRun run = reader.Next();
                if (run.bytes.empty()) break;
                waiting[count++] = std::move(run);
            }
            if (count == 0) return true;
            iovec vectors[kRunsPerWrite];
            for (int i = 0; i < count; ++i)
                vectors[i] = {const_cast<char*>(waiting[i].bytes.data()), waiting[i].bytes.size()};
            const ssize_t written = ::pwritev(fd_, vectors, count, off_t(offset));
            if (written < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (written == 0) return false;
            offset += std::uint64_t(written);
            int done = 0;
            for (std::size_t left = std::size_t(written); left > 0;) {
                const std::size_t step = std::min(left, waiting[done].bytes.size());
                waiting[done].bytes.remove_prefix(step);
                left -= step;
                if (waiting[done].bytes.empty()) ++done;
            }
            std::move(waiting + done, waiting + count, waiting);
            for (int i = count - done; i < count; ++i) waiting[i] = {};
            count -= done;
        }
    }

    // A file streamed out is put on its way to disk as it is written, and
    // what lies some way behind the end written is waited for and dropped
    // from the page cache. A text larger than memory would otherwise fill the
    // cache with pages waiting to be written, which the system then writes
    // while it holds up the writer, and push out what other files have there,
    // the file the text is read from among them. The flush at the end then
    // finds little left to write.
    void PassOn(std::uint64_t from, std::uint64_t to) {
#if defined(__linux__)
        [[maybe_unused]] const int started =
            ::sync_file_range(fd_, off_t(from), off_t(to - from), SYNC_FILE_RANGE_WRITE);
        if (to - passedOn_ < kStreamedAhead) return;
        const std::uint64_t until = to - kStreamedAhead;
        const unsigned waitFor = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        if (::sync_file_range(fd_, off_t(passedOn_), off_t(until - passedOn_), waitFor) == 0)
            ::posix_fadvise(fd_, off_t(passedOn_), off_t(until - passedOn_), POSIX_FADV_DONTNEED);
        passedOn_ = until;
#else
        (void)from;
        (void)to;
#endif
    }

    // How far behind the end written a streamed file's bytes may still be on
    // their way to disk: enough to keep the disk busy.
    static constexpr std::uint64_t kStreamedAhead = std::uint64_t(32) << 20;

    FileDescriptor owned_;
    int fd_;
    bool streamed_ = false;
    std::uint64_t passedOn_ = 0;  // of a streamed file: written, on disk and dropped up to here
};

// Opens a folder to name files in it, however deep it lies.
int OpenFolder(const std::string& path) { return home::OpenDirectory(path, home::kFolderToLookInto); }

constexpr int kFolderToFlush = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Flushes the folder's entries to disk, so that a rename in it survives a crash.
void FlushFolder(const std::string& path) {
    FileDescriptor folder(home::OpenDirectory(path, kFolderToFlush));
    if (folder.Valid()) ::fsync(folder.Get());
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder the core makes its own files in.
class PosixFolder final : public FileFolder {
public:
    explicit PosixFolder(std::string path) : path_(std::move(path)), fd_(OpenFolder(path_)) {}

    std::string PathOf(const std::string& name) const override {
        return !path_.empty() && path_.back() == '/' ? path_ + name : path_ + "/" + name;
    }
    std::unique_ptr<FileAccess> MakeFile(const std::string& name, Made& made) override {
        made = Made::Failed;
        if (!fd_.Valid()) return nullptr;
        FileDescriptor file(
            ::openat(fd_.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file.Valid()) {
            if (errno == EEXIST) made = Made::NameTaken;
            return nullptr;
        }
        made = Made::Made;
        return std::make_unique<PosixFile>(std::move(file));
    }
    bool FlushEntries() override {
        // A folder that cannot be opened for reading cannot be flushed either;
        // its new name then lasts as long as the system runs, which a killed
        // program does not change.
        FileDescriptor folder(home::OpenDirectory(path_, kFolderToFlush));
        return !folder.Valid() || ::fsync(folder.Get()) == 0;
    }
    bool Remove(const std::string& name) override {
        return fd_.Valid() && ::unlinkat(fd_.Get(), name.c_str(), 0) == 0;
    }

private:
    std::string path_;
    FileDescriptor fd_;
};

// Adds the path's components to the front of the walk's pending ones (kept in
// reverse order, the next one last).
void PushComponents(std::vector<std::string>& pending, std::string_view path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) components.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    pending.insert(pending.end(), components.rbegin(), components.rend());
}

// The file that saving under path writes: every symbolic link on the way is
// followed, so that the linked file gets the new content and the link stays a
// link, and a link whose target does not exist yet leads to the file to make.
// The links are followed by the rule that protects shared folders, whatever
// the system's own setting: a link planted there by another user is not
// followed. Empty when the path leads nowhere that a file can be written: a
// refused link, a loop, a missing folder.
std::string FileToWrite(const std::string& path) {
    constexpr int kMaxLinks = 40;
    std::string resolved;  // absolute and free of links; empty for the root
    if (path.front() != '/') {
        // The current directory may lie deeper than PATH_MAX, where getcwd alone fails.
        try {
            resolved = home::CurrentDirectory();
        } catch (const EInOutError&) {
            return {};
        }
        if (resolved == "/") resolved.clear();
    }
    std::vector<std::string> pending;
    PushComponents(pending, path);
    int links = 0;
    while (!pending.empty()) {
        const std::string component = std::move(pending.back());
        pending.pop_back();
        if (component == ".") continue;
        if (component == "..") {
            // The resolved part holds no links, so its parent is found by its name.
            resolved.erase(std::min(resolved.rfind('/'), resolved.size()));
            continue;
        }
        const std::string candidate = resolved + "/" + component;
        const home::PathAt named(candidate);
        struct stat st;
        if (::fstatat(named.Folder(), named.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A name that does not exist is the new file, if it is the last one.
            if (errno == ENOENT && pending.empty()) return candidate;
            return {};
        }
        if (!S_ISLNK(st.st_mode)) {
            // Only a folder has names below it.
            if (!S_ISDIR(st.st_mode) && !pending.empty()) return {};
            resolved = candidate;
            continue;
        }
        if (++links > kMaxLinks) return {};
        const home::PathAt folderNamed(resolved.empty() ? "/" : resolved);
        struct stat folder;
        if (::fstatat(folderNamed.Folder(), folderNamed.Name(), &folder, AT_SYMLINK_NOFOLLOW) != 0) return {};
        const LinkFacts facts{UserId(st.st_uid), (folder.st_mode & S_ISVTX) != 0,
                              (folder.st_mode & S_IWOTH) != 0, UserId(folder.st_uid)};
        if (!MayFollowLink(facts, UserId(::geteuid()))) return {};
        std::string target(std::size_t(PATH_MAX), '\0');
        const ssize_t length = ::readlinkat(named.Folder(), named.Name(), target.data(), target.size());
        if (length <= 0 || std::size_t(length) >= target.size()) return {};
        target.resize(std::size_t(length));
        if (target.front() == '/') resolved.clear();
        PushComponents(pending, target);
    }
    return resolved.empty() ? "/" : resolved;
}

// True when the existing file must not be replaced: it is not a plain file, or
// it is read-only. Renaming over a device or a pipe would swap it for a plain
// file. The superuser may open any file for writing, so the permission bits are
// also read directly: a file that nobody may write is taken as read-only.
bool RefusesReplacement(int folder, const std::string& name, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return true;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0;
}

Saver CurrentSaver() {
    const uid_t user = ::geteuid();
    return {UserId(user), user == 0};
}

// Gives the replacement the old file's owner, group and permissions, as far as
// the system lets this user: only the superuser may give a file away, but any
// user may hand it to a group of their own, so the group is kept even where the
// owner cannot be. Ownership comes first because changing it clears the
// set-user-ID bits.
void TakeOwnershipOf(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int grouped = ::fchown(fd, uid_t(-1), old.st_gid);
    }
    struct stat now;
    const bool known = ::fstat(fd, &now) == 0;
    const bool ownerKept = known && now.st_uid == old.st_uid;
    const bool groupKept = known && now.st_gid == old.st_gid;
    [[maybe_unused]] const int moded = ::fchmod(fd, mode_t(ReplacementMode(old.st_mode, ownerKept, groupKept)));
}

// Writes the bytes to a new file beside the old one and renames it over the
// old one once they are all on disk. On failure no temporary file remains and
// the step that failed is told.
std::optional<ReplacementStep> ReplaceAtomically(int folder, const std::string& folderPath, const std::string& name,
                                                 const struct stat* old, ByteRuns bytes,
                                                 const FileProgress& progress) {
    // A new file gets the usual 0666 less the umask, which the system applies at
    // creation; a replacement starts private and takes the old file's owner and
    // mode before any byte is written.
    std::string temporary;
    int created = -1;
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        temporary = TemporaryFileName(name, home::ProgramName(), UniquePart(UniqueNumber()));
        created = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                           old ? 0600 : 0666);
        if (created < 0 && errno != EEXIST) break;
    }
    if (created < 0) return ReplacementStep::CreateTemporary;
    FileDescriptor fd(created);
    if (old) TakeOwnershipOf(fd.Get(), *old);

    PosixFile file(fd.Get(), PosixFile::Writing::Streamed);
    bool written = false;
    try {
        written = WriteInBlocks(file, 0, bytes, progress) && ::fsync(fd.Get()) == 0 && fd.Close();
    } catch (...) {
        // Whatever stopped the writing (a text found changed under it, memory,
        // the progress shown) leaves no part of a text behind.
        fd.Close();
        ::unlinkat(folder, temporary.c_str(), 0);
        throw;
    }
    if (!written || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        fd.Close();
        ::unlinkat(folder, temporary.c_str(), 0);
        return written ? ReplacementStep::Rename : ReplacementStep::WriteTemporary;
    }
    // The rename itself only survives a crash once the folder is flushed. The
    // file is already in place, so a failure here is no failed save.
    FlushFolder(folderPath);
    return std::nullopt;
}

// Writes the bytes into the existing file itself, which keeps its inode, and
// with it every name, its owner, group and permissions. The file is opened
// without O_CREAT: systems that protect sticky folders refuse creating opens of
// another user's file there, even to the superuser.
void WriteInPlace(int folder, const std::string& name, ByteRuns bytes, const FileProgress& progress,
                  const SaveSettings& settings, const std::string& path) {
    const auto cannotCreate = [&path] { return EFCreateError(CannotCreateFileText(path)); };
    // Not blocking keeps a pipe that took the file's place from holding the
    // window until a reader comes; the open file is checked to be a plain file.
    FileDescriptor fd(
        ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) throw cannotCreate();
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw cannotCreate();
    PosixFile file(fd.Get());
    PosixFolder keeping(settings.keepingFolder.empty() ? home::SystemTemporaryFolder() : settings.keepingFolder);
    SaveInPlace(file, bytes, keeping, {path, name, settings.oldBytesInMemoryLimit, settings.oldTextKept}, progress);
}

// Opens a file for reading; throws EFOpenError when it is no plain file or
// cannot be opened. Only a plain file is read. Opening a device can act on it
// (a tape rewinds), so anything else is refused before it is opened; opening
// without blocking keeps a pipe that took the file's place meanwhile from
// holding the window until a writer comes, and the open file is checked again.
FileDescriptor OpenForReading(const std::string& path, std::uint64_t& size) {
    const auto fail = [&path] { return EFOpenError(CannotOpenFileText(path)); };
    if (!UsablePath(path)) throw fail();
    const home::PathAt at(path);
    struct stat named;
    if (::fstatat(at.Folder(), at.Name(), &named, 0) != 0 || !S_ISREG(named.st_mode)) throw fail();
    FileDescriptor fd(::openat(at.Folder(), at.Name(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) throw fail();
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) throw fail();
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw fail();
    size = std::uint64_t(st.st_size);
    return fd;
}

}  // namespace

std::string home::SystemTemporaryFolder() {
#if defined(P_tmpdir)
    return P_tmpdir;
#else
    return "/tmp";
#endif
}

std::string home::ProgramName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
    return ::getprogname();
#else
    return "program";
#endif
}

std::string home::ReadFileBytes(const std::string& path, const FileProgress& progress) {
    std::uint64_t size = 0;
    const FileDescriptor fd = OpenForReading(path, size);
    PosixFile file(fd.Get());
    return ReadBytesFrom(file, size, path, progress);
}

DecodedText home::ReadTextFile(const std::string& path, const FileProgress& progress) {
    std::uint64_t size = 0;
    const FileDescriptor fd = OpenForReading(path, size);
    PosixFile file(fd.Get());
    return ReadTextFrom(file, size, path, progress);
}

std::unique_ptr<FileAccess> home::OpenFileToRead(const std::string& path, std::uint64_t& size) {
    // POSIX has no way to keep other programs from writing the file; the
    // source checks what it reads instead.
    return std::make_unique<PosixFile>(OpenForReading(path, size));
}

namespace {

void Save(const std::string& path, ByteRuns bytes, const FileProgress& progress, const SaveSettings& settings) {
    const auto cannotCreate = [&path] { return EFCreateError(CannotCreateFileText(path)); };
    if (!UsablePath(path) || path.back() == '/') throw cannotCreate();
    const std::string file = FileToWrite(path);
    if (file.empty()) throw cannotCreate();
    const std::string name = BaseNameOf(file);
    FileDescriptor folder(OpenFolder(DirectoryOf(file)));
    struct stat folderStat;
    if (!folder.Valid() || ::fstat(folder.Get(), &folderStat) != 0) throw cannotCreate();

    struct stat existing;
    const bool exists = ::fstatat(folder.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) throw cannotCreate();
    if (exists && RefusesReplacement(folder.Get(), name, existing)) throw cannotCreate();

    SaveWay way = SaveWay::ReplaceAtomically;
    if (exists) {
        const ReplacedFileFacts facts{std::uint64_t(existing.st_nlink), UserId(existing.st_uid),
                                      (folderStat.st_mode & S_ISVTX) != 0, UserId(folderStat.st_uid)};
        way = FirstSaveWay(facts, CurrentSaver());
    }
    if (way == SaveWay::ReplaceAtomically) {
        const std::optional<ReplacementStep> failed =
            ReplaceAtomically(folder.Get(), DirectoryOf(file), name, exists ? &existing : nullptr, bytes, progress);
        if (!failed) return;
        if (NextAfterFailedReplacement(*failed, exists) == AfterFailedReplacement::Fail) {
            if (*failed == ReplacementStep::WriteTemporary) throw EWriteError(kFailedToSaveStreamText);
            throw cannotCreate();
        }
    }
    WriteInPlace(folder.Get(), name, bytes, progress, settings, path);
}

}  // namespace

void home::SaveFile(const std::string& path, ByteRuns runs, const FileProgress& progress,
                    const SaveSettings& settings) {
    Save(path, runs, progress, settings);
}

}  // namespace platform
