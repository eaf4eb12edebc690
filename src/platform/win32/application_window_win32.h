#pragma once
// The application's own window, which carries the program's task-bar button.
#include <string>

#include "platform/win32/native_win32.h"

namespace win32platform {

// Made at the first call: a window without size that owns every form, so that
// the task bar shows one button for the program, labelled with the
// application's title and the program's icon, whichever form is active. It
// hands its activation on to the main form, and minimising the main form
// minimises it, which hides the forms that it owns until it is restored.
HWND ApplicationWindow();

void SetApplicationTitle(const std::string& title);
// The main form's icons, which the button shows; the form keeps owning them.
void SetApplicationIcons(HICON big, HICON small);
// Shows the button beside the main form when it is first shown.
void ShowApplicationWindow();
// Takes the button away when the application object goes; the window stays
// for the forms that it still owns, and for the next application object.
void HideApplicationWindow();

}  // namespace win32platform
