// The keyboard: editing keys, caret keys, word steps, and which keys the view
// claims before shortcuts do.
#include "platform/qt/text_view_qt.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollBar>

#include <algorithm>

#include "platform/text/text_files.h"
#include "platform/text/text_view_words.h"

namespace qtplatform {

namespace {

// Keys that type text, as an editor takes them: printable characters and the
// formatting characters (joiners, direction marks), not Ctrl combinations.
bool IsTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const QChar first = text.at(0);
    if (first.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    if (first.isPrint() || first.category() == QChar::Other_PrivateUse) return true;
    return first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

bool IsRedo(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    return event->matches(QKeySequence::Redo) ||
           (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
           (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

using platform::WordClass;

WordClass ClassOf(char32_t c) {
    if (c == ' ' || c == '\t' || QChar::isSpace(c)) return WordClass::Blank;
    if (c == '_' || QChar::isLetterOrNumber(c) || QChar::isMark(c)) return WordClass::Word;
    return WordClass::Other;
}

}  // namespace

std::size_t TextView::WordStartAfter(std::size_t offset) const {
    return platform::WordStartAfter(store_, offset, ClassOf);
}

std::size_t TextView::WordStartBefore(std::size_t offset) const {
    return platform::WordStartBefore(store_, offset, ClassOf);
}

std::pair<std::size_t, std::size_t> TextView::WordAround(std::size_t offset) const {
    return platform::WordAround(store_, offset, ClassOf);
}

void TextView::MoveRows(int rows, Selecting selecting) {
    const TextRow row = layout_.RowAt(caret_);
    if (!goalX_) goalX_ = layout_.XOf(row, caret_);
    const std::optional<TextRow> target = rows > 0 ? layout_.NextRow(row) : layout_.PreviousRow(row);
    const std::size_t offset = target ? layout_.OffsetAt(*target, *goalX_) : rows > 0 ? store_.Length() : 0;
    MoveCaret(offset, selecting, true);
}

void TextView::MovePage(int direction, Selecting selecting) {
    const int rows = FullRows();
    const TextRow row = layout_.RowAt(caret_);
    if (!goalX_) goalX_ = layout_.XOf(row, caret_);
    const TextRow target = RowMovedBy(row, direction * rows);
    TextRow top = RowMovedBy(TopRow(), direction * rows);
    const TextRow maxTop = MaxTopRow();
    if (top.start > maxTop.start) top = maxTop;
    topOffset_ = top.start;
    const std::size_t offset = target.start == row.start ? (direction > 0 ? store_.Length() : 0)
                                                         : layout_.OffsetAt(target, *goalX_);
    MoveCaret(offset, selecting, true);
}

bool TextView::HandleKey(QKeyEvent* event) {
    using Key = QKeySequence;
    const Selecting move = Selecting::Move, extend = Selecting::Extend;
    const std::size_t start = std::min(caret_, anchor_), end = std::max(caret_, anchor_);
    if (event->matches(Key::Undo)) Undo();
    else if (IsRedo(event)) Redo();
    else if (event->matches(Key::SelectAll)) SelectAll();
    else if (event->matches(Key::Copy)) Copy();
    else if (event->matches(Key::Cut)) Cut();
    else if (event->matches(Key::Paste)) Paste();
    else if (event->matches(Key::DeleteStartOfWord)) {
        if (HasSelection()) ReplaceSelection({}, platform::UndoGrouping::NewStep);
        else if (caret_ > 0) Edit(WordStartBefore(caret_), caret_ - WordStartBefore(caret_), {}, platform::UndoGrouping::NewStep);
    } else if (event->matches(Key::DeleteEndOfWord)) {
        if (HasSelection()) ReplaceSelection({}, platform::UndoGrouping::NewStep);
        else if (caret_ < store_.Length()) Edit(caret_, WordStartAfter(caret_) - caret_, {}, platform::UndoGrouping::NewStep);
    } else if (event->matches(Key::Delete)) {
        if (HasSelection()) ReplaceSelection({}, platform::UndoGrouping::NewStep);
        else if (caret_ < store_.Length()) Edit(caret_, store_.NextCharBoundary(caret_) - caret_, {}, platform::UndoGrouping::Typing);
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (HasSelection()) ReplaceSelection({}, platform::UndoGrouping::NewStep);
        else if (caret_ > 0) {
            const std::size_t previous = store_.PreviousCharBoundary(caret_);
            Edit(previous, caret_ - previous, {}, platform::UndoGrouping::Typing);
        }
    } else if (event->matches(Key::InsertParagraphSeparator) || event->matches(Key::InsertLineSeparator)) {
        ReplaceSelection("\r\n", platform::UndoGrouping::Typing);
    } else if (event->key() == Qt::Key_Tab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (tabChangesFocus_) return false;
        ReplaceSelection("\t", platform::UndoGrouping::Typing);
    } else if (IsFocusKey(event)) {
        // Tab is the text's, so Ctrl+Tab and Ctrl+Shift+Tab move the focus
        // along the tab order, as in other editors that keep Tab: without
        // them the keyboard alone could never leave the view.
        QAbstractScrollArea::focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    } else if (event->matches(Key::MoveToNextChar)) MoveCaret(HasSelection() ? end : store_.NextCharBoundary(caret_), move);
    else if (event->matches(Key::MoveToPreviousChar)) MoveCaret(HasSelection() ? start : store_.PreviousCharBoundary(caret_), move);
    else if (event->matches(Key::SelectNextChar)) MoveCaret(store_.NextCharBoundary(caret_), extend);
    else if (event->matches(Key::SelectPreviousChar)) MoveCaret(store_.PreviousCharBoundary(caret_), extend);
    else if (event->matches(Key::MoveToNextWord)) MoveCaret(WordStartAfter(caret_), move);
    else if (event->matches(Key::MoveToPreviousWord)) MoveCaret(WordStartBefore(caret_), move);
    else if (event->matches(Key::SelectNextWord)) MoveCaret(WordStartAfter(caret_), extend);
    else if (event->matches(Key::SelectPreviousWord)) MoveCaret(WordStartBefore(caret_), extend);
    else if (event->matches(Key::MoveToNextLine)) MoveRows(1, move);
    else if (event->matches(Key::MoveToPreviousLine)) MoveRows(-1, move);
    else if (event->matches(Key::SelectNextLine)) MoveRows(1, extend);
    else if (event->matches(Key::SelectPreviousLine)) MoveRows(-1, extend);
    else if (event->matches(Key::MoveToNextPage)) MovePage(1, move);
    else if (event->matches(Key::MoveToPreviousPage)) MovePage(-1, move);
    else if (event->matches(Key::SelectNextPage)) MovePage(1, extend);
    else if (event->matches(Key::SelectPreviousPage)) MovePage(-1, extend);
    else if (event->matches(Key::MoveToStartOfLine) || event->matches(Key::MoveToStartOfBlock)) MoveCaret(layout_.RowAt(caret_).start, move);
    else if (event->matches(Key::MoveToEndOfLine) || event->matches(Key::MoveToEndOfBlock)) MoveCaret(layout_.RowEndForCaret(layout_.RowAt(caret_)), move);
    else if (event->matches(Key::SelectStartOfLine) || event->matches(Key::SelectStartOfBlock)) MoveCaret(layout_.RowAt(caret_).start, extend);
    else if (event->matches(Key::SelectEndOfLine) || event->matches(Key::SelectEndOfBlock)) MoveCaret(layout_.RowEndForCaret(layout_.RowAt(caret_)), extend);
    else if (event->matches(Key::MoveToStartOfDocument)) MoveCaret(0, move);
    else if (event->matches(Key::MoveToEndOfDocument)) MoveCaret(store_.Length(), move);
    else if (event->matches(Key::SelectStartOfDocument)) MoveCaret(0, extend);
    else if (event->matches(Key::SelectEndOfDocument)) MoveCaret(store_.Length(), extend);
    else if (IsTypedText(event)) {
        const QByteArray typed = event->text().toUtf8();
        ReplaceSelection(platform::NormalizeLineBreaks({typed.constData(), std::size_t(typed.size())}),
                         platform::UndoGrouping::Typing);
    } else {
        return false;
    }
    return true;
}

bool TextView::IsFocusKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
           (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

bool TextView::IsEditingKey(QKeyEvent* event) const {
    using Key = QKeySequence;
    static const Key::StandardKey kKeys[] = {
        Key::Undo, Key::SelectAll, Key::Copy, Key::Cut, Key::Paste, Key::DeleteStartOfWord, Key::DeleteEndOfWord,
        Key::Delete, Key::InsertParagraphSeparator, Key::InsertLineSeparator, Key::MoveToNextChar,
        Key::MoveToPreviousChar, Key::SelectNextChar, Key::SelectPreviousChar, Key::MoveToNextWord,
        Key::MoveToPreviousWord, Key::SelectNextWord, Key::SelectPreviousWord, Key::MoveToNextLine,
        Key::MoveToPreviousLine, Key::SelectNextLine, Key::SelectPreviousLine, Key::MoveToNextPage,
        Key::MoveToPreviousPage, Key::SelectNextPage, Key::SelectPreviousPage, Key::MoveToStartOfLine,
        Key::MoveToEndOfLine, Key::SelectStartOfLine, Key::SelectEndOfLine, Key::MoveToStartOfDocument,
        Key::MoveToEndOfDocument, Key::SelectStartOfDocument, Key::SelectEndOfDocument};
    for (Key::StandardKey key : kKeys)
        if (event->matches(key)) return true;
    // Text typed with Alt is left to the menu bar's mnemonics and to shortcuts.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return IsRedo(event) || (modifiers == Qt::NoModifier && (IsTypedText(event) || event->key() == Qt::Key_Backspace));
}

bool TextView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEditingKey(key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TextView::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event)) event->accept();
    else event->ignore();
}

bool TextView::focusNextPrevChild(bool next) {
    if (!tabChangesFocus_) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

}  // namespace qtplatform
