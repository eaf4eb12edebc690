#include "platform/win32/message_boxes_win32.h"

#include "platform/interface/dialogs.h"
#include "platform/interface/exceptions.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/native_win32.h"

namespace win32platform {

void ShowStopBox(const std::string& caption, const std::string& text) {
    HWND active = GetActiveWindow();
    // Task-modal with no owner: the system disables all of the thread's
    // top-level windows, not only one.
    MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    if (active && IsWindow(active)) SetForegroundWindow(active);
}

int ShowMessageDialog(const std::string& message, TMsgDlgType type, std::uint32_t buttons) {
    UINT icon = 0;
    const char* caption = "";
    switch (type) {
    case TMsgDlgType::mtWarning: icon = MB_ICONEXCLAMATION; caption = "Warning"; break;
    case TMsgDlgType::mtError: icon = MB_ICONSTOP; caption = "Error"; break;
    case TMsgDlgType::mtInformation: icon = MB_ICONINFORMATION; caption = "Information"; break;
    case TMsgDlgType::mtConfirmation: icon = MB_ICONQUESTION; caption = "Confirm"; break;
    case TMsgDlgType::mtCustom: break;
    }
    // The system's box offers these button sets, each with its first button
    // the default: "&Yes" and "&No", OK and Cancel, and so on.
    auto has = [buttons](TMsgDlgBtn button) { return (buttons & std::uint32_t(button)) != 0; };
    UINT set;
    if (has(TMsgDlgBtn::mbYes) && has(TMsgDlgBtn::mbNo) && has(TMsgDlgBtn::mbCancel) && !has(TMsgDlgBtn::mbOK)) set = MB_YESNOCANCEL;
    else if (has(TMsgDlgBtn::mbYes) && has(TMsgDlgBtn::mbNo) && !has(TMsgDlgBtn::mbOK) && !has(TMsgDlgBtn::mbCancel)) set = MB_YESNO;
    else if (has(TMsgDlgBtn::mbOK) && has(TMsgDlgBtn::mbCancel) && !has(TMsgDlgBtn::mbYes) && !has(TMsgDlgBtn::mbNo)) set = MB_OKCANCEL;
    else if (buttons == std::uint32_t(TMsgDlgBtn::mbOK)) set = MB_OK;
    else throw EInvalidOperation("The system's message box offers no such set of buttons");

    HWND active = GetActiveWindow();
    int answer = MessageBoxW(nullptr, win32platform::Widen(message).c_str(), win32platform::Widen(caption).c_str(),
                             set | icon | MB_DEFBUTTON1 | MB_TASKMODAL);
    if (active && IsWindow(active)) SetForegroundWindow(active);
    switch (answer) {
    case IDYES: return mrYes;
    case IDNO: return mrNo;
    case IDOK: return mrOk;
    case IDCANCEL: return mrCancel;
    default: return mrNone;
    }
}

}  // namespace win32platform
