// A file opened so that its text stays in it, over a real file in the
// temporary folder and small blocks: the editor's store is built from the first
// blocks and grows with the scan to exactly the text that reading the whole
// file gives; blocks that are not ASCII wait for the encoding; and another
// program writing the file is found out without a byte of its new content
// ever shown or saved.
#include "doctest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/interface/exceptions.h"
#include "platform/text/text_file_opening.h"
#include "platform/text/text_files.h"

using platform::OpenedTextFile;
using platform::TextEncoding;
using platform::TextStore;

namespace {

constexpr std::size_t kBlockSize = 256;
constexpr std::size_t kSmallCache = 3 * kBlockSize;

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& bytes) {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("kelvra-opening-" + std::to_string(seed()) + "-" + std::to_string(seed()) + ".txt");
        Write(bytes);
    }
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    std::string Path() const { return path_.string(); }
    void Write(const std::string& bytes, std::ios::openmode mode = std::ios::binary | std::ios::trunc) const {
        std::ofstream out(path_, std::ios::out | mode);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        REQUIRE(out.good());
    }
    // Writes over the bytes at offset, in place, as another program would.
    void Overwrite(std::size_t offset, const std::string& bytes) const {
        std::fstream out(path_, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(std::streamoff(offset));
        out.write(bytes.data(), std::streamsize(bytes.size()));
        REQUIRE(out.good());
    }

private:
    std::filesystem::path path_;
};

// Lines of every length up to a few blocks, with LF, CR LF and lone CR breaks.
std::string MixedLines(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        const std::size_t length = random() % 7 == 0 ? random() % (3 * kBlockSize) : random() % 60;
        for (std::size_t i = 0; i < length; ++i) text += char('a' + random() % 26);
        const unsigned kind = random() % 3;
        text += kind == 0 ? "\n" : kind == 1 ? "\r\n" : "\r";
    }
    return text;
}

platform::FileScanSettings SmallBlocks(unsigned threads = 2) {
    platform::FileScanSettings settings;
    settings.blockSize = kBlockSize;
    settings.threads = threads;
    return settings;
}

std::unique_ptr<OpenedTextFile> Open(const TemporaryFile& file, unsigned threads = 2) {
    return OpenedTextFile::Open(file.Path(), {}, 0, SmallBlocks(threads));
}

// The store grown to the whole file, as the editor's timer grows it.
void GrowToWhole(OpenedTextFile& opened, TextStore& store) {
    while (!opened.Whole()) {
        const std::vector<platform::SourceBlock> blocks = opened.TakeShowable();
        store.AppendSource(blocks);
    }
}

// A store over the whole file, through a cache of a few blocks.
TextStore WholeStoreOf(OpenedTextFile& opened) {
    TextStore store = opened.MakeStore(kSmallCache);
    GrowToWhole(opened, store);
    return store;
}

}  // namespace

TEST_CASE("TheStoreGrowsWithTheScanToTheTextOfTheWholeFile") {
    for (const unsigned threads : {1u, 3u}) {
        const std::string bytes = MixedLines(40 * kBlockSize, threads);
        const TemporaryFile file(bytes);
        const std::unique_ptr<OpenedTextFile> opened = Open(file, threads);
        REQUIRE(opened);
        TextStore store = opened->MakeStore(kSmallCache);
        // The start is there at once; nothing is there that the file lacks.
        CHECK(store.Length() > 0);
        const std::string expected = platform::DecodeText(bytes).text;
        CHECK(store.Text() == expected.substr(0, store.Length()));
        GrowToWhole(*opened, store);
        CHECK(store.Text() == expected);
        CHECK(store.LineCount() == std::size_t(std::count(expected.begin(), expected.end(), '\n')) + 1);
        CHECK(opened->Encoding() == TextEncoding::Undecided);
        CHECK_FALSE(opened->Lost());
        CHECK_FALSE(opened->ChangedOnDisk());
    }
}

TEST_CASE("EditsMadeWhileTheRestIsReadKeepTheirPlaceAndUndoReachesTheOriginalText") {
    const std::string bytes = MixedLines(30 * kBlockSize, 7);
    const TemporaryFile file(bytes);
    const std::unique_ptr<OpenedTextFile> opened = Open(file, 1);
    TextStore store = opened->MakeStore(kSmallCache);
    store.Insert(3, "typed");
    store.Erase(10, 5);
    GrowToWhole(*opened, store);
    std::string expected = platform::DecodeText(bytes).text;
    expected.insert(3, "typed");
    expected.erase(10, 5);
    CHECK(store.Text() == expected);
    store.Clear();
    CHECK(store.Text().empty());
    REQUIRE(store.Undo());
    REQUIRE(store.Undo());
    REQUIRE(store.Undo());
    CHECK(store.Text() == platform::DecodeText(bytes).text);
}

