#pragma once
// The text view's shaping on Qt: each piece of a line is one QTextLayout, and
// the advances of single characters come from the font's metrics. The layout's
// bookkeeping around it is the toolkit-free platform::TextViewLayout.
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/text_view_layout.h"

namespace qtplatform {

using platform::TextPiece;
using platform::TextRow;
using platform::TextViewLayout;

// Advances of single characters in the view's font, as the characters are shown.
class FontAdvances : public platform::CharacterAdvances {
public:
    explicit FontAdvances(const QFont& font);
    float Advance(char32_t character) override;
    std::unique_ptr<platform::CharacterAdvances> ForAnotherThread() const override;

private:
    FontAdvances(const FontAdvances& other, const QString& font);

    // A copy for another thread makes its font from this description there,
    // when it first needs one: a font's engines belong to the thread that
    // loaded them.
    QString description_;
    std::optional<QFontMetricsF> metrics_;
    std::unordered_map<char32_t, float> others_;
};

// A piece laid out, with the map between its bytes and the UTF-16 positions of
// its layout, shown characters taking one unit for one.
class PieceLayout : public platform::ShapedPiece {
public:
    PieceLayout(std::string_view bytes, const QFont& font, const QTextOption& option, bool wrap, qreal wrapWidth,
                int rowHeight, const platform::PreeditText* preedit);

    QTextLayout& Layout() { return layout_; }
    const QTextLayout& Layout() const { return layout_; }
    // The UTF-16 position of a byte offset in the piece (a character's first unit).
    int UnitAt(std::size_t byte) const;
    std::size_t ByteAt(int unit) const;

    int Rows() const override { return layout_.lineCount(); }
    double Width() const override { return width_; }
    std::size_t RowStart(int row) const override;
    int RowOfByte(std::size_t byte) const override;
    double RowWidth(int row) const override;
    void PlaceRow(int row, double left) override;
    double RowLeft(int row) const override;
    double XOf(int row, std::size_t byte) const override;
    std::size_t ByteAtX(int row, double x) const override;
    double PreeditX(int cursor) const override;

private:
    QTextLayout layout_;
    std::vector<std::uint32_t> byteOfUnit_;  // empty when every byte is one unit
    qreal width_ = 0;
    int preeditUnit_ = -1;
};

class QtTextShaper : public platform::TextShaper {
public:
    explicit QtTextShaper(const QFont& font);
    std::unique_ptr<platform::ShapedPiece> Shape(const Request& request) override;
    platform::CharacterAdvances& Advances() override { return advances_; }
    int RowHeight() const override { return rowHeight_; }
    double AverageCharWidth() const override { return QFontMetricsF(font_).averageCharWidth(); }

private:
    QFont font_;
    FontAdvances advances_;
    int rowHeight_ = 1;
};

// The Qt layout of a piece that the layout holds; every piece of a view on Qt
// is shaped by QtTextShaper.
inline PieceLayout& QtLayoutOf(TextViewLayout& layout, const TextPiece& piece) {
    return static_cast<PieceLayout&>(layout.LayoutOf(piece));
}

}  // namespace qtplatform
