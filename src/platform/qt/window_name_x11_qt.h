#pragma once
// The ICCCM name of a top-level window, in an encoding that its type declares.
class QByteArray;
class QString;
class QWidget;

namespace qtplatform {

// Keeps the window's WM_NAME in step with its title. Qt writes the title as
// UTF-8 into _NET_WM_NAME, which is right, and into WM_NAME typed STRING,
// which declares Latin-1: a window manager that reads WM_NAME then shows "Â©"
// for "©". After each time Qt writes it, WM_NAME is written again as Latin-1
// STRING where the title fits Latin-1, and as COMPOUND_TEXT where it does not.
void KeepWindowNameDeclared(QWidget& window);

// The title in the X Compound Text encoding: ASCII and the right half of
// Latin-1 as they are, and each run of other characters as a UTF-8 segment
// (ESC % G ... ESC % @), as Xlib writes characters that no standard set of
// the encoding holds.
QByteArray CompoundText(const QString& text);

}  // namespace qtplatform
