#include "platform/interface/dialogs.h"

#include "platform/interface/exceptions.h"

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
TOpenDialog::~TOpenDialog() = default;

// Both dialogs are one run of the implementation's dialog, for one purpose.
bool TOpenDialog::Execute() { return Run(Purpose::Open); }
bool TSaveDialog::Execute() { return Run(Purpose::Save); }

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
    else if (name == "Options") options_ = platform::ReadFlags(property, options);
    else return TComponent::ReadProperty(property, context);
    return true;
}
