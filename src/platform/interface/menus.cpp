#include "platform/interface/menus.h"

#include "platform/contract/integration.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), peer_(platform::Home().CreateMenuItem(*this)) {}

TMenuItem::~TMenuItem() = default;

void TMenuItem::Add(TMenuItem* item) {
    item->parent_ = this;
    items_.push_back(item);
    peer_->Add(*item->peer_);
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), peer_(platform::Home().CreateMainMenu(*this)) {}

TMainMenu::~TMainMenu() = default;

void TMainMenu::Add(TMenuItem* item) {
    items_.push_back(item);
    peer_->Add(*item->peer_);
}

// Each setter keeps the value and has the home show the item afresh.
void TMenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    Update();
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
    shortCut_ = shortCut;
    Update();
}

void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    checkItem_ = true;
    Update();
}

void TMenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Update();
}

void TMenuItem::SetVisible(bool visible) {
    visible_ = visible;
    Update();
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    if (auto* item = dynamic_cast<TMenuItem*>(parent)) item->Add(this);
    else if (auto* menu = dynamic_cast<TMainMenu*>(parent)) menu->Add(this);
}

bool TMenuItem::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    const std::string& name = property.name;
    if (name == "Caption") SetCaption(platform::ReadString(property));
    else if (name == "ShortCut") {
        long long value = platform::ReadInteger(property);
        if (value < 0 || value > 0xFFFF) platform::InvalidPropertyValue(property, "not a 16-bit accelerator");
        SetShortCut(TShortCut(value));
    } else if (name == "Checked") SetChecked(platform::ReadBool(property));
    else if (name == "Enabled") SetEnabled(platform::ReadBool(property));
    else if (name == "Visible") SetVisible(platform::ReadBool(property));
    else if (name == "OnClick") OnClick = context.NotifyHandler(property);
    else return TComponent::ReadProperty(property, context);
    return true;
}

std::string TMenuItem::DisplayText() const {
    std::string text = caption_;
    std::string shortCut = platform::ShortCutToText(shortCut_);
    if (!shortCut.empty()) text += "\t" + shortCut;
    return text;
}

void TMenuItem::Click() {
    if (enabled_) platform::RaiseEvent(OnClick, this);
}

TMenuItem* TMainMenu::FindShortCut(std::uint16_t key, TShiftState shift) const {
    std::vector<TMenuItem*> pending(items_.rbegin(), items_.rend());
    while (!pending.empty()) {
        TMenuItem* item = pending.back();
        pending.pop_back();
        if (!item->Visible()) continue;
        if (platform::ShortCutMatches(item->ShortCut(), key, shift)) return item;
        pending.insert(pending.end(), item->items_.rbegin(), item->items_.rend());
    }
    return nullptr;
}
