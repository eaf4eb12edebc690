// Reading directories and the current directory on POSIX systems. Names are
// the bytes that the system stores.
#include "platform/contract/home_files.h"
#include "platform/posix/long_paths_posix.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_system_rules.h"
#include "platform/interface/filectrl.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = other.Release();
        }
        return *this;
    }
    ~Descriptor() { Reset(); }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The current directory's path found name by name, from the directory up to
// the root, for a path too long for getcwd.
std::string CurrentDirectoryFromItsParents() {
    struct stat root;
    if (::stat("/", &root) != 0) throw EInOutError(InOutErrorCodeFromErrno(errno));
    Descriptor folder(::open(".", kDirectoryFlags));
    struct stat here;
    if (folder.Get() < 0 || ::fstat(folder.Get(), &here) != 0) throw EInOutError(InOutErrorCodeFromErrno(errno));
    std::vector<std::string> names;
    while (!SameFile(here, root)) {
        Descriptor parent(::openat(folder.Get(), "..", kDirectoryFlags));
        struct stat above;
        if (parent.Get() < 0 || ::fstat(parent.Get(), &above) != 0) throw EInOutError(InOutErrorCodeFromErrno(errno));
        const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(::dup(parent.Get())), closedir);
        if (!entries) throw EInOutError(InOutErrorCodeFromErrno(errno));
        bool found = false;
        while (const dirent* entry = ::readdir(entries.get())) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            struct stat candidate;
            if (::fstatat(parent.Get(), entry->d_name, &candidate, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(candidate, here)) {
                names.emplace_back(name);
                found = true;
                break;
            }
        }
        // The directory was removed from its parent while we looked.
        if (!found) throw EInOutError(InOutErrorCodeFromErrno(ENOENT));
        folder = std::move(parent);
        here = above;
    }
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) path += "/" + *name;
    return path.empty() ? "/" : path;
}

}  // namespace

std::string home::CurrentDirectory() {
    const std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), std::free);
    if (!path && errno == ENAMETOOLONG) return CurrentDirectoryFromItsParents();
    if (!path) throw EInOutError(InOutErrorCodeFromErrno(errno));
    return path.get();
}

std::string home::ChangeDirectory(const std::string& directory) {
    if (chdir(directory.c_str()) != 0) {
        if (errno != ENAMETOOLONG) throw EInOutError(InOutErrorCodeFromErrno(errno));
        // Opened whole first, so that a refusal half-way leaves the process
        // where it was.
        const Descriptor folder(home::OpenDirectory(directory, kDirectoryFlags));
        if (folder.Get() < 0 || ::fchdir(folder.Get()) != 0) throw EInOutError(InOutErrorCodeFromErrno(errno));
    }
    return CurrentDirectory();
}

DirectoryListing home::ListDirectory(const std::string& directory, const FileMask& mask,
                               ListingContent content) {
    DirectoryListing listing;
    DIR* opened = opendir(directory.c_str());
    if (!opened && errno == ENAMETOOLONG) {
        Descriptor folder(home::OpenDirectory(directory, kDirectoryFlags));
        if (folder.Get() >= 0 && (opened = fdopendir(folder.Get()))) folder.Release();
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(opened, closedir);
    if (!stream) {
        listing.Error = errno;
        return listing;
    }
    const bool wantFiles = content != ListingContent::Subdirectories;
    const bool wantDirectories = content != ListingContent::Files;
    const int descriptor = dirfd(stream.get());
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(stream.get());
        if (!entry) {
            if (errno != 0) {
                listing = DirectoryListing{};
                listing.Error = errno;
                return listing;
            }
            break;
        }
        if (entry->d_name[0] == '.')
            continue;
        const std::string_view name(entry->d_name);
        unsigned char type = entry->d_type;
        bool matched = false;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // Only a stat tells what a link points to (or what an entry is, on
            // file systems that do not say). A file list asks the mask first,
            // so a large directory costs a stat only for the names it shows.
            if (!wantDirectories) {
                if (!mask.Matches(name))
                    continue;
                matched = true;
            }
            struct stat status;
            if (fstatat(descriptor, entry->d_name, &status, 0) != 0)
                continue;
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG && wantFiles) {
            if (matched || mask.Matches(name))
                listing.Files.emplace_back(name);
        } else if (type == DT_DIR && wantDirectories) {
            listing.Subdirectories.emplace_back(name);
        }
    }
    SortNamesIgnoringCase(listing.Files);
    SortNamesIgnoringCase(listing.Subdirectories);
    return listing;
}

}  // namespace platform
