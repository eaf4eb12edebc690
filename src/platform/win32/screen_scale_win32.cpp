#include "platform/win32/screen_scale_win32.h"

#include <cmath>

namespace win32platform {

int ScreenDpi() {
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int read = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen) ReleaseDC(nullptr, screen);
        return read > 0 ? read : kLibraryDpi;
    }();
    return dpi;
}

int ToScreenPixels(int length, int dpi) { return dpi == kLibraryDpi ? length : MulDiv(length, dpi, kLibraryDpi); }

int FromScreenPixels(int length, int dpi) { return dpi == kLibraryDpi ? length : MulDiv(length, kLibraryDpi, dpi); }

int ExtentFromScreenPixels(int length, int dpi) {
    if (dpi == kLibraryDpi || length <= 0) return length;
    const long long scaled = (long long)length * kLibraryDpi;
    return int(scaled / dpi + (scaled % dpi != 0 ? 1 : 0));
}

RECT ToScreenRect(const TRect& bounds, int dpi) {
    return {ToScreenPixels(bounds.Left, dpi), ToScreenPixels(bounds.Top, dpi),
            ToScreenPixels(bounds.Left + bounds.Width, dpi), ToScreenPixels(bounds.Top + bounds.Height, dpi)};
}

int ScreenFontHeight(int height, int dpi) {
    if (dpi == kLibraryDpi || height == 0) return height;
    if (height > 0) return ToScreenPixels(height, dpi);
    const long points = std::lround(-double(height) * 72.0 / kLibraryDpi);
    return -int(std::lround(double(points) * dpi / 72.0));
}

}  // namespace win32platform
