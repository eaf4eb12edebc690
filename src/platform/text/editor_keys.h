#pragma once
// The editor's keys in the class library's own terms, and what each of them
// does. Each system's text view translates its key events into an EditorKey and
// asks CommandOfKey what to do with it; the answer is the same everywhere, so
// that a key behaves alike on every system.
//
// Keys are named by their virtual-key codes (vk:: in shortcuts.h; letters by
// their upper-case ASCII codes). Typed text is not a key here: a view hands the
// characters a key types to the editor model as text.
#include <cstdint>

#include "platform/interface/shortcuts.h"

namespace platform {

// The modifiers held with a key, as a set of flags. Meta (the Windows key,
// Super) is kept apart so that a combination with it is never taken for one
// without it.
enum class KeyModifiers : std::uint8_t { None = 0, Shift = 1, Ctrl = 2, Alt = 4, Meta = 8 };
constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
    return KeyModifiers(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool Holds(KeyModifiers set, KeyModifiers modifier) {
    return (std::uint8_t(set) & std::uint8_t(modifier)) != 0;
}

struct EditorKey {
    std::uint16_t key = 0;  // a virtual-key code, 0 for one that the editor does not know
    KeyModifiers modifiers = KeyModifiers::None;
    bool operator==(const EditorKey&) const = default;
};

enum class EditorAction : std::uint8_t {
    None,     // not the editor's: the key goes on to its parent and the system
    Swallow,  // the editor's, and does nothing
    Undo,
    Redo,
    SelectAll,
    Copy,
    Cut,
    Paste,
    DeleteBack,       // the selection, or the character before the caret
    DeleteForward,    // the selection, or the character after it
    DeleteWordBack,   // the selection, or back to the start of the word before the caret
    DeleteWordForward,  // the selection, or on to the start of the next word
    NewLine,
    TypeTab,
    FocusNext,
    FocusPrevious,
    CharLeft,
    CharRight,
    WordLeft,
    WordRight,
    RowUp,
    RowDown,
    PageUp,
    PageDown,
    RowStart,
    RowEnd,
    TextStart,
    TextEnd,
};

// Whether a caret move takes the anchor along or leaves it, extending the selection.
enum class Selecting : std::uint8_t { Move, Extend };

struct EditorCommand {
    EditorAction action = EditorAction::None;
    Selecting selecting = Selecting::Move;
    bool operator==(const EditorCommand&) const = default;
};

// Whether Tab goes into the text or moves the focus along the tab order.
enum class TabKey : std::uint8_t { TypesTab, MovesFocus };

EditorCommand CommandOfKey(EditorKey key, TabKey tab);

// Whether the editor claims the key before shortcuts do: every key it edits or
// moves the caret with. Tab and the focus keys stay with the window.
bool ClaimsKeyBeforeShortcuts(EditorCommand command);

}  // namespace platform
