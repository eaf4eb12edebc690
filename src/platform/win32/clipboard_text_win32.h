#pragma once
// Text on the Windows clipboard, as CF_UNICODETEXT.
#include "platform/win32/native_win32.h"

#include <optional>
#include <string>
#include <string_view>

namespace win32platform {

// Puts text on the clipboard, owned by owner, in a block of exactly the text's
// size and its terminating NUL: other programs (and Wine's bridge to the X
// clipboard) may read the whole block. False when the clipboard could not be
// had or the memory not allocated; the clipboard is then as it was.
bool SetClipboardText(HWND owner, std::wstring_view text);
// The clipboard's text, or nullopt when it holds none or cannot be opened.
std::optional<std::wstring> ClipboardText(HWND owner);

}  // namespace win32platform
