#pragma once
// The application's message loop.

namespace win32platform {

// Runs until WM_QUIT and returns its exit code. Before a key reaches the
// focused control, the active form's main menu takes the keys of its
// accelerators, and Tab moves the focus along the tab order unless the
// focused control wants tabs itself; Ctrl+Tab moves it in any case.
int RunMessageLoop();

}  // namespace win32platform
