#pragma once
// The original text of a document read from its own file, a block at a time
// (text_source.h), over the blocks that the file's scan found (file_scan.h).
//
// The file is the text only for as long as its bytes stay those scanned. Each
// block made is checked against its scan (its length and checksum); one that
// differs is made as a stand-in of the same shape, and the source remembers
// that the file changed, for its owner to tell the user. A cheap check of the
// file's size and time of last writing, made on a timer, finds most changes
// before any block is made from them.
#include "platform/files/file_access.h"
#include "platform/text/file_block_scan.h"
#include "platform/text/text_source.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <span>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class FileTextSource final : public TextSource {
public:
    // The blocks are the scan's of the whole file, in order, and encoding the
    // one the file is read in (DecideEncoding). whenOpened is the file's stamp
    // from before the scan began (FileScan::StampAtStart), so that a change
    // made while it ran, which the scan's blocks may not show, is found too.
    FileTextSource(std::shared_ptr<FileAccess> file, std::vector<ScannedBlock> blocks, TextEncoding encoding,
                   std::optional<FileStamp> whenOpened);
    // A source that grows with its scan: blocks come through AddBlocks as the
    // scan finds them, and the encoding through SetEncoding once the scan has
    // decided it. Until then the encoding is Undecided, and only ASCII blocks,
    // whose text is the same in every encoding, may be made.
    FileTextSource(std::shared_ptr<FileAccess> file, std::optional<FileStamp> whenOpened);

    // The scan's next blocks, in order. Thread-safe, as is all that follows.
    void AddBlocks(std::span<const ScannedBlock> blocks);
    void SetEncoding(TextEncoding encoding) { encoding_.store(encoding, std::memory_order_release); }
    // A save in place is about to write over `file`, whose old bytes are in
    // copy (SaveSettings::oldTextKept): when it is this source's file, the
    // blocks are read from the copy from now on.
    void ReadFromCopyOf(FileAccess& file, const std::shared_ptr<FileAccess>& copy);
    // As FileAccess::KeepOthersFromWriting, for the file the blocks are read from.
    bool KeepOthersFromWriting(bool keep);

    BlockText Make(std::size_t index) override;
    void Recycle(BlockText&& block) override;

    // What a text store is built over (TextStore's constructor from a source).
    std::vector<SourceBlock> Blocks() const;
    TextEncoding Encoding() const { return encoding_.load(std::memory_order_acquire); }

    // Whether a block made, or a check, found the file changed.
    bool Changed() const { return changed_.load(std::memory_order_acquire); }
    // Whether a block made found other bytes than the scan did, so that a
    // stand-in took its place: the text can no longer be saved whole. A file
    // written elsewhere (appended to, say) leaves the bytes of the text intact.
    bool Lost() const { return lost_.load(std::memory_order_acquire); }
    // Compares the file's size and time of last writing with those it had when
    // opened, and its size with the bytes scanned; false (and Changed from then
    // on) when they differ or cannot be told, and once a block made found the
    // file changed.
    bool CheckUnchanged();

    // The stand-in for a block whose bytes changed: every break a CR LF pair,
    // spread as evenly as the text allows, the rest '?'.
    static BlockText StandIn(const SourceBlock& shape);

private:
    void MarkChanged() { changed_.store(true, std::memory_order_release); }
    void MarkLost() {
        lost_.store(true, std::memory_order_release);
        MarkChanged();
    }

    // A string with room for a block's bytes or text, one given back if any.
    std::string TakeBuffer();

    mutable std::mutex mutex_;
    std::shared_ptr<FileAccess> file_;  // guarded by mutex_
    std::vector<std::string> buffers_;  // guarded by mutex_; strings given back, emptied, their room kept
    std::deque<ScannedBlock> blocks_;  // guarded by mutex_; a deque grows without moving them
    std::atomic<TextEncoding> encoding_;
    std::optional<FileStamp> stamp_;
    std::optional<std::uint64_t> scannedSize_;  // of a source given the whole file's blocks at once
    std::atomic<bool> changed_{false};
    std::atomic<bool> lost_{false};
};

}  // namespace platform
