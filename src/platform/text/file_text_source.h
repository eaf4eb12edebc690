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

    BlockText Make(std::size_t index) override;

    // What a text store is built over (TextStore's constructor from a source).
    std::vector<SourceBlock> Blocks() const { return SourceBlocksOf(blocks_, encoding_); }
    TextEncoding Encoding() const { return encoding_; }

    // Whether a block made, or a check, found the file changed. Thread-safe.
    bool Changed() const { return changed_.load(std::memory_order_acquire); }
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

    std::shared_ptr<FileAccess> file_;
    std::vector<ScannedBlock> blocks_;
    TextEncoding encoding_;
    std::optional<FileStamp> stamp_;
    std::uint64_t scannedSize_ = 0;
    std::atomic<bool> changed_{false};
};

}  // namespace platform
