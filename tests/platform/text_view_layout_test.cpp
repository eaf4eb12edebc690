// The text view's toolkit-free layout with a shaper of fixed advances, as a
// second implementation would give it: rows placed by the alignment, long lines
// in pieces placed without shaping the ones before, the widest line measured
// before it is shown and measured again when an edit takes it apart, wrapped
// rows and the moves between them, and x and offsets mapping back and forth.
#include "platform/text_view_layout.h"

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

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
};

// Rows break after the last blank that fits, else where the width ends.
class FixedPiece : public platform::ShapedPiece {
public:
    FixedPiece(std::string_view bytes, bool wrap, double width) : ShapedPiece(bytes.size()) {
        const std::size_t perRow = std::max<std::size_t>(1, std::size_t(width / kAdvance));
        for (std::size_t start = 0; start < bytes.size() || rows_.empty();) {
            std::size_t end = bytes.size();
            if (wrap && bytes.size() - start > perRow) {
                end = start + perRow;
                const std::size_t blank = bytes.substr(start, perRow).rfind(' ');
                if (blank != std::string_view::npos && blank > 0) end = start + blank + 1;
            }
            rows_.push_back({start, end, 0});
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
        return double(rows_[std::size_t(row)].end - rows_[std::size_t(row)].start) * kAdvance;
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
    };
    std::vector<Row> rows_;
};

class FixedShaper : public platform::TextShaper {
public:
    std::unique_ptr<platform::ShapedPiece> Shape(const Request& request) override {
        ++shaped;
        return std::make_unique<FixedPiece>(request.bytes, request.wrap, request.wrapWidth);
    }
    platform::CharacterAdvances& Advances() override { return advances_; }
    int RowHeight() const override { return 12; }
    double AverageCharWidth() const override { return kAdvance; }
    int shaped = 0;

private:
    FixedAdvances advances_;
};

struct Fixture {
    explicit Fixture(std::string text, double width = 200, RowAlignment alignment = RowAlignment::Centre)
        : store(std::move(text)), layout(store) {
        auto owned = std::make_unique<FixedShaper>();
        shaper = owned.get();
        layout.SetShaper(std::move(owned));
        layout.SetAvailableWidth(width);
        layout.SetAlignment(alignment);
    }
    void ScanAll() {
        while (layout.Scan(1'000'000'000)) {
        }
    }
    TextStore store;
    TextViewLayout layout;
    FixedShaper* shaper = nullptr;
};

}  // namespace

class TextViewLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void RowsSitAsTheAlignmentSaysAndWideOnesStartAtTheLeftEdge_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("characters");
        QTest::addColumn<double>("left");
        QTest::newRow("centred") << int(RowAlignment::Centre) << 4 << 80.0;
        QTest::newRow("left") << int(RowAlignment::Left) << 4 << 0.0;
        QTest::newRow("right") << int(RowAlignment::Right) << 4 << 160.0;
        QTest::newRow("wider than the view, centred") << int(RowAlignment::Centre) << 30 << 0.0;
        QTest::newRow("wider than the view, right") << int(RowAlignment::Right) << 30 << 0.0;
    }
    void RowsSitAsTheAlignmentSaysAndWideOnesStartAtTheLeftEdge() {
        QFETCH(int, alignment);
        QFETCH(int, characters);
        QFETCH(double, left);
        Fixture fixture(std::string(std::size_t(characters), 'a') + "\r\nb", 200, RowAlignment(alignment));
        const TextRow row = fixture.layout.RowAt(0);
        QCOMPARE(fixture.layout.RowLeft(row), left);
        QCOMPARE(fixture.layout.XOf(row, 2), left + 2 * kAdvance);
        QCOMPARE(fixture.layout.OffsetAt(row, left + 2 * kAdvance + 3), std::size_t(2));
        // A point past the row's end is its end.
        QCOMPARE(fixture.layout.OffsetAt(row, 5000), std::size_t(characters));
    }

    void ALongLineIsShapedOnlyWhereItIsShown() {
        const std::string line(100'000, 'x');
        Fixture fixture("short\r\n" + line + "\r\nend");
        const std::size_t start = fixture.store.LineStart(1);
        const std::vector<platform::TextPiece> pieces = fixture.layout.Pieces(1);
        QVERIFY(pieces.size() > 10);
        QCOMPARE(pieces.front().start, start);
        QCOMPARE(pieces.back().end, start + line.size());
        for (std::size_t i = 1; i < pieces.size(); ++i) QCOMPARE(pieces[i].start, pieces[i - 1].end);
        // The middle of the line is placed by the estimates of the pieces before it.
        const int shapedBefore = fixture.shaper->shaped;
        const std::size_t middle = start + line.size() / 2;
        const TextRow row = fixture.layout.RowAt(middle);
        QCOMPARE(fixture.layout.XOf(row, middle), double(line.size() / 2) * kAdvance);
        QCOMPARE(fixture.shaper->shaped - shapedBefore, 1);
        QCOMPARE(fixture.layout.LineWidth(1), double(line.size()) * kAdvance);
        // Only the pieces that reach into the view are handed out.
        QCOMPARE(fixture.layout.PiecesBetween(1, 0, 200).size(), std::size_t(1));
    }

    void TheWidestLineIsKnownBeforeItIsShownAndShrinksWhenTakenApart() {
        Fixture fixture("a\r\n" + std::string(50, 'w') + "\r\nbbbbbbb");
        QVERIFY(fixture.layout.ScanPending());
        fixture.ScanAll();
        QCOMPARE(fixture.layout.Widest(), 50 * kAdvance);
        // Joining lines makes a wider one; emptying the wide one leaves the rest.
        fixture.store.Replace(1, 2, "", platform::UndoGrouping::NewStep);
        fixture.layout.TextReplaced(1, 2, 0, true);
        fixture.ScanAll();
        QCOMPARE(fixture.layout.Widest(), 51 * kAdvance);
        // Deleting the wide line with its break takes it apart: the text is
        // measured again and the widest line is the next one.
        fixture.store.Replace(0, 53, "", platform::UndoGrouping::NewStep);
        fixture.layout.TextReplaced(0, 53, 0, true);
        QCOMPARE(fixture.layout.Widest(), 51 * kAdvance);
        fixture.ScanAll();
        QCOMPARE(fixture.layout.Widest(), 7 * kAdvance);
    }

    void WrappedRowsBreakAfterBlanksAndAreWalkedBothWays() {
        Fixture fixture("aaaa bbbb cccc dddd\r\nend", 100);
        fixture.layout.SetWrap(true);
        const TextRow first = fixture.layout.FirstRow(0);
        QCOMPARE(first.start, std::size_t(0));
        QCOMPARE(first.end, std::size_t(10));
        const std::optional<TextRow> second = fixture.layout.NextRow(first);
        QVERIFY(second);
        QCOMPARE(second->start, std::size_t(10));
        QVERIFY(fixture.layout.IsLastRowOfLine(*second));
        // The caret at a wrapped row's end stays on that row.
        QCOMPARE(fixture.layout.RowEndForCaret(first), std::size_t(9));
        QCOMPARE(fixture.layout.RowEndForCaret(*second), std::size_t(19));
        // Each row is centred by its own width, the blank at the break left out of it.
        QCOMPARE(fixture.layout.RowLeft(first), (100 - 10 * kAdvance) / 2);
        QCOMPARE(fixture.layout.RowLeft(*second), (100 - 9 * kAdvance) / 2);
        const TextRow third = fixture.layout.RowMovedBy(first, 2);
        QCOMPARE(third.line, std::size_t(1));
        QCOMPARE(fixture.layout.RowMovedBy(third, -5), first);
        QCOMPARE(fixture.layout.RowMovedBy(first, 50), third);
        // With two rows on screen the lowest top row is the second row.
        QCOMPARE(fixture.layout.MaxTopRow(2).start, std::size_t(10));
        QCOMPARE(fixture.layout.RowAt(12), *second);
    }
};

QTEST_APPLESS_MAIN(TextViewLayoutTest)
#include "text_view_layout_test.moc"
