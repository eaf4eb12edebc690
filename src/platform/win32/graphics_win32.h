#pragma once
// Fonts and colours of the class library as GDI objects.
#include "platform/interface/graphics.h"
#include "platform/win32/native_win32.h"

namespace win32platform {

// The font value as GDI describes a font on the screen: face (cut where GDI's
// room for it ends), height at the screen's dpi (ScreenFontHeight), weight,
// italic, underline and strike-out.
LOGFONTW LogFontOf(const TFont& font);

// A new GDI font for the font value; the caller deletes it. The height keeps
// its meaning: negative is the character height, positive the cell height. On
// a screen of more than 96 dpi, a face whose sizes do not reach the font's is
// replaced by the system's outline face for dialogs.
HFONT CreateFontOf(const TFont& font);

// A plain colour as it stands; a system colour as the desktop's colour of
// that role (the low byte of a system colour is its COLOR_ index).
COLORREF ColorRefOf(TColor color);

}  // namespace win32platform
