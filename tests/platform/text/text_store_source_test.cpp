// The text store over a source whose blocks are made on demand through a small
// cache, as a file opened in blocks is: the same text, lines, caret steps and
// undo as a store over a string, whatever blocks the cache dropped meanwhile;
// views that keep their block; no block made that is not needed; and a text
// saved in a code page, a run at a time, byte for byte as when it is joined.
#include "doctest.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/files/file_save_rules.h"
#include "platform/text/text_files.h"
#include "platform/text/text_store.h"

using platform::BlockText;
using platform::SourceBlock;
using platform::TextChunk;
using platform::TextStore;
using platform::UndoGrouping;

namespace {

// A text in the form a file's blocks decode to (UTF-8, every break CR LF), cut
// into blocks of about blockBytes that never end inside a CR LF pair or a
// UTF-8 sequence, counting how often a block is made.
class StringSource final : public platform::TextSource {
public:
    StringSource(std::string text, std::size_t blockBytes) : text_(std::move(text)) {
        for (std::size_t at = 0; at < text_.size();) {
            std::size_t end = std::min(text_.size(), at + blockBytes);
            while (end < text_.size() &&
                   ((static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80 || text_[end] == '\n'))
                ++end;
            starts_.push_back(at);
            at = end;
        }
        starts_.push_back(text_.size());
    }

    BlockText Make(std::size_t index) override {
        ++makes;
        BlockText block;
        block.text = text_.substr(starts_[index], starts_[index + 1] - starts_[index]);
        for (std::size_t at = block.text.find("\r\n"); at != std::string::npos; at = block.text.find("\r\n", at + 2))
            block.breaks.push_back(std::uint32_t(at));
        return block;
    }

    // What the scan tells of blocks [from, to).
    std::vector<SourceBlock> Blocks(std::size_t from, std::size_t to) const {
        std::vector<SourceBlock> blocks;
        for (std::size_t index = from; index < to; ++index) {
            const std::string_view text = std::string_view(text_).substr(starts_[index], starts_[index + 1] - starts_[index]);
            std::uint32_t breaks = 0;
            for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++breaks;
            blocks.push_back({std::uint32_t(text.size()), breaks});
        }
        return blocks;
    }
    std::size_t BlockCount() const { return starts_.size() - 1; }
    std::size_t BlockStart(std::size_t index) const { return starts_[index]; }
    const std::string& Text() const { return text_; }

    std::atomic<std::size_t> makes{0};

private:
    std::string text_;
    std::vector<std::size_t> starts_;
};

// Lines of words, some of them in two-, three- and four-byte characters, with
// an empty line now and then.
std::string SampleText(std::size_t lines, unsigned seed) {
    static const std::vector<std::string> words = {"word", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                                   "a", "line", "\xD0\x96\xD0\xB8", ""};
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t count = random() % 6;
        for (std::size_t word = 0; word < count; ++word) text += words[random() % words.size()] + " ";
        if (line + 1 < lines) text += "\r\n";
    }
    return text;
}

// The cache's bound that holds about this many blocks of blockBytes.
std::size_t CacheFor(std::size_t blocks, std::size_t blockBytes) { return blocks * (blockBytes + 8 * 4); }

std::string Joined(const TextStore& store) {
    std::string text;
    for (std::string_view chunk : store.Chunks(0, store.Length())) text += chunk;
    return text;
}

// The first way in which the store over blocks differs from the model, checked
// through every reading call at a sample of places; nothing when none.
std::string Mismatch(const TextStore& store, const std::string& model, std::mt19937& random) {
    if (store.Length() != model.size()) return "length " + std::to_string(store.Length());
    if (Joined(store) != model) return "chunks differ";
    if (store.Text() != model) return "text differs";
    // A store over the model's bytes in memory is the reference for the
    // rules that do not depend on where the bytes are.
    const TextStore reference{std::string(model)};
    if (store.LineCount() != reference.LineCount()) return "line count " + std::to_string(store.LineCount());
    for (int probe = 0; probe < 12; ++probe) {
        const std::size_t line = random() % (store.LineCount() + 2);
        if (store.LineStart(line) != reference.LineStart(line)) return "start of line " + std::to_string(line);
        if (store.LineLength(line) != reference.LineLength(line)) return "length of line " + std::to_string(line);
        if (store.Line(line) != reference.Line(line)) return "bytes of line " + std::to_string(line);
        const std::size_t offset = random() % (model.size() + 3);
        if (store.LineOfOffset(offset) != reference.LineOfOffset(offset)) return "line of " + std::to_string(offset);
        if (store.NextCharBoundary(offset) != reference.NextCharBoundary(offset) ||
            store.PreviousCharBoundary(offset) != reference.PreviousCharBoundary(offset))
            return "character boundaries at " + std::to_string(offset);
        if (offset < model.size() && store.ByteAt(offset) != model[offset]) return "byte at " + std::to_string(offset);
        const TextChunk chunk = store.ChunkAt(offset);
        if (offset < model.size() ? (chunk.empty() || chunk.View() != std::string_view(model).substr(offset, chunk.size()))
                                  : !chunk.empty())
            return "chunk at " + std::to_string(offset);
        const std::size_t length = random() % 200;
        if (store.Text(offset, length) != (offset < model.size() ? model.substr(offset, length) : ""))
            return "text at " + std::to_string(offset);
    }
    return {};
}

}  // namespace

