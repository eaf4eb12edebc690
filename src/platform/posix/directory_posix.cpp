// Reading directories and the current directory on POSIX systems. Names are
// the bytes that the system stores.
#include "platform/posix/file_system_posix.h"
#include "platform/interface/exceptions.h"
#include "platform/files/file_system_rules.h"
#include "platform/interface/filectrl.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string home::CurrentDirectory() {
    const std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), std::free);
    if (!path) throw EInOutError(InOutErrorCodeFromErrno(errno));
    return path.get();
}

std::string home::ChangeDirectory(const std::string& directory) {
    if (chdir(directory.c_str()) != 0) throw EInOutError(InOutErrorCodeFromErrno(errno));
    return CurrentDirectory();
}

DirectoryListing home::ListDirectory(const std::string& directory, const FileMask& mask,
                               ListingContent content) {
    DirectoryListing listing;
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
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
