#include "platform/interface/graphics.h"

#include <cmath>

int TFont::Size(int pixelsPerInch) const {
    return int(std::lround(-double(Height) * 72.0 / pixelsPerInch));
}

void TFont::SetSize(int points, int pixelsPerInch) {
    Height = -int(std::lround(double(points) * pixelsPerInch / 72.0));
}

namespace platform {
namespace {

struct NamedColor {
    const char* name;
    TColor color;
};

constexpr NamedColor kColors[] = {
    {"clBlack", clBlack},     {"clMaroon", clMaroon}, {"clGreen", clGreen},   {"clOlive", clOlive},
    {"clNavy", clNavy},       {"clPurple", clPurple}, {"clTeal", clTeal},     {"clGray", clGray},
    {"clSilver", clSilver},   {"clRed", clRed},       {"clLime", clLime},     {"clYellow", clYellow},
    {"clBlue", clBlue},       {"clFuchsia", clFuchsia}, {"clAqua", clAqua},   {"clWhite", clWhite},
    {"clWindowText", clWindowText}, {"clWindow", clWindow}, {"clBtnFace", clBtnFace},
};

const char* const kStandardNames[kStandardColorCount] = {
    "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray",
    "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite"};

}  // namespace

std::optional<TColor> ColorFromName(const std::string& name) {
    for (const auto& entry : kColors)
        if (name == entry.name) return entry.color;
    return std::nullopt;
}

const char* const* StandardColorNames() { return kStandardNames; }

std::optional<TFontStyles> FontStylesFromNames(const std::vector<std::string>& names) {
    TFontStyles styles = 0;
    for (const std::string& name : names) {
        if (name == "fsBold") styles |= std::uint8_t(TFontStyle::fsBold);
        else if (name == "fsItalic") styles |= std::uint8_t(TFontStyle::fsItalic);
        else if (name == "fsUnderline") styles |= std::uint8_t(TFontStyle::fsUnderline);
        else if (name == "fsStrikeOut") styles |= std::uint8_t(TFontStyle::fsStrikeOut);
        else return std::nullopt;
    }
    return styles;
}

}  // namespace platform
