// The scan that cuts a file into blocks: whatever the bytes, the block size and
// the number of threads, the blocks tile the file and their texts, joined, are
// the text that decoding the whole file gives, in the encoding it would choose.
#include "doctest.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/text/file_block_scan.h"
#include "platform/text/file_scan.h"
#include "platform/text/text_files.h"

using namespace std::string_view_literals;
using platform::ScannedBlock;
using platform::TextEncoding;

namespace {

// A file in memory; reads give at most perRead bytes, and fail at failAt and
// beyond.
class MemoryFile final : public platform::FileAccess {
public:
    explicit MemoryFile(std::string bytes, std::size_t perRead = 1 << 30,
                        std::optional<std::uint64_t> failAt = std::nullopt)
        : bytes_(std::move(bytes)), perRead_(perRead), failAt_(failAt) {}
    std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
        if (failAt_ && offset + count > *failAt_) return std::nullopt;
        if (offset >= bytes_.size()) return 0;
        const std::size_t got = std::min({count, perRead_, bytes_.size() - std::size_t(offset)});
        bytes_.copy(into, got, std::size_t(offset));
        return got;
    }
    bool WriteAt(std::uint64_t, platform::ByteRuns) override { return false; }
    Room Reserve(std::uint64_t) override { return Room::Refused; }
    bool Truncate(std::uint64_t) override { return false; }
    bool Flush() override { return false; }
    std::optional<std::uint64_t> Size() override { return bytes_.size(); }

private:
    std::string bytes_;
    std::size_t perRead_;
    std::optional<std::uint64_t> failAt_;
};

std::vector<ScannedBlock> ScanOnThreads(const std::string& bytes, std::size_t blockSize, unsigned threads,
                                        TextEncoding singleByte = platform::SingleByteEncodingOfSystem()) {
    // Reads cut short show that a block is read whole however its reads end.
    auto file = std::make_shared<MemoryFile>(bytes, 5);
    platform::FileScan scan(file, bytes.size(), {blockSize, threads, singleByte});
    while (!scan.Wait(std::chrono::seconds(10))) REQUIRE_FALSE(scan.Failed());
    REQUIRE_FALSE(scan.Failed());
    CHECK(scan.BytesDone() == bytes.size());
    return scan.TakeBlocks(0);
}

std::size_t CountBreaks(std::string_view text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

// Everything the scan promises of its blocks, against decoding the whole file.
void CheckBlocks(const std::string& bytes, const std::vector<ScannedBlock>& blocks, std::size_t blockSize) {
    const platform::DecodedText whole = platform::DecodeText(std::string_view(bytes));
    const TextEncoding encoding = platform::DecideEncoding(blocks, platform::SingleByteEncodingOfSystem());
    CHECK(encoding == whole.encoding);
    REQUIRE(blocks.size() == platform::BlockCountOf(bytes.size(), blockSize));
    std::uint64_t offset = 0;
    std::string joined;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const ScannedBlock& block = blocks[i];
        CAPTURE(i);
        REQUIRE(block.offset == offset);
        REQUIRE(block.length > 0);
        // A boundary is moved back from its nominal place, never forward, and
        // by four bytes at most: three continuation bytes and a CR.
        const std::uint64_t end = block.offset + block.length, nominal = (i + 1) * std::uint64_t(blockSize);
        if (i + 1 < blocks.size()) CHECK((end <= nominal && end + 4 >= nominal));
        const std::string_view own = std::string_view(bytes).substr(std::size_t(block.offset), block.length);
        CHECK(block.checksum == platform::BlockChecksum(own));
        CHECK(block.ascii == platform::IsAscii(own));
        CHECK(block.utf8 == platform::IsValidUtf8(own));
        // Every other block is decoded into the room of a string that held
        // something else, as the source's given-back buffers are.
        const platform::BlockText text =
            platform::DecodeBlock(own, encoding, i % 2 ? std::string(2 * own.size() + 7, '#') : std::string());
        const platform::SourceBlock shape = platform::SourceBlockOf(block, encoding);
        CHECK(shape.textLength == text.text.size());
        CHECK(shape.breaks == CountBreaks(text.text));
        CHECK(text.breaks.size() == shape.breaks);
        for (const std::uint32_t at : text.breaks) CHECK(text.text.substr(at, 2) == "\r\n");
        joined += text.text;
        offset += block.length;
    }
    CHECK(offset == bytes.size());
    CHECK(joined == whole.text);
}

