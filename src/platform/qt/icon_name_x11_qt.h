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

// Gives the window the ICCCM class of the program `program` (its executable's
// name): the instance name as it is, and the class with a capital first
// letter, by which task bars group windows and desktop files find them. Qt
// would take the class from the application's name, which is its title here.
void SetWindowClass(QWidget& window, const QString& program);

}  // namespace qtplatform
