#include "platform/win32/graphics_win32.h"

#include <algorithm>
#include <iterator>

#include "platform/win32/screen_scale_win32.h"

namespace win32platform {

LOGFONTW LogFontOf(const TFont& font) {
    LOGFONTW logFont{};
    logFont.lfHeight = ScreenFontHeight(font.Height);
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

namespace {

// The system's face for dialogs ("MS Shell Dlg 2", Tahoma on Windows and under
// Wine): an outline face that takes any size.
constexpr wchar_t kScalableDialogFace[] = L"MS Shell Dlg 2";

// True when the face that the system made for the request draws its
// characters clearly smaller than asked: a bitmap face such as MS Sans Serif
// has a few sizes made for 96 dpi, and the largest falls short on a screen of
// 192 dpi.
bool FallsShortOfRequest(HFONT font, LONG requestedHeight) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(screen, &metrics) != FALSE;
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    if (!measured) return false;
    const LONG drawn = requestedHeight < 0 ? metrics.tmHeight - metrics.tmInternalLeading : metrics.tmHeight;
    const LONG asked = requestedHeight < 0 ? -requestedHeight : requestedHeight;
    return drawn * 10 < asked * 9;
}

}  // namespace

HFONT CreateFontOf(const TFont& font) {
    LOGFONTW logFont = LogFontOf(font);
    HFONT made = CreateFontIndirectW(&logFont);
    // On a screen of more than 96 dpi a bitmap face may have no size as large
    // as the font's; the text is then drawn in the system's outline face for
    // dialogs, in the font's size, rather than too small to read.
    if (made && ScreenDpi() != kLibraryDpi && logFont.lfHeight != 0 && FallsShortOfRequest(made, logFont.lfHeight)) {
        DeleteObject(made);
        std::copy_n(kScalableDialogFace, std::size(kScalableDialogFace), logFont.lfFaceName);
        made = CreateFontIndirectW(&logFont);
    }
    return made;
}

COLORREF ColorRefOf(TColor color) {
    auto bits = std::uint32_t(color);
    // The top bit marks a system colour: 0x80000008 asks GetSysColor for index 8, the window text
    // colour, as the desktop has it at that moment.
    if (bits & 0x80000000u) return GetSysColor(int(bits & 0xFF));
    return COLORREF(bits & 0xFFFFFF);
}

}  // namespace win32platform
