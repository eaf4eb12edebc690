#pragma once
#include <QMenuBar>

#include "platform/interface/menus.h"

namespace qtplatform {

// The menu bar that a form with this main menu shows.
QMenuBar* MenuBarOf(const TMainMenu& menu);

}  // namespace qtplatform