TEST_CASE("StoreOverEvictedBlocksMatchesPlainStringThroughEditsUndoAndAppends") {
    struct Row {
        const char* label;
        unsigned seed;
        std::size_t blockBytes;
        std::size_t cachedBlocks;
    };
    const Row rows[] = {{"small blocks, two cached", 1, 24, 2},
                        {"tiny blocks, three cached", 2, 9, 3},
                        {"larger blocks, two cached", 3, 70, 2}};
    for (const Row& row : rows) {
        CAPTURE(row.label);
        auto source = std::make_shared<StringSource>(SampleText(400, row.seed), row.blockBytes);
        const std::size_t loaded = source->BlockCount() / 3;
        TextStore store(source, source->Blocks(0, loaded), CacheFor(row.cachedBlocks, row.blockBytes));
        std::string model = source->Text().substr(0, source->BlockStart(loaded));
        std::size_t appended = loaded;
        // The model's undo: the text before each step, and after each undone one.
        std::vector<std::string> undo, redo;
        bool typingOpen = false;
        std::size_t typingCaret = 0;

        std::mt19937 random(row.seed * 7919);
        static const std::vector<std::string> pieces = {"x", "\r", "\n", "\r\n", "\xC3", "\xA9", "\xE2\x82\xAC",
                                                        "typed words", "\r\nnew line\r\n"};
        for (int step = 0; step < 1500; ++step) {
            CAPTURE(step);
            const unsigned kind = random() % 100;
            if (kind < 50) {
                const std::size_t offset = random() % (model.size() + 2);
                const std::size_t length = kind < 15 ? 0 : random() % 12;
                const std::string bytes = kind < 30 ? pieces[random() % pieces.size()] : kind < 40 ? "" : "r";
                const UndoGrouping grouping = random() % 3 == 0 ? UndoGrouping::Typing : UndoGrouping::NewStep;
                const std::size_t at = std::min(offset, model.size());
                const std::size_t removed = std::min(length, model.size() - at);
                store.Replace(offset, length, bytes, grouping);
                if (removed == 0 && bytes.empty()) continue;
                const bool continues = grouping == UndoGrouping::Typing && typingOpen && !undo.empty() &&
                                       (at == typingCaret || at + removed == typingCaret);
                if (!continues) undo.push_back(model);
                redo.clear();
                typingOpen = grouping == UndoGrouping::Typing;
                typingCaret = at + bytes.size();
                model.replace(at, removed, bytes);
            } else if (kind < 65) {
                const bool done = store.Undo().has_value();
                REQUIRE(done == !undo.empty());
                if (done) {
                    redo.push_back(model);
                    model = undo.back();
                    undo.pop_back();
                }
                typingOpen = typingOpen && !done;
            } else if (kind < 78) {
                const bool done = store.Redo().has_value();
                REQUIRE(done == !redo.empty());
                if (done) {
                    undo.push_back(model);
                    model = redo.back();
                    redo.pop_back();
                }
                typingOpen = typingOpen && !done;
            } else if (kind < 82) {
                if (!model.empty()) {
                    store.Clear();
                    undo.push_back(model);
                    redo.clear();
                    typingOpen = false;
                    model.clear();
                }
            } else if (kind < 92 && appended < source->BlockCount()) {
                // Blocks found later go at the very end of the text and of
                // every text that undo or redo can bring back.
                const std::size_t count = std::min<std::size_t>(1 + random() % 4, source->BlockCount() - appended);
                const std::string more = source->Text().substr(source->BlockStart(appended),
                                                               source->BlockStart(appended + count) -
                                                                   source->BlockStart(appended));
                store.AppendSource(source->Blocks(appended, appended + count));
                appended += count;
                model += more;
                for (std::string& text : undo) text += more;
                for (std::string& text : redo) text += more;
            } else {
                store.CloseUndoStep();
                typingOpen = false;
            }
            if (step % 5 == 0 || step > 1490) {
                const std::string mismatch = Mismatch(store, model, random);
                REQUIRE_MESSAGE(mismatch.empty(), mismatch);
                CHECK(store.CachedBytes() <= CacheFor(row.cachedBlocks, row.blockBytes));
            }
        }
        CHECK(appended > loaded);
    }
}

