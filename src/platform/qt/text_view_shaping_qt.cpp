#include "platform/qt/text_view_shaping_qt.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace qtplatform {

namespace {

using platform::ShownCharacter;

// The width a row's text takes for its alignment. A row that wrapping ended
// leaves out the blanks at which it was wrapped; the last row of a piece keeps
// its trailing blanks, so that a caret after them stays inside the row.
qreal RowTextWidth(const QTextLine& line, bool last) {
    if (!last) return line.naturalTextWidth();
    const qreal run = std::abs(line.cursorToX(line.textStart() + line.textLength()) - line.cursorToX(line.textStart()));
    return std::max(line.naturalTextWidth(), run);
}

}  // namespace

FontAdvances::FontAdvances(const QFont& font) : description_(font.toString()), metrics_(font) {
    for (char32_t c = 0; c < 128; ++c) {
        const char32_t shown = ShownCharacter(c);
        ascii_[c] = float(metrics_->horizontalAdvance(QString::fromUcs4(&shown, 1)));
    }
    tab_ = float(8 * metrics_->horizontalAdvance(QLatin1Char(' ')));
}

FontAdvances::FontAdvances(const FontAdvances& other, const QString& font)
    : description_(font), others_(other.others_) {
    ascii_ = other.ascii_;
    tab_ = other.tab_;
}

std::unique_ptr<platform::CharacterAdvances> FontAdvances::ForAnotherThread() const {
    // A private copy of the string, whose data the other thread then owns alone.
    return std::unique_ptr<platform::CharacterAdvances>(
        new FontAdvances(*this, QString(description_.constData(), description_.size())));
}

float FontAdvances::Advance(char32_t character) {
    auto found = others_.find(character);
    if (found != others_.end()) return found->second;
    if (!metrics_) {
        QFont font;
        font.fromString(description_);
        metrics_.emplace(font);
    }
    const char32_t shown = ShownCharacter(character);
    const auto advance = float(metrics_->horizontalAdvance(QString::fromUcs4(&shown, 1)));
    others_.emplace(character, advance);
    return advance;
}

PieceLayout::PieceLayout(std::string_view bytes, const QFont& font, const QTextOption& option, bool wrap,
                         qreal wrapWidth, int rowHeight, const platform::PreeditText* preedit)
    : ShapedPiece(bytes.size()) {
    QString text;
    text.reserve(qsizetype(bytes.size() + (preedit ? preedit->text.size() : 0)));
    auto startMap = [&] {
        if (!byteOfUnit_.empty()) return;
        byteOfUnit_.reserve(bytes.size() + 1);
        for (qsizetype unit = 0; unit < text.size(); ++unit) byteOfUnit_.push_back(std::uint32_t(unit));
    };
    auto addPreedit = [&](std::size_t at) {
        startMap();
        preeditUnit_ = int(text.size());
        text += QString::fromUtf16(preedit->text.data(), qsizetype(preedit->text.size()));
        byteOfUnit_.insert(byteOfUnit_.end(), preedit->text.size(), std::uint32_t(at));
    };
    for (std::size_t i = 0; i < bytes.size();) {
        if (preedit && preedit->offset == i) addPreedit(i);
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text += QChar(char16_t(ShownCharacter(byte)));
            if (!byteOfUnit_.empty()) byteOfUnit_.push_back(std::uint32_t(i));
            ++i;
            continue;
        }
        startMap();
        unsigned length = 1;
        const char32_t shown = ShownCharacter(platform::DecodeCharacterAt(bytes, i, length));
        if (shown > 0xFFFF) {
            text += QChar(QChar::highSurrogate(shown));
            text += QChar(QChar::lowSurrogate(shown));
            byteOfUnit_.push_back(std::uint32_t(i));
        } else {
            text += QChar(char16_t(shown));
        }
        byteOfUnit_.push_back(std::uint32_t(i));
        i += length;
    }
    if (preedit && preedit->offset >= bytes.size()) addPreedit(bytes.size());
    if (!byteOfUnit_.empty()) byteOfUnit_.push_back(std::uint32_t(bytes.size()));

    layout_.setText(text);
    layout_.setFont(font);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    if (!wrap) {
        QTextLine line = layout_.createLine();
        line.setPosition(QPointF(0, 0));
    } else {
        for (int index = 0;; ++index) {
            QTextLine line = layout_.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(std::max<qreal>(1, wrapWidth));
            line.setPosition(QPointF(0, qreal(index) * rowHeight));
        }
    }
    layout_.endLayout();
    if (!wrap) width_ = layout_.lineAt(0).naturalTextWidth();
}

int PieceLayout::UnitAt(std::size_t byte) const {
    if (byteOfUnit_.empty()) return int(std::min(byte, Bytes()));
    return int(std::lower_bound(byteOfUnit_.begin(), byteOfUnit_.end(), std::uint32_t(byte)) - byteOfUnit_.begin());
}

std::size_t PieceLayout::ByteAt(int unit) const {
    if (unit < 0) return 0;
    if (byteOfUnit_.empty()) return std::min(std::size_t(unit), Bytes());
    return byteOfUnit_[std::min(std::size_t(unit), byteOfUnit_.size() - 1)];
}

std::size_t PieceLayout::RowStart(int row) const { return ByteAt(layout_.lineAt(row).textStart()); }

int PieceLayout::RowOfByte(std::size_t byte) const {
    const QTextLine line = layout_.lineForTextPosition(UnitAt(byte));
    return line.isValid() ? line.lineNumber() : -1;
}

double PieceLayout::RowWidth(int row) const { return RowTextWidth(layout_.lineAt(row), row + 1 == Rows()); }

void PieceLayout::PlaceRow(int row, double left) {
    QTextLine line = layout_.lineAt(row);
    line.setPosition(QPointF(left, line.y()));
}

double PieceLayout::RowLeft(int row) const { return layout_.lineAt(row).x(); }

double PieceLayout::XOf(int row, std::size_t byte) const { return layout_.lineAt(row).cursorToX(UnitAt(byte)); }

std::size_t PieceLayout::ByteAtX(int row, double x) const { return ByteAt(layout_.lineAt(row).xToCursor(x)); }

double PieceLayout::PreeditX(int cursor) const {
    if (preeditUnit_ < 0) return 0;
    const int unit = preeditUnit_ + cursor;
    const QTextLine line = layout_.lineForTextPosition(unit);
    return line.isValid() ? line.cursorToX(unit) : 0;
}

QtTextShaper::QtTextShaper(const QFont& font)
    : font_(font), advances_(font), rowHeight_(std::max(1, qCeil(QFontMetricsF(font).lineSpacing()))) {}

std::unique_ptr<platform::ShapedPiece> QtTextShaper::Shape(const Request& request) {
    QTextOption option;
    option.setWrapMode(request.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Rows are placed by the alignment rule of the layout, never by Qt's, whose
    // own alignment would mirror for right-to-left text.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setTabStopDistance(advances_.TabDistance());
    return std::make_unique<PieceLayout>(request.bytes, font_, option, request.wrap, request.wrapWidth, rowHeight_,
                                         request.preedit);
}

}  // namespace qtplatform
