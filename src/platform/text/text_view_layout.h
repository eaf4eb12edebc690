#pragma once
// The layout behind a text view, free of any toolkit: how each line of a
// TextStore is cut into pieces, the shaped piece of each (made through a
// TextShaper when it is first needed and kept while it is in use), the rows that
// the view shows and where every byte of them lies, and the width of the widest
// line, known before that line is ever shown.
//
// Nothing here depends on the length of the text or of a line: only the pieces
// that are asked for are shaped. A line of up to platform::kWholeLineBytes is
// one piece; a longer one is cut into pieces of about platform::kPieceBytes that
// are remembered with their widths (exact once shaped, estimated before), so
// that a piece in the middle of a line of millions of characters is placed
// without shaping the pieces before it, and an edit changes only its piece.
//
// With word wrap a piece of a long line ends where one of the line's rows
// starts, so that no row ends early at a piece's end: each piece's end is
// settled against the text after it before its rows are handed out, which
// moves the start of the piece after it. Pieces are settled one after the
// other as rows are walked, so the rows from the line's start on are the
// line's own; a row reached by a jump into a line starts at a piece's start
// until the pieces before it are settled.
//
// Coordinates: x counts pixels from the left edge of the text area as it would
// be without horizontal scrolling; every row is RowHeight() pixels high. Offsets
// are byte offsets into the store.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/text_offset.h"
#include "platform/text/text_layout_rules.h"
#include "platform/text/text_store.h"
#include "platform/text/text_view_shaping.h"

namespace platform {

// One slice of the width scan in a view's idle time: short enough that a key
// pressed meanwhile waits for no more than a fraction of a frame.
inline constexpr std::int64_t kIdleScanSliceNanoseconds = 3'000'000;

// What a character is shown as. Control characters and the line and paragraph
// separators would be taken by a text engine for breaks or shown as nothing;
// they appear as their control pictures instead, one UTF-16 unit for one.
char32_t ShownCharacter(char32_t c);

// A run of one line's bytes that is shaped as one piece.
struct TextPiece {
    TextOffset start = 0;  // offsets in the store
    TextOffset end = 0;
    TextOffset lineStart = 0;
    TextOffset index = 0;  // among the pieces of its line
    bool operator==(const TextPiece&) const = default;
};

// One row as the view shows it: without word wrap a whole line, with it one
// wrapped row of a piece.
struct TextRow {
    TextOffset line = 0;
    TextOffset start = 0;  // the row's first byte
    TextOffset end = 0;    // the next row's first byte, or the end of the line
    TextPiece piece;        // with word wrap, the piece that holds the row
    int lineInPiece = 0;    // with word wrap, the row's index in that piece
    bool operator==(const TextRow&) const = default;
};

class TextViewLayout {
public:
    explicit TextViewLayout(const TextStore& store);
    ~TextViewLayout();

    // Any change of these lays the text out anew. A new shaper comes with a new font.
    void SetShaper(std::unique_ptr<TextShaper> shaper);
    void SetWrap(bool wrap);
    void SetAvailableWidth(double width);
    void SetAlignment(RowAlignment alignment);
    // The text an input method is composing, shown at offset without being part
    // of the text; an empty text shows none.
    void SetPreedit(TextOffset offset, const std::u16string& text);
    // The x of a caret at the given place in the input method's text.
    double PreeditX(int cursor);

    bool Wrap() const { return wrap_; }
    double AvailableWidth() const { return width_; }
    int RowHeight() const { return rowHeight_; }
    TextShaper& Shaper() const { return *shaper_; }
    CharacterAdvances& Advances() { return shaper_->Advances(); }
    // With word wrap, the scroll bar's rows per byte of text (see EstimatedRow).
    double RowsPerByte() const;

    // The whole text was replaced.
    void Reset();
    // removed bytes at offset were replaced by inserted bytes; linesChanged tells
    // that line breaks were among them.
    void TextReplaced(TextOffset offset, TextOffset removed, TextOffset inserted, bool linesChanged);

    std::vector<TextPiece> Pieces(TextOffset line);
    // The piece that holds offset: the one it starts or lies in, the last one at the line's end.
    TextPiece PieceAt(TextOffset offset);
    ShapedPiece& LayoutOf(const TextPiece& piece);

    TextRow RowAt(TextOffset offset);
    TextRow FirstRow(TextOffset line);
    TextRow LastRow(TextOffset line);
    std::optional<TextRow> NextRow(const TextRow& row);
    std::optional<TextRow> PreviousRow(const TextRow& row);
    // With word wrap: the first row of the piece after the row's piece.
    std::optional<TextRow> NextPieceRow(const TextRow& row);
    bool IsLastRowOfLine(const TextRow& row);
    // The row that many rows below (above, when negative), or the last (first) one.
    TextRow RowMovedBy(TextRow row, int rows);
    // The lowest top row that still fills a view of fullRows rows.
    TextRow MaxTopRow(int fullRows);
    // The end of a row where a caret may stand: a wrapped row's end is the next
    // row's start, where a caret would show on the next row, so it stops before
    // the row's last character instead.
    TextOffset RowEndForCaret(const TextRow& row);

    // Without wrap: a line's width, exact for the pieces shaped so far.
    double LineWidth(TextOffset line);
    // The left edge and width of a row's text.
    double RowLeft(const TextRow& row);
    double RowWidth(const TextRow& row);
    // The x of the caret before the character at offset, which lies in row.
    double XOf(const TextRow& row, TextOffset offset);
    // The character boundary in row nearest to x.
    TextOffset OffsetAt(const TextRow& row, double x);

