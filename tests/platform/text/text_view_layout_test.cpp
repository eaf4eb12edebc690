// The text view's toolkit-free layout with a shaper of fixed advances, as a
// second implementation would give it: rows placed by the alignment, long lines
// in pieces placed without shaping the ones before, the widest line measured
// before it is shown and measured again when an edit takes it apart, wrapped
// rows and the moves between them, and x and offsets mapping back and forth.
#include "doctest.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/text/file_scan.h"
#include "platform/text/text_view_layout.h"

using platform::RowAlignment;
using platform::TextRow;
using platform::TextStore;
using platform::TextViewLayout;

namespace {

constexpr double kAdvance = 10;  // every character, ASCII only in these texts

class FixedAdvances : public platform::CharacterAdvances {
public:
    FixedAdvances() {
        ascii_.fill(float(kAdvance));
        tab_ = float(8 * kAdvance);
    }
    float Advance(char32_t) override { return float(kAdvance); }
    std::unique_ptr<platform::CharacterAdvances> ForAnotherThread() const override {
        return std::make_unique<FixedAdvances>();
    }
};

// Rows break after the last blank that fits, else where the width ends. With
// hanging blanks a row that wrapping ended leaves out the blanks it ends with,
// as the systems' text engines do; the last row keeps them.
class FixedPiece : public platform::ShapedPiece {
public:
    FixedPiece(std::string_view bytes, bool wrap, double width, bool hangBlanks = false)
        : ShapedPiece(bytes.size()) {
        const std::size_t perRow = std::max<std::size_t>(1, std::size_t(width / kAdvance));
        for (std::size_t start = 0; start < bytes.size() || rows_.empty();) {
            std::size_t end = bytes.size();
            if (wrap && bytes.size() - start > perRow) {
                end = start + perRow;
                const std::size_t blank = bytes.substr(start, perRow).rfind(' ');
                if (blank != std::string_view::npos && blank > 0) end = start + blank + 1;
            }
            std::size_t shown = end;
            if (hangBlanks && end < bytes.size())
                while (shown > start && bytes[shown - 1] == ' ') --shown;
            rows_.push_back({start, end, 0, shown});
            if (end == start) break;
            start = end;
        }
    }
    int Rows() const override { return int(rows_.size()); }
    double Width() const override { return double(Bytes()) * kAdvance; }
    std::size_t RowStart(int row) const override { return rows_[std::size_t(row)].start; }
    int RowOfByte(std::size_t byte) const override {
        for (std::size_t row = rows_.size(); row-- > 0;)
            if (rows_[row].start <= byte) return int(row);
        return -1;
    }
    double RowWidth(int row) const override {
        return double(rows_[std::size_t(row)].shown - rows_[std::size_t(row)].start) * kAdvance;
    }
    void PlaceRow(int row, double left) override { rows_[std::size_t(row)].left = left; }
    double RowLeft(int row) const override { return rows_[std::size_t(row)].left; }
    double XOf(int row, std::size_t byte) const override {
        const Row& r = rows_[std::size_t(row)];
        return r.left + double(std::clamp(byte, r.start, r.end) - r.start) * kAdvance;
    }
    std::size_t ByteAtX(int row, double x) const override {
        const Row& r = rows_[std::size_t(row)];
        const double column = std::round((x - r.left) / kAdvance);
        return std::clamp(r.start + std::size_t(std::max(0.0, column)), r.start, r.end);
    }
    double PreeditX(int) const override { return 0; }

private:
    struct Row {
        std::size_t start, end;
        double left;
        std::size_t shown;  // the end of what the row's width counts
    };
    std::vector<Row> rows_;
};

class FixedShaper : public platform::TextShaper {
public:
    std::unique_ptr<platform::ShapedPiece> Shape(const Request& request) override {
        ++shaped;
        return std::make_unique<FixedPiece>(request.bytes, request.wrap, request.wrapWidth, hangBlanks);
    }
    platform::CharacterAdvances& Advances() override { return advances_; }
    int RowHeight() const override { return 12; }
    double AverageCharWidth() const override { return kAdvance; }

