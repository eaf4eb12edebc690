#pragma once
#include <QKeyEvent>
#include <cstdint>

#include "platform/shortcuts.h"

namespace qtplatform {

// The virtual-key code of a Qt key, or 0 for a key that accelerators cannot name.
std::uint16_t VirtualKeyFromQt(int qtKey);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);

}  // namespace qtplatform
