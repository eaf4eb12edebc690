#pragma once
// Real key presses for the Win32 unit tests: keys sent through the system's
// input (SendInput), as a keyboard gives them, and the message loop run until
// the window has handled them.
#include <initializer_list>
#include <iterator>

#include "platform/win32/message_loop_win32.h"
#include "platform/win32/native_win32.h"

namespace unit_keys {

inline void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // Del is the key of the extended block, not the keypad's.
    if (key == VK_DELETE) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    SendInput(1, &input, sizeof input);
}

inline void CALLBACK EndLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    PostQuitMessage(0);
}

// Presses each key in turn, with the modifiers held for the first, then runs
// the message loop until the input has been handled: a timer's message comes
// after all input in the queue, and it also ends a menu's own loop.
inline void Press(std::initializer_list<WORD> modifiers, std::initializer_list<WORD> keys) {
    bool first = true;
    for (WORD key : keys) {
        if (first)
            for (WORD modifier : modifiers) SendKey(modifier, false);
        SendKey(key, false);
        SendKey(key, true);
        if (first)
            for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) SendKey(*it, true);
        first = false;
    }
    SetTimer(nullptr, 0, 50, EndLoop);
    win32platform::RunMessageLoop();
}

inline void Press(std::initializer_list<WORD> modifiers, WORD key) { Press(modifiers, {key}); }

}  // namespace unit_keys