TEST_CASE("BlocksBeyondASCIIWaitForTheEncodingThatTheWholeFileDecides") {
    struct Row {
        const char* name;
        std::string end;  // what the ASCII file ends with
        TextEncoding encoding;
    };
    const Row rows[] = {
        {"an invalid byte at the very end: the code page", "caf\xE9", platform::SingleByteEncodingOfSystem()},
        {"UTF-8 at the very end", "caf\xC3\xA9", TextEncoding::Utf8},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        const std::string bytes = MixedLines(40 * kBlockSize, 3) + row.end;
        const TemporaryFile file(bytes);
        const std::unique_ptr<OpenedTextFile> opened = Open(file, 1);
        TextStore store = opened->MakeStore(kSmallCache);
        const std::string expected = platform::DecodeText(bytes).text;
        // Whatever is shown before the decision is ASCII, and the same after it.
        while (!opened->Whole()) {
            const std::string shown = store.Text();
            CHECK(platform::IsAscii(shown));
            CHECK(shown == expected.substr(0, shown.size()));
            store.AppendSource(opened->TakeShowable());
        }
        CHECK(store.Text() == expected);
        CHECK(opened->Encoding() == row.encoding);
    }
}

TEST_CASE("AFileThatDoesNotStartInASCIIIsShownOnceItsEncodingIsDecided") {
    const std::string bytes = "\xE9t\xE9\r\n" + MixedLines(20 * kBlockSize, 5);
    const TemporaryFile file(bytes);
    const std::unique_ptr<OpenedTextFile> opened = Open(file);
    TextStore store = opened->MakeStore(kSmallCache);
    CHECK(opened->Whole());
    CHECK(store.Text() == platform::DecodeText(bytes).text);
    CHECK(opened->Encoding() == platform::SingleByteEncodingOfSystem());
}

TEST_CASE("SmallFilesAndUtf16AreLeftToTheWholeFileReader") {
    const TemporaryFile small("short\n");
    CHECK_FALSE(OpenedTextFile::Open(small.Path(), {}, 1024, SmallBlocks()));
    const TemporaryFile utf16(std::string("\xFF\xFE", 2) + std::string(4096, 'a'));
    CHECK_FALSE(OpenedTextFile::Open(utf16.Path(), {}, 0, SmallBlocks()));
    // A file that cannot be opened for its blocks is left to the whole-file reader to report.
    CHECK_FALSE(OpenedTextFile::Open(small.Path() + ".missing", {}, 0, SmallBlocks()));
}

TEST_CASE("AnotherProgramWritingTheFileIsFoundAndNoChangedByteIsShown") {
    const std::string bytes = MixedLines(40 * kBlockSize, 11);
    const std::string expected = platform::DecodeText(bytes).text;
#ifdef _WIN32
    // Windows keeps every other program from writing the file while its text
    // lies in it; reading, renaming and deleting it stay allowed.
    const TemporaryFile file(bytes);
    const std::unique_ptr<OpenedTextFile> opened = Open(file);
    TextStore store = WholeStoreOf(*opened);
    CHECK_FALSE(std::fstream(file.Path(), std::ios::binary | std::ios::in | std::ios::out).is_open());
    CHECK_FALSE(std::ofstream(file.Path(), std::ios::binary | std::ios::app).is_open());
    CHECK(std::ifstream(file.Path(), std::ios::binary).is_open());
    CHECK_FALSE(opened->ChangedOnDisk());
    CHECK(store.Text() == expected);
    CHECK_FALSE(opened->Lost());
#else
    SUBCASE("in place: blocks read again become stand-ins, and the text is lost") {
        const TemporaryFile file(bytes);
        const std::unique_ptr<OpenedTextFile> opened = Open(file);
        TextStore store = WholeStoreOf(*opened);
        file.Overwrite(bytes.size() / 2, std::string(kBlockSize, 'X'));
        CHECK(opened->ChangedOnDisk());
        const std::string shown = store.Text();  // every block made again: the cache holds three
        CHECK(shown.size() == expected.size());
        CHECK(shown.find('X') == std::string::npos);
        CHECK(shown.find('?') != std::string::npos);
        CHECK(opened->Lost());
    }
    SUBCASE("appended to: the text opened is still whole") {
        const TemporaryFile file(bytes);
        const std::unique_ptr<OpenedTextFile> opened = Open(file);
        TextStore store = WholeStoreOf(*opened);
        file.Write("more\n", std::ios::binary | std::ios::app);
        CHECK(opened->ChangedOnDisk());
        CHECK(store.Text() == expected);
        CHECK_FALSE(opened->Lost());
    }
    SUBCASE("truncated: what lay beyond the new end is lost") {
        const TemporaryFile file(bytes);
        const std::unique_ptr<OpenedTextFile> opened = Open(file);
        TextStore store = WholeStoreOf(*opened);
        std::filesystem::resize_file(file.Path(), bytes.size() / 3);
        CHECK(opened->ChangedOnDisk());
        CHECK(store.Text().size() == expected.size());
        CHECK(opened->Lost());
    }
    SUBCASE("replaced by a rename: the open file is still the one opened") {
        const TemporaryFile file(bytes);
        const std::unique_ptr<OpenedTextFile> opened = Open(file);
        TextStore store = WholeStoreOf(*opened);
        const TemporaryFile other(std::string(bytes.size(), 'Y'));
        std::filesystem::rename(other.Path(), file.Path());
        CHECK_FALSE(opened->ChangedOnDisk());
        CHECK(store.Text() == expected);
        CHECK_FALSE(opened->Lost());
    }
#endif
}

