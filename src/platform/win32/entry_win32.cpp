// Windows enters a GUI program here; the program's own entry point is main(),
// built under the name ProgramMain for this build (see CMakeLists.txt). The
// command line is not read, so nothing is passed on.
#include "platform/win32/native_win32.h"

int ProgramMain();

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return ProgramMain(); }
