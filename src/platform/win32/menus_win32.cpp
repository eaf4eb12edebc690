// Menus on Win32: a menu bar and popup menus of the system. No accelerator
// table is registered: the message loop matches accelerators itself, through
// the form, so the text after the tab only shows them.
#include <map>

#include "platform/win32/control_peer_win32.h"
#include "platform/win32/menu_impl_win32.h"

namespace {

std::map<UINT, TMenuItem*>& ItemsByCommand() {
    static std::map<UINT, TMenuItem*> items;
    return items;
}

UINT NextCommand() {
    // Command numbers are 16 bits in WM_COMMAND; 0 is no command.
    static UINT next = 100;
    while (ItemsByCommand().count(next) || next == 0) next = (next + 1) & 0xFFFF;
    return next++;
}

}  // namespace

namespace win32platform {

TMenuItem* MenuItemForCommand(UINT command) {
    auto found = ItemsByCommand().find(command);
    return found == ItemsByCommand().end() ? nullptr : found->second;
}

}  // namespace win32platform

namespace {

class MainMenuWin32;

// Each item is an entry of its parent's menu, known by a command number of its
// own; an item with items has a popup menu.
class MenuItemWin32 final : public platform::MenuItemPeer {
public:
    explicit MenuItemWin32(TMenuItem& item) : item_(item), command_(NextCommand()) { ItemsByCommand()[command_] = &item; }

    ~MenuItemWin32() override {
        ItemsByCommand().erase(command_);
        // Taken out first, so that the menu that held the entry keeps no handle
        // of a destroyed popup.
        if (container_ && IsMenu(container_)) RemoveMenu(container_, command_, MF_BYCOMMAND);
        if (submenu_ && IsMenu(submenu_)) DestroyMenu(submenu_);
    }
    MenuItemWin32(const MenuItemWin32&) = delete;
    MenuItemWin32& operator=(const MenuItemWin32&) = delete;

    void Update() override;

    void Add(platform::MenuItemPeer& child) override {
        if (!submenu_) {
            submenu_ = CreatePopupMenu();
            Update();  // the entry now opens the popup
        }
        auto& added = static_cast<MenuItemWin32&>(child);
        added.container_ = submenu_;
        added.Update();
    }

    // The item becomes a menu of the bar, which opens a popup even while it has no items.
    void AddToBar(TMainMenu& bar, HMENU barMenu) {
        if (!submenu_) submenu_ = CreatePopupMenu();
        bar_ = &bar;
        container_ = barMenu;
        Update();
    }

private:
    TMenuItem& item_;
    UINT command_;
    HMENU submenu_ = nullptr;
    HMENU container_ = nullptr;  // the menu that holds the entry, once added
    TMainMenu* bar_ = nullptr;   // set for the items of the menu bar
};

class MainMenuWin32 final : public platform::MainMenuPeer {
public:
    explicit MainMenuWin32(TMainMenu& menu) : menu_(menu), bar_(CreateMenu()) {}
    ~MainMenuWin32() override {
        // A form takes its bar away before its window goes (see the form), so
        // the bar is still this menu's to destroy.
        if (bar_ && IsMenu(bar_)) DestroyMenu(bar_);
    }
    MainMenuWin32(const MainMenuWin32&) = delete;
    MainMenuWin32& operator=(const MainMenuWin32&) = delete;

    void Add(platform::MenuItemPeer& item) override { static_cast<MenuItemWin32&>(item).AddToBar(menu_, bar_); }

    TMainMenu& menu_;
    HMENU bar_;
    HWND window = nullptr;  // the form that shows the bar, once it does
};

void MenuItemWin32::Update() {
    HMENU container = container_;
    if (!container) return;
    // A hidden item has no entry; the entry comes back at its place among
    // the visible ones.
    RemoveMenu(container, command_, MF_BYCOMMAND);
    if (item_.Visible()) {
        std::wstring text = win32platform::Widen(item_.DisplayText());
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        info.fType = item_.Caption() == "-" ? MFT_SEPARATOR : MFT_STRING;
        info.fState = item_.Enabled() ? MFS_ENABLED : MFS_DISABLED;
        info.wID = command_;
        info.hSubMenu = submenu_;
        info.dwTypeData = text.data();
        // The entry's place: after every visible item before it.
        const int count = item_.Parent() ? item_.Parent()->Count() : bar_->Count();
        UINT place = 0;
        for (int i = 0; i < count; ++i) {
            TMenuItem* sibling = item_.Parent() ? item_.Parent()->Items(i) : bar_->Items(i);
            if (sibling == &item_) break;
            if (sibling->Visible()) ++place;
        }
        InsertMenuItemW(container, place, TRUE, &info);
        CheckMenuItem(container, command_, MF_BYCOMMAND | (item_.Checked() ? MF_CHECKED : MF_UNCHECKED));
    }
    if (bar_) {
        if (HWND window = static_cast<MainMenuWin32&>(bar_->Peer()).window) DrawMenuBar(window);
    }
}

}  // namespace

namespace win32platform {

HMENU MenuBarOf(TMainMenu& menu, HWND window) {
    auto& peer = static_cast<MainMenuWin32&>(menu.Peer());
    peer.window = window;
    return peer.bar_;
}

void ForgetMenuWindow(TMainMenu& menu) { static_cast<MainMenuWin32&>(menu.Peer()).window = nullptr; }

std::unique_ptr<platform::MenuItemPeer> CreateMenuItemPeer(TMenuItem& item) {
    return std::make_unique<MenuItemWin32>(item);
}

std::unique_ptr<platform::MainMenuPeer> CreateMainMenuPeer(TMainMenu& menu) {
    return std::make_unique<MainMenuWin32>(menu);
}

}  // namespace win32platform