void CheckAllWays(const std::string& bytes) {
    for (const std::size_t blockSize : {8u, 9u, 13u, 64u, 65u, 100u}) {
        CAPTURE(blockSize);
        const std::vector<ScannedBlock> blocks = platform::ScanBytes(bytes, blockSize,
                                                                     platform::CodePageGrowthOf(platform::SingleByteEncodingOfSystem()));
        CheckBlocks(bytes, blocks, blockSize);
        for (const unsigned threads : {1u, 2u, 3u, 7u}) {
            CAPTURE(threads);
            const std::vector<ScannedBlock> onThreads = ScanOnThreads(bytes, blockSize, threads);
            REQUIRE(onThreads.size() == blocks.size());
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                CHECK(onThreads[i].offset == blocks[i].offset);
                CHECK(onThreads[i].length == blocks[i].length);
                CHECK(onThreads[i].checksum == blocks[i].checksum);
            }
        }
        MemoryFile file(bytes, 3);
        const auto first = platform::ScanFirstBlocks(file, bytes.size(), 2, {blockSize, 1});
        REQUIRE(first);
        REQUIRE(first->size() == std::min<std::size_t>(2, blocks.size()));
        for (std::size_t i = 0; i < first->size(); ++i) CHECK((*first)[i].checksum == blocks[i].checksum);
    }
}

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

TEST_CASE("BlocksOfAnyBytesJoinToTheTextOfTheWholeFile") {
    // Offsets 8, 9, 13, 64, 65 and 100 are nominal boundaries for some block
    // size; the rows put breaks, sequences and invalid bytes across them.
    const struct {
        std::string_view what;
        std::string bytes;
    } rows[] = {
        {"empty file", ""},
        {"one byte", "a"},
        {"one CR", "\r"},
        {"one LF", "\n"},
        {"CR LF, LF and CR mixed", Repeated("ab\r\ncd\nef\rgh\r\r\n\n\r", 12)},
        {"CR LF at the boundary of 8", "1234567\r\n89abcdef\r\n"},
        {"CR then other bytes at the boundary of 8", "1234567\rx89abcdef\r"},
        {"CR then CR at the boundary", "1234567\r\r\n9abcdef"},
        {"LF alone at the boundary", "12345678\nabcdefg\n"},
        {"breaks around 64", std::string(63, 'x') + "\r\n" + std::string(62, 'y') + "\r\r" + std::string(40, 'z') + "\n"},
        {"two-byte sequences across boundaries", Repeated("ab\xC3\xA9", 60)},
        {"three-byte sequences across boundaries", Repeated("a\xE2\x82\xAC\r\n", 50)},
        {"four-byte sequences across boundaries", Repeated("\xF0\x9F\x98\x80x", 50)},
        {"CR LF after a sequence at the boundary", "123456\xC3\xA9\r\n" + Repeated("\xC3\xA9\r\n", 30)},
        {"invalid UTF-8 at the very end", Repeated("caf\xC3\xA9\n", 30) + "\xC3"},
        {"sequence cut by the file's end", Repeated("abcdefg", 20) + "\xE2\x82"},
        {"stray continuation bytes", Repeated("abcdefg\x80\x80\x80\x80\x80", 20)},
        {"continuation bytes at the start", "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80"},
        {"NUL bytes", Repeated("a\0b\0\r\n\0"sv, 40)},
        {"high bytes of the code page", Repeated("caf\xE9 \x80\x9F\xFF\r\n\x81\x8D", 30)},
        {"high bytes beside UTF-8", Repeated("\xC3\xA9", 70) + "\xE9"},
        {"long ASCII with CR LF", Repeated("the quick brown fox jumps\r\n", 40)},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        CheckAllWays(row.bytes);
    }
}

