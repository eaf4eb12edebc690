#pragma once
// Message boxes and other small windows as wide as their caption needs; message
// boxes centred by their frame.
class QMessageBox;
class QString;

namespace qtplatform {

// Widens the box, where its text and buttons leave it narrower, so that the
// window manager can show its whole caption beside the title bar's icon and
// buttons, as the system's message boxes do, and keeps its ICCCM name in an
// encoding its type declares. Call it once the caption is set.
void FitCaption(QMessageBox& box);

// The width a window needs for the window manager to show `caption` whole
// beside the title bar's icon and buttons.
int CaptionWidth(const QString& caption);

// Readies a box to be shown as the system shows its message boxes: as wide as
// its caption needs (FitCaption), centred on the screen by its frame, title bar
// included, and with a frame that offers moving and closing only. Call it once
// the box's caption, text and buttons are set.
void PrepareMessageBox(QMessageBox& box);

}  // namespace qtplatform
