#include "platform/dialogs.h"

#include "platform/exceptions.h"

bool TOpenDialog::ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) {
    static const platform::EnumName<TFileEditStyle> styles[] = {
        {"fsEdit", TFileEditStyle::fsEdit}, {"fsComboBox", TFileEditStyle::fsComboBox}};
    static const platform::EnumName<TOpenOption> options[] = {
        {"ofReadOnly", TOpenOption::ofReadOnly},         {"ofOverwritePrompt", TOpenOption::ofOverwritePrompt},
        {"ofHideReadOnly", TOpenOption::ofHideReadOnly}, {"ofNoChangeDir", TOpenOption::ofNoChangeDir},
        {"ofPathMustExist", TOpenOption::ofPathMustExist}, {"ofFileMustExist", TOpenOption::ofFileMustExist}};
    const std::string& name = property.name;
    if (name == "Filter") filter_ = platform::ReadString(property);
    else if (name == "FilterIndex") filterIndex_ = platform::ReadInt(property);
    else if (name == "FileEditStyle") fileEditStyle_ = platform::ReadEnum(property, styles);
    else if (name == "FileName") fileName_ = platform::ReadString(property);
    else if (name == "DefaultExt") defaultExt_ = platform::ReadString(property);
    else if (name == "InitialDir") initialDir_ = platform::ReadString(property);
    else if (name == "Title") title_ = platform::ReadString(property);
    else if (name == "Options") {
        options_ = 0;
        for (const std::string& item : platform::ReadSet(property)) {
            bool known = false;
            for (const auto& option : options)
                if (item == option.name) {
                    options_ |= std::uint32_t(option.value);
                    known = true;
                }
            if (!known) platform::InvalidPropertyValue(property, "unknown option " + item);
        }
    } else return TComponent::ReadProperty(property, context);
    return true;
}
