#include "platform/files/save_in_place.h"

#include "platform/interface/exceptions.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

ByteRuns::ByteRuns(std::span<const std::string_view> runs) : runs_(runs) {
    for (std::string_view run : runs) size_ += run.size();
}

ByteRuns::Reader::Reader(const ByteRuns& runs) : runs_(runs.runs_) {
    if (runs.open_) source_ = runs.open_();
}

HeldRun ByteRuns::Reader::Next() {
    if (source_) return source_->Next();
    while (next_ < runs_.size())
        if (!runs_[next_++].empty()) return {nullptr, runs_[next_ - 1]};
    return {};
}

ByteRuns CheckedRuns(ByteRuns runs, std::function<void()> check) {
    struct Source final : ByteRuns::Source {
        Source(const ByteRuns& runs, const std::function<void()>& check) : reader(runs.Read()), check(check) {}
        HeldRun Next() override {
            HeldRun run = reader.Next();
            check();
            return run;
        }
        ByteRuns::Reader reader;
        std::function<void()> check;
    };
    const std::uint64_t size = runs.Size();
    return {size, [runs = std::move(runs), check = std::move(check)] { return std::make_unique<Source>(runs, check); }};
}

namespace {

// The runs of one block of the file, held until the block is written.
struct GatheredBlock {
    std::vector<HeldRun> held;
    std::vector<std::string_view> views;
    std::size_t bytes = 0;
};

// Takes the runs of the next block from the reader; an empty block at the end.
GatheredBlock GatherBlock(ByteRuns::Reader& reader, HeldRun& run) {
    GatheredBlock block;
    if (run.bytes.empty()) run = reader.Next();
    while (!run.bytes.empty() && block.bytes < kFileBlockSize) {
        const std::size_t take = std::min(run.bytes.size(), kFileBlockSize - block.bytes);
        block.views.push_back(run.bytes.substr(0, take));
        block.held.push_back(run);
        block.bytes += take;
        run.bytes.remove_prefix(take);
        if (run.bytes.empty()) run = reader.Next();
    }
    return block;
}

// Gathers the blocks of a large text on a thread of its own while the caller
// writes the ones before: making a run can mean reading and decoding a block
// of the file the text came from, which then overlaps the writing instead of
// waiting for it. A few blocks at most wait to be written, so that the memory
// held stays bounded whatever the text's size. What a run throws reaches the
// caller when it comes to that block, after the blocks before it.
class BlockGatherer {
public:
    // A text of one block is gathered as it is written: a thread would only
    // cost its start.
    explicit BlockGatherer(const ByteRuns& runs) : reader_(runs.Read()) {
        if (runs.Size() <= kFileBlockSize) return;
        try {
            thread_ = std::thread([this] { Gather(); });
        } catch (const std::system_error&) {
            // Without a thread the blocks are gathered as they are written.
        }
    }
    ~BlockGatherer() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    BlockGatherer(const BlockGatherer&) = delete;
    BlockGatherer& operator=(const BlockGatherer&) = delete;

    // The next block; an empty one at the end.
    GatheredBlock Next() {
        if (!thread_.joinable()) return GatherBlock(reader_, run_);
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
        if (ready_.empty()) {
            if (error_) std::rethrow_exception(error_);
            return {};
        }
        GatheredBlock block = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return block;
    }

private:
    // Blocks gathered ahead of the one being written.
    static constexpr std::size_t kBlocksAhead = 2;

    void Gather() {
        try {
            while (true) {
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    changed_.wait(lock, [this] { return ready_.size() < kBlocksAhead || stopping_; });
                    if (stopping_) break;
                }
                GatheredBlock block = GatherBlock(reader_, run_);
                if (block.bytes == 0) break;
                {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    ready_.push_back(std::move(block));
                }
                changed_.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            error_ = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }

    ByteRuns::Reader reader_;  // used by the gathering thread alone while it runs
    HeldRun run_;              // the rest of the run the last block ended in
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<GatheredBlock> ready_;
    bool ended_ = false;
    bool stopping_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace

bool WriteInBlocks(FileAccess& file, std::uint64_t offset, ByteRuns runs, const FileProgress& progress) {
    const std::uint64_t total = runs.Size();
    std::uint64_t done = 0;
    BlockGatherer blocks(runs);
    for (GatheredBlock block; (block = blocks.Next()).bytes > 0;) {
        if (!file.WriteAt(offset + done, ByteRuns(block.views))) return false;
        done += block.bytes;
        if (progress) progress(done, total);
    }
    return true;
}

namespace {

enum class Stopped { No, Reading, Writing };

// Copies the first size bytes of one file to another, from their starts, and
// tells which side stopped it.
Stopped CopyBytes(FileAccess& from, FileAccess& to, std::uint64_t size) {
    std::vector<char> block(std::size_t(std::min<std::uint64_t>(size, kFileBlockSize)));
    for (std::uint64_t offset = 0; offset < size;) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(size - offset, block.size()));
        const std::optional<std::size_t> got = from.ReadAt(offset, block.data(), want);
        if (!got || *got == 0) return Stopped::Reading;
        const std::string_view bytes(block.data(), *got);
        if (!to.WriteAt(offset, ByteRuns(&bytes, 1))) return Stopped::Writing;
        offset += *got;
    }
    return Stopped::No;
}

bool ReadWhole(FileAccess& file, std::string& into, std::uint64_t size) {
    into.resize(std::size_t(size));
    for (std::size_t used = 0; used < into.size();) {
        const std::optional<std::size_t> got =
            file.ReadAt(used, into.data() + used, std::min(into.size() - used, kFileBlockSize));
        if (!got || *got == 0) return false;
        used += *got;
    }
    return true;
}

// The old text, kept aside while the file is written: always in a flushed copy
// in the keeping folder, and in memory as well when it is small enough.
class KeptText {
public:
    explicit KeptText(FileFolder& folder) : folder_(folder) {}
    KeptText(const KeptText&) = delete;
    KeptText& operator=(const KeptText&) = delete;
    // A copy that may still be the one whole old text is left where it is; any
    // other is removed.
    ~KeptText() {
        copy_.reset();
        if (!name_.empty() && !needed_) folder_.Remove(name_);
    }

