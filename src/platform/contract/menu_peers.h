#pragma once
// What a home gives the main menu and each of its items.
namespace platform {

class MenuItemPeer {
public:
    virtual ~MenuItemPeer() = default;
    // Shows the item as its caption, accelerator, check mark, enabled state
    // and visibility now are.
    virtual void Update() = 0;
    // The item gets a submenu, if it has none yet, and the child at its end.
    virtual void Add(MenuItemPeer& child) = 0;
};

class MainMenuPeer {
public:
    virtual ~MainMenuPeer() = default;
    // The item's submenu goes at the end of the menu bar.
    virtual void Add(MenuItemPeer& item) = 0;
};

}  // namespace platform
