#include "platform/text/text_file_opening.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/interface/exceptions.h"

namespace platform {

namespace {

// The blocks the first screen is shown from: a block holds a screen of any
// lines but ones of tens of thousands of characters, whose rows the editor
// then shows as the rest comes.
constexpr std::size_t kStartBlocks = 1;
constexpr auto kProgressInterval = std::chrono::milliseconds(20);

bool FileStartsWithUtf16Mark(FileAccess& file) {
    char head[2] = {0, 0};
    const std::optional<std::size_t> read = file.ReadAt(0, head, 2);
    return read && StartsWithUtf16Mark(std::string_view(head, *read));
}

}  // namespace

std::unique_ptr<OpenedTextFile> OpenedTextFile::Open(const std::string& path, const FileProgress& progress,
                                                     std::uint64_t fromBytes, const FileScanSettings& settings) {
    std::uint64_t size = 0;
    std::shared_ptr<FileAccess> file;
    try {
        file = OpenFileToRead(path, size);
    } catch (const EFOpenError&) {
        // Where the system refuses to keep others from writing the file (on
        // Windows, while another program holds it open for writing), it is
        // read whole instead, which reports its own error if it cannot.
        return nullptr;
    }
    if (size < fromBytes || FileStartsWithUtf16Mark(*file)) return nullptr;
    std::unique_ptr<OpenedTextFile> opened(new OpenedTextFile(path, std::move(file), size, settings));
    opened->WaitForStart(progress);
    return opened;
}

OpenedTextFile::OpenedTextFile(std::string path, std::shared_ptr<FileAccess> file, std::uint64_t size,
                               const FileScanSettings& settings)
    : path_(std::move(path)), file_(std::move(file)) {
    scan_ = std::make_unique<FileScan>(file_, size, settings);
    source_ = std::make_shared<FileTextSource>(file_, scan_->StampAtStart());
}

OpenedTextFile::~OpenedTextFile() = default;

void OpenedTextFile::TakeScanned() {
    if (decided_ || scanFailed_) return;
    // Asked before the blocks are taken: a scan that ends in between would
    // otherwise be taken as decided with its last blocks never handed out.
    const bool finished = scan_->Finished();
    const bool failed = !finished && scan_->Failed();
    std::vector<ScannedBlock> blocks = scan_->TakeBlocks(scanned_.size());
    for (const ScannedBlock& block : blocks) {
        if (asciiPrefix_ == scanned_.size() && block.ascii) ++asciiPrefix_;
        scanned_.push_back(block);
    }
    source_->AddBlocks(blocks);
    if (finished) {
        encoding_ = scan_->Encoding();
        source_->SetEncoding(encoding_);
        decided_ = true;
    } else if (failed) {
        // What was read before the failure stays shown; the rest cannot be.
        scanFailed_ = true;
    }
}

void OpenedTextFile::WaitForStart(const FileProgress& progress) {
    const std::size_t start = std::min(kStartBlocks, scan_->BlockCount());
    for (;;) {
        TakeScanned();
        if (scanFailed_) throw EFOpenError(CannotOpenFileText(path_));
        // The start is shown once it is ASCII; a start that is not waits for the
        // whole file to tell its encoding.
        if (decided_ || asciiPrefix_ >= start) return;
        if (progress) progress(scan_->BytesDone(), scan_->FileSize());
        // Nothing is shown until then, so this thread scans too.
        scan_->WaitHelping(kProgressInterval);
    }
}

void OpenedTextFile::WaitForScan(const FileProgress& progress) {
    while (!scan_->WaitHelping(kProgressInterval) && !scan_->Failed())
        if (progress) progress(scan_->BytesDone(), scan_->FileSize());
    TakeScanned();
}

TextStore OpenedTextFile::MakeStore(std::size_t cacheBytes) { return TextStore(source_, TakeShowable(), cacheBytes); }

std::vector<SourceBlock> OpenedTextFile::TakeShowable() {
    TakeScanned();
    const std::size_t limit = decided_ ? scanned_.size() : asciiPrefix_;
    std::vector<SourceBlock> blocks;
    blocks.reserve(limit - std::min(limit, shown_));
    // Before the decision only ASCII blocks come here, whose text is the same
    // in every encoding.
    for (; shown_ < limit; ++shown_) blocks.push_back(SourceBlockOf(scanned_[shown_], encoding_));
    if ((decided_ && shown_ == scan_->BlockCount()) || scanFailed_) whole_ = true;
    return blocks;
}

bool OpenedTextFile::ChangedOnDisk() { return !source_->CheckUnchanged(); }

OldTextKept OpenedTextFile::KeepReadingOldText() const {
    return [source = std::weak_ptr<FileTextSource>(source_)](FileAccess& file, const std::shared_ptr<FileAccess>& copy) {
        if (const std::shared_ptr<FileTextSource> held = source.lock()) held->ReadFromCopyOf(file, copy);
    };
}

ByteRuns OpenedTextFile::CheckedForSaving(ByteRuns runs) const {
    return CheckedRuns(std::move(runs), [source = source_, path = path_] {
        if (source->Lost()) throw EReadError(FileChangedText(path));
    });
}

bool OpenedTextFile::Lost() const { return scanFailed_ || source_->Lost(); }

}  // namespace platform