    struct PlacedPiece {
        TextPiece piece;
        double left = 0;
    };
    // Without wrap: the pieces of a line that reach into [from, to), placed.
    std::vector<PlacedPiece> PiecesBetween(TextOffset line, double from, double to);
    // Without wrap: the left edge of a piece.
    double PieceLeft(const TextPiece& piece);

    // The widest line known: every line measured by the scan so far and every
    // line shaped. Never less than any of them, so the scroll range reaches
    // them; an edit that takes the widest line apart has the text measured
    // again, after which the range may shrink.
    double Widest() const { return widest_; }
    bool ScanPending() const { return !scanQueue_.empty() || !helpers_.empty(); }
    // Measures lines for at most the given time; false when nothing is left.
    bool Scan(std::int64_t nanoseconds);
    // Nothing is left to measure here while helper threads measure the rest.
    bool ScanWaitsForHelper() const;
    // Ends the helper threads' work, whose parts are then measured here.
    void StopBackgroundWork() {
        StopHelpers(true);
        JoinHelpers();
    }

    // Drops shaped pieces and partitions not used lately, keeping the ones used
    // since the last call at least.
    void Trim();

private:
    struct Span {
        std::uint32_t length = 0;
        float width = 0;
        bool exact = false;
        // With word wrap: the span starts where a row starts in the rows that
        // the span before it wraps into from its own start.
        bool chained = false;
        // With word wrap, once the span's end is settled: the width its last
        // row takes as a row that wrapping ended, for its alignment.
        float lastRowWidth = -1;
    };
    struct Partition {
        std::vector<Span> spans;
        double Width() const;
        std::uint64_t lastUse = 0;
    };
    struct ScanRange {
        TextOffset from = 0;
        TextOffset to = 0;
    };

    void Flush();
    // Forgets where wrapped rows start, as a new width or the switch of word wrap must.
    void Unchain();
    std::unique_ptr<ShapedPiece> Shape(std::string_view bytes, const PreeditText* preedit);
    // The piece's own layout, whatever an input method composes in it.
    ShapedPiece& StoredLayout(const TextPiece& piece);
    // With word wrap: the piece that holds offset, its end settled, and its
    // start too where the piece before it is chained already.
    TextPiece WrappedPieceAt(TextOffset offset);
    // Makes the end of span `index` a row start of the rows it wraps into.
    void SettleEnd(Partition& partition, TextOffset lineStart, TextOffset index);
    Partition* PartitionOf(TextOffset line, TextOffset lineStart, TextOffset lineLength);
    Partition MakePartition(TextOffset lineStart, TextOffset lineLength);
    float SpanEstimate(TextOffset start, TextOffset length);
    // keptRows: with word wrap, the piece the edit lay in and the end of that
    // piece's first row, or none; an edit past that first row leaves the
    // piece's start where it was.
    void UpdatePartitions(TextOffset offset, TextOffset removed, TextOffset inserted, bool linesChanged,
                          std::optional<std::pair<TextOffset, TextOffset>> keptRows);
    void ReshapeSpans(std::vector<Span>& spans, TextOffset lineStart, TextOffset first);
    void UpdateScan(TextOffset offset, TextOffset removed, TextOffset inserted, bool linesChanged);
    TextRow MakeRow(TextOffset line, const TextPiece& piece, ShapedPiece& layout, int lineInPiece);
    void NoteWidth(double width, TextOffset lineStart);
    void NoteScanned();
    // Measures the whole text anew; the result replaces the widest line known.
    void StartScan();
    // Hands parts of a large queue to helper threads, one processor but one
    // each, while this one measures the rest: the latter part of a text a
    // little over half, further queued ranges part by part.
    void StartHelpers();
    bool StartHelper(ScanRange part);
    // Stops the helpers, whose parts go back into the queue when `keep` says so;
    // their threads end on their own and are joined once they have.
    void StopHelpers(bool keep);
    void ReapHelpers();
    // Stops the helpers and waits for their threads, as a change of font must.
    void JoinHelpers();
    // Takes the results of the helpers that are done.
    void TakeHelpersResults();

    const TextStore& store_;
    std::unique_ptr<TextShaper> shaper_;
    bool wrap_ = false;
    double width_ = 100;
    RowAlignment alignment_ = RowAlignment::Left;
    int rowHeight_ = 1;

    std::map<std::pair<TextOffset, TextOffset>, std::unique_ptr<ShapedPiece>> layouts_;
    TextOffset layoutBytes_ = 0;
    std::map<TextOffset, Partition> partitions_;  // by line start
    std::uint64_t useClock_ = 0;
    std::uint64_t trimmedAt_ = 0;

    std::optional<PreeditText> preedit_;  // offset in the store
    std::unique_ptr<ShapedPiece> preeditLayout_;
    TextPiece preeditPiece_;

    static constexpr TextOffset kNoLine = TextOffset(-1);
    double widest_ = 0;
    TextOffset widestLine_ = kNoLine;  // where the widest line starts, kept in place through edits
    std::vector<ScanRange> scanQueue_;
    bool replacing_ = false;  // the scan measures the whole text, to replace widest_ once done
    double scanWidest_ = 0;
    TextOffset scanWidestLine_ = kNoLine;
    TextOffset scanAt_ = 0;
    TextOffset scanLineStart_ = 0;
    std::unique_ptr<LineWidthScanner> scanner_;
    struct ScanJob;
    struct Helper {
        std::shared_ptr<ScanJob> job;  // the part a helper thread measures
        std::unique_ptr<TextShaper::BackgroundWork> work;
    };
    std::vector<Helper> helpers_;
    std::vector<Helper> retiring_;  // stopped, their threads perhaps still running
};

}  // namespace platform
