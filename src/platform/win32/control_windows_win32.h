#pragma once
// The windows behind the controls: which control a window belongs to, the
// window classes of the containers (forms and panels), and what a container
// does for the controls inside it.
#include <string>

#include "platform/win32/native_win32.h"

class TControl;

namespace win32platform {

// A control's window knows its control; windows inside a control (the edit
// box of a combo box, say) find it through their parents.
void AttachControl(HWND window, TControl& control);
void DetachControl(HWND window);
TControl* ControlOf(HWND window);
TControl* ControlContaining(HWND window);

// A child window for a control, created hidden in the parking window until
// the definition reader gives the control its parent.
HWND CreateControlWindow(const wchar_t* windowClass, DWORD style, DWORD exStyle = 0,
                         const std::wstring& text = {});

// Registers a window class of the program's own once, by name; containers
// paint the dialog face colour behind their children.
const wchar_t* RegisterWindowClass(const wchar_t* name, WNDPROC procedure);

// The GDI font that the control's window was last given (see TControl::SetFont).
HFONT FontOfWindow(HWND window);

// Containers send the notifications of their children back to the child
// that raised them, at this offset from the original message (as WM_COMMAND
// arrives as kReflected + WM_COMMAND), so that each control handles its own
// notifications; a child that does not answer leaves the container's default.
inline constexpr UINT kReflected = WM_USER + 0x1c00;

// Colours a container gives a child of a standard class when it paints
// (WM_CTLCOLORSTATIC and the like). CLR_INVALID leaves that colour as it is.
void SetChildColors(HWND child, COLORREF text, COLORREF background);

// The message handling that every container shares: laying out its aligned
// children when its size changes, reflecting notifications, children's
// colours. True when the message was handled, with its result.
bool HandleContainerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace win32platform
