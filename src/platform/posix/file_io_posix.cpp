// Whole-file reading and atomic replacement on POSIX systems. Paths are handed
// to the system as the bytes they are, so a name that is not valid UTF-8 still
// names its file.
#include "platform/exceptions.h"
#include "platform/text_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes the descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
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

bool WriteAll(int fd, std::string_view bytes, const FileProgress& progress) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, std::min(left, kBlockSize));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += written;
        left -= std::size_t(written);
        if (progress) progress(bytes.size() - left, bytes.size());
    }
    return true;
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

// The file that writing to path replaces. A symbolic link is followed so that
// the file it points to gets the new content and the link stays a link; a link
// whose target does not exist yet is followed by hand, as realpath refuses it.
// Empty when the links cannot be followed (a loop, an unreadable link).
std::string ReplacedFile(const std::string& path) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string result(resolved);
        std::free(resolved);
        return result;
    }
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(std::size_t(PATH_MAX), '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || std::size_t(length) >= target.size()) return {};
        target.resize(std::size_t(length));
        current = target.front() == '/' ? target : DirectoryOf(current) + "/" + target;
    }
    return {};
}

// True when the existing file must not be replaced: it is not a plain file, or
// it is read-only. Renaming over a device or a pipe would swap it for a plain
// file. The superuser may open any file for writing, so the permission bits are
// also read directly: a file that nobody may write is taken as read-only.
bool RefusesReplacement(const std::string& file, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return true;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0;
}

// A name for the new file beside the target. It starts with a dot so that file
// lists do not show it for the moment it exists, and is cut to fit NAME_MAX.
std::string TemporaryNameFor(const std::string& file) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    constexpr std::size_t kMaxBaseLength = 200;
    std::string name = "." + BaseNameOf(file).substr(0, kMaxBaseLength) + ".";
    unsigned value = seed ^ (unsigned(::getpid()) << 16) ^ (counter.fetch_add(1) * 2654435761u);
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < 8; ++i) {
        name += kDigits[value % 36];
        value /= 36;
    }
    name += ".tmp";
    return DirectoryOf(file) + "/" + name;
}

}  // namespace

std::string ReadFileBytes(const std::string& path, const FileProgress& progress) {
    const auto fail = [&path] { return EFOpenError(CannotOpenFileText(path)); };
    if (!UsablePath(path)) throw fail();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) throw fail();
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) throw fail();

    // The size is only a hint: the file may grow while it is read, and pipes and
    // the files of /proc report none. Reading on until end of file covers both.
    std::string bytes;
    std::size_t used = 0;
    const std::uint64_t expected = S_ISREG(st.st_mode) ? std::uint64_t(st.st_size) : 0;
    std::size_t capacity = S_ISREG(st.st_mode) ? std::size_t(st.st_size) + 1 : 64 * 1024;
    while (true) {
        if (used == bytes.size()) bytes.resize(used == 0 ? capacity : bytes.size() * 2);
        const ssize_t got =
            ::read(fd.Get(), bytes.data() + used, std::min(bytes.size() - used, kBlockSize));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw fail();
        }
        if (got == 0) break;
        used += std::size_t(got);
        // A file that grew while it is read reports what it has reached.
        if (progress) progress(used, expected == 0 ? 0 : std::max<std::uint64_t>(expected, used));
    }
    bytes.resize(used);
    return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const FileProgress& progress) {
    const auto cannotCreate = [&path] { return EFCreateError(CannotCreateFileText(path)); };
    if (!UsablePath(path)) throw cannotCreate();
    const std::string file = ReplacedFile(path);
    if (file.empty()) throw cannotCreate();

    struct stat existing;
    const bool exists = ::stat(file.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) throw cannotCreate();
    if (exists && RefusesReplacement(file, existing)) throw cannotCreate();

    // A new file gets the usual 0666 less the umask, which the system applies at
    // creation; a replacement starts private and takes the old file's owner and
    // mode before any byte is written.
    std::string temporary;
    int created = -1;
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        temporary = TemporaryNameFor(file);
        created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                         exists ? 0600 : 0666);
        if (created < 0 && errno != EEXIST) break;
    }
    if (created < 0) throw cannotCreate();
    FileDescriptor fd(created);

    if (exists) {
        // Only the superuser may give a file away; for anyone else this fails
        // and the new file keeps its maker as owner. Ownership is set first
        // because changing it clears the set-user-ID bits.
        [[maybe_unused]] const int owned = ::fchown(fd.Get(), existing.st_uid, existing.st_gid);
        [[maybe_unused]] const int moded = ::fchmod(fd.Get(), existing.st_mode & 07777);
    }

    const bool saved = WriteAll(fd.Get(), bytes, progress) && ::fsync(fd.Get()) == 0 && fd.Close() &&
                       ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!saved) {
        fd.Close();
        ::unlink(temporary.c_str());
        throw EWriteError(kFailedToSaveStreamText);
    }

    // The rename itself only survives a crash once the directory is flushed.
    // The file is already in place, so a failure here is no failed save.
    FileDescriptor directory(::open(DirectoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Valid()) ::fsync(directory.Get());
}

}  // namespace platform
