// TEMPORARY placeholders for the parts of the class library that the Windows
// build does not have yet (the editor and the font dialog), so that kelvra.exe
// links and its shell can be tried while they are written. None of them
// pretends to work: each control shows that it is missing, and each operation
// raises an error that names itself. Each goes as soon as the real
// implementation is in the build.
#include "platform/comctrls.h"
#include "platform/exceptions.h"
#include "platform/font_dialog.h"
#include "platform/win32/control_windows.h"

namespace {

[[noreturn]] void NotYetOnWindows(const char* what) {
    throw EInvalidOperation(std::string(what) + " is not available on Windows yet");
}

NativeWidget* MissingControl(const char* what) {
    return win32platform::FromHwnd(win32platform::CreateControlWindow(
        L"STATIC", SS_CENTER | SS_SUNKEN, 0, win32platform::Widen(std::string("(") + what + " is not available on Windows yet)")));
}

}  // namespace

struct TRichEdit::Impl {};

// The editor.
TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStopDefault(true);
    AttachNative(MissingControl("TRichEdit"));
}
TRichEdit::~TRichEdit() = default;
void TRichEdit::Loaded() { TWinControl::Loaded(); }
void TRichEdit::FontChanged() {}
void TRichEdit::Clear() { NotYetOnWindows("TRichEdit"); }
void TRichEdit::CopyToClipboard() { NotYetOnWindows("TRichEdit"); }
void TRichEdit::CutToClipboard() { NotYetOnWindows("TRichEdit"); }
void TRichEdit::PasteFromClipboard() { NotYetOnWindows("TRichEdit"); }
void TRichEdit::Print(const std::string&) { NotYetOnWindows("TRichEdit"); }
void TRichEdit::SetWordWrap(bool) { NotYetOnWindows("TRichEdit"); }
void TRichEditStrings::LoadFromFile(const std::string&) { NotYetOnWindows("TRichEdit"); }
void TRichEditStrings::SaveToFile(const std::string&) { NotYetOnWindows("TRichEdit"); }
TFontDialog::TFontDialog(TComponent* owner) : TComponent(owner) {}
TFontDialog::~TFontDialog() = default;
bool TFontDialog::Execute() { NotYetOnWindows("TFontDialog"); }
