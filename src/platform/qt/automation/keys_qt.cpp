/*
 * Turns an accelerator value into the Qt key and modifiers to send: the modifier bits are tested
 * on the value itself, the key comes from its code, and a code with no match here yields
 * Qt::Key_unknown with the modifiers kept.
 */
#include "platform/qt/automation/keys_qt.h"

namespace qtautomation {

QtKey ToQtKey(TShortCut shortCut) {
    const std::uint16_t code = platform::ShortCutKey(shortCut);
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift) modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl) modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt) modifiers |= Qt::AltModifier;
    Qt::Key key = Qt::Key_unknown;
    // Letters, digits and function keys are contiguous in both encodings, so an offset is enough:
    // Ctrl+C has code 'C', two past 'A', and becomes Qt::Key_A + 2, which is Qt::Key_C.
    if (code >= 'A' && code <= 'Z') key = Qt::Key(Qt::Key_A + (code - 'A'));
    else if (code >= '0' && code <= '9') key = Qt::Key(Qt::Key_0 + (code - '0'));
    else if (code >= vk::F1 && code < vk::F1 + 24) key = Qt::Key(Qt::Key_F1 + (code - vk::F1));
    else {
        switch (code) {
        case vk::Back: key = Qt::Key_Backspace; break;
        case vk::Tab: key = Qt::Key_Tab; break;
        case vk::Return: key = Qt::Key_Return; break;
        case vk::Escape: key = Qt::Key_Escape; break;
        case vk::Space: key = Qt::Key_Space; break;
        case vk::Prior: key = Qt::Key_PageUp; break;
        case vk::Next: key = Qt::Key_PageDown; break;
        case vk::End: key = Qt::Key_End; break;
        case vk::Home: key = Qt::Key_Home; break;
        case vk::Left: key = Qt::Key_Left; break;
        case vk::Up: key = Qt::Key_Up; break;
        case vk::Right: key = Qt::Key_Right; break;
        case vk::Down: key = Qt::Key_Down; break;
        case vk::Insert: key = Qt::Key_Insert; break;
        case vk::Delete: key = Qt::Key_Delete; break;
        default: break;
        }
    }
    return {key, modifiers};
}

}  // namespace qtautomation
