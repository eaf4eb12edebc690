#include "platform/interface/comctrls.h"

#include "platform/interface/exceptions.h"

bool TRichEdit::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    static const platform::EnumName<TScrollStyle> scrollStyles[] = {
        {"ssNone", TScrollStyle::ssNone}, {"ssHorizontal", TScrollStyle::ssHorizontal},
        {"ssVertical", TScrollStyle::ssVertical}, {"ssBoth", TScrollStyle::ssBoth}};
    static const platform::EnumName<TAlignment> alignments[] = {
        {"taLeftJustify", TAlignment::taLeftJustify}, {"taRightJustify", TAlignment::taRightJustify},
        {"taCenter", TAlignment::taCenter}};
    const std::string& name = property.name;
    if (name == "PlainText") plainText_ = platform::ReadBool(property);
    else if (name == "ScrollBars") scrollBars_ = platform::ReadEnum(property, scrollStyles);
    else if (name == "WantTabs") wantTabs_ = platform::ReadBool(property);
    else if (name == "WordWrap") wordWrap_ = platform::ReadBool(property);
    else if (name == "Alignment") alignment_ = platform::ReadEnum(property, alignments);
    else if (name == "MaxLength") maxLength_ = platform::ReadInt(property);
    else if (name == "OnChange") OnChange = context.NotifyHandler(property);
    else return TWinControl::ReadProperty(property, context);
    return true;
}

void TRichEditStrings::Clear() {
    owner_.Clear();
    owner_.fileEncoding_ = platform::TextEncoding::Undecided;
}

bool TStatusBar::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    const std::string& name = property.name;
    if (name == "SimplePanel") simplePanel_ = platform::ReadBool(property);
    else if (name == "SimpleText") SetSimpleText(platform::ReadString(property));
    else if (name == "SizeGrip") sizeGrip_ = platform::ReadBool(property);
    else return TWinControl::ReadProperty(property, context);
    return true;
}
