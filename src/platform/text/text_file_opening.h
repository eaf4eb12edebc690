#pragma once
// A large text file opened so that its text stays in the file: the scan cuts
// it into blocks on threads of its own (file_scan.h), the editor's store reads
// each block from the file when it is needed (file_text_source.h), and the
// editor shows the file's start as soon as its first blocks are scanned.
//
// What is shown never changes afterwards. The encoding is decided by the whole
// file (valid UTF-8 or the single-byte code page), so blocks are shown before
// the scan has decided only while they are ASCII, which reads the same either
// way; from the first block that is not, the rest waits for the decision.
// A file whose start is not ASCII is therefore shown once the scan is done.
//
// The file stays open for as long as the document's text lies in it. Another
// program that writes it meanwhile is found out by the file's size and time of
// last writing, and by each block's checksum when the block is read again: a
// block whose bytes changed is never shown or saved (see FileTextSource).
#include "platform/files/file_access.h"
#include "platform/text/file_scan.h"
#include "platform/text/file_text_source.h"
#include "platform/text/text_files.h"
#include "platform/text/text_store.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Files from this size on are opened this way. Smaller ones are read whole,
// which takes them no longer than their first screen and keeps no file open.
inline constexpr std::uint64_t kFileBackedFromBytes = std::uint64_t(16) << 20;

class OpenedTextFile {
public:
    // Opens the file and scans until the editor can show its start, telling
    // the progress meanwhile. nullptr for a file that is to be read whole
    // instead: one smaller than the size given, one that starts with a UTF-16
    // byte order mark, or one that cannot be opened so (the whole-file reader
    // then tells why). Throws EFOpenError naming the path when the scan cannot
    // read the file's start.
    static std::unique_ptr<OpenedTextFile> Open(const std::string& path, const FileProgress& progress,
                                                std::uint64_t fromBytes = kFileBackedFromBytes,
                                                const FileScanSettings& settings = {});
    ~OpenedTextFile();
    OpenedTextFile(const OpenedTextFile&) = delete;
    OpenedTextFile& operator=(const OpenedTextFile&) = delete;

    const std::string& Path() const { return path_; }

    // The store of the blocks that may be shown now; called once, first.
    TextStore MakeStore(std::size_t cacheBytes = TextStore::kDefaultCacheBytes);
    // The blocks that may be shown since the last call, in order, for the
    // store's AppendSource.
    std::vector<SourceBlock> TakeShowable();
    // Every block of the file is in the store (or the scan failed, see Lost).
    bool Whole() const { return whole_; }
    // Waits for the scan to end, telling the progress; TakeShowable then hands
    // out every block left.
    void WaitForScan(const FileProgress& progress);
    // The file's encoding, once Whole.
    TextEncoding Encoding() const { return encoding_; }
    // How far the scan has come, for a progress shown while the user works.
    std::uint64_t BytesScanned() const { return scan_->BytesDone(); }
    std::uint64_t FileSize() const { return scan_->FileSize(); }

    // Whether the file was written by another program since it was opened:
    // a cheap look at its size and time of last writing. The text shown is
    // still the one opened, as far as its bytes can still be read.
    bool ChangedOnDisk();
    // Whether some of the text opened can no longer be read as it was (a block
    // read again found other bytes, or the scan could not finish): such a text
    // must not be saved, as its stand-ins would take the lost bytes' place.
    bool Lost() const;
    // The runs of a save of this file's text, which throw EReadError
    // (FileChangedText) in place of a block that turns out to have changed
    // under the text while they are made, before any of its stand-in is written.
    ByteRuns CheckedForSaving(ByteRuns runs) const;
    // For the settings of a save: a save in place over this very file keeps
    // the text readable by reading it from the old bytes' copy.
    OldTextKept KeepReadingOldText() const;
    // While a save runs, it may write the file even where the system keeps
    // other programs from writing it (see FileAccess::KeepOthersFromWriting).
    class SaveWindow {
    public:
        explicit SaveWindow(OpenedTextFile& file) : file_(file) { file_.source_->KeepOthersFromWriting(false); }
        ~SaveWindow() { file_.source_->KeepOthersFromWriting(true); }
        SaveWindow(const SaveWindow&) = delete;
        SaveWindow& operator=(const SaveWindow&) = delete;

    private:
        OpenedTextFile& file_;
    };

private:
    OpenedTextFile(std::string path, std::shared_ptr<FileAccess> file, std::uint64_t size,
                   const FileScanSettings& settings);
    // Waits until the first blocks are scanned and may be shown, or the scan is done.
    void WaitForStart(const FileProgress& progress);
    // Takes the scan's newly done blocks into the source.
    void TakeScanned();

    std::string path_;
    std::shared_ptr<FileAccess> file_;
    std::unique_ptr<FileScan> scan_;
    std::shared_ptr<FileTextSource> source_;
    std::vector<ScannedBlock> scanned_;  // the blocks taken from the scan, in order
    std::size_t asciiPrefix_ = 0;        // how many of them from the start are ASCII
    std::size_t shown_ = 0;              // blocks handed to the store
    bool decided_ = false;
    bool whole_ = false;
    bool scanFailed_ = false;
    TextEncoding encoding_ = TextEncoding::Undecided;
};

}  // namespace platform
