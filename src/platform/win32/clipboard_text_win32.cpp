#include "platform/win32/clipboard_text_win32.h"

#include <cstring>

namespace win32platform {

namespace {

// Another program may hold the clipboard open for a moment (a clipboard
// viewer, Wine's bridge to X); opening is tried again for about half a second.
bool OpenClipboardPatiently(HWND owner) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

bool SetClipboardText(HWND owner, std::wstring_view text) {
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return false;
    auto* target = static_cast<wchar_t*>(GlobalLock(block));
    if (!target) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
    target[text.size()] = L'\0';
    GlobalUnlock(block);
    if (!OpenClipboardPatiently(owner)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    // Once the clipboard has taken the block it is the clipboard's to free.
    const bool taken = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    if (!taken) GlobalFree(block);
    return taken;
}

std::optional<std::wstring> ClipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardPatiently(owner)) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* source = static_cast<const wchar_t*>(GlobalLock(block))) {
            // The text ends at its NUL, or at the block's end if a program left none.
            const std::size_t capacity = GlobalSize(block) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < capacity && source[length] != L'\0') ++length;
            text.emplace(source, length);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace win32platform
