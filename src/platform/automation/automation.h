#pragma once
// The seam through which every modal dialog and every alert sound of the
// library passes. Nothing is installed in a normal run, so dialogs run as they
// are and the alert sounds; a test installs a hook in its own process to see
// each dialog in the library's terms and answer it on the live dialog, as a
// user would. Each implementation of the library provides the ModalDialog.
#include <functional>
#include <string>
#include <vector>

#include "platform/interface/shortcuts.h"

class TForm;

namespace platform::automation {

enum class ModalKind { Message, Error, StartupError, Open, Save, Font };

// "message", "error", "start-up error", "open", "save", "font".
const char* ModalKindName(ModalKind kind);

// The picture a message or error box shows beside its text.
enum class BoxIcon { None, Information, Warning, Error, Question };

// A modal dialog while it runs. Buttons are named by their captions as given
// ("&Yes", "OK"); a "&" on either side is ignored when one is looked up.
// Fields are named by what they hold:
// - open and save dialogs: "fileName" (the name box), "fileType" (the file type
//   chosen; its entries are the types offered), "selection" (the full path that
//   the dialog would return now, read only);
// - the font dialog: "face", "style", "size" (text boxes over lists),
//   "underline" and "strikeOut" (check boxes), "color" (the colour list; empty
//   while no colour is selected).
class ModalDialog {
public:
    virtual ~ModalDialog() = default;

    virtual ModalKind Kind() const = 0;
    virtual std::string Caption() const = 0;
    // A message or error box's text; empty for the other kinds.
    virtual std::string Text() const = 0;
    virtual BoxIcon Icon() const = 0;
    // The buttons that are shown, in their order.
    virtual std::vector<std::string> Buttons() const = 0;
    // The button that Enter presses, or empty.
    virtual std::string DefaultButton() const = 0;
    virtual bool ButtonEnabled(const std::string& caption) const = 0;
    // Whether the dialog still runs, and whether it is the one window that takes input.
    virtual bool IsOpen() const = 0;
    virtual bool IsModal() const = 0;
    // The form the dialog belongs to, or null when it has none.
    virtual TForm* OwnerForm() const = 0;
    // Whether saving onto an existing file asks first.
    virtual bool ConfirmsOverwrite() const = 0;

    virtual std::string FieldText(const std::string& field) const = 0;
    virtual std::vector<std::string> FieldEntries(const std::string& field) const = 0;
    virtual bool FieldChecked(const std::string& field) const = 0;
    // The field that has the keyboard focus, or empty.
    virtual std::string FocusedField() const = 0;

    // Each of these acts as a user would and returns false when the dialog has
    // no such button, field or entry.
    virtual bool PressButton(const std::string& caption) = 0;
    // Puts the whole text into a text field at once, as pasting would.
    virtual bool SetFieldText(const std::string& field, const std::string& text) = 0;
    // Clicks the entry in a field's list.
    virtual bool PickEntry(const std::string& field, const std::string& entry) = 0;
    // Clicks a check box.
    virtual bool ToggleField(const std::string& field) = 0;
    virtual bool FocusField(const std::string& field) = 0;
    // Keys and typing go to the control that has the focus in the dialog.
    virtual void PressKey(TShortCut key) = 0;
    virtual void TypeText(const std::string& text) = 0;
    // Closes the dialog without a choice, as its close box would.
    virtual void Cancel() = 0;
};

// Called once for each modal run, as soon as the dialog is up. A dialog that
// the hook leaves open is cancelled, so that a run never waits for a user who
// is not there. An empty hook restores plain runs.
using ModalHook = std::function<void(ModalDialog& dialog)>;
void SetModalHook(ModalHook hook);

// Called instead of the alert sound while installed.
using AlertHook = std::function<void()>;
void SetAlertHook(AlertHook hook);

}  // namespace platform::automation
