#include "platform/text/file_scan.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

namespace {

// Reads the bytes of the range whole; false on an error or when the file ends
// before it.
bool ReadRange(FileAccess& file, ByteRange range, std::string& into) {
    const std::size_t count = std::size_t(range.end - range.begin);
    if (into.size() < count) into.resize(count);
    for (std::size_t got = 0; got < count;) {
        const std::optional<std::size_t> read = file.ReadAt(range.begin + got, into.data() + got, count - got);
        if (!read || *read == 0) return false;
        got += *read;
    }
    return true;
}

std::size_t CheckedBlockSize(std::size_t blockSize) {
    // A block's text, up to three bytes for each of its own, must be counted in 32 bits.
    if (blockSize < kSmallestSourceBlockSize || blockSize > std::size_t(1) << 28)
        throw std::invalid_argument("block size out of range");
    return blockSize;
}

}  // namespace

std::optional<std::vector<ScannedBlock>> ScanFirstBlocks(FileAccess& file, std::uint64_t fileSize, std::size_t count,
                                                         const FileScanSettings& settings) {
    const std::size_t blockSize = CheckedBlockSize(settings.blockSize);
    const CodePageGrowth growth = CodePageGrowthOf(settings.singleByteEncoding);
    count = std::min(count, BlockCountOf(fileSize, blockSize));
    std::vector<ScannedBlock> blocks;
    blocks.reserve(count);
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const ByteRange range = BytesToScanBlock(i, fileSize, blockSize);
        if (!ReadRange(file, range, bytes)) return std::nullopt;
        blocks.push_back(ScanBlockAt(i, std::string_view(bytes).substr(0, std::size_t(range.end - range.begin)),
                                     fileSize, blockSize, growth));
    }
    return blocks;
}

FileScan::FileScan(std::shared_ptr<FileAccess> file, std::uint64_t fileSize, const FileScanSettings& settings)
    : file_(std::move(file)),
      fileSize_(fileSize),
      blockSize_(CheckedBlockSize(settings.blockSize)),
      singleByteEncoding_(settings.singleByteEncoding),
      stampAtStart_(file_->Stamp()),
      growth_(CodePageGrowthOf(settings.singleByteEncoding)),
      blocks_(BlockCountOf(fileSize, blockSize_)),
      scanned_(blocks_.size(), false) {
    // The thread that asked for the scan goes on showing the file.
    unsigned threads = settings.threads;
    // The process's own processors, not the machine's: one pinned to two cores
    // that ran a thread for each of the machine's would starve its window.
    if (threads == 0) threads = UsableProcessors() - 1;
    threads = unsigned(std::min<std::size_t>(std::max(1u, threads), std::max<std::size_t>(1, blocks_.size())));
    if (blocks_.empty()) return;
    std::lock_guard lock(mutex_);
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        // A thread the system will not start leaves the scan to those that
        // started; with none at all it has failed.
        try {
            threads_.emplace_back([this] { Run(); });
            ++running_;
        } catch (const std::system_error&) {
            break;
        }
    }
    if (threads_.empty()) failed_.store(true, std::memory_order_release);
}

FileScan::~FileScan() {
    Stop();
    for (std::thread& thread : threads_) thread.join();
}

bool FileScan::ScanNext(std::string& bytes) {
    if (stopped_.load(std::memory_order_relaxed) || failed_.load(std::memory_order_relaxed)) return false;
    const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= blocks_.size()) return false;
    try {
        const ByteRange range = BytesToScanBlock(index, fileSize_, blockSize_);
        if (!ReadRange(*file_, range, bytes)) {
            Fail();
            return false;
        }
        Completed(index, ScanBlockAt(index, std::string_view(bytes).substr(0, std::size_t(range.end - range.begin)),
                                     fileSize_, blockSize_, growth_));
    } catch (const std::bad_alloc&) {
        Fail();
        return false;
    }
    return true;
}

void FileScan::Run() {
    YieldThisThreadToTheWindow();
    std::string bytes;
    while (ScanNext(bytes)) {
    }
    std::lock_guard lock(mutex_);
    --running_;
    changed_.notify_all();
}

bool FileScan::WaitHelping(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string bytes;
    while (std::chrono::steady_clock::now() < deadline && ScanNext(bytes)) {
    }
    // The blocks left are being scanned by the threads.
    const auto now = std::chrono::steady_clock::now();
    return Wait(now < deadline ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                               : std::chrono::milliseconds(0));
}

void FileScan::Completed(std::size_t index, const ScannedBlock& block) {
    blocks_[index] = block;
    bytesDone_.fetch_add(block.length, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    scanned_[index] = true;
    std::size_t done = done_.load(std::memory_order_relaxed);
    const std::size_t before = done;
    while (done < scanned_.size() && scanned_[done]) ++done;
    if (done != before) {
        done_.store(done, std::memory_order_release);
        if (done == blocks_.size()) changed_.notify_all();
    }
}

void FileScan::Fail() {
    failed_.store(true, std::memory_order_release);
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

std::vector<ScannedBlock> FileScan::TakeBlocks(std::size_t first) const {
    const std::size_t done = BlocksDone();
    if (first >= done) return {};
    return std::vector<ScannedBlock>(blocks_.begin() + std::ptrdiff_t(first), blocks_.begin() + std::ptrdiff_t(done));
}

bool FileScan::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return Finished() || Failed() || running_ == 0; });
    return Finished();
}

void FileScan::Stop() {
    stopped_.store(true, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

TextEncoding FileScan::Encoding() const {
    if (!Finished()) throw std::logic_error("the scan is not finished");
    return DecideEncoding(blocks_, singleByteEncoding_);
}

}  // namespace platform
