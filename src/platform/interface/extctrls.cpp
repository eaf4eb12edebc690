#include "platform/interface/extctrls.h"

#include "platform/interface/exceptions.h"

bool TPanel::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    static const platform::EnumName<TBevelCut> bevels[] = {
        {"bvNone", TBevelCut::bvNone}, {"bvLowered", TBevelCut::bvLowered}, {"bvRaised", TBevelCut::bvRaised}};
    if (property.name == "Caption") SetCaption(platform::ReadString(property));
    else if (property.name == "BevelOuter") bevelOuter_ = platform::ReadEnum(property, bevels);
    else return TWinControl::ReadProperty(property, context);
    return true;
}
