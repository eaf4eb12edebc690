#pragma once
// Rules for showing a text in rows, free of any toolkit: where a row sits between
// the edges of the view, where a very long line is cut into pieces that are laid
// out one at a time, how wide lines are before anything is laid out, and how the
// rows of a wrapped text are numbered before they are counted.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/text/text_offset.h"

namespace platform {

// The character at bytes[i], read as the text store counts characters: a lead
// byte with the continuation bytes it announces, or a byte alone, read as
// U+FFFD; length receives the bytes taken.
char32_t DecodeCharacterAt(std::string_view bytes, std::size_t i, unsigned& length);

class TextStore;

enum class RowAlignment { Left, Centre, Right };

// The left edge of a row `width` wide in a view `available` wide. A row wider than
// the view starts at the view's left edge whatever the alignment, so that scrolling
// to the right reaches every character of it and nothing lies left of the view.
double AlignedLeft(RowAlignment alignment, double available, double width);

// A line is laid out whole up to this many bytes. Laying text out costs time in
// proportion to its length (about 0.15 µs a character), so a longer line is laid
// out in pieces of about kPieceBytes, and only the pieces on screen are laid out.
inline constexpr std::size_t kWholeLineBytes = 8192;
inline constexpr std::size_t kPieceBytes = 2048;
// Editing makes pieces grow and shrink; a piece is cut again beyond the first
// and joined to its neighbour below the second.
inline constexpr std::size_t kLargestPieceBytes = 2 * kPieceBytes;
inline constexpr std::size_t kSmallestPieceBytes = kPieceBytes / 8;
// How far past its nominal end a piece looks for a good place to end.
inline constexpr std::size_t kPieceCutWindow = 256;

// Where in `window` (bytes of a line from a piece's nominal end on) the piece may
// end: just after the first blank, so that words stay whole; else at the first
// character boundary that starts no combining mark or joined sequence; else at
// the window's end.
std::size_t PieceCutIn(std::string_view window);

// The ends, relative to `start`, of the pieces that `length` bytes of a line from
// `start` on are cut into: each about kPieceBytes, the last one up to half as long
// again, the last end being `length`.
std::vector<std::uint32_t> PieceEnds(const TextStore& store, TextOffset start, TextOffset length);

// The width of text from the advances of its characters alone, without laying it
// out: exact for simple scripts without kerning, an estimate otherwise. It tells
// how wide a line is before it is ever shown, so that the scroll range reaches it.
class CharacterAdvances {
public:
    virtual ~CharacterAdvances() = default;
    // Advances of the ASCII characters, indexed by their code.
    const std::array<float, 128>& Ascii() const { return ascii_; }
    // The distance between tab stops, counted from a line's start.
    float TabDistance() const { return tab_; }
    // The advance of a character beyond ASCII, or of an invalid byte (U+FFFD).
    virtual float Advance(char32_t character) = 0;
    // The same advances for another thread to use while this object is used
    // here, or null where the font cannot be used by two threads.
    virtual std::unique_ptr<CharacterAdvances> ForAnotherThread() const { return nullptr; }
    // The advances of every pair of bytes in 1/64 pixel, for the width scan to
    // take two bytes at each step: the pair (a, b) at a + 256 * b, a byte above
    // 0x7F counting 0. Empty when an ASCII advance is no multiple of 1/64 or
    // larger than 512 pixels; a font's advances are such multiples. Made at the
    // first call.
    const std::vector<std::uint32_t>& PairAdvances();

protected:
    std::array<float, 128> ascii_{};
    float tab_ = 0;

private:
    std::vector<std::uint32_t> pairs_;
    bool pairsMade_ = false;
};

// Measures lines fed to it in consecutive runs of bytes (any cut, even inside a
// character or a CR LF pair), remembering the widest line it has seen and the
// offset at which that line starts.
class LineWidthScanner {
public:
    explicit LineWidthScanner(CharacterAdvances& advances);
    void Feed(std::string_view bytes);
    // Ends the line in progress, as the end of the text does.
    void EndLine();
    // Starts over with a line that begins at offset, forgetting the line in progress.
    void RestartLine(TextOffset offset);
    double Widest() const { return widest_; }
    TextOffset WidestStart() const { return widestStart_; }

private:
    void Character(char32_t character);
    void FoldUnits();
    void FinishLine();
    CharacterAdvances& advances_;
    // The ASCII advances, in the type they are summed in, and 0 for the bytes above.
    std::array<double, 256> ascii_{};
    const std::vector<std::uint32_t>& pairs_;  // in 1/64 pixel; empty when ascii_ must be used
    // Advances of characters beyond ASCII met lately, each in the slot of its
    // low bits: a text uses few of them, and asking the font costs far more.
    struct RecentAdvance {
        char32_t character = 0;  // 0 for an empty slot, as ASCII is never kept here
        double advance = 0;
    };
    std::array<RecentAdvance, 64> recent_{};
    // The same by the bytes of whole sequences (the bytes in a little-endian
    // word), for a character that lies whole in a run: no decoding on a hit.
    struct RecentSequence {
        std::uint32_t bytes = 0;  // 0 for an empty slot, as a sequence's lead is never 0
        double advance = 0;
    };
    std::array<RecentSequence, 64> recentBytes_{};
    // Adds the advance of the whole character whose lead byte is at p, with
    // at least four bytes readable, and returns its length; 0 for a byte that
    // begins no whole character.
    unsigned TakeWholeCharacter(const char* p);
    double x_ = 0;
    std::uint64_t units_ = 0;  // of the line in progress, in 1/64 pixel, beside x_
    double widest_ = 0;
    TextOffset position_ = 0;     // the offset of the next byte fed
    TextOffset lineStart_ = 0;
    TextOffset widestStart_ = 0;
    bool pendingCr_ = false;
    char32_t partial_ = 0;         // a multi-byte character begun in an earlier run
    unsigned partialLeft_ = 0;     // continuation bytes it still needs
    unsigned partialLength_ = 0;   // bytes it had so far
};

// The width of one run of a line (no line break inside), measured as above.
double EstimatedWidth(std::string_view bytes, CharacterAdvances& advances);

// Rows of a wrapped text before they are counted. Line n is taken to begin at
// row n + LineStart(n) * rowsPerByte, a row for each line and as many more as its
// bytes would fill at an average character width; a scroll bar can then cover
// every line of any text, and a position inside a line moves it in proportion.
// The estimate grows with the offset and puts every line at least one row below
// the line before.
double EstimatedRow(const TextStore& store, TextOffset offset, double rowsPerByte);
// The offset that EstimatedRow takes to row, the nearest one at or before it.
TextOffset OffsetAtEstimatedRow(const TextStore& store, double row, double rowsPerByte);

}  // namespace platform
