#include "platform/interface/stdctrls.h"

#include <algorithm>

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
