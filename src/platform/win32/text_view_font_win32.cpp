#include "platform/win32/text_view_font_win32.h"

#include <algorithm>
#include <utility>

namespace win32platform {

COLORREF GdiColorOf(TColor color) {
    if (color & TColor(0x80000000u)) return GetSysColor(int(color & 0xFF));
    return COLORREF(color & 0xFFFFFF);
}

FontHandle::FontHandle(const TFont& font) {
    font_ = CreateFontOf(font);
}

FontHandle::~FontHandle() {
    if (font_) DeleteObject(font_);
}

FontHandle& FontHandle::operator=(FontHandle&& other) noexcept {
    std::swap(font_, other.font_);
    return *this;
}

}  // namespace win32platform
