#pragma once
// The class library's font values as GDI sees them, for the editor and the
// font dialog.
#include "platform/win32/graphics_win32.h"
#include "platform/win32/native_win32.h"

#include "platform/interface/graphics.h"

namespace win32platform {

// The system colour that a TColor with the high bit stands for, or the plain colour.
COLORREF GdiColorOf(TColor color);

// A font made from a TFont, deleted with its owner.
class FontHandle {
public:
    FontHandle() = default;
    explicit FontHandle(const TFont& font);
    ~FontHandle();
    FontHandle(FontHandle&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
    FontHandle& operator=(FontHandle&& other) noexcept;
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;
    HFONT Get() const { return font_; }

private:
    HFONT font_ = nullptr;
};

}  // namespace win32platform
