// Whole-file reading and safe saving on POSIX systems. Paths are handed to the
// system as the bytes they are, so a name that is not valid UTF-8 still names
// its file. What a save does when is decided in file_save_rules; this file
// carries it out.
#include "platform/posix/file_system_posix.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_save_rules.h"
#include "platform/text/text_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <optional>
#include <random>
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

// Reads and writes go in blocks of this size, so that progress can be told
// often enough for a bar to move while costing nothing measurable.
constexpr std::size_t kBlockSize = 4 * 1024 * 1024;

// Runs given to one vectored write at most; the system takes no more than IOV_MAX.
constexpr std::size_t kRunsPerWrite = 64;

// Writes all bytes of the runs, in order, from the file's start: a block at a
// time, each gathered from as many runs as it spans.
bool WriteAll(int fd, ByteRuns runs, const FileProgress& progress = {}) {
    std::uint64_t total = 0;
    for (std::string_view run : runs) total += run.size();
    std::uint64_t done = 0;
    std::size_t run = 0, inRun = 0;  // where the next byte to write lies
    iovec vectors[kRunsPerWrite];
    while (done < total) {
        int count = 0;
        std::size_t gathered = 0;
        for (std::size_t r = run, at = inRun; r < runs.size() && gathered < kBlockSize && count < int(kRunsPerWrite);
             ++r, at = 0) {
            const std::size_t take = std::min(runs[r].size() - at, kBlockSize - gathered);
            if (take == 0) continue;
            vectors[count++] = {const_cast<char*>(runs[r].data() + at), take};
            gathered += take;
        }
        const ssize_t written = ::pwritev(fd, vectors, count, off_t(done));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::uint64_t(written);
        for (std::size_t left = std::size_t(written); left > 0;) {
            const std::size_t step = std::min(left, runs[run].size() - inRun);
            inRun += step;
            left -= step;
            if (inRun == runs[run].size()) {
                ++run;
                inRun = 0;
            }
        }
        if (progress) progress(done, total);
    }
    return true;
}

bool WriteAll(int fd, std::string_view bytes, const FileProgress& progress = {}) {
    return WriteAll(fd, ByteRuns(&bytes, 1), progress);
}

