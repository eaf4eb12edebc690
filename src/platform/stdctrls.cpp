#include "platform/stdctrls.h"

bool TLabel::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    if (property.name == "Caption") SetCaption(platform::ReadString(property));
    else return TControl::ReadProperty(property, context);
    return true;
}
