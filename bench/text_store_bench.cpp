// How the text store behaves at 100 MB: taking a loaded text (against the floor
// of one pass that finds its line breaks), keystrokes at the end, in the middle
// and inside a 2-million-character line, line lookups on a fresh and on a much
// edited text, emptying and its undo, a 10 MB paste, and reading the whole text
// back in chunks. Keystrokes are timed one by one: median, 99th percentile, worst.
// Then a 10 GB text read from its file in blocks, played by a source that makes
// its blocks in memory: placing the blocks, keys at its start, middle and end,
// the start of its middle line, and the memory the store holds.
//
//   text_store_bench
#include "platform/text/text_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using platform::TextStore;
using platform::UndoGrouping;

namespace {

using Clock = std::chrono::steady_clock;

// The text can end at most 5 bytes past this: a last character may overrun by 3 bytes, then CR LF
// adds 2. The 64 spare bytes in MakeText's reserve cover that, so the string isn't reallocated.
constexpr std::size_t kTextBytes = 100'000'000;
constexpr std::size_t kLongLineBytes = 2'000'000;

// Lines of mixed length, mostly short, some of a few hundred characters, with
// multi-byte characters here and there and one 2-million-character line in the
// middle. Returns the text and the offset of the middle of its long line.
std::pair<std::string, std::size_t> MakeText() {
    // A fixed seed gives the same text on every run, so timings from different runs are
    // comparable.
    std::mt19937 random(12345);
    static const char* const kExtras[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
    std::string text;
    text.reserve(kTextBytes + 64);
    std::size_t longLineMiddle = 0;
    while (text.size() < kTextBytes) {
        // Lengths are in bytes: one line in ten gets 100 to 999, the others 0 to 99, so empty
        // lines occur too.
        std::size_t length = random() % 10 == 0 ? 100 + random() % 900 : random() % 100;
        // Zero doubles as "no long line yet". The first line to start at or past 50,000,000 gets
        // the 2,000,000 bytes, and its middle, 1,000,000 further on, is nonzero, so this branch
        // runs once.
        if (longLineMiddle == 0 && text.size() >= kTextBytes / 2) {
            length = kLongLineBytes;
            longLineMiddle = text.size() + length / 2;
        }
        const std::size_t lineEnd = std::min(kTextBytes, text.size() + length);
        while (text.size() < lineEnd) {
            // Of 64 values, 0 picks a multi-byte character, 1 to 9 a space and 10 to 63 a letter.
            const unsigned r = random() % 64;
            if (r == 0)
                text += kExtras[random() % 4];
            else
                text += r < 10 ? ' ' : char('a' + r % 26);
        }
        text += "\r\n";
    }
    return {std::move(text), longLineMiddle};
}

double Ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }
double Us(Clock::duration duration) { return std::chrono::duration<double, std::micro>(duration).count(); }

double TimeMs(const std::function<void()>& step) {
    const auto start = Clock::now();
    step();
    return Ms(Clock::now() - start);
}

// Only step is timed; prepare resets the state outside the clock. With 5 runs the result is
// times[2] after sorting. runs must be at least 1. What the last step leaves behind stays, and
// main relies on that for its store.
double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        times.push_back(TimeMs(step));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Resident and peak resident memory of this process, in MB.
std::pair<double, double> MemoryMb() {
    // Linux reports these fields in kB, hence the division by 1024. Where the file can't be opened
    // the loop doesn't run and both figures are 0.
    std::ifstream status("/proc/self/status");
    double rss = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024;
    }
    return {rss, peak};
}

