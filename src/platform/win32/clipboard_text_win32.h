#pragma once
// Text on the Windows clipboard, as CF_UNICODETEXT.
#include "platform/win32/native_win32.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text_store.h"

namespace win32platform {

// Puts text on the clipboard, owned by owner, in a block of exactly the text's
// size and its terminating NUL: other programs (and Wine's bridge to the X
// clipboard) may read the whole block. False when the clipboard could not be
// had or the memory not allocated; the clipboard is then as it was.
bool SetClipboardText(HWND owner, std::wstring_view text);
// The clipboard's text, or nullopt when it holds none or cannot be opened.
std::optional<std::wstring> ClipboardText(HWND owner);

// The UTF-16 units of a snapshot's range, converted from its UTF-8 runs
// through a small buffer: a run may end inside a character, whose bytes then
// wait for the next run. Both go through the text in the same steps, so the
// count is exactly what the copy writes; the copy writes no more than units.
std::uint64_t Utf16UnitsOf(const platform::TextSnapshot& text, platform::TextOffset start, platform::TextOffset length);
void CopyUtf16(const platform::TextSnapshot& text, platform::TextOffset start, platform::TextOffset length, wchar_t* target,
               std::size_t units);

// A movable block of the range's UTF-16 text and its NUL, of exactly that
// size, made from the snapshot a run at a time; null when no such block can be
// had in this process.
HGLOBAL ClipboardBlockOf(const platform::TextSnapshot& text, platform::TextOffset start, platform::TextOffset length);

// Copied text that the clipboard holds as a promise (delayed rendering): the
// copy costs nothing whatever its size, and the text is made only when a
// program asks for it, from a snapshot of the store as it was at the copy.
// The owner window hands its clipboard messages to it.
class ClipboardOffer {
public:
    enum class Offered { Yes, ClipboardBusy, TooLarge };
    // Empties the clipboard and offers the range's text on it. A small range
    // is put there at once, since a snapshot would keep alive every piece of
    // the text it came from; a range that could never fit in a block is not
    // offered, and the clipboard is left as it was.
    Offered Offer(HWND owner, platform::TextSnapshot text, platform::TextOffset start, platform::TextOffset length);
    // WM_RENDERFORMAT: the clipboard is already open by whoever asked. False
    // when the text could not be made; nothing is put there then.
    bool Render();
    // WM_RENDERALLFORMATS, before the owner goes: the text stays on the
    // clipboard after the program ends. False when it could not be made.
    bool RenderAll(HWND owner);
    // WM_DESTROYCLIPBOARD: another copy took the clipboard's place.
    void Drop() { pending_.reset(); }
    // The promised text as UTF-8, for the owner's own paste, which then needs
    // no trip through UTF-16; nullopt when nothing is promised.
    std::optional<std::string> PendingText() const;

private:
    struct Pending {
        platform::TextSnapshot text;
        platform::TextOffset start = 0;
        platform::TextOffset length = 0;
    };
    std::optional<Pending> pending_;
};

}  // namespace win32platform
