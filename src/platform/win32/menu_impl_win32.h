#pragma once
// The menus' state on Win32: each item is an entry of its parent's menu,
// known by a command number of its own; an item with items has a popup menu.
#include "platform/interface/menus.h"
#include "platform/win32/native_win32.h"

struct TMenuItem::Impl {
    UINT command = 0;
    HMENU submenu = nullptr;
    HMENU container = nullptr;      // the menu that holds the entry, once added
    TMainMenu* bar = nullptr;       // set for the items of the menu bar
};

struct TMainMenu::Impl {
    HMENU bar = nullptr;
    HWND window = nullptr;  // the form that shows the bar, once it does
};

namespace win32platform {

// The item that a WM_COMMAND of the menu names, or null.
TMenuItem* MenuItemForCommand(UINT command);

}  // namespace win32platform
