#pragma once
// The system's message boxes that the class library shows: the error report,
// the start-up report and the message dialog (see dialogs.h).
#include <string>

namespace win32platform {

// A modal box with the stop icon and OK. Every window of the program is
// disabled while it is up; the window that was active before is active again
// afterwards.
void ShowStopBox(const std::string& caption, const std::string& text);

}  // namespace win32platform
