#pragma once
// The layout behind TextView: how each line of a TextStore is cut into pieces,
// the QTextLayout of each piece (made when it is first needed and kept while it
// is in use), the rows that the view shows and where every byte of them lies,
// and the width of the widest line, known before that line is ever shown.
//
// Nothing here depends on the length of the text or of a line: only the pieces
// that are asked for are laid out. A line of up to platform::kWholeLineBytes is
// one piece; a longer one is cut into pieces of about platform::kPieceBytes that
// are remembered with their widths (exact once laid out, estimated before), so
// that a piece in the middle of a line of millions of characters is placed
// without laying out the pieces before it, and an edit changes only its piece.
//
// Coordinates: x counts pixels from the left edge of the text area as it would
// be without horizontal scrolling; every row is RowHeight() pixels high. Offsets
// are byte offsets into the store.
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text_layout_rules.h"
#include "platform/text_store.h"

namespace qtplatform {

// Advances of single characters in the view's font, as the characters are shown.
class FontAdvances : public platform::CharacterAdvances {
public:
    explicit FontAdvances(const QFont& font);
    float Advance(char32_t character) override;

private:
    QFontMetricsF metrics_;
    std::unordered_map<char32_t, float> others_;
};

// A run of one line's bytes that is laid out as one QTextLayout.
struct TextPiece {
    std::size_t start = 0;  // offsets in the store
    std::size_t end = 0;
    std::size_t lineStart = 0;
    std::size_t index = 0;  // among the pieces of its line
    bool operator==(const TextPiece&) const = default;
};

// One row as the view shows it: without word wrap a whole line, with it one
// wrapped row of a piece.
struct TextRow {
    std::size_t line = 0;
    std::size_t start = 0;  // the row's first byte
    std::size_t end = 0;    // the next row's first byte, or the end of the line
    TextPiece piece;        // with word wrap, the piece that holds the row
    int lineInPiece = 0;    // with word wrap, the row's QTextLine in that piece's layout
    bool operator==(const TextRow&) const = default;
};

// A piece laid out, with the map between its bytes and the UTF-16 positions of
// its layout. Characters that a layout would take for line breaks or show as
// nothing (controls, line and paragraph separators) are shown as visible symbols,
// one UTF-16 unit for one, so that a piece is always one row without wrap.
class PieceLayout {
public:
    struct Preedit {
        std::size_t offset = 0;  // in the piece
        QString text;
    };
    PieceLayout(std::string_view bytes, const QFont& font, const QTextOption& option, bool wrap, qreal wrapWidth,
                platform::RowAlignment alignment, int rowHeight, const Preedit* preedit = nullptr);

    QTextLayout& Layout() { return layout_; }
    const QTextLayout& Layout() const { return layout_; }
    int Rows() const { return layout_.lineCount(); }
    // Without wrap: the width of the one row, trailing blanks included.
    qreal Width() const { return width_; }
    // The UTF-16 position of a byte offset in the piece (a character's first unit).
    int UnitAt(std::size_t byte) const;
    std::size_t ByteAt(int unit) const;
    std::size_t Bytes() const { return bytes_; }
    // With an input method's text shown in the piece: where that text starts.
    int PreeditUnit() const { return preeditUnit_; }
    int PreeditLength() const { return preeditLength_; }

    std::uint64_t lastUse = 0;

private:
    QTextLayout layout_;
    std::vector<std::uint32_t> byteOfUnit_;  // empty when every byte is one unit
    std::size_t bytes_ = 0;
    qreal width_ = 0;
    int preeditUnit_ = -1;
    int preeditLength_ = 0;
};

class TextViewLayout {
public:
    explicit TextViewLayout(const platform::TextStore& store);

    // Any change of these lays the text out anew.
    void SetFont(const QFont& font);
    void SetWrap(bool wrap);
    void SetAvailableWidth(qreal width);
    void SetAlignment(platform::RowAlignment alignment);
    // The text an input method is composing, shown at offset without being part
    // of the text; an empty text shows none.
    void SetPreedit(std::size_t offset, const QString& text);
    // The x of a caret at the given place in the input method's text.
    qreal PreeditX(int cursor);

    const QFont& Font() const { return font_; }
    bool Wrap() const { return wrap_; }
    qreal AvailableWidth() const { return width_; }
    int RowHeight() const { return rowHeight_; }
    FontAdvances& Advances() { return *advances_; }

    // The whole text was replaced.
    void Reset();
    // removed bytes at offset were replaced by inserted bytes; linesChanged tells
    // that line breaks were among them.
    void TextReplaced(std::size_t offset, std::size_t removed, std::size_t inserted, bool linesChanged);

