#include "platform/win32/clipboard_text_win32.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace win32platform {

namespace {

// The stage through which runs are converted: a run boundary may fall inside
// a character, and the stage keeps that character's first bytes until its
// last ones come.
constexpr std::size_t kStageBytes = std::size_t(64) << 10;
// No block in a 32-bit process can be larger: its address space is half taken
// by the system.
constexpr std::uint64_t kLargestBlockBytes = std::numeric_limits<SIZE_T>::max() / 2;
// A copy this small is made at once: a promise keeps the snapshot, and with it
// every piece of the text it was taken from, long after a new file is opened.
constexpr std::size_t kMadeAtOnceBytes = std::size_t(1) << 20;

// How many of the stage's bytes are whole characters: all but the first bytes
// of a last character that would go on past its end.
std::size_t WholeCharacters(const char* bytes, std::size_t size) {
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t announced = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return announced > back ? size - back : size;
    }
    return size;
}

// Calls use(bytes, size) on consecutive parts of the range, each of whole
// characters but for an unfinished one at the very end, and none larger than
// the stage, so that the system's conversion takes each in one call.
template <class Use>
void ForEachWholePart(const platform::TextSnapshot& text, platform::TextOffset start, platform::TextOffset length, Use use) {
    const auto stage = std::make_unique<char[]>(kStageBytes);
    std::size_t held = 0;
    platform::TextSnapshot::RunReader runs = text.Runs(start, length);
    for (platform::TextChunk run = runs.Next(); !run.empty(); run = runs.Next()) {
        std::string_view bytes = run;
        while (!bytes.empty()) {
            const std::size_t taken = std::min(bytes.size(), kStageBytes - held);
            std::memcpy(stage.get() + held, bytes.data(), taken);
            held += taken;
            bytes.remove_prefix(taken);
            if (held < kStageBytes) continue;
            const std::size_t whole = WholeCharacters(stage.get(), held);
            use(stage.get(), whole);
            std::memmove(stage.get(), stage.get() + whole, held - whole);
            held -= whole;
        }
    }
    if (held > 0) use(stage.get(), held);
}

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

std::uint64_t Utf16UnitsOf(const platform::TextSnapshot& text, platform::TextOffset start, platform::TextOffset length) {
    std::uint64_t units = 0;
    ForEachWholePart(text, start, length, [&units](const char* bytes, std::size_t size) {
        units += std::uint64_t(std::max(0, MultiByteToWideChar(CP_UTF8, 0, bytes, int(size), nullptr, 0)));
    });
    return units;
}

void CopyUtf16(const platform::TextSnapshot& text, platform::TextOffset start, platform::TextOffset length, wchar_t* target,
               std::size_t units) {
    std::size_t written = 0;
    ForEachWholePart(text, start, length, [&](const char* bytes, std::size_t size) {
        const int room = int(std::min<std::size_t>(units - written, INT_MAX));
        if (room > 0) written += std::size_t(std::max(0, MultiByteToWideChar(CP_UTF8, 0, bytes, int(size), target + written, room)));
    });
}

HGLOBAL ClipboardBlockOf(const platform::TextSnapshot& text, platform::TextOffset start, platform::TextOffset length) {
    const std::uint64_t units = Utf16UnitsOf(text, start, length);
    if ((units + 1) > kLargestBlockBytes / sizeof(wchar_t)) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T((units + 1) * sizeof(wchar_t)));
    if (!block) return nullptr;
    auto* target = static_cast<wchar_t*>(GlobalLock(block));
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    CopyUtf16(text, start, length, target, std::size_t(units));
    target[units] = L'\0';
    GlobalUnlock(block);
    return block;
}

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

ClipboardOffer::Offered ClipboardOffer::Offer(HWND owner, platform::TextSnapshot text, platform::TextOffset start,
                                              platform::TextOffset length) {
    // A UTF-16 unit stands for at most three bytes: a text with more units
    // than a block can hold is refused before the clipboard is touched.
    const std::uint64_t fewestUnits = (std::uint64_t(length) + 2) / 3;
    if (fewestUnits + 1 > kLargestBlockBytes / sizeof(wchar_t)) return Offered::TooLarge;
    if (length <= kMadeAtOnceBytes) {
        HGLOBAL block = ClipboardBlockOf(text, start, length);
        if (!block) return Offered::TooLarge;
        if (!OpenClipboardPatiently(owner)) {
            GlobalFree(block);
            return Offered::ClipboardBusy;
        }
        EmptyClipboard();
        pending_.reset();
        // Once the clipboard has taken the block it is the clipboard's to free.
        const bool taken = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        CloseClipboard();
        if (!taken) GlobalFree(block);
        return taken ? Offered::Yes : Offered::ClipboardBusy;
    }
    if (!OpenClipboardPatiently(owner)) return Offered::ClipboardBusy;
    // Emptying tells the clipboard's owner, this one too, to drop its promise;
    // the new one is kept only after that.
    if (!EmptyClipboard()) {
        CloseClipboard();
        return Offered::ClipboardBusy;
    }
    pending_ = Pending{std::move(text), start, length};
    // A promise returns no handle: there is no failure to tell from success.
    SetClipboardData(CF_UNICODETEXT, nullptr);
    CloseClipboard();
    return Offered::Yes;
}

bool ClipboardOffer::Render() {
    if (!pending_) return true;
    HGLOBAL block = ClipboardBlockOf(pending_->text, pending_->start, pending_->length);
    if (!block) return false;
    if (!SetClipboardData(CF_UNICODETEXT, block)) {
        GlobalFree(block);
        return false;
    }
    // The clipboard holds the text now and asks no more.
    pending_.reset();
    return true;
}

bool ClipboardOffer::RenderAll(HWND owner) {
    if (!pending_) return true;
    if (!OpenClipboardPatiently(owner)) return false;
    // Another program may have emptied the clipboard meanwhile.
    const bool rendered = GetClipboardOwner() != owner || Render();
    CloseClipboard();
    pending_.reset();
    return rendered;
}

std::optional<std::string> ClipboardOffer::PendingText() const {
    if (!pending_) return std::nullopt;
    std::string text;
    text.reserve(pending_->length);
    platform::TextSnapshot::RunReader runs = pending_->text.Runs(pending_->start, pending_->length);
    for (platform::TextChunk run = runs.Next(); !run.empty(); run = runs.Next()) text += run.View();
    return text;
}

}  // namespace win32platform
