#pragma once
// The few operations on an open file and on a folder that the core's reading
// and saving rules are written over. Each system's file layer implements them
// with its own calls; the rules themselves (how a text file is read and
// decoded, how a save in place keeps the old text) are written once, over these.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Told how many bytes of how many are done, as a long read or write goes on, so
// that the caller can show it; total is 0 when the size is not known beforehand.
using FileProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Bytes that lie in several runs, such as the pieces of an edited text, written
// in order as one sequence.
using ByteRuns = std::span<const std::string_view>;

// What tells one state of a file's content from another cheaply: its size and
// the time it was last written, in the system's own units (0 where the file
// layer knows no such time).
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// An open file.
class FileAccess {
public:
    virtual ~FileAccess() = default;

    // Reads up to count bytes from offset; the count read, 0 at the end of the
    // file, nullopt on an error. Each read names its offset, so several threads
    // may read one open file at once.
    virtual std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t count) = 0;
    // Writes every byte of the runs, in order, from offset; false on an error.
    virtual bool WriteAt(std::uint64_t offset, ByteRuns runs) = 0;

    // Whether room on disk for a size was taken: Reserved, so that writing up
    // to that size can no longer run out of it; Unsupported, where the file
    // system has no such call; Refused, where there is no room to take.
    enum class Room { Reserved, Unsupported, Refused };
    // Takes room for the file's first size bytes without changing what it holds.
    virtual Room Reserve(std::uint64_t size) = 0;
    virtual bool Truncate(std::uint64_t size) = 0;
    // Puts what was written on disk.
    virtual bool Flush() = 0;
    virtual std::optional<std::uint64_t> Size() = 0;
    // The file's stamp now; nullopt when the system cannot tell it.
    virtual std::optional<FileStamp> Stamp() {
        const std::optional<std::uint64_t> size = Size();
        if (!size) return std::nullopt;
        return FileStamp{*size, 0};
    }
};

// A folder in which the core makes files of its own: the temporary folder, where
// a save in place keeps the old text.
class FileFolder {
public:
    virtual ~FileFolder() = default;

    // The path of the entry of that name, as the user would type it.
    virtual std::string PathOf(const std::string& name) const = 0;
    enum class Made { Made, NameTaken, Failed };
    // Makes a new file that only this user may read and write; never opens one
    // that exists.
    virtual std::unique_ptr<FileAccess> MakeFile(const std::string& name, Made& made) = 0;
    // Puts the folder's entries on disk, so that a new name survives a crash.
    virtual bool FlushEntries() = 0;
    virtual bool Remove(const std::string& name) = 0;
};

}  // namespace platform
