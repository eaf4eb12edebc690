#include "platform/interface/shortcuts.h"

namespace platform {
namespace {

TShiftState ShiftOf(TShortCut shortCut) {
    TShiftState shift = 0;
    if (shortCut & scShift) shift |= TShiftState(TShiftFlag::Shift);
    if (shortCut & scCtrl) shift |= TShiftState(TShiftFlag::Ctrl);
    if (shortCut & scAlt) shift |= TShiftState(TShiftFlag::Alt);
    return shift;
}

std::string KeyName(std::uint16_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, char(key));
    if (key >= vk::F1 && key < vk::F1 + 24)
        return std::string("F").append(std::to_string(key - vk::F1 + 1));
    switch (key) {
    case vk::Back: return "BkSp";
    case vk::Tab: return "Tab";
    case vk::Return: return "Enter";
    case vk::Escape: return "Esc";
    case vk::Space: return "Space";
    case vk::Prior: return "PgUp";
    case vk::Next: return "PgDn";
    case vk::End: return "End";
    case vk::Home: return "Home";
    case vk::Left: return "Left";
    case vk::Up: return "Up";
    case vk::Right: return "Right";
    case vk::Down: return "Down";
    case vk::Insert: return "Ins";
    case vk::Delete: return "Del";
    default: return {};
    }
}

}  // namespace

TShortCut ShortCut(std::uint16_t key, TShiftState shift) {
    TShortCut shortCut = key & 0xFF;
    if (shift & TShiftState(TShiftFlag::Shift)) shortCut |= scShift;
    if (shift & TShiftState(TShiftFlag::Ctrl)) shortCut |= scCtrl;
    if (shift & TShiftState(TShiftFlag::Alt)) shortCut |= scAlt;
    return shortCut;
}

std::uint16_t ShortCutKey(TShortCut shortCut) { return shortCut & 0xFF; }

std::string ShortCutToText(TShortCut shortCut) {
    if (shortCut == scNone) return {};
    std::string name = KeyName(ShortCutKey(shortCut));
    if (name.empty()) return {};
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + name;
}

bool ShortCutMatches(TShortCut shortCut, std::uint16_t key, TShiftState shift) {
    return shortCut != scNone && ShortCutKey(shortCut) == key && ShiftOf(shortCut) == shift;
}

}  // namespace platform
