#pragma once
// Bridges between the class library's portable types and Win32, for the Windows
// implementation only. The library's strings are UTF-8; the system sees UTF-16
// through the W functions, everywhere.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/interface/controls.h"

namespace win32platform {

// A control's native widget is its window handle.
inline HWND ToHwnd(NativeWidget* native) { return reinterpret_cast<HWND>(native); }
inline NativeWidget* FromHwnd(HWND window) { return reinterpret_cast<NativeWidget*>(window); }
inline HWND HwndOf(const TControl& control) { return ToHwnd(control.Native()); }

// UTF-8 to UTF-16 and back. Bytes that are not UTF-8 become U+FFFD on the way in,
// lone surrogates on the way out; neither ever happens to a name the system gave us.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// Controls are created before the definition reader gives them a parent; until
// then their windows live in this hidden top-level window of the process.
HWND ParkingWindow();

// The module handle of the program, for window classes and resources.
HINSTANCE Instance();

// The program's name as its window classes and window properties carry it,
// taken from its executable at start: the file's name without its extension,
// with a capital first letter ("kelvra.exe" gives "Kelvra"), so that the class
// library names nothing of any program itself.
const std::wstring& ProgramName();
// ProgramName() followed by `role` ("Panel", ".Font"): the name of a window
// class or property of this program's own, valid for the whole run.
const wchar_t* ProgramNamed(const wchar_t* role);

}  // namespace win32platform
