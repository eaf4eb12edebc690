#include "platform/interface/dialogs.h"

#include "platform/contract/integration.h"
#include "platform/interface/exceptions.h"

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
TOpenDialog::~TOpenDialog() = default;

// The home's dialog is made when it is first run: a dialog that is only read
// from a definition needs none.
bool TOpenDialog::Run(platform::FileDialogPurpose purpose) {
    if (!peer_) peer_ = platform::Home().CreateFileDialog(*this);
    return peer_->Run(*this, purpose);
}

// Both dialogs are one run of the home's dialog, for one purpose.
bool TOpenDialog::Execute() { return Run(platform::FileDialogPurpose::Open); }
bool TSaveDialog::Execute() { return Run(platform::FileDialogPurpose::Save); }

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

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    return platform::Home().ShowMessageDialog(message, type, buttons);
}

#ifndef _WIN32
// Windows gives the alert sound itself, under this name; elsewhere the home plays it.
void MessageBeep(unsigned) { platform::Home().PlayAlert(); }
#endif
