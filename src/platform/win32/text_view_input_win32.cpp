// The keyboard, the mouse, the wheel and the input method.
#include "platform/win32/text_view_win32.h"

#include <imm.h>

#include <algorithm>
#include <cmath>

#include "platform/text/text_files.h"
#include "platform/text/text_view_words.h"

namespace win32platform {

namespace {

using platform::KeyModifiers;
using platform::WordClass;

bool Pressed(int key) { return (GetKeyState(key) & 0x8000) != 0; }

KeyModifiers ModifiersOf(bool shift, bool ctrl, bool alt) {
    KeyModifiers held = KeyModifiers::None;
    if (shift) held = held | KeyModifiers::Shift;
    if (ctrl) held = held | KeyModifiers::Ctrl;
    if (alt) held = held | KeyModifiers::Alt;
    return held;
}

}  // namespace

// The system's character classes: blanks, letters and digits, and the rest.
// Characters beyond the first plane count as letters, which most of them are.
WordClass WordClassOf(char32_t c) {
    if (c == ' ' || c == '\t') return WordClass::Blank;
    if (c == '_' || c > 0xFFFF) return WordClass::Word;
    const wchar_t unit = wchar_t(c);
    WORD type1 = 0, type3 = 0;
    GetStringTypeW(CT_CTYPE1, &unit, 1, &type1);
    GetStringTypeW(CT_CTYPE3, &unit, 1, &type3);
    if (type1 & (C1_SPACE | C1_BLANK)) return WordClass::Blank;
    if ((type1 & (C1_ALPHA | C1_DIGIT)) || (type3 & (C3_NONSPACING | C3_DIACRITIC))) return WordClass::Word;
    return WordClass::Other;
}

platform::EditorKey EditorKeyOfKeyDown(WPARAM key, bool shift, bool ctrl, bool alt) {
    switch (key) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN: return {0, ModifiersOf(shift, ctrl, alt)};
    default: break;
    }
    if (key > 0xFF) return {0, ModifiersOf(shift, ctrl, alt)};
    return {std::uint16_t(key), ModifiersOf(shift, ctrl, alt)};
}

std::optional<platform::EditorKey> EditorKeyOfCharacter(wchar_t character, bool shift) {
    switch (character) {
    case L'\b': return platform::EditorKey{vk::Back, KeyModifiers::None};
    case 0x7F: return platform::EditorKey{vk::Back, KeyModifiers::Ctrl};
    case L'\r':
    case L'\n': return platform::EditorKey{vk::Return, KeyModifiers::None};
    case L'\t': return platform::EditorKey{vk::Tab, shift ? KeyModifiers::Shift : KeyModifiers::None};
    default: return std::nullopt;
    }
}

bool TextView::KeyDown(WPARAM key) {
    return model_.Key(EditorKeyOfKeyDown(key, Pressed(VK_SHIFT), Pressed(VK_CONTROL), Pressed(VK_MENU)), Tabs());
}

void TextView::Character(wchar_t character) {
    // A character beyond the first plane comes as two messages, one for each half.
    if (character >= 0xD800 && character <= 0xDBFF) {
        highSurrogate_ = character;
        return;
    }
    wchar_t typed[2] = {character, 0};
    std::size_t units = 1;
    if (character >= 0xDC00 && character <= 0xDFFF) {
        if (!highSurrogate_) return;
        typed[0] = highSurrogate_;
        typed[1] = character;
        units = 2;
    } else if (const std::optional<platform::EditorKey> key = EditorKeyOfCharacter(character, Pressed(VK_SHIFT))) {
        model_.Key(*key, Tabs());
        return;
    } else if (character < 0x20) {
        // Ctrl with a letter: the commands of the key itself, or nothing.
        return;
    }
    highSurrogate_ = 0;
    model_.Type(Narrow(std::wstring_view(typed, units)));
}

void TextView::MouseDown(POINT point, bool extend) {
    model_.Press(point.x, point.y, extend ? platform::Selecting::Extend : platform::Selecting::Move);
    dragging_ = true;
    SetCapture(window_);
    // While the button is held outside the view, the selection goes on growing.
    SetTimer(window_, kDragTimer, 50, nullptr);
}

