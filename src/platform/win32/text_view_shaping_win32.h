#pragma once
// The text view's shaping on GDI: a piece is shaped by the system through
// GetTextExtentExPointW (positions of every character) and drawn with
// ExtTextOutW, both of which shape complex scripts themselves; tabs are laid
// out here, from the piece's start. Wrapping breaks after blanks, else anywhere.
#include "platform/win32/native_win32.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/text_view_layout.h"

namespace win32platform {

// Advances of single characters in the view's font, as the characters are
// shown, measured once each: GDI is far too slow to measure a whole text.
class GdiAdvances : public platform::CharacterAdvances {
public:
    explicit GdiAdvances(HDC dc);
    ~GdiAdvances() override;
    GdiAdvances(const GdiAdvances&) = delete;
    GdiAdvances& operator=(const GdiAdvances&) = delete;
    float Advance(char32_t character) override;
    // The same advances, measured further with a device context of their own
    // holding the same font, since a device context is for one thread at a time.
    std::unique_ptr<platform::CharacterAdvances> ForAnotherThread() const override;

private:
    GdiAdvances(const GdiAdvances& other, HDC ownDc);
    float Measure(char32_t shown) const;
    HDC dc_;
    bool ownsDc_ = false;           // a copy's own
    HGDIOBJ ownDcsFont_ = nullptr;  // what a copy's context held before the font
    std::unordered_map<char32_t, float> others_;
};

class GdiPiece : public platform::ShapedPiece {
public:
    GdiPiece(HDC dc, const platform::TextShaper::Request& request, double tabDistance);

    int Rows() const override { return int(rows_.size()); }
    double Width() const override { return x_.back(); }
    std::size_t RowStart(int row) const override { return ByteAt(rows_[std::size_t(row)].start); }
    int RowOfByte(std::size_t byte) const override;
    double RowWidth(int row) const override;
    void PlaceRow(int row, double left) override { rows_[std::size_t(row)].left = left; }
    double RowLeft(int row) const override { return rows_[std::size_t(row)].left; }
    double XOf(int row, std::size_t byte) const override;
    std::size_t ByteAtX(int row, double x) const override;
    double PreeditX(int cursor) const override;

    // Draws a row with its left edge at x (the row's own left is added) and its
    // top at y, in the DC's font and colour; the selected bytes [from, to) of
    // the piece in the highlight colours.
    void DrawRow(HDC dc, int row, int x, int y, int rowHeight, std::size_t from, std::size_t to) const;

    int UnitAt(std::size_t byte) const;
    std::size_t ByteAt(int unit) const;

private:
    struct Row {
        int start = 0;  // UTF-16 units
        int end = 0;
        double left = 0;
    };
    void DrawRuns(HDC dc, const Row& row, int x, int y) const;
    int RowOfUnit(int unit) const;

    std::wstring text_;                      // the characters as shown
    std::vector<std::uint32_t> byteOfUnit_;  // one entry more than text_ has units
    std::vector<double> x_;                  // the x before each unit, and after the last
    std::vector<Row> rows_;
    int preeditUnit_ = -1;
};

class GdiTextShaper : public platform::TextShaper {
public:
    // The shaper measures in a DC of its own, with font selected; it does not own the font.
    explicit GdiTextShaper(HFONT font);
    ~GdiTextShaper() override;
    std::unique_ptr<platform::ShapedPiece> Shape(const Request& request) override;
    platform::CharacterAdvances& Advances() override { return *advances_; }
    int RowHeight() const override { return rowHeight_; }
    double AverageCharWidth() const override { return averageCharWidth_; }

private:
    HDC dc_;
    HGDIOBJ oldFont_;
    std::unique_ptr<GdiAdvances> advances_;
    int rowHeight_ = 1;
    double averageCharWidth_ = 1;
};

inline GdiPiece& GdiLayoutOf(platform::TextViewLayout& layout, const platform::TextPiece& piece) {
    return static_cast<GdiPiece&>(layout.LayoutOf(piece));
}

}  // namespace win32platform