TEST_CASE("AChunkKeepsItsBlockReadableAfterTheCacheDroppedIt") {
    auto source = std::make_shared<StringSource>(SampleText(300, 4), 32);
    const std::string& text = source->Text();
    std::optional<TextStore> store(TextStore(source, source->Blocks(0, source->BlockCount()), CacheFor(2, 32)));
    const TextChunk first = store->ChunkAt(0);
    const TextChunk middle = store->ChunkAt(text.size() / 2);
    platform::TextSnapshot::RunReader runs = store->Snapshot().Runs(10, 200);
    const TextChunk run = runs.Next();
    auto walk = store->Chunks(0, store->Length());
    auto at = walk.begin();
    const std::string_view iterated = *at;

    // A walk over the whole text and an edit at its end make every block again
    // and drop all of the ones above from the cache.
    const std::size_t madeBefore = source->makes;
    CHECK(Joined(*store) == text);
    store->Insert(store->Length() - 1, "edit");
    CHECK(source->makes + 2 >= madeBefore + source->BlockCount());
    CHECK(store->CachedBytes() <= CacheFor(2, 32));

    CHECK(first.View() == std::string_view(text).substr(0, first.size()));
    CHECK(!first.empty());
    CHECK(middle.View() == std::string_view(text).substr(text.size() / 2, middle.size()));
    CHECK(run.View() == std::string_view(text).substr(10, run.size()));
    CHECK(iterated == std::string_view(text).substr(0, iterated.size()));
    store.reset();
    CHECK(first.View() == std::string_view(text).substr(0, first.size()));
    // The snapshot's runs go on after the store is gone.
    std::string rest(run.View());
    for (TextChunk next = runs.Next(); !next.empty(); next = runs.Next()) rest += next.View();
    CHECK(rest == text.substr(10, 200));
}