    enum class Outcome { Kept, FileUnreadable, FolderRefused };
    Outcome Keep(FileAccess& file, std::uint64_t size, const std::string& fileName, std::uint64_t inMemoryLimit) {
        if (!MakeCopy(fileName)) return Outcome::FolderRefused;
        if (PlaceForOldBytes(size, inMemoryLimit) == OldBytesPlace::Memory) {
            try {
                if (!ReadWhole(file, memory_, size)) return Outcome::FileUnreadable;
                inMemory_ = true;
            } catch (const std::bad_alloc&) {
                // Memory cannot hold them: the copy alone does.
            } catch (const std::length_error&) {
            }
            if (!inMemory_) std::string().swap(memory_);
        }
        if (inMemory_) {
            const std::string_view bytes = memory_;
            if (!copy_->WriteAt(0, ByteRuns(&bytes, 1))) return Outcome::FolderRefused;
        } else if (const Stopped stopped = CopyBytes(file, *copy_, size); stopped != Stopped::No) {
            return stopped == Stopped::Reading ? Outcome::FileUnreadable : Outcome::FolderRefused;
        }
        // Both the bytes and the copy's name must be on disk before the file
        // is touched, or a crash could take both texts.
        if (!copy_->Flush() || !folder_.FlushEntries()) return Outcome::FolderRefused;
        size_ = size;
        return Outcome::Kept;
    }

    // Writes the old text back as the file's whole content.
    bool PutBack(FileAccess& file) {
        bool written;
        if (inMemory_) {
            const std::string_view bytes = memory_;
            written = file.WriteAt(0, ByteRuns(&bytes, 1));
        } else {
            written = CopyBytes(*copy_, file, size_) == Stopped::No;
        }
        return written && file.Truncate(size_) && file.Flush();
    }

    // From now on the file may hold neither text whole until Release.
    void Touching() { needed_ = true; }
    const std::shared_ptr<FileAccess>& Copy() const { return copy_; }
    void Release() { needed_ = false; }
    // Where the copy is, or where it could not be made.
    std::string Path() const { return folder_.PathOf(name_.empty() ? attempted_ : name_); }

private:
    bool MakeCopy(const std::string& fileName) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            attempted_ = TemporaryFileName(fileName, ProgramName(), UniquePart(UniqueNumber()));
            FileFolder::Made made = FileFolder::Made::Failed;
            copy_ = folder_.MakeFile(attempted_, made);
            if (copy_) {
                name_ = attempted_;
                return true;
            }
            if (made != FileFolder::Made::NameTaken) return false;
        }
        return false;
    }

    FileFolder& folder_;
    std::shared_ptr<FileAccess> copy_;
    std::string name_;       // the copy's, once made
    std::string attempted_;  // the last name tried
    bool needed_ = false;
    std::string memory_;
    bool inMemory_ = false;
    std::uint64_t size_ = 0;
};

}  // namespace

void SaveInPlace(FileAccess& file, ByteRuns bytes, FileFolder& keeping, const InPlaceSave& save,
                 const FileProgress& progress) {
    const auto cannotCreate = [&save] { return EFCreateError(CannotCreateFileText(save.path)); };
    const std::optional<std::uint64_t> oldSize = file.Size();
    if (!oldSize) throw cannotCreate();
    const std::uint64_t newSize = bytes.Size();

    KeptText kept(keeping);
    switch (kept.Keep(file, *oldSize, save.fileName, save.oldBytesInMemoryLimit)) {
    case KeptText::Outcome::Kept: break;
    case KeptText::Outcome::FileUnreadable: throw cannotCreate();
    // The temporary folder could not be written, not the file: the error names
    // the copy that it refused.
    case KeptText::Outcome::FolderRefused: throw EFCreateError(CannotCreateFileText(kept.Path()));
    }

    if (save.oldTextKept) save.oldTextKept(file, kept.Copy());

    // With the room taken, writing cannot run out of it: the old text's blocks
    // stay the file's until the new text is whole. No room means nothing is
    // written at all.
    if (file.Reserve(std::max(*oldSize, newSize)) == FileAccess::Room::Refused)
        throw EWriteError(kFailedToSaveStreamText);
    kept.Touching();
    bool written = false;
    try {
        written = WriteInBlocks(file, 0, bytes, progress) && (newSize >= *oldSize || file.Truncate(newSize)) &&
                  file.Flush();
    } catch (...) {
        // Whatever stopped the write (the progress shown, memory), the old
        // text goes back first.
        if (kept.PutBack(file)) kept.Release();
        throw;
    }
    if (written) {
        kept.Release();
        return;
    }
    if (kept.PutBack(file)) {
        kept.Release();
        throw EWriteError(kFailedToSaveStreamText);
    }
    throw EWriteError(OldTextKeptText(kept.Path()));
}

}  // namespace platform
