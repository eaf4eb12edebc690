// The keyboard, the mouse, the wheel and the input method.
#include "platform/win32/text_view_win32.h"

#include <imm.h>

#include <algorithm>
#include <cmath>

#include "platform/text/text_files.h"
#include "platform/text/text_view_words.h"

namespace win32platform {

namespace {

using platform::UndoGrouping;
using platform::WordClass;

bool Pressed(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The system's character classes: blanks, letters and digits, and the rest.
// Characters beyond the first plane count as letters, which most of them are.
WordClass ClassOf(char32_t c) {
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

}  // namespace

bool TextView::KeyDown(WPARAM key) {
    const bool control = Pressed(VK_CONTROL), shift = Pressed(VK_SHIFT);
    const Selecting selecting = shift ? Selecting::Extend : Selecting::Move;
    const std::size_t start = std::min(caret_, anchor_), end = std::max(caret_, anchor_);
    switch (key) {
    case VK_LEFT:
        if (control) MoveCaret(platform::WordStartBefore(store_, caret_, ClassOf), selecting);
        else if (HasSelection() && !shift) MoveCaret(start, selecting);
        else MoveCaret(store_.PreviousCharBoundary(caret_), selecting);
        return true;
    case VK_RIGHT:
        if (control) MoveCaret(platform::WordStartAfter(store_, caret_, ClassOf), selecting);
        else if (HasSelection() && !shift) MoveCaret(end, selecting);
        else MoveCaret(store_.NextCharBoundary(caret_), selecting);
        return true;
    case VK_UP: MoveRows(-1, selecting); return true;
    case VK_DOWN: MoveRows(1, selecting); return true;
    case VK_PRIOR: MovePage(-1, selecting); return true;
    case VK_NEXT: MovePage(1, selecting); return true;
    case VK_HOME:
        MoveCaret(control ? 0 : layout_.RowAt(caret_).start, selecting);
        return true;
    case VK_END:
        MoveCaret(control ? store_.Length() : layout_.RowEndForCaret(layout_.RowAt(caret_)), selecting);
        return true;
    case VK_DELETE:
        if (shift && !control) Cut();
        else if (HasSelection()) ReplaceSelection({}, UndoGrouping::NewStep);
        else if (control && caret_ < store_.Length())
            Edit(caret_, platform::WordStartAfter(store_, caret_, ClassOf) - caret_, {}, UndoGrouping::NewStep);
        else if (caret_ < store_.Length()) Edit(caret_, store_.NextCharBoundary(caret_) - caret_, {}, UndoGrouping::Typing);
        return true;
    case VK_INSERT:
        if (control && !shift) Copy();
        else if (shift && !control) Paste();
        else return false;
        return true;
    default: break;
    }
    if (!control || Pressed(VK_MENU)) return false;
    switch (key) {
    case 'A': SelectAll(); return true;
    case 'C': Copy(); return true;
    case 'X': Cut(); return true;
    case 'V': Paste(); return true;
    case 'Z':
        if (shift) Redo();
        else Undo();
        return true;
    case 'Y': Redo(); return true;
    default: return false;
    }
}

void TextView::Character(wchar_t character) {
    // A character beyond the first plane comes as two messages, one for each half.
    if (character >= 0xD800 && character <= 0xDBFF) {
        highSurrogate_ = character;
        return;
    }
    std::wstring typed;
    if (character >= 0xDC00 && character <= 0xDFFF) {
        if (!highSurrogate_) return;
        typed = {highSurrogate_, character};
    } else if (character == L'\b') {
        if (HasSelection()) ReplaceSelection({}, UndoGrouping::NewStep);
        else if (caret_ > 0) {
            const std::size_t previous = store_.PreviousCharBoundary(caret_);
            Edit(previous, caret_ - previous, {}, UndoGrouping::Typing);
        }
        return;
    } else if (character == 0x7F) {
        // Ctrl+Backspace: the word before the caret.
        if (HasSelection()) ReplaceSelection({}, UndoGrouping::NewStep);
        else if (caret_ > 0) {
            const std::size_t word = platform::WordStartBefore(store_, caret_, ClassOf);
            Edit(word, caret_ - word, {}, UndoGrouping::NewStep);
        }
        return;
    } else if (character == L'\r' || character == L'\n') {
        ReplaceSelection("\r\n", UndoGrouping::Typing);
        return;
    } else if (character == L'\t') {
        // Shift+Tab goes back along the tab order; it types nothing.
        if (wantTabs_ && !Pressed(VK_SHIFT)) ReplaceSelection("\t", UndoGrouping::Typing);
        return;
    } else if (character < 0x20) {
        // Ctrl with a letter: the commands above, or nothing.
        return;
    } else {
        typed = {character};
    }
    highSurrogate_ = 0;
    ReplaceSelection(Narrow(typed), UndoGrouping::Typing);
}

void TextView::MoveRows(int rows, Selecting selecting) {
    const platform::TextRow row = layout_.RowAt(caret_);
    if (!goalX_) goalX_ = layout_.XOf(row, caret_);
    const std::optional<platform::TextRow> target = rows > 0 ? layout_.NextRow(row) : layout_.PreviousRow(row);
    const std::size_t offset = target ? layout_.OffsetAt(*target, *goalX_) : rows > 0 ? store_.Length() : 0;
    MoveCaret(offset, selecting, true);
}

void TextView::MovePage(int direction, Selecting selecting) {
    const int rows = FullRows();
    const platform::TextRow row = layout_.RowAt(caret_);
    if (!goalX_) goalX_ = layout_.XOf(row, caret_);
    const platform::TextRow target = layout_.RowMovedBy(row, direction * rows);
    platform::TextRow top = layout_.RowMovedBy(TopRow(), direction * rows);
    const platform::TextRow maxTop = layout_.MaxTopRow(rows);
    if (top.start > maxTop.start) top = maxTop;
    topOffset_ = top.start;
    const std::size_t offset = target.start == row.start ? (direction > 0 ? store_.Length() : 0)
                                                         : layout_.OffsetAt(target, *goalX_);
    MoveCaret(offset, selecting, true);
    Redraw();
}

namespace {
// A point above or below the view counts as the row just beyond it, so that a
// drag held outside the view scrolls one row at a time.
int RowOfPoint(int y, int rowHeight, int fullRows) {
    return std::clamp(int(std::floor(double(y) / rowHeight)), -1, fullRows);
}
}  // namespace

void TextView::MouseDown(POINT point, bool extend) {
    const platform::TextRow row = layout_.RowMovedBy(TopRow(), RowOfPoint(point.y, layout_.RowHeight(), FullRows()));
    MoveCaret(layout_.OffsetAt(row, point.x - TextLeft()), extend ? Selecting::Extend : Selecting::Move);
    dragging_ = true;
    SetCapture(window_);
    // While the button is held outside the view, the selection goes on growing.
    SetTimer(window_, kDragTimer, 50, nullptr);
}

void TextView::MouseMove(POINT point) {
    const platform::TextRow row = layout_.RowMovedBy(TopRow(), RowOfPoint(point.y, layout_.RowHeight(), FullRows()));
    MoveCaret(layout_.OffsetAt(row, point.x - TextLeft()), Selecting::Extend);
}

void TextView::DoubleClick(POINT point) {
    const platform::TextRow row = layout_.RowMovedBy(TopRow(), RowOfPoint(point.y, layout_.RowHeight(), FullRows()));
    const std::size_t offset = layout_.OffsetAt(row, point.x - TextLeft());
    const auto [first, last] = platform::WordAround(store_, offset, ClassOf);
    anchor_ = first;
    MoveCaret(last, Selecting::Extend);
}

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
        preedit_.clear();
        layout_.SetPreedit(0, {});
        if (!result.empty()) ReplaceSelection(platform::NormalizeLineBreaks(Narrow(result)), UndoGrouping::Typing);
    }
    if (flags & GCS_COMPSTR) {
        const std::wstring composing = read(GCS_COMPSTR);
        preedit_.assign(composing.begin(), composing.end());
        preeditCursor_ = int(preedit_.size());
        if (flags & GCS_CURSORPOS)
            preeditCursor_ = std::clamp(int(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0)), 0,
                                        int(preedit_.size()));
        layout_.SetPreedit(caret_, preedit_);
        Redraw();
        UpdateCaret();
    }
    ImmReleaseContext(window_, context);
    return (flags & (GCS_RESULTSTR | GCS_COMPSTR)) != 0;
}

}  // namespace win32platform