// Types count characters one by one at offset (Enter every 40th) and prints
// the median, 99th percentile and worst time of one keystroke.
void Keystrokes(TextStore& store, const char* where, std::size_t offset, UndoGrouping grouping, int count) {
    const double memoryBefore = MemoryMb().first;
    std::vector<double> times;
    times.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The offset moves on by the key's size, so each insert lands at the caret and Typing can
        // join it to the step before. 20,000 keystrokes make 500 Enters and 19,500 letters, 20,500
        // bytes in all.
        const std::string_view key = i % 40 == 39 ? "\r\n" : "k";
        const auto start = Clock::now();
        store.Insert(offset, key, grouping);
        times.push_back(Us(Clock::now() - start));
        offset += key.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("  keystroke %-24s %-9s median %6.2f us  p99 %6.2f us  worst %7.2f us  memory +%.1f MB\n", where,
                grouping == UndoGrouping::Typing ? "(typing)" : "(steps)", times[times.size() / 2],
                times[times.size() * 99 / 100], times.back(), MemoryMb().first - memoryBefore);
}

void Lookups(const TextStore& store, const char* state) {
    std::mt19937_64 random(7);
    constexpr int kLookups = 1'000'000;
    // Summing the results and printing the last digit keeps the compiler from dropping lookups
    // whose results would otherwise go unused.
    std::size_t sink = 0;
    // Both are used as divisors below, so the store must not be empty.
    const std::size_t lines = store.LineCount(), length = store.Length();
    auto start = Clock::now();
    for (int i = 0; i < kLookups; ++i) sink += store.LineStart(random() % lines);
    const double lineStartNs = Us(Clock::now() - start) * 1000 / kLookups;
    start = Clock::now();
    for (int i = 0; i < kLookups; ++i) sink += store.LineOfOffset(random() % length);
    const double lineOfOffsetNs = Us(Clock::now() - start) * 1000 / kLookups;
    start = Clock::now();
    constexpr int kPages = 10'000;
    for (int i = 0; i < kPages; ++i) {
        const std::size_t first = random() % lines;
        // A page that starts near the end of the text is cut at the last line, so it may hold
        // fewer than 50 lines.
        for (std::size_t line = first; line < std::min(lines, first + 50); ++line) sink += store.Line(line).size();
    }
    const double pageUs = Us(Clock::now() - start) / kPages;
    std::printf("  lookups on %-26s LineStart %5.0f ns  LineOfOffset %5.0f ns  50 lines' text %6.1f us  (%zu)\n",
                state, lineStartNs, lineOfOffsetNs, pageUs, sink % 10);
}

// A 10 GB text in blocks of 1 MiB of 64-byte lines, each made anew when asked
// for as a file's block would be read and decoded, without a disk.
class SyntheticSource final : public platform::TextSource {
public:
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
    static constexpr std::size_t kLineBytes = 64;

    platform::BlockText Make(std::size_t index) override {
        ++made;
        platform::BlockText block;
        block.text.resize(kBlockBytes);
        for (std::size_t at = 0; at < kBlockBytes; at += kLineBytes) {
            std::memset(block.text.data() + at, 'a' + int((index + at / kLineBytes) % 26), kLineBytes - 2);
            block.text[at + kLineBytes - 2] = '\r';
            block.text[at + kLineBytes - 1] = '\n';
            block.breaks.push_back(std::uint32_t(at + kLineBytes - 2));
        }
        return block;
    }
    std::size_t made = 0;
};

