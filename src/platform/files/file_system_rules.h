#pragma once
// The rules behind the file-system controls (drive box, directory list, file
// list, file-type box), kept apart from the widgets so that they can be tested
// with tables and real directories. Names and paths are raw bytes as the
// operating system stores them; text that is not valid UTF-8 is kept, never
// replaced.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/paths.h"

namespace platform {

// ---- Filter text -----------------------------------------------------------

struct FilterEntry {
    std::string Description;
    std::string Mask;
    bool operator==(const FilterEntry&) const = default;
};

// Cuts "description|mask|description|mask..." at "|". A description without a
// mask after it gets an empty mask; a filter that ends in "|" adds no empty
// entry of its own.
std::vector<FilterEntry> ParseFilter(std::string_view filter);

// ---- Letter case -----------------------------------------------------------

// Letter case is ignored the way a Windows user expects of file names: ASCII and
// the simple one-to-one mappings of Unicode (so "Ä" equals "ä" and "Σ", "σ" and
// "ς" are one letter). Bytes that are not valid UTF-8 are compared as they are.

// The text in which every letter is put in its caseless form; equal folded
// texts mean "equal, letter case ignored", and their byte order is the order
// of names with letter case ignored.
std::string FoldCase(std::string_view text);

// The text with its letters in lower case, for showing (the drive box).
std::string LowerCaseText(std::string_view text);

// Negative, zero or positive. Names that differ only in letter case are ordered
// by their bytes, so the order is total and every sort gives the same result.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);

// Sorts alphabetically with letter case ignored, ties broken by the bytes
// ("A" before "a").
void SortNamesIgnoringCase(std::vector<std::string>& names);

// ---- Masks -----------------------------------------------------------------

// One or more wildcard patterns separated by ";", matched against file names.
// "*" stands for any run of characters, "?" for exactly one character (one
// UTF-8 character, or one byte where the name is not valid UTF-8). Letter case
// is ignored. A pattern that ends in ".*" also matches the names that lack the
// extension ("*.*" matches every name, "readme.*" matches "readme"). Blanks
// around a pattern are dropped, empty patterns are ignored, and a mask without
// any pattern matches nothing. A "*" or "?" in a file name is an ordinary
// character of that name.
class FileMask {
public:
    FileMask() = default;
    explicit FileMask(std::string_view mask);

