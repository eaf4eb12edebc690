#include "platform/files/save_in_place.h"

#include "platform/interface/exceptions.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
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

bool WriteInBlocks(FileAccess& file, std::uint64_t offset, ByteRuns runs, const FileProgress& progress) {
    const std::uint64_t total = runs.Size();
    std::uint64_t done = 0;
    // A block is written from the runs it spans, held only until it is written,
    // so that no more of the text is held than one block's worth of runs.
    std::vector<HeldRun> held;
    std::vector<std::string_view> block;
    ByteRuns::Reader reader = runs.Read();
    HeldRun run = reader.Next();
    while (!run.bytes.empty()) {
        held.clear();
        block.clear();
        std::size_t gathered = 0;
        while (!run.bytes.empty() && gathered < kFileBlockSize) {
            const std::size_t take = std::min(run.bytes.size(), kFileBlockSize - gathered);
            block.push_back(run.bytes.substr(0, take));
            held.push_back(run);
            gathered += take;
            run.bytes.remove_prefix(take);
            if (run.bytes.empty()) run = reader.Next();
        }
        if (!file.WriteAt(offset + done, ByteRuns(block))) return false;
        done += gathered;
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
