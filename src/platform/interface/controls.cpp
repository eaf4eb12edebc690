// The parts of the controls that every implementation shares: reading their
// properties, laying out aligned children, and working out font inheritance
// and tab order. The implementations put the results on their widgets
// (ApplyBounds, SetFont, SetVisible).
#include "platform/interface/controls.h"

#include <algorithm>

#include "platform/interface/exceptions.h"

using platform::DefinitionProperty;

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

bool TControl::ReadProperty(const DefinitionProperty& property, ReadContext& context) {
    static const platform::EnumName<TAlign> aligns[] = {
        {"alNone", TAlign::alNone}, {"alTop", TAlign::alTop},     {"alBottom", TAlign::alBottom},
        {"alLeft", TAlign::alLeft}, {"alRight", TAlign::alRight}, {"alClient", TAlign::alClient}};
    const std::string& name = property.name;
    TRect b = bounds_;
    if (name == "Left") b.Left = platform::ReadPosition(property);
    else if (name == "Top") b.Top = platform::ReadPosition(property);
    else if (name == "Width") b.Width = platform::ReadExtent(property);
    else if (name == "Height") b.Height = platform::ReadExtent(property);
    else if (name == "Align") align_ = platform::ReadEnum(property, aligns);
    else if (name == "Visible") visible_ = platform::ReadBool(property);
    else if (name == "ParentFont") parentFont_ = platform::ReadBool(property);
    else if (name == "Hint") hint_ = platform::ReadString(property);
    else if (name == "ShowHint") showHint_ = platform::ReadBool(property);
    else if (name == "ParentShowHint") parentShowHint_ = platform::ReadBool(property);
    else if (name == "TabOrder") tabOrder_ = platform::ReadInt(property, -1, platform::kMaxCoordinate);
    else if (name == "TabStop") tabStop_ = platform::ReadBool(property);
    else if (platform::ReadFontProperty(font_, property)) {
        fontSetHere_ = true;
        parentFont_ = false;
    } else {
        return TComponent::ReadProperty(property, context);
    }
    bounds_ = b;
    return true;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    bounds_ = {left, top, width, height};
    if (parent_ && align_ != TAlign::alNone) parent_->Realign();
    ApplyBounds();
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    if (parent_) parent_->Realign();
}

void TControl::FontChanged() {}

void TControl::Loaded() {
    if (parentFont_ && parent_) font_ = parent_->Font();
    SetFont(font_);
    SetVisible(visible_);
    if (parent_) parent_->Realign();
    ApplyBounds();
}

void TWinControl::InsertControl(TControl* control) { controls_.push_back(control); }

void TWinControl::FontChanged() {
    for (TControl* control : controls_)
        if (control->ParentFont()) control->SetFont(Font());
}

void TWinControl::Realign() {
    std::vector<platform::AlignRequest> requests;
    for (TControl* control : controls_) requests.push_back({control->Align(), control->BoundsRect()});
    auto bounds = platform::ArrangeAligned(ClientRect(), requests);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i]->Align() == TAlign::alNone) continue;
        controls_[i]->bounds_ = bounds[i];
        controls_[i]->ApplyBounds();
    }
}

std::vector<TControl*> TWinControl::TabOrderList() const {
    std::vector<TControl*> ordered = controls_;
    std::stable_sort(ordered.begin(), ordered.end(), [](TControl* a, TControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    std::vector<TControl*> list;
    for (TControl* control : ordered) {
        if (control->TabStop()) list.push_back(control);
        if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
            auto inner = windowed->TabOrderList();
            list.insert(list.end(), inner.begin(), inner.end());
        }
    }
    return list;
}

// ---- The widget, through the control's peer -------------------------------------

TControl::~TControl() = default;

void TControl::AttachPeer(std::unique_ptr<platform::ControlPeer> peer) { peer_ = std::move(peer); }

void TControl::DestroyPeer() { peer_.reset(); }

void TControl::SetParentComponent(TComponent* parent) {
    auto* windowed = dynamic_cast<TWinControl*>(parent);
    if (!windowed) return;
    parent_ = windowed;
    windowed->InsertControl(this);
    if (Native() && windowed->ClientNative()) peer_->PlaceIn(windowed->ClientNative());
}

void TControl::ApplyBounds() {
    if (peer_) peer_->SetBounds(bounds_);
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    if (peer_) peer_->SetVisible(visible);
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    if (peer_) peer_->SetFont(font);
    FontChanged();
}

bool TControl::Focused() const { return peer_ && peer_->Focused(); }

void TControl::SetFocus() {
    if (peer_) peer_->SetFocus();
}

NativeWidget* TWinControl::ClientNative() const { return Peer() ? Peer()->ClientNative() : nullptr; }

TRect TWinControl::ClientRect() const {
    if (!ClientNative()) return {0, 0, Width(), Height()};
    return Peer()->ClientRect();
}
