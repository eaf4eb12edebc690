#pragma once
#include <QKeyEvent>
#include <cstdint>

#include "platform/interface/shortcuts.h"
#include "platform/text/editor_keys.h"

namespace qtplatform {

// The virtual-key code of a Qt key, or 0 for a key that accelerators cannot name.
std::uint16_t VirtualKeyFromQt(int qtKey);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);
// A key as the editor model knows it. Backtab is Shift+Tab; the keypad's keys
// are the keys they stand for.
platform::EditorKey EditorKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// True for a key that types a character while Alt is held without Ctrl. Such a
// key belongs to the menu bar: it chooses the menu whose mnemonic it is, and
// otherwise does nothing; it never types into a control. AltGr is no Alt here,
// so the characters it makes still type.
bool IsMenuCharacter(const QKeyEvent& event);

}  // namespace qtplatform
