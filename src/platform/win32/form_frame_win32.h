#pragma once
// How a form's window follows from its settings: the window styles of each
// border style, the outer size for a client size, and the centred place.
#include "platform/interface/forms.h"
#include "platform/win32/native_win32.h"

namespace win32platform {

struct FrameStyle {
    DWORD style;
    DWORD exStyle;
};

// The default border icons (system menu, minimise and maximise boxes) with
// the frame of the border style; only bsSizeable has a sizing border.
FrameStyle FrameStyleOf(TBorderStyle borderStyle);

// Wine hands a window without a sizing border to the X window manager with
// equal least and greatest sizes, and the manager (Openbox among them) then
// offers no maximise. So under Wine the window of a fixed frame with a
// maximise box gets a sizing border too, and the form itself keeps it at its
// size in the normal state (HasFixedSize). Elsewhere this is FrameStyleOf.
FrameStyle WindowFrameOf(TBorderStyle borderStyle);
bool RunningUnderWine();

// True when the border style's window keeps the size it was given while it is
// neither maximised nor minimised.
bool HasFixedSize(TBorderStyle borderStyle);

// The window's outer size for a client area of the given size, below a menu
// bar when the window has one.
SIZE OuterSizeFor(SIZE client, FrameStyle frame, bool hasMenu);

// The top-left corner that centres an outer size on the screen, remainders
// dropped; a negative position becomes 0.
POINT CentredPosition(SIZE outer, SIZE screen);

}  // namespace win32platform
