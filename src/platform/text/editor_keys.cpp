#include "platform/text/editor_keys.h"

namespace platform {

namespace {

using M = KeyModifiers;

EditorCommand Do(EditorAction action, Selecting selecting = Selecting::Move) { return {action, selecting}; }

// A caret key: the move alone, with Shift extending the selection, and with
// Ctrl the larger step where there is one.
EditorCommand Caret(M modifiers, EditorAction plain, EditorAction withCtrl) {
    const bool ctrl = Holds(modifiers, M::Ctrl);
    const Selecting selecting = Holds(modifiers, M::Shift) ? Selecting::Extend : Selecting::Move;
    if (ctrl && withCtrl == EditorAction::None) return {};
    return Do(ctrl ? withCtrl : plain, selecting);
}

}  // namespace

EditorCommand CommandOfKey(EditorKey key, TabKey tab) {
    const M modifiers = key.modifiers;
    if (Holds(modifiers, M::Meta)) return {};
    // With Alt only Alt+Backspace is the editor's, the old undo key; the rest
    // belongs to the menu bar and to shortcuts.
    if (Holds(modifiers, M::Alt)) {
        if (key.key != vk::Back || Holds(modifiers, M::Ctrl)) return {};
        return Do(Holds(modifiers, M::Shift) ? EditorAction::Redo : EditorAction::Undo);
    }
    const bool shift = Holds(modifiers, M::Shift), ctrl = Holds(modifiers, M::Ctrl);
    switch (key.key) {
    case vk::Left: return Caret(modifiers, EditorAction::CharLeft, EditorAction::WordLeft);
    case vk::Right: return Caret(modifiers, EditorAction::CharRight, EditorAction::WordRight);
    case vk::Up: return Caret(modifiers, EditorAction::RowUp, EditorAction::None);
    case vk::Down: return Caret(modifiers, EditorAction::RowDown, EditorAction::None);
    case vk::Prior: return Caret(modifiers, EditorAction::PageUp, EditorAction::None);
    case vk::Next: return Caret(modifiers, EditorAction::PageDown, EditorAction::None);
    case vk::Home: return Caret(modifiers, EditorAction::RowStart, EditorAction::TextStart);
    case vk::End: return Caret(modifiers, EditorAction::RowEnd, EditorAction::TextEnd);
    case vk::Back:
        if (ctrl) return shift ? EditorCommand{} : Do(EditorAction::DeleteWordBack);
        return Do(EditorAction::DeleteBack);
    case vk::Delete:
        if (ctrl) return shift ? EditorCommand{} : Do(EditorAction::DeleteWordForward);
        return Do(shift ? EditorAction::Cut : EditorAction::DeleteForward);
    case vk::Insert:
        if (ctrl == shift) return {};
        return Do(ctrl ? EditorAction::Copy : EditorAction::Paste);
    case vk::Return:
        if (ctrl) return {};
        return Do(EditorAction::NewLine);
    case vk::Tab:
        // Tab is the text's, so Ctrl+Tab and Ctrl+Shift+Tab move the focus
        // along the tab order, as in other editors that keep Tab: without them
        // the keyboard alone could never leave the view. Shift+Tab types
        // nothing then, and must not leave the view either.
        if (ctrl) return Do(shift ? EditorAction::FocusPrevious : EditorAction::FocusNext);
        if (tab == TabKey::MovesFocus) return {};
        return Do(shift ? EditorAction::Swallow : EditorAction::TypeTab);
    default: break;
    }
    if (!ctrl) return {};
    switch (key.key) {
    case 'Z': return Do(shift ? EditorAction::Redo : EditorAction::Undo);
    case 'Y': return shift ? EditorCommand{} : Do(EditorAction::Redo);
    case 'A': return shift ? EditorCommand{} : Do(EditorAction::SelectAll);
    case 'C': return shift ? EditorCommand{} : Do(EditorAction::Copy);
    case 'X': return shift ? EditorCommand{} : Do(EditorAction::Cut);
    case 'V': return shift ? EditorCommand{} : Do(EditorAction::Paste);
    default: return {};
    }
}

bool ClaimsKeyBeforeShortcuts(EditorCommand command) {
    switch (command.action) {
    case EditorAction::None:
    case EditorAction::Swallow:
    case EditorAction::TypeTab:
    case EditorAction::FocusNext:
    case EditorAction::FocusPrevious: return false;
    default: return true;
    }
}

}  // namespace platform
