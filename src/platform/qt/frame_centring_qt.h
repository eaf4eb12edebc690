#pragma once
// Centring a top-level window on its screen by its outer frame, title bar
// included, as the system does for its message boxes.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace qtplatform {

// Where the frame's top-left corner goes so that a window of the given inner
// size with the given frame is centred in `screen`: remainders dropped, and
// never left of or above the screen.
QPoint CentredFramePosition(QSize inner, QMargins frame, QRect screen);

// Keeps `window` centred by its frame when it is shown. The window manager
// tells the frame only after the window is mapped, so the window is placed at
// first by the frame of the application's active window (decorated alike) and
// placed again as soon as its own frame is known.
void CentreByFrameWhenShown(QWidget& window);

}  // namespace qtplatform