TEST_CASE("OnlyTheBlocksThatAreReadAreMade") {
    auto source = std::make_shared<StringSource>(SampleText(2000, 5), 64);
    const std::string& text = source->Text();
    const std::size_t blocks = source->BlockCount();
    REQUIRE(blocks > 100);
    TextStore store(source, source->Blocks(0, blocks / 2), CacheFor(3, 64));
    store.AppendSource(source->Blocks(blocks / 2, blocks));
    // Placing the blocks, counting bytes and lines: no block made.
    CHECK(store.Length() == text.size());
    CHECK(store.LineCount() == TextStore(std::string(text)).LineCount());
    CHECK(source->makes == std::size_t(0));

    struct Read {
        const char* label;
        std::size_t mostMade;
        std::function<void()> read;
    };
    const std::size_t middleLine = store.LineCount() / 2;
    const TextStore reference{std::string(text)};
    const std::vector<Read> reads = {
        {"start of the middle line", 1, [&] { CHECK(store.LineStart(middleLine) == reference.LineStart(middleLine)); }},
        {"line of an offset", 1, [&] { CHECK(store.LineOfOffset(text.size() / 3) == reference.LineOfOffset(text.size() / 3)); }},
        {"a byte", 1, [&] { CHECK(store.ByteAt(text.size() - 5) == text[text.size() - 5]); }},
        {"a character step", 2, [&] { CHECK(store.NextCharBoundary(777) == reference.NextCharBoundary(777)); }},
        {"a key typed in the middle", 2, [&] { store.Insert(text.size() / 2, "k", UndoGrouping::Typing); }},
        {"its undo", 2, [&] { store.Undo(); }},
        {"the whole text in chunks", blocks, [&] { CHECK(Joined(store) == text); }},
        {"the whole text as runs to save", blocks,
         [&] {
             std::string saved;
             for (std::string_view run : store.Snapshot().Bytes(0, store.Length())) saved += run;
             CHECK(saved == text);
         }},
    };
    for (const Read& read : reads) {
        CAPTURE(read.label);
        const std::size_t before = source->makes;
        read.read();
        CHECK(source->makes - before <= read.mostMade);
    }
}

TEST_CASE("BlockCacheKeepsTheBlocksUsedLatelyWithinItsBound") {
    auto source = std::make_shared<StringSource>(std::string(100, 'a'), 10);
    REQUIRE(source->BlockCount() == std::size_t(10));
    platform::BlockCache cache(source, 25);
    const auto block0 = cache.Get(0);
    cache.Get(1);
    cache.Get(0);  // now used after 1
    CHECK(source->makes == std::size_t(2));
    cache.Get(2);  // 1 gives way, 0 stays
    CHECK(cache.HeldBytes() <= std::size_t(25));
    cache.Get(0);
    CHECK(source->makes == std::size_t(3));
    cache.Get(1);
    CHECK(source->makes == std::size_t(4));
    CHECK(block0->text == std::string(10, 'a'));

    // Several threads at once each get the block they ask for.
    auto text = std::make_shared<StringSource>(SampleText(500, 6), 40);
    platform::BlockCache shared(text, CacheFor(3, 40));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(t);
            for (int i = 0; i < 2000; ++i) {
                const std::size_t index = random() % text->BlockCount();
                const auto block = shared.Get(index);
                const std::size_t start = text->BlockStart(index);
                if (block->text != text->Text().substr(start, text->BlockStart(index + 1) - start)) ++wrong;
            }
        });
    for (std::thread& thread : threads) thread.join();
    CHECK(wrong == 0);
    CHECK(shared.HeldBytes() <= CacheFor(3, 40));
}

