#include "platform/interface/extctrls.h"

#include "platform/contract/integration.h"
#include "platform/interface/exceptions.h"

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    std::unique_ptr<platform::PanelPeer> peer = platform::Home().CreatePanel(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
}

TPanel::~TPanel() = default;

void TPanel::SetCaption(const std::string& caption) {
    caption_ = caption;
    peer_->SetCaption(caption);
}

void TPanel::Loaded() {
    TWinControl::Loaded();
    peer_->SetBevel(bevelOuter_);
}

bool TPanel::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    static const platform::EnumName<TBevelCut> bevels[] = {
        {"bvNone", TBevelCut::bvNone}, {"bvLowered", TBevelCut::bvLowered}, {"bvRaised", TBevelCut::bvRaised}};
    if (property.name == "Caption") SetCaption(platform::ReadString(property));
    else if (property.name == "BevelOuter") bevelOuter_ = platform::ReadEnum(property, bevels);
    else return TWinControl::ReadProperty(property, context);
    return true;
}
