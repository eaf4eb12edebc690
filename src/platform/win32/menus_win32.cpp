// Menus on Win32: a menu bar and popup menus of the system. No accelerator
// table is registered: the message loop matches accelerators itself, through
// the form, so the text after the tab only shows them.
#include <map>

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

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), impl_(std::make_unique<Impl>()) {
    impl_->command = NextCommand();
    ItemsByCommand()[impl_->command] = this;
}

TMenuItem::~TMenuItem() {
    ItemsByCommand().erase(impl_->command);
    // Taken out first, so that the menu that held the entry keeps no handle
    // of a destroyed popup.
    if (impl_->container && IsMenu(impl_->container)) RemoveMenu(impl_->container, impl_->command, MF_BYCOMMAND);
    if (impl_->submenu && IsMenu(impl_->submenu)) DestroyMenu(impl_->submenu);
}

void TMenuItem::Update() {
    HMENU container = impl_->container;
    if (!container) return;
    // A hidden item has no entry; the entry comes back at its place among
    // the visible ones.
    RemoveMenu(container, impl_->command, MF_BYCOMMAND);
    if (visible_) {
        std::wstring text = win32platform::Widen(DisplayText());
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        info.fType = caption_ == "-" ? MFT_SEPARATOR : MFT_STRING;
        info.fState = enabled_ ? MFS_ENABLED : MFS_DISABLED;
        info.wID = impl_->command;
        info.hSubMenu = impl_->submenu;
        info.dwTypeData = text.data();
        // The entry's place: after every visible item before it.
        const std::vector<TMenuItem*>& siblings = parent_ ? parent_->items_ : impl_->bar->items_;
        UINT place = 0;
        for (TMenuItem* sibling : siblings) {
            if (sibling == this) break;
            if (sibling->Visible()) ++place;
        }
        InsertMenuItemW(container, place, TRUE, &info);
        CheckMenuItem(container, impl_->command, MF_BYCOMMAND | (checked_ ? MF_CHECKED : MF_UNCHECKED));
    }
    if (impl_->bar && impl_->bar->Native().window) DrawMenuBar(impl_->bar->Native().window);
}

void TMenuItem::Add(TMenuItem* item) {
    item->parent_ = this;
    items_.push_back(item);
    if (!impl_->submenu) {
        impl_->submenu = CreatePopupMenu();
        Update();  // the entry now opens the popup
    }
    item->impl_->container = impl_->submenu;
    item->Update();
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), impl_(std::make_unique<Impl>()) {
    impl_->bar = CreateMenu();
}

TMainMenu::~TMainMenu() {
    // A form takes its bar away before its window goes (see TForm), so the bar
    // is still this menu's to destroy.
    if (impl_->bar && IsMenu(impl_->bar)) DestroyMenu(impl_->bar);
}

void TMainMenu::Add(TMenuItem* item) {
    items_.push_back(item);
    // A menu of the bar opens a popup even while it has no items.
    if (!item->impl_->submenu) item->impl_->submenu = CreatePopupMenu();
    item->impl_->bar = this;
    item->impl_->container = impl_->bar;
    item->Update();
}
