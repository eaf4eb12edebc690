// Letter case from Windows' own tables, the ones its file systems use to
// compare names, independent of the user's language.
#include "platform/contract/home_files.h"
#include "platform/text/char_case.h"
#include "platform/win32/native_win32.h"

namespace platform {

namespace {

// One character through LCMapStringEx, as one or two UTF-16 units. A mapping
// that is not one character again (none of the simple ones) leaves it as it is.
char32_t MapCase(char32_t c, DWORD flags) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    wchar_t in[2];
    int length = 1;
    if (c < 0x10000) {
        in[0] = wchar_t(c);
    } else {
        in[0] = wchar_t(0xD800 + ((c - 0x10000) >> 10));
        in[1] = wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        length = 2;
    }
    wchar_t out[4];
    const int mapped = LCMapStringEx(LOCALE_NAME_INVARIANT, flags, in, length, out, 4, nullptr, nullptr, 0);
    if (mapped == 1 && (out[0] < 0xD800 || out[0] > 0xDFFF))
        return out[0];
    if (mapped == 2 && out[0] >= 0xD800 && out[0] <= 0xDBFF && out[1] >= 0xDC00 && out[1] <= 0xDFFF)
        return 0x10000 + ((char32_t(out[0]) - 0xD800) << 10) + (char32_t(out[1]) - 0xDC00);
    return c;
}

}  // namespace

char32_t home::SystemUpperCase(char32_t c) { return MapCase(c, LCMAP_UPPERCASE); }

char32_t home::SystemLowerCase(char32_t c) { return MapCase(c, LCMAP_LOWERCASE); }

}  // namespace platform
