#pragma once
// Colours and fonts as the window definition and the font dialog give them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// 0x00BBGGRR for a plain colour; system colours have the high bit set and stand
// for whatever the desktop's colour of that role is.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                        clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080,
                        clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0,
                        clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                        clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = TColor(0x80000008u);
inline constexpr TColor clWindow = TColor(0x80000005u);
inline constexpr TColor clBtnFace = TColor(0x8000000Fu);

enum class TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

inline constexpr TFontStyles operator|(TFontStyle a, TFontStyle b) {
    return TFontStyles(std::uint8_t(a) | std::uint8_t(b));
}
inline constexpr bool HasStyle(TFontStyles styles, TFontStyle style) {
    return (styles & std::uint8_t(style)) != 0;
}

// A font value. Height is in pixels: negative for the character height without
// the internal leading, as the definition gives it (-11 is 8 points at 96 dpi).
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = clWindowText;

    // The size in points at the given resolution.
    int Size(int pixelsPerInch = 96) const;
    void SetSize(int points, int pixelsPerInch = 96);
    bool operator==(const TFont&) const = default;
};

namespace platform {

// The named colours of the definition and of the font dialog's colour list.
std::optional<TColor> ColorFromName(const std::string& name);
// The sixteen standard colours, in the order the colour list shows them.
const char* const* StandardColorNames();  // 16 entries
inline constexpr int kStandardColorCount = 16;

// A set of style identifiers (fsBold, ...) as a style value; nullopt if one is unknown.
std::optional<TFontStyles> FontStylesFromNames(const std::vector<std::string>& names);

}  // namespace platform