// Saving a document held in a code page encodes its runs a slice at a time; a
// run may end inside a character, which must come out whole, and a character
// the page lacks sends the whole text to UTF-8 as when it is joined first.
TEST_CASE("TextSavedInACodePageRunByRunEqualsTheJoinedTextEncoded") {
    using platform::TextEncoding;
    struct Row {
        const char* label;
        std::string text;
        TextEncoding encoding;
    };
    std::string large;
    // Past one slice, which then ends inside a character, as 2^20 is no multiple of 3.
    for (int i = 0; i < 400000; ++i) large += i % 1000 == 999 ? "\r\n" : "\xE2\x82\xAC";
    const Row rows[] = {
        {"Western page", "na\xC3\xAFve caf\xC3\xA9\r\n\xE2\x82\xAC 5", TextEncoding::Windows1252},
        {"Western page lacks a letter", "caf\xC3\xA9 \xC5\x82\xC3\xB3\x64\xC5\xBA", TextEncoding::Windows1252},
        {"Cyrillic page", "\xD0\x96\xD0\xB8\xD0\xB2\xD0\xB8 \xD0\xB8 \xD0\xBD\xD0\xB5", TextEncoding::Windows1251},
        {"UTF-16 with one mark", "h\xC3\xA9\r\n\xF0\x9F\x98\x80", TextEncoding::Utf16Le},
        {"empty in UTF-16", "", TextEncoding::Utf16Be},
        {"empty in a page", "", TextEncoding::Windows1250},
        {"large, past a slice", large, TextEncoding::Windows1252},
        {"large with a lacking letter at its end", large + "\xC5\x82", TextEncoding::Windows1252},
    };
    for (const Row& row : rows) {
        CAPTURE(row.label);
        const std::string expected = platform::EncodeForSaving(row.text, row.encoding);
        // Cut after every byte, after every third, and at random places.
        for (std::size_t every : {std::size_t(1), std::size_t(3), std::size_t(0)}) {
            CAPTURE(every);
            std::vector<std::string_view> runs;
            std::mt19937 random(unsigned(every + 11));
            for (std::size_t at = 0; at < row.text.size();) {
                const std::size_t length = std::min(row.text.size() - at, every ? every : 1 + random() % 5000);
                runs.push_back(std::string_view(row.text).substr(at, length));
                at += length;
            }
            if (row.text.size() > 100000 && every != 0) continue;  // a run per byte of 1 MB says nothing more
            const platform::ByteRuns encoded = platform::EncodedForSaving(platform::ByteRuns(runs), row.encoding);
            std::string saved;
            std::size_t largestRun = 0;
            for (std::string_view run : encoded) {
                saved += run;
                largestRun = std::max(largestRun, run.size());
            }
            CHECK(saved == expected);
            CHECK(encoded.Size() == expected.size());
            if (row.text.size() > 100000) CHECK(largestRun < row.text.size());
            // The runs can be written again from the start.
            std::string again;
            for (std::string_view run : encoded) again += run;
            CHECK(again == expected);
        }
        // The same from a store over blocks, where a typed edit split characters.
        auto source = std::make_shared<StringSource>(row.text, 100);
        TextStore store(source, source->Blocks(0, source->BlockCount()), CacheFor(2, 100));
        const std::size_t cut = std::min<std::size_t>(row.text.size(), 4);
        store.Insert(cut, "\xC3");
        store.Insert(cut + 1, "\xA9");
        std::string joinedText = row.text;
        joinedText.insert(cut, "\xC3\xA9");
        std::string saved;
        const platform::TextSnapshot snapshot = store.Snapshot();
        for (std::string_view run : platform::EncodedForSaving(snapshot.Bytes(0, snapshot.Length()), row.encoding))
            saved += run;
        CHECK(saved == platform::EncodeForSaving(joinedText, row.encoding));
    }
}

namespace {

// Blocks of one repeated 64-byte line, as a file of several gigabytes is cut
// into, without holding more than the blocks asked for.
class RepeatedLineSource final : public platform::TextSource {
public:
    static constexpr std::size_t kLineBytes = 64;
    static constexpr std::size_t kLinesPerBlock = 16384;  // 1 MiB a block
    static std::string Line(std::uint64_t number) {
        std::string line = std::to_string(number);
        line.resize(kLineBytes - 2, '.');
        return line + "\r\n";
    }
    BlockText Make(std::size_t index) override {
        ++makes;
        BlockText block;
        for (std::size_t i = 0; i < kLinesPerBlock; ++i) {
            block.breaks.push_back(std::uint32_t(block.text.size() + kLineBytes - 2));
            block.text += Line(std::uint64_t(index) * kLinesPerBlock + i);
        }
        return block;
    }
    std::vector<SourceBlock> Blocks(std::size_t count) const {
        return std::vector<SourceBlock>(count, {std::uint32_t(kLineBytes * kLinesPerBlock), std::uint32_t(kLinesPerBlock)});
    }
    std::atomic<std::size_t> makes{0};
};

}  // namespace

