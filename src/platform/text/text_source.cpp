#include "platform/text/text_source.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

std::size_t HeldBy(const BlockText& block) {
    return block.text.size() + block.breaks.size() * sizeof(std::uint32_t);
}

}  // namespace

BlockCache::BlockCache(std::shared_ptr<TextSource> source, std::size_t boundBytes)
    : source_(std::move(source)), boundBytes_(boundBytes) {}

std::shared_ptr<const BlockText> BlockCache::Get(std::size_t index) {
    {
        const std::lock_guard lock(mutex_);
        if (std::shared_ptr<const BlockText> cached = Find(index)) return cached;
    }
    // Making a block reads the file, so it is done outside the lock: another
    // thread asking for a block that is cached need not wait for it. Two
    // threads that make the same block at once both get its text; one copy stays.
    // A block let go by its last holder goes back to its source, so that the
    // blocks of a long read take the memory of those before them.
    std::shared_ptr<const BlockText> made(new BlockText(source_->Make(index)), [source = source_](const BlockText* block) {
        std::unique_ptr<BlockText> owned(const_cast<BlockText*>(block));
        source->Recycle(std::move(*owned));
    });
    const std::lock_guard lock(mutex_);
    if (std::shared_ptr<const BlockText> cached = Find(index)) return cached;
    const std::size_t bytes = HeldBy(*made);
    // A block larger than the whole bound is handed out but not kept.
    if (bytes > boundBytes_) return made;
    std::size_t evicted = 0;
    while (heldBytes_ + bytes > boundBytes_) heldBytes_ -= entries_[evicted++].bytes;
    entries_.erase(entries_.begin(), entries_.begin() + std::ptrdiff_t(evicted));
    entries_.push_back({index, made, bytes});
    heldBytes_ += bytes;
    return made;
}

// The block if it is held, now the one used last. The search goes from the
// one used last, which a reader going through its block asks for again and again.
std::shared_ptr<const BlockText> BlockCache::Find(std::size_t index) {
    const auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                                    [index](const Entry& entry) { return entry.index == index; });
    if (found == entries_.rend()) return nullptr;
    std::rotate(found.base() - 1, found.base(), entries_.end());
    return entries_.back().block;
}

std::size_t BlockCache::HeldBytes() const {
    const std::lock_guard lock(mutex_);
    return heldBytes_;
}

}  // namespace platform
