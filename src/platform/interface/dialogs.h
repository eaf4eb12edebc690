#pragma once
// The open and save dialogs, the message dialog and the alert sound.
#include <memory>
#include <string>
#include <vector>

#include "platform/contract/dialog_peers.h"
#include "platform/interface/classes.h"

enum class TFileEditStyle { fsEdit, fsComboBox };

enum class TOpenOption : std::uint32_t {
    ofReadOnly = 1 << 0,
    ofOverwritePrompt = 1 << 1,
    ofHideReadOnly = 1 << 2,
    ofNoChangeDir = 1 << 3,
    ofPathMustExist = 1 << 4,
    ofFileMustExist = 1 << 5,
};
using TOpenOptions = std::uint32_t;

inline constexpr bool HasOption(TOpenOptions options, TOpenOption option) {
    return (options & std::uint32_t(option)) != 0;
}

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // Shows the modal dialog; true when the user confirmed a name. The dialog
    // then holds the full path in FileName and the file type in FilterIndex,
    // and offers both again next time.
    virtual bool Execute();

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }
    const std::string& Filter() const { return filter_; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int filterIndex) { filterIndex_ = filterIndex; }
    TOpenOptions Options() const { return options_; }
    TFileEditStyle FileEditStyle() const { return fileEditStyle_; }
    const std::string& DefaultExt() const { return defaultExt_; }
    const std::string& InitialDir() const { return initialDir_; }
    const std::string& Title() const { return title_; }

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;

protected:
    // Shows the home's file dialog for the purpose.
    bool Run(platform::FileDialogPurpose purpose);

private:
    std::unique_ptr<platform::FileDialogPeer> peer_;
    std::string fileName_, filter_, defaultExt_, initialDir_, title_;
    int filterIndex_ = 1;
    TOpenOptions options_ = 0;
    TFileEditStyle fileEditStyle_ = TFileEditStyle::fsEdit;
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    bool Execute() override;
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn : std::uint32_t { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = std::uint32_t;
inline constexpr TMsgDlgButtons operator|(TMsgDlgBtn a, TMsgDlgBtn b) {
    return std::uint32_t(a) | std::uint32_t(b);
}

// The modal results that the message dialog returns.
inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7;

// A modal question box centred on the screen, captioned by its type ("Warning",
// "Error", "Information", "Confirm"), with the type's icon and the buttons in
// the order Yes, No, OK, Cancel. The first button is the default; No or Cancel
// answers Esc and the close box. Returns the chosen button's modal result.
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);

// Plays the desktop's default alert sound and returns at once. On Windows this
// is the system's own function of the same name and signature, so that the
// class library's declaration and the system's are one and the same.
#ifdef _WIN32
extern "C" __declspec(dllimport) int __stdcall MessageBeep(unsigned type);
#else
void MessageBeep(unsigned type);
#endif
