#pragma once
// The few operations on an open file and on a folder that the core's reading
// and saving rules are written over. Each system's file layer implements them
// with its own calls; the rules themselves (how a text file is read and
// decoded, how a save in place keeps the old text) are written once, over these.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Told how many bytes of how many are done, as a long read or write goes on, so
// that the caller can show it; total is 0 when the size is not known beforehand.
using FileProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// A run of bytes together with what keeps them readable: a run of a text read
// from its file in blocks pins its block, which a cache could otherwise drop.
struct HeldRun {
    std::shared_ptr<const void> keep;
    std::string_view bytes;
};

// Bytes that lie in several runs, such as the pieces of an edited text, written
// in order as one sequence. The runs are handed out one at a time, so that a
// text of any size is written while only the run being written is held; they
// can be gone through again from the start as often as a writer needs.
//   for (std::string_view run : runs) write(run);  // run valid until the next
class ByteRuns {
public:
    // Hands out the runs of one pass, in order; an empty run ends them, so no
    // run before the end is empty.
    class Source {
    public:
        virtual ~Source() = default;
        virtual HeldRun Next() = 0;
    };
    using Opening = std::function<std::unique_ptr<Source>()>;

    ByteRuns() = default;
    // Views that the caller keeps alive for as long as these are used; taken
    // implicitly, so that any list of views is passed as it is.
    ByteRuns(std::span<const std::string_view> runs);
    ByteRuns(const std::vector<std::string_view>& runs) : ByteRuns(std::span(runs)) {}
    template <std::size_t N>
    ByteRuns(const std::string_view (&runs)[N]) : ByteRuns(std::span<const std::string_view>(runs)) {}
    ByteRuns(const std::string_view* runs, std::size_t count) : ByteRuns(std::span(runs, count)) {}
    // size bytes in all, a fresh pass over them opened by open.
    ByteRuns(std::uint64_t size, Opening open) : size_(size), open_(std::move(open)) {}

    std::uint64_t Size() const { return size_; }

    // One pass over the runs. Each run stays readable until Next is called
    // again or the reader goes; a caller that needs several at once keeps
    // their HeldRuns. Empty runs are never handed out.
    class Reader {
    public:
        explicit Reader(const ByteRuns& runs);
        HeldRun Next();

    private:
        std::span<const std::string_view> runs_;
        std::size_t next_ = 0;
        std::unique_ptr<Source> source_;
    };
    Reader Read() const { return Reader(*this); }

    class iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        explicit iterator(const ByteRuns& runs) : reader_(runs), run_(reader_.Next()) {}
        std::string_view operator*() const { return run_.bytes; }
        iterator& operator++() {
            run_ = reader_.Next();
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return run_.bytes.empty(); }

    private:
        Reader reader_;
        HeldRun run_;
    };
    iterator begin() const { return iterator(*this); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::span<const std::string_view> runs_;
    std::uint64_t size_ = 0;
    Opening open_;
};

// The same runs, with check called after each one is made and before it is
// handed on: what check throws ends the pass there, so that a run it finds
// unfit to be written never is.
ByteRuns CheckedRuns(ByteRuns runs, std::function<void()> check);

// What tells one state of a file's content from another cheaply: its size and
// the time it was last written, in the system's own units (0 where the file
// layer knows no such time).
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Which file an open file is, whatever names it has: the same for every open
// of one file, and another for any other file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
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
    // Where the system can keep other programs from writing a file that is
    // open (Windows), a file opened to be read for as long as its document is
    // open does so; this lets them, and this program's own save, write it
    // for a while (false) and keeps them out again (true). Whether it holds.
    virtual bool KeepOthersFromWriting(bool keep) { return !keep; }
    // Which file it is; nullopt where the system cannot tell.
    virtual std::optional<FileIdentity> Identity() { return std::nullopt; }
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
