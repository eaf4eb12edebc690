#include "platform/interface/stdctrls.h"

#include <algorithm>

#include "platform/contract/integration.h"

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
    std::unique_ptr<platform::LabelPeer> peer = platform::Home().CreateLabel(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    peer_->SetCaption(caption);
    AdjustSize();
}

TRect TLabel::CaptionExtent() const { return peer_->CaptionExtent(); }

void TLabel::FontChanged() {
    peer_->FontChanged(Font());
    AdjustSize();
}

TLabel::~TLabel() = default;

bool TLabel::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    if (property.name == "Caption") SetCaption(platform::ReadString(property));
    else return TControl::ReadProperty(property, context);
    return true;
}

void TLabel::Loaded() {
    TControl::Loaded();
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!clipNever_) return;
    const TRect needed = CaptionExtent();
    if (needed.Width > Width() || needed.Height > Height())
        SetBounds(Left(), Top(), std::max(needed.Width, Width()), std::max(needed.Height, Height()));
}
