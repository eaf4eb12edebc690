#pragma once
// The keys of the library's accelerator encoding as Qt names them, for sending.
#include <Qt>

#include "platform/interface/shortcuts.h"

namespace qtautomation {

struct QtKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// The Qt key and modifiers of an accelerator value ("Ctrl+A", "Tab").
QtKey ToQtKey(TShortCut shortCut);

}  // namespace qtautomation