// Offsets and line numbers count past 4 GiB in the 32-bit program too: a 5 GiB
// text is placed whole, read, edited and undone past that mark, and only the
// blocks looked at are made.
TEST_CASE("ATextPastFourGibibytesIsReadAndEditedPastThatMark") {
    auto source = std::make_shared<RepeatedLineSource>();
    constexpr std::size_t kBlocks = 5 * 1024;
    TextStore store(source, source->Blocks(kBlocks - 1), CacheFor(3, 1 << 20));
    store.AppendSource(source->Blocks(1));
    const std::uint64_t lines = std::uint64_t(kBlocks) * RepeatedLineSource::kLinesPerBlock;
    CHECK(store.Length() == std::uint64_t(5) << 30);
    CHECK(store.LineCount() == lines + 1);

    const std::uint64_t line = (std::uint64_t(9) << 29) / RepeatedLineSource::kLineBytes + 5;  // past 4.5 GiB
    const platform::TextOffset start = store.LineStart(line);
    CHECK(start == line * RepeatedLineSource::kLineBytes);
    CHECK(store.Line(line) == RepeatedLineSource::Line(line).substr(0, RepeatedLineSource::kLineBytes - 2));
    CHECK(store.LineOfOffset(start + 3) == line);

    // A run is the rest of its block however much of the text lies beyond.
    const platform::TextOffset beyond = (platform::TextOffset(1) << 32) + 10;
    CHECK(store.Snapshot().Runs(3, beyond).Next().size() == RepeatedLineSource::kLineBytes * RepeatedLineSource::kLinesPerBlock - 3);

    store.Insert(start + 3, "typed\r\n");
    CHECK(store.LineCount() == lines + 2);
    CHECK(store.Text(start, 10) == RepeatedLineSource::Line(line).substr(0, 3) + "typed\r\n");
    CHECK(store.LineOfOffset(store.Length()) == lines + 1);
    CHECK(store.Text(store.Length() - 4, 4) == "..\r\n");
    store.Undo();
    CHECK(store.Length() == std::uint64_t(5) << 30);
    CHECK(store.Line(line) == RepeatedLineSource::Line(line).substr(0, RepeatedLineSource::kLineBytes - 2));
    CHECK(source->makes <= std::size_t(8));
}

// Saving writes a text over evicted blocks to a real file a run at a time,
// across several of the writer's 4 MiB blocks, in UTF-8 and in a code page.
TEST_CASE("ATextOverBlocksIsSavedWholeToARealFile") {
    std::string text;
    for (int line = 0; line < 600000; ++line) text += "caf\xC3\xA9 line " + std::to_string(line) + "\r\n";
    auto source = std::make_shared<StringSource>(text, 8000);
    TextStore store(source, source->Blocks(0, source->BlockCount()), CacheFor(2, 8000));
    store.Insert(text.size() / 2, "\xE2\x82\xAC typed\r\n");
    store.Erase(10, 3);
    std::string expected = text;
    expected.insert(text.size() / 2, "\xE2\x82\xAC typed\r\n");
    expected.erase(10, 3);
    REQUIRE(expected.size() > (std::size_t(9) << 20));

    std::string folder = platform::SystemTemporaryFolder();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    const std::string path = folder + "kelvra-store-over-blocks-" + std::to_string(std::random_device()()) + ".txt";
    const platform::TextSnapshot snapshot = store.Snapshot();
    platform::WriteFileAtomically(path, snapshot.Bytes(0, snapshot.Length()));
    CHECK(platform::ReadFileBytes(path) == expected);
    platform::WriteFileAtomically(
        path, platform::EncodedForSaving(snapshot.Bytes(0, snapshot.Length()), platform::TextEncoding::Windows1252));
    CHECK(platform::ReadFileBytes(path) ==
          platform::EncodeForSaving(expected, platform::TextEncoding::Windows1252));
    CHECK(store.CachedBytes() <= CacheFor(2, 8000));
    std::remove(path.c_str());
}
