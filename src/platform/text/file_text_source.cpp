#include "platform/text/file_text_source.h"

#include <stdexcept>
#include <string>

namespace platform {

FileTextSource::FileTextSource(std::shared_ptr<FileAccess> file, std::vector<ScannedBlock> blocks,
                               TextEncoding encoding, std::optional<FileStamp> whenOpened)
    : file_(std::move(file)), blocks_(std::move(blocks)), encoding_(encoding), stamp_(whenOpened) {
    for (const ScannedBlock& block : blocks_) scannedSize_ += block.length;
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
    const ScannedBlock& scanned = blocks_.at(index);
    const SourceBlock shape = SourceBlockOf(scanned, encoding_);
    std::string bytes(scanned.length, '\0');
    for (std::size_t got = 0; got < bytes.size();) {
        const std::optional<std::size_t> read = file_->ReadAt(scanned.offset + got, bytes.data() + got, bytes.size() - got);
        if (!read || *read == 0) {
            MarkChanged();
            return StandIn(shape);
        }
        got += *read;
    }
    if (BlockChecksum(bytes) != scanned.checksum) {
        MarkChanged();
        return StandIn(shape);
    }
    BlockText block = DecodeBlock(bytes, encoding_);
    // The same bytes give the same text; a block that still came out another
    // shape would break the store above it.
    if (block.text.size() != shape.textLength || block.breaks.size() != shape.breaks) {
        MarkChanged();
        return StandIn(shape);
    }
    return block;
}

bool FileTextSource::CheckUnchanged() {
    const std::optional<FileStamp> now = file_->Stamp();
    // A file that grew while it was scanned keeps its stamp from then on, but
    // its end is not in the text.
    if (!now || !stamp_ || *now != *stamp_ || now->size != scannedSize_) {
        MarkChanged();
        return false;
    }
    return !Changed();
}

}  // namespace platform
