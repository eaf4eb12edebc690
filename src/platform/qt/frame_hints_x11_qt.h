#pragma once
// What a fixed frame tells an X11 window manager beyond Qt's own hints.
class QWidget;

namespace qtplatform {

// Takes resizing out of the Motif hints that Qt gave the top-level window, so
// that a window manager which honours them offers no resize action and no
// sizing border while it still offers maximise. Under a window manager that
// maximises only what it may resize (Openbox), or off X11, nothing changes.
// Call it after the native window exists and before it is mapped.
void WithdrawResizingFromFrameHints(QWidget& window);

}  // namespace qtplatform
