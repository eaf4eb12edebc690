#include "platform/qt/key_events_qt.h"

namespace qtplatform {

std::uint16_t VirtualKeyFromQt(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return std::uint16_t('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return std::uint16_t('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return std::uint16_t(vk::F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    default: return 0;
    }
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= TShiftState(TShiftFlag::Shift);
    if (modifiers & Qt::ControlModifier) shift |= TShiftState(TShiftFlag::Ctrl);
    if (modifiers & Qt::AltModifier) shift |= TShiftState(TShiftFlag::Alt);
    return shift;
}

platform::EditorKey EditorKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    using platform::KeyModifiers;
    KeyModifiers held = KeyModifiers::None;
    if (modifiers & Qt::ShiftModifier || qtKey == Qt::Key_Backtab) held = held | KeyModifiers::Shift;
    if (modifiers & Qt::ControlModifier) held = held | KeyModifiers::Ctrl;
    if (modifiers & Qt::AltModifier) held = held | KeyModifiers::Alt;
    if (modifiers & Qt::MetaModifier) held = held | KeyModifiers::Meta;
    return {VirtualKeyFromQt(qtKey), held};
}

bool IsMenuCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier)) return false;
    const QString text = event.text();
    return !text.isEmpty() && text.front().isPrint();
}

}  // namespace qtplatform
