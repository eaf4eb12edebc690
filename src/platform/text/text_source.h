#pragma once
// The original text of a document that is read from its file on demand rather
// than held in memory: the file is cut into blocks, each block's text is made
// (read and decoded) when it is asked for, and a bounded cache keeps the blocks
// used lately. What the user types is held in memory as always; only the text
// the file had stays in the file.
//
// A block is a run of the file's bytes that never ends between a CR and its LF
// nor inside a UTF-8 sequence, so that each block decodes on its own: its text
// is UTF-8 with every line break (CR LF, lone LF, lone CR) a CR LF pair, exactly
// what decoding the whole file would give for those bytes. The scan that cuts
// the file into blocks tells, for each, how long its text is and how many line
// breaks it holds, so that a text store can place every block without making
// its text (see TextStore's constructor from a source).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text/text_offset.h"

namespace platform {

// What a text store knows of a block before its text is made.
struct SourceBlock {
    std::uint32_t textLength = 0;  // bytes of the block's text (UTF-8, CR LF)
    std::uint32_t breaks = 0;      // line breaks in it, each a CR LF pair in the text
};

// The text of one block, as the text store's pieces read it.
struct BlockText {
    std::string text;                   // UTF-8, line breaks CR LF
    std::vector<std::uint32_t> breaks;  // offset in text of every break's CR, ascending
};

// Where a store's original text comes from. Make() may be called from any
// thread, and from several at once.
class TextSource {
public:
    virtual ~TextSource() = default;
    // The text of block `index`: exactly the textLength bytes and breaks that
    // the scan gave for it. A block whose bytes are no longer the ones scanned
    // (another program changed or truncated the file) is made as a stand-in of
    // that same shape, so that the store above stays whole, and the source
    // tells its owner of the change; nothing of the changed bytes is shown.
    // May throw std::bad_alloc.
    virtual BlockText Make(std::size_t index) = 0;
    // A block made here that nothing holds any longer, whose memory the next
    // blocks may take rather than ask the system for more. Any thread.
    virtual void Recycle(BlockText&& block) { (void)block; }
};

// The blocks of a source made lately, up to a number of bytes of text: a block
// asked for again is handed out from here, and the one used least lately gives
// way when a new one would pass the bound. Thread-safe; what it hands out stays
// valid for as long as the caller holds it, evicted or not.
class BlockCache {
public:
    BlockCache(std::shared_ptr<TextSource> source, std::size_t boundBytes);
    std::shared_ptr<const BlockText> Get(std::size_t index);
    std::size_t BoundBytes() const { return boundBytes_; }
    // Bytes of text held now, for tests and benches.
    std::size_t HeldBytes() const;

private:
    struct Entry {
        std::size_t index = 0;
        std::shared_ptr<const BlockText> block;
        std::size_t bytes = 0;  // of text and breaks
    };
    std::shared_ptr<const BlockText> Find(std::size_t index);  // with the mutex held

    std::shared_ptr<TextSource> source_;
    std::size_t boundBytes_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // by last use, the most recent last
    std::size_t heldBytes_ = 0;
};

}  // namespace platform
