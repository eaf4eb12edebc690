#pragma once
// Paths longer than the system takes in one call. The system refuses a path of
// PATH_MAX bytes or more (ENAMETOOLONG), while a folder may lie deeper: such a
// path is walked from the root or the current directory, each step relative to
// the folder the step before opened.
#include <string>

#include <fcntl.h>

namespace platform::home {

// Opens a folder only to look names up in it, which needs no right to list it:
// a folder that lets its users reach and add files but not see them is enough.
#if defined(O_PATH)
inline constexpr int kFolderToLookInto = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
inline constexpr int kFolderToLookInto = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
// Without either, the folder must also be readable.
inline constexpr int kFolderToLookInto = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Opens the folder at path with the given flags, which hold O_DIRECTORY. A
// path too long to open whole is walked; the folders on the way are opened
// only to look into, as a whole path's would be. Returns -1 with errno set.
int OpenDirectory(const std::string& path, int flags);

// A path as the system's *at calls take it: the whole path, relative to the
// current directory, where the system takes it in one call; otherwise its last
// name, relative to its folder opened by OpenDirectory. Where that folder
// cannot be opened, Folder() is -1 and every call on it fails.
class PathAt {
public:
    explicit PathAt(const std::string& path);
    PathAt(const PathAt&) = delete;
    PathAt& operator=(const PathAt&) = delete;
    ~PathAt();

    int Folder() const { return folder_; }
    const char* Name() const { return name_.c_str(); }

private:
    int folder_;
    std::string name_;
};

}  // namespace platform::home
