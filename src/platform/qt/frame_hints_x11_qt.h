#pragma once
// What a fixed frame tells an X11 window manager beyond Qt's own hints.
class QWidget;

namespace qtplatform {

// Takes resizing out of the Motif hints that Qt gave the top-level window, so
// that a window manager which honours them offers no resize action and no
// sizing border while it still offers maximise. Under a window manager that
// maximises only what it may resize (Openbox 3.6: the reasons are given where
// it is told apart), or off X11, nothing changes.
// Call it after the native window exists and before it is mapped.
void WithdrawResizingFromFrameHints(QWidget& window);

// Keeps a message box's frame to what the system's message boxes offer, moving
// and closing: each time the box is shown, resizing, minimising and maximising
// are taken out of the Motif hints that Qt gave it, under every window manager,
// since the box is of one size and belongs to the window it is transient for.
// Openbox 3.6 reads only the resizing part: it offers minimise to every window
// but menus, toolbars and the like, whatever the hints say, and a minimised box
// takes the window it belongs to along. Off X11 nothing changes.
void OfferOnlyMovingAndClosingWhenShown(QWidget& box);

}  // namespace qtplatform