TEST_CASE("RandomBytesScanToTheWholeFilesText") {
    std::mt19937 random(20270102);
    // Mostly breaks and bytes that begin, continue or end sequences, so that
    // every boundary rule is met often.
    const std::string_view alphabet = "\r\n\r\nab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80\xBF\xFF\xE9"sv;
    for (int round = 0; round < 300; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 400)(random);
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) {
            const bool fromAlphabet = std::uniform_int_distribution<int>(0, 3)(random) != 0;
            bytes += fromAlphabet ? alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)]
                                  : char(std::uniform_int_distribution<int>(0, 255)(random));
        }
        // Well-formed UTF-8 now and then, which the mix above seldom is.
        if (round % 3 == 0) bytes = platform::DecodeText(std::string_view(bytes)).text;
        // A byte order mark sends the file to the whole-file reader instead.
        if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
            bytes[0] = 'x';
        CAPTURE(round);
        const std::size_t blockSize = std::uniform_int_distribution<std::size_t>(8, 90)(random);
        CAPTURE(blockSize);
        const std::vector<ScannedBlock> blocks =
            platform::ScanBytes(bytes, blockSize, platform::CodePageGrowthOf(platform::SingleByteEncodingOfSystem()));
        CheckBlocks(bytes, blocks, blockSize);
        if (round % 10 == 0) CheckBlocks(bytes, ScanOnThreads(bytes, blockSize, 3), blockSize);
    }
}

TEST_CASE("CodePageGrowthGivesTheTextLengthInEveryCodePage") {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += char(i);
    bytes = Repeated(bytes, 3) + "\xC3";  // not UTF-8
    for (const TextEncoding page : {TextEncoding::Windows1250, TextEncoding::Windows1251, TextEncoding::Windows1252,
                                    TextEncoding::Windows1254, TextEncoding::Windows1256, TextEncoding::Windows1258}) {
        CAPTURE(int(page));
        const std::vector<ScannedBlock> blocks = platform::ScanBytes(bytes, 50, platform::CodePageGrowthOf(page));
        REQUIRE(platform::DecideEncoding(blocks, page) == page);
        std::string joined;
        for (const ScannedBlock& block : blocks) {
            const platform::BlockText text =
                platform::DecodeBlock(std::string_view(bytes).substr(std::size_t(block.offset), block.length), page);
            CHECK(platform::SourceBlockOf(block, page).textLength == text.text.size());
            joined += text.text;
        }
        CHECK(joined == platform::DecodeSingleByteText(bytes, page));
    }
}

TEST_CASE("TheChecksumChangesWithAnyByteAndWithTheirOrder") {
    std::string bytes;
    for (int i = 0; i < 203; ++i) bytes += char('a' + i % 26);
    const std::uint64_t original = platform::BlockChecksum(bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        CAPTURE(at);
        std::string changed = bytes;
        changed[at] = char(changed[at] ^ 0x01);
        CHECK(platform::BlockChecksum(changed) != original);
    }
    // Words swapped, within a lane and across lanes, and the same bytes shorter.
    for (const std::size_t other : {8u, 16u, 24u, 64u}) {
        std::string swapped = bytes;
        std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + std::ptrdiff_t(other));
        CHECK(platform::BlockChecksum(swapped) != original);
    }
    CHECK(platform::BlockChecksum(bytes + '\0') != original);
    CHECK(platform::BlockChecksum(""sv) != platform::BlockChecksum("\0"sv));
}

TEST_CASE("TheScanTakenWhileItRunsGivesTheBlocksFromTheStartInOrder") {
    const std::string bytes = Repeated("line of text\r\n", 20000);
    auto file = std::make_shared<MemoryFile>(bytes);
    platform::FileScan scan(file, bytes.size(), {256, 4});
    std::vector<ScannedBlock> taken;
    while (taken.size() < scan.BlockCount()) {
        REQUIRE_FALSE(scan.Failed());
        const std::vector<ScannedBlock> more = scan.TakeBlocks(taken.size());
        taken.insert(taken.end(), more.begin(), more.end());
    }
    CHECK(scan.Wait(std::chrono::seconds(10)));
    CHECK(scan.Finished());
    CHECK(scan.Encoding() == TextEncoding::Undecided);
    CheckBlocks(bytes, taken, 256);
}

