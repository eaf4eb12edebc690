#pragma once
// The class library's sizes and places are pixels of a 96 dpi screen, as the
// window definition gives them, and stay so in every rule of the core. The
// screen may have more pixels to the inch (Windows' display scale, Wine's
// LogPixels): the Win32 home converts where sizes go to the system (bounds,
// client sizes, row heights, fonts, pictures) and where they come back, with
// one factor, the screen's dpi over 96, read once.
#include "platform/interface/align.h"
#include "platform/win32/native_win32.h"

namespace win32platform {

inline constexpr int kLibraryDpi = 96;

// The screen's pixels to the inch (LOGPIXELSY), read when first asked: a
// program that declares itself aware of the dpi keeps the one it started with.
int ScreenDpi();

// A length of the class library's in the pixels of a screen of `dpi`, rounded
// to the nearest; a screen length in the library's, rounded to the nearest.
// At 96 dpi both are the length itself.
int ToScreenPixels(int length, int dpi);
int FromScreenPixels(int length, int dpi);
// A screen length that something needs (a caption's extent) in the library's,
// rounded up, so that it still fits when it goes back to the screen.
int ExtentFromScreenPixels(int length, int dpi);
// A rectangle's edges each converted, so that controls that meet in the
// library's pixels meet on the screen too.
RECT ToScreenRect(const TRect& bounds, int dpi);
// A font's height on a screen of `dpi`. A character height (negative) stands
// for the point size it has on a 96 dpi screen, and that size is made at the
// screen's dpi, so that the font dialog reads the same size back; a cell
// height (positive) is scaled as a length.
int ScreenFontHeight(int height, int dpi);

// The same on this screen.
inline int ToScreenPixels(int length) { return ToScreenPixels(length, ScreenDpi()); }
inline int FromScreenPixels(int length) { return FromScreenPixels(length, ScreenDpi()); }
inline int ExtentFromScreenPixels(int length) { return ExtentFromScreenPixels(length, ScreenDpi()); }
inline RECT ToScreenRect(const TRect& bounds) { return ToScreenRect(bounds, ScreenDpi()); }
inline int ScreenFontHeight(int height) { return ScreenFontHeight(height, ScreenDpi()); }

}  // namespace win32platform
