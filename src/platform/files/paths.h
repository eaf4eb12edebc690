#pragma once
// Paths as the file system of one kind of system names them. The class library
// works with paths of the system it runs on; the rules of both are here so
// that either can be checked anywhere.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// POSIX: one root "/", the separator "/", names compared exactly, because
// those file systems tell "Docs" from "docs". Windows: the roots of drives
// ("c:\"), of the current drive ("\") and of shares ("\\server\share\"), the
// separator "\" ("/" is taken for one too), names compared with letter case
// ignored, as its file systems do.
enum class PathSystem { Posix, Windows };

#ifdef _WIN32
inline constexpr PathSystem kThisPathSystem = PathSystem::Windows;
#else
inline constexpr PathSystem kThisPathSystem = PathSystem::Posix;
#endif

// One path: its text, as raw bytes (UTF-8 where valid, any bytes kept), and
// the system whose rules it follows.
class Path {
public:
    explicit Path(std::string_view text, PathSystem system = kThisPathSystem);

    const std::string& Text() const { return text_; }
    PathSystem System() const { return system_; }

    // The separator that this system writes between names.
    char Separator() const;
    bool IsSeparator(char c) const;

    // The root that the path starts with, its separators written as this
    // system writes them; empty for a relative path. A Windows drive without a
    // separator ("c:", that drive's current directory) is a root too.
    std::string Root() const;
    // The root that a path of this system without one is taken to start from
    // ("/", "\"), so that every chain of directories has a root.
    std::string DefaultRoot() const;

    // Starts at a root that names one place on its own (not "c:" alone).
    bool IsAbsolute() const;

    // The names after the root, in order; repeated separators give no names.
    std::vector<std::string_view> Names() const;

    // The path, then a separator unless it already ends with one, then name.
    Path Joined(std::string_view name) const;

    // The same directory, separators at the end ignored, compared this
    // system's way.
    bool SameDirectory(const Path& other) const;

    // The path is the directory itself or lies below it.
    bool IsAtOrBelow(const Path& directory) const;

private:
    std::size_t RootLength() const;
    // The text as this system compares it: letter case folded and every
    // separator the same on Windows, the bytes themselves on POSIX.
    std::string ComparisonKey(std::string_view text) const;
    // The text without separators after its last name; a root keeps its own.
    std::string_view WithoutTrailingSeparators() const;

    std::string text_;
    PathSystem system_;
};

}  // namespace platform
