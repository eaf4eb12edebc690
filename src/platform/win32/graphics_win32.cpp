#include "platform/win32/graphics_win32.h"

#include <algorithm>

namespace win32platform {

LOGFONTW LogFontOf(const TFont& font) {
    LOGFONTW logFont{};
    logFont.lfHeight = font.Height;
    logFont.lfWeight = HasStyle(font.Style, TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = HasStyle(font.Style, TFontStyle::fsItalic);
    logFont.lfUnderline = HasStyle(font.Style, TFontStyle::fsUnderline);
    logFont.lfStrikeOut = HasStyle(font.Style, TFontStyle::fsStrikeOut);
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring face = Widen(font.Name);
    // A face name longer than the system keeps is cut, as the system would.
    const std::size_t length = std::min(face.size(), std::size_t(LF_FACESIZE - 1));
    std::copy_n(face.begin(), length, logFont.lfFaceName);
    logFont.lfFaceName[length] = L'\0';
    return logFont;
}

HFONT CreateFontOf(const TFont& font) {
    const LOGFONTW logFont = LogFontOf(font);
    return CreateFontIndirectW(&logFont);
}

COLORREF ColorRefOf(TColor color) {
    auto bits = std::uint32_t(color);
    if (bits & 0x80000000u) return GetSysColor(int(bits & 0xFF));
    return COLORREF(bits & 0xFFFFFF);
}

}  // namespace win32platform
