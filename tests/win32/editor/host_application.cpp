// The application object's dispatch for the editor host, which has no forms:
// a handler's error is shown in an error box over the active window, as the
// program's own application object shows it, so that the host can show that
// an error in the font dialog's Apply leaves the dialog open.
#include "platform/win32/native.h"

#include "platform/forms.h"

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {}
TApplication::~TApplication() = default;

void TApplication::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TApplication::HandleException(const std::exception& error) { ShowException(error); }

void TApplication::ShowException(const std::exception& error) {
    MessageBoxW(GetActiveWindow(), win32platform::Widen(std::string(error.what()) + ".").c_str(), L"Editor host",
                MB_OK | MB_ICONSTOP);
}
