#pragma once
// The main menu and its items, with "&" mnemonics, accelerators and check marks.
#include <memory>
#include <string>
#include <vector>

#include "platform/contract/menu_peers.h"
#include "platform/interface/classes.h"
#include "platform/interface/shortcuts.h"

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut shortCut);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // A check item is one that carries a check mark, shown or not: its mark
    // has been set, or its definition gives Checked, even as False. Assistive
    // technology is told that such an item can be checked while it is not.
    bool IsCheckItem() const { return checkItem_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(index); }
    TMenuItem* Parent() const { return parent_; }

    // The text the menu shows: the caption, then a tab and the accelerator's text.
    std::string DisplayText() const;

    // What choosing the item does: raises OnClick through the application's dispatch.
    void Click();
    TNotifyEvent OnClick;

    void SetParentComponent(TComponent* parent) override;
    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;

private:
    friend class TMainMenu;
    void Add(TMenuItem* item);
    // Shows the item as its values now are.
    void Update() { peer_->Update(); }

    std::unique_ptr<platform::MenuItemPeer> peer_;
    std::string caption_;
    TShortCut shortCut_ = scNone;
    bool checked_ = false, enabled_ = true, visible_ = true, checkItem_ = false;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;

    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(index); }

    // The visible item whose accelerator is exactly this key, or null. A disabled
    // item is found too: it still owns its key (see TForm::IsShortCut).
    TMenuItem* FindShortCut(std::uint16_t key, TShiftState shift) const;

    // The home's menu bar behind this one.
    platform::MainMenuPeer& Peer() const { return *peer_; }

private:
    friend class TMenuItem;
    void Add(TMenuItem* item);

    std::unique_ptr<platform::MainMenuPeer> peer_;
    std::vector<TMenuItem*> items_;
};
