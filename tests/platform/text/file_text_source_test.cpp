// A text source over a real file in the temporary folder: each block made is
// the text decoding the whole file gives for it, and once another program
// changes the file the source says so and makes stand-ins of the same shape
// instead of showing the changed bytes.
#include "doctest.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/text/file_block_scan.h"
#include "platform/text/file_scan.h"
#include "platform/text/file_text_source.h"
#include "platform/text/text_files.h"

using platform::FileTextSource;
using platform::ScannedBlock;
using platform::TextEncoding;

namespace {

constexpr std::size_t kBlockSize = 64;

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& bytes) {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("kelvra-source-" + std::to_string(seed()) + "-" + std::to_string(seed()) + ".txt");
        std::ofstream out(path_, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        REQUIRE(out.good());
    }
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    std::string Path() const { return path_.string(); }
    const std::filesystem::path& FsPath() const { return path_; }

private:
    std::filesystem::path path_;
};

struct OpenSource {
    std::shared_ptr<FileTextSource> source;
    std::vector<ScannedBlock> blocks;
};

OpenSource Open(const TemporaryFile& file) {
    std::uint64_t size = 0;
    std::shared_ptr<platform::FileAccess> access = platform::OpenFileToRead(file.Path(), size);
    platform::FileScan scan(access, size, {kBlockSize, 2});
    REQUIRE(scan.Wait(std::chrono::seconds(10)));
    std::vector<ScannedBlock> blocks = scan.TakeBlocks(0);
    return {std::make_shared<FileTextSource>(access, blocks, scan.Encoding(), scan.StampAtStart()), blocks};
}

void CheckShape(const platform::BlockText& text, const platform::SourceBlock& shape) {
    CHECK(text.text.size() == shape.textLength);
    REQUIRE(text.breaks.size() == shape.breaks);
    for (const std::uint32_t at : text.breaks) CHECK(text.text.substr(at, 2) == "\r\n");
}

// A stand-in shows nothing of the file: breaks and filler only.
void CheckStandIn(const platform::BlockText& text, const platform::SourceBlock& shape) {
    CheckShape(text, shape);
    std::string rest = text.text;
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return c == '\r' || c == '\n'; }), rest.end());
    CHECK(rest == std::string(shape.textLength - 2 * shape.breaks, '?'));
}

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Whether the change could be made while the source holds the file open: not
// on Windows, where the source's open lets no one write the file.
template <typename Change>
bool Made(Change change) {
    try {
        return change();
    } catch (const std::filesystem::filesystem_error&) {
        return false;
    }
}

}  // namespace

TEST_CASE("EveryBlockMadeFromTheFileIsItsPartOfTheWholeText") {
    const struct {
        std::string_view what;
        std::string bytes;
        TextEncoding encoding;
    } rows[] = {
        {"UTF-8 with every kind of break", Repeated("caf\xC3\xA9\r\nna\xC3\xAFve\nr\xE2\x82\xAC\r", 40), TextEncoding::Utf8},
        {"ASCII", Repeated("plain line\r\n", 50), TextEncoding::Undecided},
        {"code page", Repeated("caf\xE9\n\x80\r", 60), platform::SingleByteEncodingOfSystem()},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        const TemporaryFile file(row.bytes);
        const OpenSource open = Open(file);
        CHECK(open.source->Encoding() == row.encoding);
        const std::vector<platform::SourceBlock> shapes = open.source->Blocks();
        REQUIRE(shapes.size() == open.blocks.size());
        std::string joined;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const platform::BlockText text = open.source->Make(i);
            CheckShape(text, shapes[i]);
            joined += text.text;
        }
        CHECK(joined == platform::DecodeText(std::string_view(row.bytes)).text);
        CHECK_FALSE(open.source->Changed());
        CHECK(open.source->CheckUnchanged());
    }
}

