#pragma once
#include <QWidget>

class TWinControl;

namespace qtplatform {

// Lays the control's aligned children out again whenever the widget that holds
// them changes size (a form maximised or restored, for instance).
void WatchForRealign(QWidget* client, TWinControl& control);

}  // namespace qtplatform
