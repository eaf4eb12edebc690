#include <cstdlib>

#include "platform/qt/native_qt.h"

namespace qtplatform {

QFont ToQFont(const TFont& font) {
    QFont qfont(QString::fromStdString(font.Name));
    // A negative height is the character height without internal leading, which
    // is what Qt calls the pixel size; a positive one includes the leading.
    int pixels = font.Height < 0 ? -font.Height : std::max(1, font.Height * 4 / 5);
    qfont.setPixelSize(std::max(1, pixels));
    qfont.setBold(HasStyle(font.Style, TFontStyle::fsBold));
    qfont.setItalic(HasStyle(font.Style, TFontStyle::fsItalic));
    qfont.setUnderline(HasStyle(font.Style, TFontStyle::fsUnderline));
    qfont.setStrikeOut(HasStyle(font.Style, TFontStyle::fsStrikeOut));
    return qfont;
}

QColor ToQColor(TColor color, const QPalette& palette, QPalette::ColorRole role) {
    if (std::uint32_t(color) & 0x80000000u) return palette.color(role);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromQColor(const QColor& color) {
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

}  // namespace qtplatform