    bool Matches(std::string_view fileName) const;
    bool IsEmpty() const { return alternatives_.empty(); }

private:
    // Each pattern as folded characters and wildcard tokens, followed by the
    // shorter forms that its trailing ".*" allows; a name matching any of them
    // matches the mask.
    std::vector<std::u32string> alternatives_;
};

// The patterns of a mask, in order, trimmed, empty ones left out.
std::vector<std::string> SplitMask(std::string_view mask);

// True when the name matches this one pattern (no ";" splitting).
bool MatchesPattern(std::string_view fileName, std::string_view pattern);

// ---- Paths -----------------------------------------------------------------

// The directory, then a separator unless it already ends with one, then the
// name.
std::string JoinFileName(std::string_view directory, std::string_view name,
                         PathSystem system = kThisPathSystem);

// Directories are compared as their system compares them, apart from
// separators at the end: the file systems of POSIX tell "Docs" from "docs", so
// ignoring letter case there would take two different directories for one;
// those of Windows do not.
bool SameDirectory(std::string_view a, std::string_view b, PathSystem system = kThisPathSystem);

// ---- Directory rows --------------------------------------------------------

// Root and Chain rows show an open folder, the Current row its own picture, Sub
// rows a closed folder.
enum class DirectoryRowKind { Root, Chain, Current, Sub };

struct DirectoryRow {
    std::string Text;  // the directory's own name; the root ("/", "c:\\") for the root
    std::string Path;  // the absolute directory that the row stands for
    DirectoryRowKind Kind;
    int Indent;  // in steps; each row one deeper than the row above it
    bool operator==(const DirectoryRow&) const = default;
};

// The rows of an absolute directory: its root ("/", "c:\\"), every directory
// between the root and the directory, the directory itself (at the root the
// root row is the current row), then the given subdirectories sorted with
// letter case ignored, one step deeper than the current row. Every chain
// starts at a root, also for a directory on another mounted file system,
// because that is where its path starts; a path without one starts at the
// system's ("/", "\\"). Empty and repeated separators in the path are skipped.
std::vector<DirectoryRow> DirectoryRows(std::string_view directory,
                                        std::vector<std::string> subdirectories,
                                        PathSystem system = kThisPathSystem);

// The index of the current directory's row in DirectoryRows' result.
std::size_t CurrentRowIndex(const std::vector<DirectoryRow>& rows);

// ---- Reading a directory ---------------------------------------------------

enum class ListingContent { Files, Subdirectories, FilesAndSubdirectories };

struct DirectoryListing {
    int Error = 0;  // errno of the failed opening or reading; 0 on success
    std::vector<std::string> Files;           // sorted with letter case ignored
    std::vector<std::string> Subdirectories;  // sorted with letter case ignored
};

// Lists one directory. Files are the ordinary files whose names match the mask;
// subdirectories are the directories. A symbolic link counts as what it points
// to; a broken link, and anything that is neither an ordinary file nor a
// directory, is left out. Hidden entries (names starting with ".", and so "."
// and "..") are left out. The mask is not consulted for Subdirectories. On
// failure Error holds the errno and both lists are empty; the caller decides
// what a failure means (InOutErrorCodeFromErrno maps it for EInOutError).
DirectoryListing ListDirectory(const std::string& directory, const FileMask& mask,
                               ListingContent content);

// ---- Drives ----------------------------------------------------------------

struct MountEntry {
    std::string Source;      // the device, "server:/export", "//host/share", "tmpfs"
    std::string MountPoint;  // octal escapes such as "\040" decoded
    std::string FileSystemType;
    bool ReadOnly = false;  // mounted with "ro"
    bool operator==(const MountEntry&) const = default;
};

// The lines of /proc/self/mounts, in their order; malformed lines are skipped.
std::vector<MountEntry> ParseMountTable(std::string_view text);

enum class DriveType { Removable, Fixed, Network, CDRom, Ram };

struct DriveEntry {
    std::string MountPoint;  // exact, for use
    DriveType Type;
    std::string Text;  // what the drive box shows, in lower case
    bool operator==(const DriveEntry&) const = default;
};

// What the drive list needs to know about devices, answered from the system's
// own records (on Linux sysfs and udev's links: posix/drives_posix.h) and never
// by reading a medium.
struct DeviceFacts {
    std::function<bool(const std::string& source)> IsRemovable;
    // The volume label of the device, or empty when it has none or it cannot
    // be had.
    std::function<std::string(const std::string& source)> VolumeLabel;
    // Whether a local mount point is a directory (a file bind-mounted onto a
    // file, as containers do for /etc/hosts, is no drive).
    std::function<bool(const std::string& path)> IsDirectory;
};

// The kind of drive a mount is, or nothing when a user would not call it a
// drive. removable is asked only of device-backed mounts that are no CD-ROM.
std::optional<DriveType> ClassifyMount(const MountEntry& mount,
                                       const std::function<bool(const std::string&)>& isRemovable);

// The drive box's text: the mount point, then for a fixed disk, CD-ROM drive or
// RAM disk a blank and the label in square brackets ("[]" without one), for a
// network drive a blank and its source (or "[]" without one), for a removable
// drive nothing; all in lower case.
std::string DriveEntryText(std::string_view mountPoint, DriveType type, std::string_view detail);

// The drives of a mount table, ordered by mount point with letter case
// ignored. A mount point mounted more than once counts once, as the last
// mount that hides the others.
std::vector<DriveEntry> DriveEntriesFromMountTable(std::string_view mountTable,
                                                   const DeviceFacts& facts);

// The drives, with the root "/" first among them also when the mount table
// has no line for it, as in a chroot or a container: every path of a POSIX
// system starts there, so the drive list always offers it.
std::vector<DriveEntry> WithRootDrive(std::vector<DriveEntry> drives);

// The drives of this system (on Linux, those of /proc/self/mounts, and the
// root).
std::vector<DriveEntry> ReadDriveEntries();

// The drive that holds the path: the one with the longest mount point that is
// the path or one of its parent directories, compared as the system compares
// paths.
std::optional<std::size_t> DriveIndexOfPath(const std::vector<DriveEntry>& drives,
                                            std::string_view path,
                                            PathSystem system = kThisPathSystem);

}  // namespace platform