void TenGigabytesFromBlocks() {
    constexpr std::uint64_t kTextBytes = 10'000'000'000;
    const std::size_t blockCount = std::size_t(kTextBytes / SyntheticSource::kBlockBytes);
    const std::vector<platform::SourceBlock> blocks(
        blockCount, {std::uint32_t(SyntheticSource::kBlockBytes),
                     std::uint32_t(SyntheticSource::kBlockBytes / SyntheticSource::kLineBytes)});
    auto source = std::make_shared<SyntheticSource>();
    const double memoryBefore = MemoryMb().first;
    TextStore store;
    const double constructMs = TimeMs([&] { store = TextStore(source, blocks); });
    std::printf("10 GB from %zu blocks of 1 MiB (%.1f GB, %zu lines):\n", blockCount, store.Length() / 1e9,
                store.LineCount());
    std::printf("  construct %.1f ms, %zu blocks made, memory +%.1f MB\n", constructMs, source->made,
                MemoryMb().first - memoryBefore);
    std::size_t appended = blockCount;
    const std::vector<platform::SourceBlock> more(100, blocks.front());
    const double appendMs = TimeMs([&] { store.AppendSource(more); });
    appended += more.size();
    std::printf("  append 100 further blocks %.3f ms (%zu blocks)\n", appendMs, appended);

    const std::size_t middleLine = store.LineCount() / 2;
    std::size_t lineStart = 0;
    const double coldMs = TimeMs([&] { lineStart = store.LineStart(middleLine); });
    const double warmUs = TimeMs([&] { lineStart = store.LineStart(middleLine); }) * 1000;
    std::printf("  LineStart of the middle line (%zu at %zu): first %.3f ms, again %.2f us\n", middleLine, lineStart,
                coldMs, warmUs);
    const char* const places[] = {"at the start", "in the middle", "at the end"};
    const std::size_t offsets[] = {10, store.LineStart(middleLine) + 5, store.Length()};
    for (int i = 0; i < 3; ++i) {
        const std::size_t madeBefore = source->made;
        const double firstMs = TimeMs([&] { store.Insert(offsets[i], "k", UndoGrouping::Typing); });
        std::vector<double> times;
        for (int key = 1; key < 1000; ++key) {
            const auto start = Clock::now();
            store.Insert(offsets[i] + std::size_t(key), "k", UndoGrouping::Typing);
            times.push_back(Us(Clock::now() - start));
        }
        std::sort(times.begin(), times.end());
        std::printf("  key %-14s first %.3f ms (%zu blocks made), then median %.2f us, worst %.2f us\n", places[i],
                    firstMs, source->made - madeBefore, times[times.size() / 2], times.back());
    }
    std::size_t walked = 0;
    const std::size_t madeBeforeWalk = source->made;
    const double walkMs = TimeMs([&] {
        for (std::string_view run : store.Snapshot().Bytes(0, 1'000'000'000)) walked += run.size();
    });
    std::printf("  the first GB as runs to save: %.0f ms (%.2f GB/s, %zu blocks made)\n", walkMs, walked / walkMs / 1e6,
                source->made - madeBeforeWalk);
    std::printf("  held: %.1f MB of made blocks in the cache; resident %.0f MB (+%.1f MB since before the store)\n",
                store.CachedBytes() / 1e6, MemoryMb().first, MemoryMb().first - memoryBefore);
}

}  // namespace

int main() {
    auto [text, longLineMiddle] = MakeText();
    std::size_t lineBreaks = 0;
    for (const char* at = text.data(); (at = static_cast<const char*>(std::memchr(at, '\n', text.data() + text.size() - at)));
         ++at)
        ++lineBreaks;
    std::printf("text: %.1f MB, %zu lines, one line of %zu characters\n", text.size() / 1e6, lineBreaks + 1,
                kLongLineBytes);

    // The floor: one pass that finds every line break and records its offset.
    std::vector<std::uint32_t> offsets;
    const double floorMs = MedianMs(5, [&] { offsets = {}; }, [&] {
        for (const char* at = text.data();
             (at = static_cast<const char*>(std::memchr(at, '\n', text.data() + text.size() - at))); ++at)
            if (at > text.data() && at[-1] == '\r') offsets.push_back(std::uint32_t(at - text.data()));
    });
    offsets = {};
    offsets.shrink_to_fit();

    std::string copy;
    TextStore store;
    const double loadMs = MedianMs(5, [&] { store = TextStore(); copy = text; }, [&] { store = TextStore(std::move(copy)); });
    const auto [rss, peak] = MemoryMb();
    std::printf("load (take the string, index its lines): %.1f ms; floor (one memchr pass recording breaks) %.1f ms: "
                "%.2fx\n", loadMs, floorMs, loadMs / floorMs);
    std::printf("memory: resident %.0f MB with the generated text and the store (%.0f MB of text each), peak %.0f MB\n",
                rss, text.size() / 1e6, peak);
    text = {};
    text.shrink_to_fit();
    std::printf("memory: resident %.0f MB for the store alone\n", MemoryMb().first);

    std::puts("edits:");
    Keystrokes(store, "at the end", store.Length(), UndoGrouping::Typing, 20000);
    Keystrokes(store, "in the middle", store.LineStart(store.LineCount() / 4), UndoGrouping::Typing, 20000);
    Keystrokes(store, "inside the 2 M line", longLineMiddle, UndoGrouping::Typing, 20000);
    Keystrokes(store, "inside the 2 M line", longLineMiddle + 7, UndoGrouping::NewStep, 20000);

    std::vector<double> backspaces;
    for (int i = 0; i < 10000; ++i) {
        const std::size_t at = longLineMiddle + 20000 - i;
        const auto start = Clock::now();
        store.Erase(store.PreviousCharBoundary(at), at - store.PreviousCharBoundary(at), UndoGrouping::Typing);
        backspaces.push_back(Us(Clock::now() - start));
    }
    std::sort(backspaces.begin(), backspaces.end());
    std::printf("  Backspace inside the 2 M line        median %6.2f us  p99 %6.2f us  worst %7.2f us\n",
                backspaces[backspaces.size() / 2], backspaces[backspaces.size() * 99 / 100], backspaces.back());

    std::string paste(10'000'000, 'p');
    for (std::size_t i = 60; i < paste.size(); i += 62) paste.replace(i, 2, "\r\n");
    const std::size_t middle = store.Length() / 2;
    std::printf("  paste 10 MB in the middle: %.1f ms; its undo %.3f ms\n",
                TimeMs([&] { store.Insert(middle, paste); }), TimeMs([&] { store.Undo(); }));

    Lookups(store, "the load + 70k keystrokes");
    TextStore edited(store.Text());
    std::mt19937_64 random(99);
    const double memoryBeforeEdits = MemoryMb().first;
    const double scatterMs = TimeMs([&] {
        for (int i = 0; i < 100'000; ++i) {
            const std::size_t at = random() % edited.Length();
            if (i % 3 == 2)
                edited.Erase(at, 1 + random() % 50);
            else
                edited.Insert(at, i % 2 ? "x" : "ab\r\ncd");
        }
    });
    std::printf("  100k edits at random places, each its own undo step: %.0f ms (%.2f us each), memory +%.0f MB\n",
                scatterMs, scatterMs / 100, MemoryMb().first - memoryBeforeEdits);
    Lookups(edited, "100k scattered edits");

    std::puts("whole text:");
    const double copyMs = TimeMs([&] { std::string whole = edited.Text(); });
    std::size_t bytes = 0, chunks = 0;
    const double chunkMs = TimeMs([&] {
        for (std::string_view chunk : edited.Chunks(0, edited.Length())) {
            bytes += chunk.size();
            ++chunks;
        }
    });
    std::string target(edited.Length(), '\0');
    const double memcpyMs = TimeMs([&] {
        std::size_t at = 0;
        for (std::string_view chunk : edited.Chunks(0, edited.Length())) {
            std::memcpy(target.data() + at, chunk.data(), chunk.size());
            at += chunk.size();
        }
    });
    std::printf("  Text() %.1f ms; walk %zu chunks %.1f ms; copy them into one buffer %.1f ms\n", copyMs, chunks,
                chunkMs, memcpyMs);

    std::printf("  Clear %.3f ms; its undo %.3f ms; redo %.3f ms (text %.1f MB)\n",
                TimeMs([&] { store.Clear(); }), TimeMs([&] { store.Undo(); }), TimeMs([&] { store.Redo(); }),
                double(edited.Length()) / 1e6);
    store.Undo();
    std::size_t steps = 0;
    const double undoAllMs = TimeMs([&] { while (store.Undo()) ++steps; });
    std::printf("  undo all %zu steps back to the loaded text: %.2f ms\n", steps, undoAllMs);
    std::printf("memory at the end: resident %.0f MB, peak %.0f MB\n", MemoryMb().first, MemoryMb().second);
    // Last, so that the memory it frees does not count in the figures above.
    store = TextStore();
    edited = TextStore();
    TenGigabytesFromBlocks();
    return 0;
}
