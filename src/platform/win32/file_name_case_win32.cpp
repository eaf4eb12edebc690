// Letter case as Windows' own tables know it, so that file names compare the
// way the system's users expect.
#include "platform/char_case.h"
#include "platform/win32/native.h"

namespace platform {

namespace {

// Characters beyond the Basic Multilingual Plane and lone surrogates keep
// their case: the system's one-unit mapping cannot take them.
template <typename Map>
char32_t MapOneUnit(char32_t c, Map map) {
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return c;
    wchar_t unit = wchar_t(c);
    map(&unit, 1);
    return char32_t(unit);
}

}  // namespace

char32_t SystemUpperCase(char32_t c) { return MapOneUnit(c, CharUpperBuffW); }

char32_t SystemLowerCase(char32_t c) { return MapOneUnit(c, CharLowerBuffW); }

}  // namespace platform
