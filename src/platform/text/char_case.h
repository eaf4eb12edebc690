#pragma once
// The simple one-to-one case mappings of Unicode characters, as each system's
// own tables know them. The file-name rules build letter-case folding on these
// two, so names compare the way the system's users expect.

namespace platform {

// The character in upper case, or the character itself when it has no simple
// upper-case form (or the system knows none).
char32_t SystemUpperCase(char32_t c);

// The character in lower case, or the character itself.
char32_t SystemLowerCase(char32_t c);

}  // namespace platform