    std::vector<TextPiece> Pieces(std::size_t line);
    // The piece that holds offset: the one it starts or lies in, the last one at the line's end.
    TextPiece PieceAt(std::size_t offset);
    PieceLayout& LayoutOf(const TextPiece& piece);

    TextRow RowAt(std::size_t offset);
    TextRow FirstRow(std::size_t line);
    TextRow LastRow(std::size_t line);
    std::optional<TextRow> NextRow(const TextRow& row);
    std::optional<TextRow> PreviousRow(const TextRow& row);
    // With word wrap: the first row of the piece after the row's piece.
    std::optional<TextRow> NextPieceRow(const TextRow& row);
    bool IsLastRowOfLine(const TextRow& row);

    // Without wrap: a line's width, exact for the pieces laid out so far.
    qreal LineWidth(std::size_t line);
    // The left edge and width of a row's text.
    qreal RowLeft(const TextRow& row);
    qreal RowWidth(const TextRow& row);
    // The x of the caret before the character at offset, which lies in row.
    qreal XOf(const TextRow& row, std::size_t offset);
    // The character boundary in row nearest to x.
    std::size_t OffsetAt(const TextRow& row, qreal x);

    struct PlacedPiece {
        TextPiece piece;
        qreal left = 0;
    };
    // Without wrap: the pieces of a line that reach into [from, to), placed.
    std::vector<PlacedPiece> PiecesBetween(std::size_t line, qreal from, qreal to);
    // Without wrap: the left edge of a piece's layout.
    qreal PieceLeft(const TextPiece& piece);

    // The widest line known: every line measured by the scan so far and every
    // line laid out. Never less than any of them, so the scroll range reaches
    // them; an edit that takes the widest line apart has the text measured
    // again, after which the range may shrink.
    qreal Widest() const { return widest_; }
    bool ScanPending() const { return !scanQueue_.empty(); }
    // Measures lines for at most the given time; false when nothing is left.
    bool Scan(std::int64_t nanoseconds);

    // Drops layouts and pieces not used lately, keeping the ones used since the
    // last call at least.
    void Trim();

private:
    struct Span {
        std::uint32_t length = 0;
        float width = 0;
        bool exact = false;
    };
    struct Partition {
        std::vector<Span> spans;
        double Width() const;
        std::uint64_t lastUse = 0;
    };
    struct ScanRange {
        std::size_t from = 0;
        std::size_t to = 0;
    };

    void Flush();
    Partition* PartitionOf(std::size_t line, std::size_t lineStart, std::size_t lineLength);
    Partition MakePartition(std::size_t lineStart, std::size_t lineLength);
    float SpanEstimate(std::size_t start, std::size_t length);
    void UpdatePartitions(std::size_t offset, std::size_t removed, std::size_t inserted, bool linesChanged);
    void ReshapeSpans(std::vector<Span>& spans, std::size_t lineStart, std::size_t first);
    void UpdateScan(std::size_t offset, std::size_t removed, std::size_t inserted, bool linesChanged);
    TextRow MakeRow(std::size_t line, const TextPiece& piece, PieceLayout& layout, int lineInPiece);
    void NoteWidth(double width, std::size_t lineStart);
    void NoteScanned();
    // Measures the whole text anew; the result replaces the widest line known.
    void StartScan();
    QTextOption Option() const;

    const platform::TextStore& store_;
    QFont font_;
    std::unique_ptr<FontAdvances> advances_;
    bool wrap_ = false;
    qreal width_ = 100;
    platform::RowAlignment alignment_ = platform::RowAlignment::Left;
    int rowHeight_ = 1;

    std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<PieceLayout>> layouts_;
    std::size_t layoutBytes_ = 0;
    std::map<std::size_t, Partition> partitions_;  // by line start
    std::uint64_t useClock_ = 0;
    std::uint64_t trimmedAt_ = 0;

    std::optional<PieceLayout::Preedit> preedit_;  // offset in the store
    std::unique_ptr<PieceLayout> preeditLayout_;
    TextPiece preeditPiece_;

    static constexpr std::size_t kNoLine = std::size_t(-1);
    qreal widest_ = 0;
    std::size_t widestLine_ = kNoLine;  // where the widest line starts, kept in place through edits
    std::vector<ScanRange> scanQueue_;
    bool replacing_ = false;  // the scan measures the whole text, to replace widest_ once done
    double scanWidest_ = 0;
    std::size_t scanWidestLine_ = kNoLine;
    std::size_t scanAt_ = 0;
    std::size_t scanLineStart_ = 0;
    std::unique_ptr<platform::LineWidthScanner> scanner_;
};

}  // namespace qtplatform