// Copies the whole content of one file to another from their starts; false on
// any error. The target is emptied first.
bool CopyWhole(int from, int to) {
    if (::ftruncate(to, 0) != 0) return false;
    std::vector<char> block(kBlockSize);
    off_t offset = 0;
    while (true) {
        const ssize_t got = ::pread(from, block.data(), block.size(), offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        for (ssize_t put = 0; put < got;) {
            const ssize_t written = ::pwrite(to, block.data() + put, std::size_t(got - put), offset + put);
            if (written < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            put += written;
        }
        offset += got;
    }
}

// Opens a folder to name files in it, which needs no right to list it: a
// folder that lets its users reach and add files but not see them is enough.
int OpenFolder(const std::string& path) {
#if defined(O_PATH)
    constexpr int kNameOnly = O_PATH;
#elif defined(O_SEARCH)
    constexpr int kNameOnly = O_SEARCH;
#else
    // Without either, the folder must also be readable.
    constexpr int kNameOnly = O_RDONLY;
#endif
    return ::open(path.c_str(), kNameOnly | O_DIRECTORY | O_CLOEXEC);
}

// Flushes the folder's entries to disk, so that a rename in it survives a crash.
void FlushFolder(const std::string& path) {
    FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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

std::uint64_t RandomNumber() {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t seed = (std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    std::uint64_t x = seed ^ (std::uint64_t(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    // A round of mixing, so that names made one after another do not look alike.
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    return x ^ (x >> 29);
}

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
        std::string current(std::size_t(PATH_MAX), '\0');
        if (!::getcwd(current.data(), current.size())) return {};
        resolved = current.c_str();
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
        struct stat st;
        if (::lstat(candidate.c_str(), &st) != 0) {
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
        struct stat folder;
        if (::lstat(resolved.empty() ? "/" : resolved.c_str(), &folder) != 0) return {};
        const LinkFacts facts{UserId(st.st_uid), (folder.st_mode & S_ISVTX) != 0,
                              (folder.st_mode & S_IWOTH) != 0, UserId(folder.st_uid)};
        if (!MayFollowLink(facts, UserId(::geteuid()))) return {};
        std::string target(std::size_t(PATH_MAX), '\0');
        const ssize_t length = ::readlink(candidate.c_str(), target.data(), target.size());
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
        temporary = TemporaryFileName(name, UniquePart(RandomNumber()));
        created = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                           old ? 0600 : 0666);
        if (created < 0 && errno != EEXIST) break;
    }
    if (created < 0) return ReplacementStep::CreateTemporary;
    FileDescriptor fd(created);
    if (old) TakeOwnershipOf(fd.Get(), *old);

    const bool written = WriteAll(fd.Get(), bytes, progress) && ::fsync(fd.Get()) == 0 && fd.Close();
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

// The bytes a file held before a save in place, kept so that a failed write can
// put them back: in memory, or as a private copy in the temporary folder, named
// like a temporary file so that a person who finds it after a crash knows it.
class OldBytes {
public:
    OldBytes() = default;
    OldBytes(const OldBytes&) = delete;
    OldBytes& operator=(const OldBytes&) = delete;
    ~OldBytes() {
        if (!copyName_.empty()) ::unlinkat(copyFolder_.Get(), copyName_.c_str(), 0);
    }

    // Reads the file's bytes aside; false when they cannot all be kept.
    bool Keep(int fd, std::uint64_t size, std::uint64_t inMemoryLimit, const std::string& name) {
        if (PlaceForOldBytes(size, inMemoryLimit) == OldBytesPlace::Memory) {
            try {
                if (ReadIntoMemory(fd, size)) return true;
            } catch (const std::bad_alloc&) {
                // Memory cannot hold them: the temporary folder may.
            } catch (const std::length_error&) {
            }
            memory_.clear();
            memory_.shrink_to_fit();
        }
        return CopyToTemporaryFolder(fd, name);
    }

    // Writes the kept bytes back as the file's whole content; false when that
    // failed too. A copy that could not be put back stays where it is, as the
    // one place that still holds the old text.
    bool PutBack(int fd) {
        bool restored;
        if (copyName_.empty()) restored = ::ftruncate(fd, 0) == 0 && WriteAll(fd, memory_);
        else restored = CopyWhole(copy_.Get(), fd);
        restored = restored && ::fsync(fd) == 0;
        if (!restored) copyName_.clear();
        return restored;
    }

private:
    bool ReadIntoMemory(int fd, std::uint64_t size) {
        // A byte more than the size lets the read that finds the end fit.
        memory_.resize(std::size_t(size) + 1);
        std::size_t used = 0;
        while (true) {
            if (used == memory_.size()) memory_.resize(used + std::max<std::size_t>(used / 2, 64 * 1024));
            const ssize_t got = ::pread(fd, memory_.data() + used, memory_.size() - used, off_t(used));
            if (got < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (got == 0) break;
            used += std::size_t(got);
        }
        memory_.resize(used);
        return true;
    }

    bool CopyToTemporaryFolder(int fd, const std::string& name) {
        copyFolder_ = FileDescriptor(
            OpenFolder(TemporaryFolder(std::getenv("TMPDIR"))));
        if (!copyFolder_.Valid()) return false;
        for (int attempt = 0; attempt < 100 && !copy_.Valid(); ++attempt) {
            const std::string candidate = TemporaryFileName(name, UniquePart(RandomNumber()));
            copy_ = FileDescriptor(::openat(copyFolder_.Get(), candidate.c_str(),
                                            O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (copy_.Valid()) copyName_ = candidate;
            else if (errno != EEXIST) return false;
        }
        return copy_.Valid() && CopyWhole(fd, copy_.Get());
    }

    std::string memory_;
    FileDescriptor copyFolder_;
    FileDescriptor copy_;
    std::string copyName_;
};

// Writes the bytes into the existing file itself, which keeps its inode, and
// with it every name, its owner, group and permissions. The file is opened
// without O_CREAT: systems that protect sticky folders refuse creating opens of
// another user's file there, even to the superuser.
void WriteInPlace(int folder, const std::string& name, ByteRuns bytes, const FileProgress& progress,
                  std::uint64_t inMemoryLimit, const std::string& path) {
    const auto cannotCreate = [&path] { return EFCreateError(CannotCreateFileText(path)); };
    // Not blocking keeps a pipe that took the file's place from holding the
    // window until a reader comes; the open file is checked to be a plain file.
    FileDescriptor fd(
        ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) throw cannotCreate();
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw cannotCreate();

    OldBytes old;
    if (!old.Keep(fd.Get(), std::uint64_t(st.st_size), inMemoryLimit, name)) throw cannotCreate();
    if (::ftruncate(fd.Get(), 0) == 0 && WriteAll(fd.Get(), bytes, progress) && ::fsync(fd.Get()) == 0) return;
    old.PutBack(fd.Get());
    throw EWriteError(kFailedToSaveStreamText);
}

}  // namespace

namespace {

// Opens a file for reading; throws EFOpenError when it is no plain file or
// cannot be opened. Only a plain file is read. Opening a device can act on it
// (a tape rewinds), so anything else is refused before it is opened; opening
// without blocking keeps a pipe that took the file's place meanwhile from
// holding the window until a writer comes, and the open file is checked again.
FileDescriptor OpenForReading(const std::string& path, std::uint64_t& size) {
    const auto fail = [&path] { return EFOpenError(CannotOpenFileText(path)); };
    if (!UsablePath(path)) throw fail();
    struct stat named;
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) throw fail();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) throw fail();
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) throw fail();
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw fail();
    size = std::uint64_t(st.st_size);
    return fd;
}

// Reads the open file to its end in blocks, each into the room that room()
// gives and handed to took() with the count read (0 at the end), which tells
// whether to read on. The expected size is only a hint: the file may grow while
// it is read, and the files of /proc report none. Reading on until end of file
// covers both. Throws EFOpenError on a read error.
template <typename Room, typename Took>
void ReadInBlocks(int fd, std::uint64_t expected, const std::string& path, const FileProgress& progress, Room room,
                  Took took) {
    std::uint64_t used = 0;
    while (true) {
        char* const at = room();
        const ssize_t got = ::read(fd, at, kBlockSize);
        if (got < 0) {
            took(0);
            if (errno == EINTR) continue;
            throw EFOpenError(CannotOpenFileText(path));
        }
        if (!took(std::size_t(got)) || got == 0) return;
        used += std::uint64_t(got);
        // A file that grew while it is read reports what it has reached.
        if (progress) progress(used, expected == 0 ? 0 : std::max<std::uint64_t>(expected, used));
    }
}

std::string ReadAll(int fd, std::uint64_t expected, const std::string& path, const FileProgress& progress) {
    std::string bytes;
    // Room for the expected size and one block more, so that the read that
    // finds the end moves nothing. Each block is zeroed just before it is read
    // into, while it is in the cache anyway: a string offers no way to grow without.
    bytes.reserve(std::size_t(std::min<std::uint64_t>(expected + kBlockSize, bytes.max_size())));
    std::size_t used = 0;
    ReadInBlocks(
        fd, expected, path, progress,
        [&] {
            used = bytes.size();
            bytes.resize(used + kBlockSize);
            return bytes.data() + used;
        },
        [&](std::size_t got) {
            bytes.resize(used + got);
            return true;
        });
    return bytes;
}

}  // namespace

std::string home::ReadFileBytes(const std::string& path, const FileProgress& progress) {
    // A file larger than memory can hold is one that cannot be opened.
    try {
        std::uint64_t size = 0;
        const FileDescriptor fd = OpenForReading(path, size);
        return ReadAll(fd.Get(), size, path, progress);
    } catch (const std::bad_alloc&) {
        throw EFOpenError(CannotOpenFileText(path));
    } catch (const std::length_error&) {
        throw EFOpenError(CannotOpenFileText(path));
    }
}

DecodedText home::ReadTextFile(const std::string& path, const FileProgress& progress) {
    try {
        std::uint64_t size = 0;
        const FileDescriptor fd = OpenForReading(path, size);
        {
            TextDecoder decoder(size, kBlockSize);
            ReadInBlocks(
                fd.Get(), size, path, progress, [&] { return decoder.Room(); },
                [&](std::size_t got) {
                    decoder.Took(got);
                    return decoder.Utf8();
                });
            // The last bytes can still show the file not to be UTF-8: a
            // sequence that the file's end cuts short.
            std::string text = decoder.Finish();
            if (decoder.Utf8()) return {std::move(text), TextEncoding::Utf8, decoder.TakeBreaks()};
        }
        // A byte that is not UTF-8 puts the whole file in a single-byte code
        // page: it is read again from its start and decoded whole.
        if (::lseek(fd.Get(), 0, SEEK_SET) != 0) throw EFOpenError(CannotOpenFileText(path));
        return DecodeText(ReadAll(fd.Get(), size, path, progress));
    } catch (const std::bad_alloc&) {
        throw EFOpenError(CannotOpenFileText(path));
    } catch (const std::length_error&) {
        throw EFOpenError(CannotOpenFileText(path));
    }
}

namespace {

void Save(const std::string& path, ByteRuns bytes, const FileProgress& progress, std::uint64_t oldBytesInMemoryLimit) {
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
    WriteInPlace(folder.Get(), name, bytes, progress, oldBytesInMemoryLimit, path);
}

}  // namespace

void home::SaveFile(const std::string& path, ByteRuns runs, const FileProgress& progress,
                    std::uint64_t oldBytesInMemoryLimit) {
    Save(path, runs, progress, oldBytesInMemoryLimit);
}

}  // namespace platform