TEST_CASE("AFileChangedUnderTheSourceGivesStandInsAndIsReported") {
    const std::string bytes = Repeated("caf\xC3\xA9 line\r\nand\nmore\r", 30);
    enum class Seen { ByMaking, ByCheck };
    const struct {
        std::string_view what;
        bool (*change)(const std::filesystem::path&);
        // The blocks made as stand-ins, from the first to the last.
        std::size_t firstStandIn, lastStandIn;
        Seen seen;
    } rows[] = {
        {"overwritten in place, same size",
         [](const std::filesystem::path& path) {
             std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
             if (!out.is_open()) return false;
             out.seekp(kBlockSize * 2 + 10);
             out.put('#');
             out.close();
             return !out.fail();
         },
         2, 2, Seen::ByMaking},
        {"truncated",
         [](const std::filesystem::path& path) {
             std::filesystem::resize_file(path, kBlockSize * 3);
             return true;
         },
         3, std::size_t(-1), Seen::ByCheck},
        {"appended to",
         [](const std::filesystem::path& path) {
             std::ofstream out(path, std::ios::binary | std::ios::app);
             if (!out.is_open()) return false;
             out << "tail\n";
             out.close();
             return !out.fail();
         },
         1, 0, Seen::ByCheck},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        const TemporaryFile file(bytes);
        const OpenSource open = Open(file);
        const std::vector<platform::SourceBlock> shapes = open.source->Blocks();
        REQUIRE(shapes.size() > 5);
        std::vector<std::string> before;
        for (std::size_t i = 0; i < shapes.size(); ++i) before.push_back(open.source->Make(i).text);

        const bool made = Made([&] { return row.change(file.FsPath()); });
#if defined(_WIN32)
        // The source's open refuses every writer: the text stays the file's.
        CHECK_FALSE(made);
        for (std::size_t i = 0; i < shapes.size(); ++i) CHECK(open.source->Make(i).text == before[i]);
        CHECK(open.source->CheckUnchanged());
        CHECK_FALSE(open.source->Changed());
#else
        REQUIRE(made);
        if (row.seen == Seen::ByCheck) CHECK_FALSE(open.source->CheckUnchanged());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            CAPTURE(i);
            const platform::BlockText text = open.source->Make(i);
            if (i >= row.firstStandIn && i <= row.lastStandIn)
                CheckStandIn(text, shapes[i]);
            else
                CHECK(text.text == before[i]);
        }
        CHECK(open.source->Changed());
        CHECK_FALSE(open.source->CheckUnchanged());
#endif
    }
}

TEST_CASE("AStandInHasTheShapeOfTheBlockItStandsFor") {
    const platform::SourceBlock shapes[] = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {5, 2}, {17, 3}, {1000, 7}};
    for (const platform::SourceBlock& shape : shapes) {
        CAPTURE(shape.textLength);
        CAPTURE(shape.breaks);
        CheckStandIn(FileTextSource::StandIn(shape), shape);
    }
}

// A file that grows after it was opened and before its scan is done: the
// scan covers the size it had, so the text lacks the new end, whatever stamp
// the source was given.
TEST_CASE("AFileThatGrewWhileItWasScannedIsNotTakenAsUnchanged") {
    const std::string bytes = Repeated("some line\n", 40);
    for (const bool stampBeforeGrowth : {true, false}) {
        CAPTURE(stampBeforeGrowth);
        const TemporaryFile file(bytes);
        std::uint64_t size = 0;
        std::shared_ptr<platform::FileAccess> access = platform::OpenFileToRead(file.Path(), size);
        std::optional<platform::FileStamp> stamp = access->Stamp();
        std::ofstream out(file.FsPath(), std::ios::binary | std::ios::app);
        out << "grown\n";
        out.close();
#if defined(_WIN32)
        CHECK(out.fail());
        CHECK(access->Stamp() == stamp);
#else
        REQUIRE_FALSE(out.fail());
        if (!stampBeforeGrowth) stamp = access->Stamp();
        const auto blocks = platform::ScanFirstBlocks(*access, size, 1000, {kBlockSize, 1});
        REQUIRE(blocks);
        FileTextSource source(access, *blocks, platform::DecideEncoding(*blocks, platform::SingleByteEncodingOfSystem()),
                              stamp);
        CHECK_FALSE(source.CheckUnchanged());
        CHECK(source.Changed());
#endif
    }
}
