// Reaching paths longer than PATH_MAX on POSIX systems.
#include "platform/posix/long_paths_posix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include <unistd.h>

namespace platform::home {

namespace {

constexpr std::size_t kNone = std::string::npos;

// Closes the descriptor and leaves errno as the failure before it set it.
void CloseKeepingErrno(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

}  // namespace

int OpenDirectory(const std::string& path, int flags) {
    const int whole = ::open(path.c_str(), flags);
    if (whole >= 0 || errno != ENAMETOOLONG) return whole;
    // Each step opens as many whole names as the system takes in one call, so
    // that a deep path costs a few calls, not one per name; a single name too
    // long for the system is refused by its step.
    std::size_t start = path.find_first_not_of('/');
    int folder = ::open(path.starts_with('/') ? "/" : ".", start == kNone ? flags : kFolderToLookInto);
    while (folder >= 0 && start != kNone) {
        std::size_t end = std::min(path.find('/', start), path.size());
        for (std::size_t next = path.find_first_not_of('/', end); next != kNone;
             next = path.find_first_not_of('/', end)) {
            const std::size_t nextEnd = std::min(path.find('/', next), path.size());
            if (nextEnd - start >= std::size_t(PATH_MAX)) break;
            end = nextEnd;
        }
        const std::size_t following = path.find_first_not_of('/', end);
        const int inner = ::openat(folder, path.substr(start, end - start).c_str(),
                                   following == kNone ? flags : kFolderToLookInto);
        CloseKeepingErrno(folder);
        folder = inner;
        start = following;
    }
    return folder;
}

PathAt::PathAt(const std::string& path) : folder_(AT_FDCWD), name_(path) {
    if (path.size() < std::size_t(PATH_MAX)) return;
    const std::size_t slash = path.rfind('/');
    if (slash == kNone) return;
    name_ = path.substr(slash + 1);
    folder_ = OpenDirectory(slash == 0 ? "/" : path.substr(0, slash), kFolderToLookInto);
}

PathAt::~PathAt() {
    if (folder_ >= 0) CloseKeepingErrno(folder_);
}

}  // namespace platform::home