#ifndef _WIN32
// What broke: a save in place (here forced by a second name of the file) wrote
// the new text over the very bytes the store was still reading it from, so
// every block read after the first write came from the new text.
TEST_CASE("ASaveInPlaceOverTheFileKeepsTheTextReadingTheOldBytes") {
    const std::string bytes = MixedLines(60 * kBlockSize, 13);
    const TemporaryFile file(bytes);
    const std::string link = file.Path() + ".link";
    std::filesystem::create_hard_link(file.Path(), link);
    const std::unique_ptr<OpenedTextFile> opened = Open(file);
    TextStore store = WholeStoreOf(*opened);
    store.Insert(0, "a longer start that moves every byte after it\r\n");
    const std::string expected = store.Text();
    const platform::TextSnapshot text = store.Snapshot();
    platform::SaveSettings settings;
    settings.oldTextKept = opened->KeepReadingOldText();
    platform::WriteFileAtomically(file.Path(), text.Bytes(0, text.Length()), {}, settings);
    std::ifstream saved(file.Path(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    CHECK(written == expected);
    CHECK(std::filesystem::hard_link_count(file.Path()) == 2);
    // The blocks made again after the save read the old bytes from their copy.
    CHECK(store.Text() == expected);
    CHECK_FALSE(opened->Lost());
    std::filesystem::remove(link);
}
#endif

namespace {

// Larger than a block of the writer's, so that the blocks are read ahead of
// the writing on a thread of their own, and cut in blocks of a size that a
// scan of several megabytes makes quickly.
constexpr std::size_t kSavedTextBytes = 9 << 20;

// kSavedTextBytes of numbered CR LF lines.
std::string NumberedLines() {
    std::string bytes;
    for (std::size_t line = 0; bytes.size() < kSavedTextBytes; ++line)
        bytes.append(std::to_string(line)).append(" a line of the text opened\r\n");
    return bytes;
}

std::unique_ptr<OpenedTextFile> OpenInLargerBlocks(const TemporaryFile& file) {
    platform::FileScanSettings settings;
    settings.blockSize = 64 << 10;
    settings.threads = 2;
    return OpenedTextFile::Open(file.Path(), {}, 0, settings);
}

// What saving the store writes, as the editor saves it.
void SaveAs(const std::string& path, const OpenedTextFile& opened, const TextStore& store) {
    const platform::TextSnapshot text = store.Snapshot();
    platform::WriteFileAtomically(
        path, opened.CheckedForSaving(platform::EncodedForSaving(text.Bytes(0, text.Length()), opened.Encoding())));
}

std::string ReadBack(const std::string& path) {
    std::ifstream saved(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
}

// The names in the file's folder that begin with its own name's start, the
// save's temporary files among them.
std::vector<std::string> NamesLike(const std::string& path) {
    const std::filesystem::path file(path);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(file.stem().string()) != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_CASE("ALargeTextIsSavedByteExactWholeAndEditedInItsMiddle") {
    const struct {
        std::string_view what;
        std::string_view line;
    } rows[] = {
        {"CR LF, ASCII", "a line of plain text\r\n"},
        {"CR LF, UTF-8", "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC\r\n"},
        {"LF, saved as CR LF", "a line ending in LF\n"},
        {"lone CR, saved as CR LF", "an old line ending in CR\r"},
        {"a code page, CR LF", "caf\xE9 \x80 na\xEFve\r\n"},
        {"a code page, mixed breaks", "caf\xE9\n\x80 \r\nna\xEFve\r"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.what);
        std::string bytes;
        for (std::size_t line = 0; bytes.size() < kSavedTextBytes; ++line)
            bytes.append(std::to_string(line)).append(row.line);
        const std::string whole = platform::NormalizeLineBreaks(bytes);
        const TemporaryFile file(bytes);
        const std::unique_ptr<OpenedTextFile> opened = OpenInLargerBlocks(file);
        REQUIRE(opened);
        TextStore store = WholeStoreOf(*opened);
        const std::string saved = file.Path() + ".saved";

        SaveAs(saved, *opened, store);
        CHECK(ReadBack(saved) == whole);

        // A line in the middle; the lines are the same in the text and in the
        // bytes with every break CR LF, whatever the encoding.
        const std::size_t line = store.LineCount() / 2;
        std::size_t cut = 0;
        for (std::size_t i = 0; i < line; ++i) cut = whole.find("\r\n", cut) + 2;
        store.Insert(store.LineStart(line), "edited here\r\n");
        SaveAs(saved, *opened, store);
        CHECK(ReadBack(saved) == whole.substr(0, cut) + "edited here\r\n" + whole.substr(cut));
        CHECK_FALSE(opened->Lost());
        std::filesystem::remove(saved);
    }
}

// What the progress throws (the user's cancelling, say) stops the save while
// the blocks after are being read ahead: nothing is left of it, and the text
// is still whole.
TEST_CASE("ASaveStoppedWhileItsBlocksAreReadAheadLeavesNothingBehind") {
    const std::string bytes = NumberedLines();
    const TemporaryFile file(bytes);
    const std::string saved = file.Path() + ".saved";
    const std::unique_ptr<OpenedTextFile> opened = OpenInLargerBlocks(file);
    REQUIRE(opened);
    TextStore store = WholeStoreOf(*opened);
    const std::vector<std::string> before = NamesLike(file.Path());
    const platform::TextSnapshot text = store.Snapshot();
    int told = 0;
    const platform::FileProgress stop = [&told](std::uint64_t, std::uint64_t) {
        if (++told == 1) throw EAbort("stopped");
    };
    CHECK_THROWS_AS(platform::WriteFileAtomically(
                        saved, opened->CheckedForSaving(platform::EncodedForSaving(text.Bytes(0, text.Length()),
                                                                                   opened->Encoding())),
                        stop),
                    EAbort);
    CHECK(told == 1);
    CHECK_FALSE(std::filesystem::exists(saved));
    CHECK(NamesLike(file.Path()) == before);
    SaveAs(saved, *opened, store);
    CHECK(ReadBack(saved) == bytes);
    std::filesystem::remove(saved);
}

#ifndef _WIN32
// Windows keeps other programs from writing the file while its text lies in it.
TEST_CASE("ABlockChangedUnderTheTextIsNeverSavedAndTheSaveLeavesNothingBehind") {
    const std::string bytes = NumberedLines();
    const TemporaryFile file(bytes);
    const std::string saved = file.Path() + ".saved";
    const std::unique_ptr<OpenedTextFile> opened = OpenInLargerBlocks(file);
    REQUIRE(opened);
    TextStore store = WholeStoreOf(*opened);
    SUBCASE("saved as another file") {
        // Near the end, so that the save has written blocks before it reads this one.
        file.Overwrite(bytes.size() - 100, "changed by another program");
        const std::vector<std::string> before = NamesLike(file.Path());
        CHECK_THROWS_WITH_AS(SaveAs(saved, *opened, store), platform::FileChangedText(file.Path()).c_str(),
                             EReadError);
        CHECK_FALSE(std::filesystem::exists(saved));
        CHECK(NamesLike(file.Path()) == before);
    }
    SUBCASE("saved over itself, edited") {
        store.Insert(0, "typed\r\n");
        file.Overwrite(bytes.size() / 2, "changed by another program");
        const std::string onDisk = ReadBack(file.Path());
        const std::vector<std::string> before = NamesLike(file.Path());
        CHECK_THROWS_AS(SaveAs(file.Path(), *opened, store), EReadError);
        CHECK(ReadBack(file.Path()) == onDisk);
        CHECK(NamesLike(file.Path()) == before);
    }
    CHECK(opened->Lost());
}
#endif
