#pragma once
// What the text view's layout asks of a toolkit's text engine: a run of one
// line's bytes shaped into rows, how wide they are, where they break and where a
// character boundary lies at an x. Everything else the view keeps (pieces of
// long lines, rows, the width scan, scroll ranges) is the toolkit-free layout in
// text_view_layout.h, which holds shaped pieces while they are in use.
//
// Coordinates: x counts pixels from the left edge of the text area as it would
// be without horizontal scrolling; offsets are byte offsets into the piece.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/text_layout_rules.h"

namespace platform {

// The text an input method is composing, shown at a place in the text without
// being part of it. UTF-16, as both systems' input methods hand it over.
struct PreeditText {
    TextOffset offset = 0;  // in the store, or in the piece when handed to a shaper
    std::u16string text;
};

// One piece shaped. Without wrap it is one row; with wrap as many rows as the
// width asks for. Characters that a text engine would take for line breaks or
// show as nothing (controls, line and paragraph separators) are shown as
// visible symbols, so that a piece is always one row without wrap.
class ShapedPiece {
public:
    virtual ~ShapedPiece() = default;
    virtual int Rows() const = 0;
    // Without wrap: the width of the one row, trailing blanks included.
    virtual double Width() const = 0;
    // The byte at which a row starts.
    virtual std::size_t RowStart(int row) const = 0;
    // The row that holds the character at byte (a caret before it), or -1.
    virtual int RowOfByte(std::size_t byte) const = 0;
    // The width a row's text takes for its alignment: a row that wrapping ended
    // leaves out the blanks at which it was wrapped; the last row keeps its
    // trailing blanks, so that a caret after them stays inside the row.
    virtual double RowWidth(int row) const = 0;
    // With wrap, the layout places every row between the view's edges.
    virtual void PlaceRow(int row, double left) = 0;
    virtual double RowLeft(int row) const = 0;
    // The x of a caret before byte, which lies in row, the row's left included.
    virtual double XOf(int row, std::size_t byte) const = 0;
    // The character boundary in row nearest to x, the row's left included.
    virtual std::size_t ByteAtX(int row, double x) const = 0;
    // With an input method's text in the piece: the x of a caret at cursor
    // (UTF-16 units into that text), the row's left included.
    virtual double PreeditX(int cursor) const = 0;

    std::size_t Bytes() const { return bytes_; }
    std::uint64_t lastUse = 0;

protected:
    explicit ShapedPiece(std::size_t bytes) : bytes_(bytes) {}

private:
    std::size_t bytes_;
};

// A toolkit's shaping in one font. The layout makes a new one for a new font.
class TextShaper {
public:
    virtual ~TextShaper() = default;
    struct Request {
        std::string_view bytes;  // one line's, no line break inside
        bool wrap = false;
        double wrapWidth = 0;
        const PreeditText* preedit = nullptr;  // offset in the piece
    };
    virtual std::unique_ptr<ShapedPiece> Shape(const Request& request) = 0;
    // Advances of single characters as they are shown, for the width scan.
    virtual CharacterAdvances& Advances() = 0;
    // The height of every row, at least 1.
    virtual int RowHeight() const = 0;
    // The font's average character width, for estimating wrapped rows.
    virtual double AverageCharWidth() const = 0;

    // Work running on a thread of its own; destroying this waits for it to end.
    class BackgroundWork {
    public:
        virtual ~BackgroundWork() = default;
    };
    // Runs the task on a thread of its own, or returns null where there is
    // none to run it on, and the caller does the work itself.
    virtual std::unique_ptr<BackgroundWork> RunInBackground(std::function<void()> task);
};

}  // namespace platform
