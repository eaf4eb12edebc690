#pragma once
// Menu accelerators in the class library's 16-bit form: the key's virtual-key
// code, plus scShift, scCtrl and scAlt for the modifiers that must be held.
#include <cstdint>
#include <string>

using TShortCut = std::uint16_t;

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

// Virtual-key codes of the keys that accelerators use. Letters and digits are
// their upper-case ASCII codes.
namespace vk {
inline constexpr std::uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Escape = 0x1B,
                               Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23,
                               Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27,
                               Down = 0x28, Insert = 0x2D, Delete = 0x2E, F1 = 0x70;
}  // namespace vk

// Which of the three modifiers are down, as the matching needs them.
enum class TShiftFlag : std::uint8_t { Shift = 1, Ctrl = 2, Alt = 4 };
using TShiftState = std::uint8_t;

namespace platform {

TShortCut ShortCut(std::uint16_t key, TShiftState shift);
std::uint16_t ShortCutKey(TShortCut shortCut);

// "Shift+", "Ctrl+", "Alt+" in that order, then the key's name ("X", "Del", "F5").
// Empty for scNone.
std::string ShortCutToText(TShortCut shortCut);

// A key matches only when its code and all three modifier states are exactly the
// accelerator's: Shift+Del is not Del, Ctrl+Shift+C is not Ctrl+C.
bool ShortCutMatches(TShortCut shortCut, std::uint16_t key, TShiftState shift);

}  // namespace platform
