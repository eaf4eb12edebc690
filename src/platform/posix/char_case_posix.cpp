// Letter case from the C library's UTF-8 locale, independent of the locale that
// the process runs in. Without that locale only ASCII letters have a case.
#include "platform/contract/home_files.h"
#include "platform/text/char_case.h"

#include <locale.h>
#include <wctype.h>

namespace platform {

namespace {

locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

}  // namespace

char32_t home::SystemUpperCase(char32_t c) {
    if (!Utf8Locale())
        return c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), Utf8Locale()));
}

char32_t home::SystemLowerCase(char32_t c) {
    if (!Utf8Locale())
        return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), Utf8Locale()));
}

}  // namespace platform