void TextView::MouseMove(POINT point) { model_.Drag(point.x, point.y); }

void TextView::DoubleClick(POINT point) { model_.SelectWordAt(point.x, point.y); }

void TextView::Wheel(int delta) {
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const int steps = delta / WHEEL_DELTA;
    if (lines == WHEEL_PAGESCROLL) ScrollRows(-steps * FullRows());
    else ScrollRows(-steps * int(lines));
}

void TextView::PlaceComposition() {
    // The input method's own window, where it shows one, follows the caret.
    HIMC context = ImmGetContext(window_);
    if (!context) return;
    const RECT caret = CaretRect();
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {caret.left, caret.top};
    ImmSetCompositionWindow(context, &form);
    LOGFONTW font{};
    if (GetObjectW(font_, sizeof font, &font)) ImmSetCompositionFontW(context, &font);
    ImmReleaseContext(window_, context);
}

bool TextView::Composition(LPARAM flags) {
    HIMC context = ImmGetContext(window_);
    if (!context) return false;
    auto read = [&](DWORD which) {
        const LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
        std::wstring text(bytes > 0 ? std::size_t(bytes) / sizeof(wchar_t) : 0, L'\0');
        if (bytes > 0) ImmGetCompositionStringW(context, which, text.data(), DWORD(bytes));
        return text;
    };
    if (flags & GCS_RESULTSTR) {
        const std::wstring result = read(GCS_RESULTSTR);
        model_.SetPreedit({}, 0);
        if (!result.empty()) model_.Type(Narrow(result));
    }
    if (flags & GCS_COMPSTR) {
        const std::wstring composing = read(GCS_COMPSTR);
        std::u16string preedit(composing.begin(), composing.end());
        int cursor = int(preedit.size());
        if (flags & GCS_CURSORPOS) cursor = int(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0));
        model_.SetPreedit(std::move(preedit), cursor);
        Redraw();
        UpdateCaret();
    }
    ImmReleaseContext(window_, context);
    return (flags & (GCS_RESULTSTR | GCS_COMPSTR)) != 0;
}

// The text for the system's edit messages

namespace {

constexpr std::size_t kUtf16Block = 1 << 16;

// Hands each block of the text to use as UTF-16, each ending at a character
// boundary, until use returns false.
template <typename Use>
void ForEachUtf16Block(const platform::TextStore& store, Use use) {
    const platform::TextOffset length = store.Length();
    for (platform::TextOffset at = 0; at < length;) {
        platform::TextOffset end = std::min(length, at + kUtf16Block);
        if (end < length) {
            // Back to the byte that leads the character around the cut.
            const platform::TextOffset from = std::max(at + 1, end - std::min<platform::TextOffset>(end, 3));
            const std::string around = store.Text(from, end + 1 - from);
            std::size_t lead = around.size() - 1;
            while (lead > 0 && (static_cast<unsigned char>(around[lead]) & 0xC0) == 0x80) --lead;
            end = from + lead;
        }
        const std::string bytes = store.Text(at, end - at);
        const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
        if (!use(bytes, std::size_t(std::max(0, units)))) return;
        at = end;
    }
}

}  // namespace

platform::TextOffset Utf16Length(const platform::TextStore& store) {
    platform::TextOffset total = 0;
    ForEachUtf16Block(store, [&](const std::string&, std::size_t units) {
        total += units;
        return true;
    });
    return total;
}

std::size_t CopyUtf16Prefix(const platform::TextStore& store, wchar_t* buffer, std::size_t units) {
    std::size_t copied = 0;
    ForEachUtf16Block(store, [&](const std::string& bytes, std::size_t blockUnits) {
        if (blockUnits <= units - copied) {
            MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), buffer + copied, int(blockUnits));
            copied += blockUnits;
        } else {
            const std::wstring wide = Widen(bytes);
            std::copy_n(wide.data(), units - copied, buffer + copied);
            copied = units;
        }
        return copied < units;
    });
    return copied;
}

}  // namespace win32platform
