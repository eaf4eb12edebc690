#pragma once
// Scans a whole open file into blocks (file_block_scan.h) on threads of its
// own, so that a large file shows its first screen long before the scan is
// done: blocks are handed out in order, so the ones from the file's start are
// done first, and the caller takes them as they come.
//
// Not for a file that starts with a UTF-16 byte order mark: such a file is read
// whole (ReadTextFile, text_files.h), which knows whether it is UTF-16.
#include "platform/files/file_access.h"
#include "platform/text/file_block_scan.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// How many processors this process may run on, as the system's home tells.
unsigned UsableProcessors();
// Called first by a thread that works behind the window (a scan, a measure),
// so that the window's thread, which answers the user, goes first.
void YieldThisThreadToTheWindow();

struct FileScanSettings {
    std::size_t blockSize = kSourceBlockSize;  // at least kSmallestSourceBlockSize
    unsigned threads = 0;                      // 0: every core but one, and at least one
    // The code page the file is read in when it is not UTF-8, for the blocks'
    // code page growth.
    TextEncoding singleByteEncoding = SingleByteEncodingOfSystem();
};

// Reads the file's first blocks from offset 0 and scans them on the calling
// thread, at most `count` of them: fewer where the file has fewer. nullopt on a
// read error or when the file is shorter than fileSize now.
std::optional<std::vector<ScannedBlock>> ScanFirstBlocks(FileAccess& file, std::uint64_t fileSize, std::size_t count,
                                                         const FileScanSettings& settings = {});

// The scan of the file's first fileSize bytes, begun on construction. The file
// is read from several threads at once (FileAccess::ReadAt). Every member may
// be called from any thread; none blocks but Wait.
class FileScan {
public:
    FileScan(std::shared_ptr<FileAccess> file, std::uint64_t fileSize, const FileScanSettings& settings = {});
    // Stops the scan and waits for its threads.
    ~FileScan();
    FileScan(const FileScan&) = delete;
    FileScan& operator=(const FileScan&) = delete;

    std::size_t BlockCount() const { return blocks_.size(); }
    // How many blocks from the file's start are scanned: no gap before them.
    std::size_t BlocksDone() const { return done_.load(std::memory_order_acquire); }
    // The blocks from `first` up to BlocksDone().
    std::vector<ScannedBlock> TakeBlocks(std::size_t first) const;
    // The bytes of the blocks scanned so far, wherever they lie.
    std::uint64_t BytesDone() const { return bytesDone_.load(std::memory_order_relaxed); }
    std::uint64_t FileSize() const { return fileSize_; }
    // Every block is scanned.
    bool Finished() const { return BlocksDone() == BlockCount(); }
    // A read failed, or found the file shorter than it was: the scan has stopped.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    // Waits until the scan is finished, has failed or is stopped, or the time
    // is up; whether it is finished.
    bool Wait(std::chrono::milliseconds timeout);
    // The same, the calling thread scanning blocks meanwhile: for a caller
    // that has nothing else to do until the scan is done.
    bool WaitHelping(std::chrono::milliseconds timeout);
    // Stops the scan; the blocks done stay.
    void Stop();
    // After Finished: the encoding the file is read in (DecideEncoding).
    TextEncoding Encoding() const;
    TextEncoding SingleByteEncoding() const { return singleByteEncoding_; }
    std::size_t BlockSize() const { return blockSize_; }
    // The file's stamp as the scan began, for the source made from it.
    std::optional<FileStamp> StampAtStart() const { return stampAtStart_; }

private:
    void Run();
    // Scans the next block no thread has taken; false when none is left or
    // the scan has stopped or failed.
    bool ScanNext(std::string& bytes);
    void Completed(std::size_t index, const ScannedBlock& block);
    void Fail();

    std::shared_ptr<FileAccess> file_;
    std::uint64_t fileSize_;
    std::size_t blockSize_;
    TextEncoding singleByteEncoding_;
    std::optional<FileStamp> stampAtStart_;
    CodePageGrowth growth_;
    std::vector<ScannedBlock> blocks_;
    std::vector<bool> scanned_;  // guarded by mutex_
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    std::atomic<std::uint64_t> bytesDone_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stopped_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    unsigned running_ = 0;  // threads not yet ended; guarded by mutex_
    std::vector<std::thread> threads_;
};

}  // namespace platform
