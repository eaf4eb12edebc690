#include "platform/text/file_text_source.h"

#include <stdexcept>
#include <string>

namespace platform {

FileTextSource::FileTextSource(std::shared_ptr<FileAccess> file, std::vector<ScannedBlock> blocks,
                               TextEncoding encoding, std::optional<FileStamp> whenOpened)
    : file_(std::move(file)), blocks_(blocks.begin(), blocks.end()), encoding_(encoding), stamp_(whenOpened) {
    std::uint64_t size = 0;
    for (const ScannedBlock& block : blocks_) size += block.length;
    scannedSize_ = size;
}

FileTextSource::FileTextSource(std::shared_ptr<FileAccess> file, std::optional<FileStamp> whenOpened)
    : file_(std::move(file)), encoding_(TextEncoding::Undecided), stamp_(whenOpened) {}

void FileTextSource::ReadFromCopyOf(FileAccess& file, const std::shared_ptr<FileAccess>& copy) {
    const std::optional<FileIdentity> being = file.Identity();
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!being || file_->Identity() != being) return;
    // The copy holds the bytes scanned, so every block still checks; the file
    // itself is about to hold the new text.
    file_ = copy;
    stamp_ = copy->Stamp();
    scannedSize_.reset();
}

bool FileTextSource::KeepOthersFromWriting(bool keep) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return file_->KeepOthersFromWriting(keep);
}

void FileTextSource::AddBlocks(std::span<const ScannedBlock> blocks) {
    const std::lock_guard<std::mutex> lock(mutex_);
    blocks_.insert(blocks_.end(), blocks.begin(), blocks.end());
}

std::vector<SourceBlock> FileTextSource::Blocks() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SourceBlock> blocks;
    blocks.reserve(blocks_.size());
    for (const ScannedBlock& block : blocks_) blocks.push_back(SourceBlockOf(block, Encoding()));
    return blocks;
}

BlockText FileTextSource::StandIn(const SourceBlock& shape) {
    BlockText block;
    block.text.reserve(shape.textLength);
    block.breaks.reserve(shape.breaks);
    const std::size_t filler = shape.textLength - std::size_t(shape.breaks) * 2;
    const std::size_t lines = std::size_t(shape.breaks) + 1;
    for (std::size_t line = 0; line < lines; ++line) {
        block.text.append(filler / lines + (line < filler % lines ? 1 : 0), '?');
        if (line + 1 == lines) break;
        block.breaks.push_back(std::uint32_t(block.text.size()));
        block.text += "\r\n";
    }
    return block;
}

BlockText FileTextSource::Make(std::size_t index) {
    ScannedBlock scanned;
    std::shared_ptr<FileAccess> file;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        scanned = blocks_.at(index);
        file = file_;
    }
    const TextEncoding encoding = Encoding();
    const SourceBlock shape = SourceBlockOf(scanned, encoding);
    std::string bytes = TakeBuffer();
    bytes.resize(scanned.length);
    for (std::size_t got = 0; got < bytes.size();) {
        const std::optional<std::size_t> read = file->ReadAt(scanned.offset + got, bytes.data() + got, bytes.size() - got);
        if (!read || *read == 0) {
            MarkLost();
            return StandIn(shape);
        }
        got += *read;
    }
    if (BlockChecksum(bytes) != scanned.checksum) {
        MarkLost();
        return StandIn(shape);
    }
    BlockText block;
    if (TextIsItsBytes(scanned, encoding)) {
        block = BlockOfItsBytes(std::move(bytes));
    } else {
        block = DecodeBlock(bytes, encoding, TakeBuffer());
        Recycle(BlockText{std::move(bytes), {}});
    }
    // The same bytes give the same text; a block that still came out another
    // shape would break the store above it.
    if (block.text.size() != shape.textLength || block.breaks.size() != shape.breaks) {
        MarkLost();
        return StandIn(shape);
    }
    return block;
}

// Enough for the blocks being made at once and the one being let go: more
// would only hold memory that nothing uses.
constexpr std::size_t kKeptBuffers = 4;

void FileTextSource::Recycle(BlockText&& block) {
    if (block.text.capacity() == 0) return;
    block.text.clear();
    const std::lock_guard<std::mutex> lock(mutex_);
    if (buffers_.size() < kKeptBuffers) buffers_.push_back(std::move(block.text));
}

std::string FileTextSource::TakeBuffer() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (buffers_.empty()) return {};
    std::string buffer = std::move(buffers_.back());
    buffers_.pop_back();
    return buffer;
}

bool FileTextSource::CheckUnchanged() {
    std::shared_ptr<FileAccess> file;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        file = file_;
    }
    const std::optional<FileStamp> now = file->Stamp();
    // A file that grew while it was scanned keeps its stamp from then on, but
    // its end is not in the text.
    if (!now || !stamp_ || *now != *stamp_ || (scannedSize_ && now->size != *scannedSize_)) {
        MarkChanged();
        return false;
    }
    return !Changed();
}

}  // namespace platform