    // Work for another thread: none, run on a thread at once, or kept until
    // the test runs it here, at the moment it chooses.
    enum class Helper { None, Thread, Deferred };
    class Work : public BackgroundWork {
    public:
        Work(std::function<void()> task, std::vector<Work*>* deferred) : deferred_(deferred) {
            if (deferred_) {
                task_ = std::move(task);
                deferred_->push_back(this);
            } else {
                thread_ = std::thread(std::move(task));
            }
        }
        ~Work() override {
            if (thread_.joinable()) thread_.join();
            if (deferred_) std::erase(*deferred_, this);
        }
        std::function<void()> task_;

    private:
        std::vector<Work*>* deferred_;
        std::thread thread_;
    };
    std::unique_ptr<BackgroundWork> RunInBackground(std::function<void()> task) override {
        if (helper == Helper::None) return nullptr;
        ++helped;
        return std::make_unique<Work>(std::move(task), helper == Helper::Deferred ? &deferred : nullptr);
    }
    // Runs the deferred work that the layout still holds.
    void RunDeferred() {
        for (Work* work : std::vector<Work*>(deferred)) {
            auto task = std::move(work->task_);
            work->task_ = nullptr;
            if (task) task();
        }
    }
    int shaped = 0;
    bool hangBlanks = false;
    Helper helper = Helper::None;
    std::vector<Work*> deferred;
    int helped = 0;

private:
    FixedAdvances advances_;
};

struct Fixture {
    explicit Fixture(std::string text, double width = 200, RowAlignment alignment = RowAlignment::Centre,
                     FixedShaper::Helper helper = FixedShaper::Helper::None)
        : store(std::move(text)), layout(store) {
        auto owned = std::make_unique<FixedShaper>();
        owned->helper = helper;
        shaper = owned.get();
        layout.SetShaper(std::move(owned));
        layout.SetAvailableWidth(width);
        layout.SetAlignment(alignment);
    }
    // Measures everything; deferred helper work runs once nothing else is left.
    void ScanAll() {
        while (layout.Scan(1'000'000'000))
            if (layout.ScanWaitsForHelper()) shaper->RunDeferred();
    }
    TextStore store;
    TextViewLayout layout;
    FixedShaper* shaper = nullptr;
};

// Over the size from which a helper thread measures part of the text: lines
// of up to 60 characters.
std::string LargeText() {
    std::string text;
    for (std::size_t line = 0; text.size() < (17u << 20); ++line) text += std::string(line % 61, 'a') + "\r\n";
    return text;
}

}  // namespace

TEST_CASE("RowsSitAsTheAlignmentSaysAndWideOnesStartAtTheLeftEdge") {
    const struct {
        std::string_view what;
        RowAlignment alignment;
        int characters;
        double left;
    } rows[] = {
        {"centred", RowAlignment::Centre, 4, 80.0},
        {"left", RowAlignment::Left, 4, 0.0},
        {"right", RowAlignment::Right, 4, 160.0},
        {"wider than the view, centred", RowAlignment::Centre, 30, 0.0},
        {"wider than the view, right", RowAlignment::Right, 30, 0.0},
    };
    for (const auto& r : rows) {
        CAPTURE(r.what);
        Fixture fixture(std::string(std::size_t(r.characters), 'a') + "\r\nb", 200, r.alignment);
        const TextRow row = fixture.layout.RowAt(0);
        CHECK(fixture.layout.RowLeft(row) == r.left);
        CHECK(fixture.layout.XOf(row, 2) == r.left + 2 * kAdvance);
        CHECK(fixture.layout.OffsetAt(row, r.left + 2 * kAdvance + 3) == std::size_t(2));
        // A point past the row's end is its end.
        CHECK(fixture.layout.OffsetAt(row, 5000) == std::size_t(r.characters));
    }
}

TEST_CASE("ALongLineIsShapedOnlyWhereItIsShown") {
    const std::string line(100'000, 'x');
    Fixture fixture("short\r\n" + line + "\r\nend");
    const std::size_t start = fixture.store.LineStart(1);
    const std::vector<platform::TextPiece> pieces = fixture.layout.Pieces(1);
    REQUIRE(pieces.size() > 10);
    CHECK(pieces.front().start == start);
    CHECK(pieces.back().end == start + line.size());
    for (std::size_t i = 1; i < pieces.size(); ++i) CHECK(pieces[i].start == pieces[i - 1].end);
    // The middle of the line is placed by the estimates of the pieces before it.
    const int shapedBefore = fixture.shaper->shaped;
    const std::size_t middle = start + line.size() / 2;
    const TextRow row = fixture.layout.RowAt(middle);
    CHECK(fixture.layout.XOf(row, middle) == double(line.size() / 2) * kAdvance);
    CHECK(fixture.shaper->shaped - shapedBefore == 1);
    CHECK(fixture.layout.LineWidth(1) == double(line.size()) * kAdvance);
    // Only the pieces that reach into the view are handed out.
    CHECK(fixture.layout.PiecesBetween(1, 0, 200).size() == std::size_t(1));
}

TEST_CASE("TheWidestLineIsKnownBeforeItIsShownAndShrinksWhenTakenApart") {
    Fixture fixture("a\r\n" + std::string(50, 'w') + "\r\nbbbbbbb");
    CHECK(fixture.layout.ScanPending());
    fixture.ScanAll();
    CHECK(fixture.layout.Widest() == 50 * kAdvance);
    // Joining lines makes a wider one; emptying the wide one leaves the rest.
    fixture.store.Replace(1, 2, "", platform::UndoGrouping::NewStep);
    fixture.layout.TextReplaced(1, 2, 0, true);
    fixture.ScanAll();
    CHECK(fixture.layout.Widest() == 51 * kAdvance);
    // Deleting the wide line with its break takes it apart: the text is
    // measured again and the widest line is the next one.
    fixture.store.Replace(0, 53, "", platform::UndoGrouping::NewStep);
    fixture.layout.TextReplaced(0, 53, 0, true);
    CHECK(fixture.layout.Widest() == 51 * kAdvance);
    fixture.ScanAll();
    CHECK(fixture.layout.Widest() == 7 * kAdvance);
}

// A large text's latter part is measured on a helper thread: the widest
// line is the same wherever it lies.
TEST_CASE("TheWidestLineOfALargeTextIsFoundWithAHelperThread") {
    const struct {
        std::string_view what;
        double at;  // where the wide line lies, as a part of the text
    } rows[] = {
        {"in the first part", 0.1},
        {"just before the middle", 0.43},
        {"in the helper's part", 0.8},
        {"the last line", 1.0},
    };
    const std::string large = LargeText();
    for (const auto& row : rows) {
        CAPTURE(row.what);
        std::string text = large;
        text.insert(text.find("\r\n", std::size_t(row.at * double(text.size() - 2))) + 2,
                    std::string(900, 'w') + "\r\n");
        Fixture fixture(text, 200, RowAlignment::Left, FixedShaper::Helper::Thread);
        fixture.ScanAll();
        CHECK(fixture.shaper->helped == 1);
        CHECK(fixture.layout.Widest() == 900 * kAdvance);
    }
}

// Edits while the helper measures, or before its result is taken, leave
// the widest line right: a part it had not finished is measured here, and
// a finished result moves with the edit like the scan's own.
TEST_CASE("EditsWhileTheHelperMeasuresLeaveTheWidestLineRight") {
    std::string text = LargeText();
    const std::size_t late = text.find("\r\n", text.size() / 8 * 7) + 2;
    text.insert(late, std::string(700, 'w') + "\r\n");
    SUBCASE("unfinished: the helper never runs, and a wider line comes into its part") {
        Fixture fixture(text, 200, RowAlignment::Left, FixedShaper::Helper::Deferred);
        fixture.store.Replace(late, 0, std::string(800, 'v') + "\r\n", platform::UndoGrouping::NewStep);
        fixture.layout.TextReplaced(late, 0, 802, true);
        fixture.ScanAll();
        CHECK(fixture.layout.Widest() == 800 * kAdvance);
    }
    SUBCASE("finished but not taken: the line it found is taken apart by the edit") {
        Fixture fixture(text, 200, RowAlignment::Left, FixedShaper::Helper::Deferred);
        fixture.shaper->RunDeferred();
        fixture.store.Replace(late, 702, "", platform::UndoGrouping::NewStep);
        fixture.layout.TextReplaced(late, 702, 0, true);
        fixture.ScanAll();
        CHECK(fixture.layout.Widest() == 60 * kAdvance);
    }
}

// A text that comes in at its end range by range, as a file does while it is
// read, has its ranges measured by helper threads, as many as there are
// processors but one, and the widest line is found wherever it came in, also
// when it is the first line of its range and the text before it is edited.
TEST_CASE("RangesAddedAtTheEndAreMeasuredByHelperThreads") {
    for (const int wideRange : {1, 5, 11}) {
        CAPTURE(wideRange);
        Fixture fixture("start\r\n", 200, RowAlignment::Left, FixedShaper::Helper::Thread);
        fixture.ScanAll();
        for (int range = 0; range < 12; ++range) {
            std::string added;
            for (int line = 0; added.size() < (3u << 20); ++line) added += std::string(std::size_t(line % 41), 'a') + "\r\n";
            if (range == wideRange) added.insert(0, std::string(600, 'w') + "\r\n");
            const platform::TextOffset end = fixture.store.Length();
            fixture.store.Insert(end, added);
            fixture.layout.TextReplaced(end, 0, added.size(), true);
            // Typing at the start meanwhile moves every range queued after it.
            const std::string typed = range % 2 ? "x" : "\r\n";
            fixture.store.Insert(0, typed);
            fixture.layout.TextReplaced(0, 0, typed.size(), typed.size() > 1);
        }
        // Taking text away before the ranges moves their starts back; the
        // first line, the widest measured so far, stays, so nothing is
        // measured anew.
        fixture.store.Erase(10, 300);
        fixture.layout.TextReplaced(10, 300, 0, true);
        fixture.ScanAll();
        CHECK(fixture.layout.Widest() == 600 * kAdvance);
        CHECK(fixture.shaper->helped >= int(std::min(2u, platform::UsableProcessors() - 1)));
    }
}

TEST_CASE("WrappedRowsBreakAfterBlanksAndAreWalkedBothWays") {
    Fixture fixture("aaaa bbbb cccc dddd\r\nend", 100);
    fixture.layout.SetWrap(true);
    const TextRow first = fixture.layout.FirstRow(0);
    CHECK(first.start == std::size_t(0));
    CHECK(first.end == std::size_t(10));
    const std::optional<TextRow> second = fixture.layout.NextRow(first);
    REQUIRE(second);
    CHECK(second->start == std::size_t(10));
    CHECK(fixture.layout.IsLastRowOfLine(*second));
    // The caret at a wrapped row's end stays on that row.
    CHECK(fixture.layout.RowEndForCaret(first) == std::size_t(9));
    CHECK(fixture.layout.RowEndForCaret(*second) == std::size_t(19));
    // Each row is centred by its own width, the blank at the break left out of it.
    CHECK(fixture.layout.RowLeft(first) == (100 - 10 * kAdvance) / 2);
    CHECK(fixture.layout.RowLeft(*second) == (100 - 9 * kAdvance) / 2);
    const TextRow third = fixture.layout.RowMovedBy(first, 2);
    CHECK(third.line == std::size_t(1));
    CHECK(fixture.layout.RowMovedBy(third, -5) == first);
    CHECK(fixture.layout.RowMovedBy(first, 50) == third);
    // With two rows on screen the lowest top row is the second row.
    CHECK(fixture.layout.MaxTopRow(2).start == std::size_t(10));
    CHECK(fixture.layout.RowAt(12) == *second);
}

namespace {

// One line of several pieces' length: words of many lengths, so that the
// pieces' first cuts fall anywhere in a row, and now and then one wider than
// the view, which breaks where the width ends.
std::string LongWrappedLine() {
    static constexpr std::size_t kLengths[] = {1, 2, 3, 5, 8, 13, 4, 7, 6};
    std::string line;
    for (std::size_t word = 0; line.size() < 12'000; ++word) {
        const std::size_t length = word % 97 == 50 ? 47 : kLengths[word % std::size(kLengths)];
        line += std::string(length, char('a' + word % 26)) + ' ';
    }
    return line;
}

// The rows of the text's first line, walked down and up, are the rows that the
// whole line wraps into when shaped at once, each placed by the alignment, and
// every one but the last is full: the next row's first word does not fit in it.
void CheckRowsOfWholeLine(Fixture& fixture, double width, RowAlignment alignment) {
    const std::size_t length = fixture.store.LineLength(0);
    const std::string text = fixture.store.Text(0, length);
    const FixedPiece whole(text, true, width, fixture.shaper->hangBlanks);
    const std::size_t perRow = std::size_t(width / kAdvance);
    std::vector<TextRow> walked{fixture.layout.FirstRow(0)};
    for (int i = 1; i < whole.Rows(); ++i) {
        const std::optional<TextRow> next = fixture.layout.NextRow(walked.back());
        REQUIRE(next);
        walked.push_back(*next);
    }
    CHECK(fixture.layout.IsLastRowOfLine(walked.back()));
    for (int i = 0; i < whole.Rows(); ++i) {
        CAPTURE(i);
        const TextRow& row = walked[std::size_t(i)];
        const std::size_t end = i + 1 < whole.Rows() ? whole.RowStart(i + 1) : length;
        CHECK(row.start == whole.RowStart(i));
        CHECK(row.end == end);
        CHECK(fixture.layout.RowLeft(row) == platform::AlignedLeft(alignment, width, whole.RowWidth(i)));
        if (end < length) {
            const std::size_t blank = text.find(' ', end);
            const std::size_t word = (blank == std::string::npos ? length : blank + 1) - end;
            CHECK(row.end - row.start + word > perRow);
        }
    }
    for (int i = whole.Rows() - 1; i > 0; --i) {
        const std::optional<TextRow> previous = fixture.layout.PreviousRow(walked[std::size_t(i)]);
        REQUIRE(previous);
        CHECK(previous->start == walked[std::size_t(i) - 1].start);
    }
}

}  // namespace

// Each piece of a long line used to be wrapped on its own, so that a row ended
// at every piece's end, about every 2,048 characters, however wide the view.
// A piece's last row, which its own layout takes for the end of the text,
// is placed as the row that wrapping ended that it is.
TEST_CASE("WrappedRowsOfALongLineBreakAtTheWidthAcrossItsPieces") {
    const struct {
        RowAlignment alignment;
        bool hangBlanks;
    } rows[] = {
        {RowAlignment::Left, false},  {RowAlignment::Centre, false}, {RowAlignment::Right, false},
        {RowAlignment::Centre, true}, {RowAlignment::Right, true},
    };
    for (const auto& [alignment, hangBlanks] : rows) {
        CAPTURE(int(alignment));
        CAPTURE(hangBlanks);
        Fixture fixture(LongWrappedLine() + "\r\nend", 200, alignment);
        fixture.shaper->hangBlanks = hangBlanks;
        fixture.layout.SetWrap(true);
        REQUIRE(fixture.layout.Pieces(0).size() > 3);
        CheckRowsOfWholeLine(fixture, 200, alignment);
        // A new width wraps the line anew, across its pieces too.
        fixture.layout.SetAvailableWidth(330);
        CheckRowsOfWholeLine(fixture, 330, alignment);
    }
}

TEST_CASE("AnEditNearAPieceEndRewrapsTheRowsAcrossThePieces") {
    const struct {
        std::string_view what;
        std::ptrdiff_t fromEnd;  // where the edit lies from the second piece's end
        std::size_t removed;
        std::string inserted;
    } edits[] = {
        {"a word typed just before the piece's end", -3, 0, "zzzzzzz "},
        {"a blank typed just before it, splitting a word", -2, 0, " "},
        {"a word deleted across the piece's end", -4, 9, ""},
        {"a long word typed at the next piece's start", 0, 0, "yyyyyyyyyyyyyyyyyy"},
        {"a blank deleted at the next piece's start", 0, 1, ""},
    };
    for (const RowAlignment alignment : {RowAlignment::Left, RowAlignment::Centre}) {
        for (const auto& edit : edits) {
            CAPTURE(edit.what);
            CAPTURE(int(alignment));
            Fixture fixture(LongWrappedLine() + "\r\nend", 200, alignment);
            fixture.shaper->hangBlanks = alignment == RowAlignment::Centre;
            fixture.layout.SetWrap(true);
            CheckRowsOfWholeLine(fixture, 200, alignment);
            const std::size_t at = std::size_t(std::ptrdiff_t(fixture.layout.Pieces(0)[1].end) + edit.fromEnd);
            fixture.store.Replace(at, edit.removed, edit.inserted, platform::UndoGrouping::NewStep);
            fixture.layout.TextReplaced(at, edit.removed, edit.inserted.size(), false);
            // The caret's row is settled without wrapping the whole line again.
            const int shapedBefore = fixture.shaper->shaped;
            fixture.layout.RowAt(at + edit.inserted.size());
            CHECK(fixture.shaper->shaped - shapedBefore <= 4);
            CheckRowsOfWholeLine(fixture, 200, alignment);
        }
    }
}
