#pragma once
// What a home gives the application object: its event loop and the windows
// that report errors.
#include <string>

class TForm;

namespace platform {

class ApplicationPeer {
public:
    virtual ~ApplicationPeer() = default;
    virtual void SetTitle(const std::string& title) = 0;
    // The first form created became the main form: the program ends when it closes.
    virtual void MainFormCreated(TForm& form) = 0;
    // Runs the event loop until the main form closes or Terminate is called.
    virtual void Run() = 0;
    virtual void Terminate() = 0;
    // A handler failed: whatever the mouse was doing in a widget stops.
    virtual void ReleaseMouse() = 0;
    // The error box: modal, one OK button, over the window in front.
    virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;
};

}  // namespace platform
