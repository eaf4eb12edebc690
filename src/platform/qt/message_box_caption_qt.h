#pragma once
// Message boxes as wide as their caption needs.
class QMessageBox;

namespace qtplatform {

// Widens the box, where its text and buttons leave it narrower, so that the
// window manager can show its whole caption beside the title bar's icon and
// buttons, as the system's message boxes do, and keeps its ICCCM name in an
// encoding its type declares. Call it once the caption is set.
void FitCaption(QMessageBox& box);

}  // namespace qtplatform