TEST_CASE("AReadErrorOrAShorterFileFailsTheScan") {
    const std::string bytes = Repeated("abc\n", 1000);
    const struct {
        std::string_view what;
        std::shared_ptr<MemoryFile> file;
        std::size_t readable;
    } rows[] = {
        {"read error", std::make_shared<MemoryFile>(bytes, 1 << 30, 2000), 2000},
        {"file shorter than scanned", std::make_shared<MemoryFile>(bytes.substr(0, 3000)), 3000},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        for (const unsigned threads : {1u, 3u}) {
            platform::FileScan scan(row.file, bytes.size(), {64, threads});
            CHECK_FALSE(scan.Wait(std::chrono::seconds(10)));
            CHECK(scan.Failed());
            CHECK_FALSE(scan.Finished());
            CHECK(scan.BlocksDone() < scan.BlockCount());
            CHECK(scan.BlocksDone() <= row.readable / 64);
        }
        CHECK_FALSE(platform::ScanFirstBlocks(*row.file, bytes.size(), 100, {64, 1}));
    }
}

TEST_CASE("AStoppedScanEndsAndKeepsWhatItDid") {
    const std::string bytes = Repeated("abcdefgh", 200000);
    auto file = std::make_shared<MemoryFile>(bytes, 7);
    auto scan = std::make_unique<platform::FileScan>(file, bytes.size(), platform::FileScanSettings{16, 2});
    scan->Stop();
    scan->Wait(std::chrono::seconds(10));
    const std::vector<ScannedBlock> kept = scan->TakeBlocks(0);
    for (std::size_t i = 0; i < kept.size(); ++i) CHECK(kept[i].offset == i * 16);
    scan.reset();  // joins its threads
    // An empty file is finished before it began.
    platform::FileScan empty(std::make_shared<MemoryFile>(""), 0);
    CHECK(empty.Finished());
    CHECK(empty.Wait(std::chrono::milliseconds(0)));
    CHECK(empty.Encoding() == TextEncoding::Undecided);
}

#ifdef __linux__
// The scan's threads give way to the window's: each runs ten nicer than the
// thread that started the scan (19 at most), which keeps its own.
TEST_CASE("TheScanThreadsGiveWayToTheWindowsThread") {
    class NiceRecordingFile final : public platform::FileAccess {
    public:
        explicit NiceRecordingFile(std::string bytes) : file_(std::move(bytes)) {}
        std::optional<std::size_t> ReadAt(std::uint64_t offset, char* into, std::size_t count) override {
            errno = 0;
            const int nice = ::getpriority(PRIO_PROCESS, ::gettid());
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (errno == 0) nices_.push_back(nice);
            }
            return file_.ReadAt(offset, into, count);
        }
        bool WriteAt(std::uint64_t, platform::ByteRuns) override { return false; }
        Room Reserve(std::uint64_t) override { return Room::Refused; }
        bool Truncate(std::uint64_t) override { return false; }
        bool Flush() override { return false; }
        std::optional<std::uint64_t> Size() override { return file_.Size(); }
        std::vector<int> Nices() {
            const std::lock_guard<std::mutex> lock(mutex_);
            return nices_;
        }

    private:
        MemoryFile file_;
        std::mutex mutex_;
        std::vector<int> nices_;
    };
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, ::gettid());
    REQUIRE(errno == 0);
    const std::string bytes = Repeated("line of text\r\n", 20000);
    auto file = std::make_shared<NiceRecordingFile>(bytes);
    platform::FileScan scan(file, bytes.size(), {256, 2});
    REQUIRE(scan.Wait(std::chrono::seconds(10)));
    const std::vector<int> nices = file->Nices();
    REQUIRE_FALSE(nices.empty());
    for (const int nice : nices) CHECK(nice == std::min(19, own + 10));
    CHECK(::getpriority(PRIO_PROCESS, ::gettid()) == own);
}
#endif
