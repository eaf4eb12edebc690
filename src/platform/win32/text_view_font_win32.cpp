#include "platform/win32/text_view_font_win32.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace win32platform {

COLORREF GdiColorOf(TColor color) {
    if (color & TColor(0x80000000u)) return GetSysColor(int(color & 0xFF));
    return COLORREF(color & 0xFFFFFF);
}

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
    std::wmemcpy(logFont.lfFaceName, face.data(), length);
    logFont.lfFaceName[length] = L'\0';
    return logFont;
}

FontHandle::FontHandle(const TFont& font) {
    const LOGFONTW logFont = LogFontOf(font);
    font_ = CreateFontIndirectW(&logFont);
}

FontHandle::~FontHandle() {
    if (font_) DeleteObject(font_);
}

FontHandle& FontHandle::operator=(FontHandle&& other) noexcept {
    std::swap(font_, other.font_);
    return *this;
}

}  // namespace win32platform
