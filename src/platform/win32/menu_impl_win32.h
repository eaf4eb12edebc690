#pragma once
// What the rest of the Win32 home asks of the menus (menus_win32.cpp).
#include "platform/interface/menus.h"
#include "platform/win32/native_win32.h"

namespace win32platform {

// The item that a WM_COMMAND of the menu names, or null.
TMenuItem* MenuItemForCommand(UINT command);

// The menu's bar, which the window now shows; ForgetMenuWindow when it no longer does.
HMENU MenuBarOf(TMainMenu& menu, HWND window);
void ForgetMenuWindow(TMainMenu& menu);

}  // namespace win32platform
