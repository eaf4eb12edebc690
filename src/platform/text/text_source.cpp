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
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [index](const Entry& entry) { return entry.index == index; });
        if (found != entries_.end()) {
            std::rotate(found, found + 1, entries_.end());
            return entries_.back().block;
        }
    }
    // Making a block reads the file, so it is done outside the lock: another
    // thread asking for a block that is cached need not wait for it. Two
    // threads that make the same block at once both get its text; one copy stays.
    auto made = std::make_shared<const BlockText>(source_->Make(index));
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [index](const Entry& entry) { return entry.index == index; });
    if (found != entries_.end()) {
        std::rotate(found, found + 1, entries_.end());
        return entries_.back().block;
    }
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

std::size_t BlockCache::HeldBytes() const {
    const std::lock_guard lock(mutex_);
    return heldBytes_;
}

}  // namespace platform
