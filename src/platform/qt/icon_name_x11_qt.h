#pragma once
// The name that a task bar shows for a top-level window.
class QString;
class QWidget;

namespace qtplatform {

// Gives the window its icon name: Qt writes _NET_WM_ICON_NAME from the icon
// text, and on X11 this also writes the ICCCM WM_ICON_NAME, which Qt leaves
// unset and which window managers and task bars without the newer property
// read.
void SetIconName(QWidget& window, const QString& name);

}  // namespace qtplatform
