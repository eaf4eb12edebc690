#include "platform/text/editor_model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/text/text_files.h"

namespace platform {

EditorModel::EditorModel(EditorView& view, WordClassifier classify)
    : view_(view), classify_(classify), layout_(store_) {}

void EditorModel::SetText(std::string text, std::optional<std::vector<std::uint32_t>> breaks) {
    SetStore(breaks ? TextStore(std::move(text), std::move(*breaks)) : TextStore(std::move(text)));
}

void EditorModel::SetStore(TextStore store) {
    store_ = std::move(store);
    readRest_ = nullptr;
    preedit_.clear();
    layout_.Reset();
    caret_ = anchor_ = 0;
    goalX_.reset();
    topOffset_ = 0;
}

void EditorModel::AppendSource(std::span<const SourceBlock> blocks) {
    const TextOffset before = store_.Length();
    store_.AppendSource(blocks);
    if (store_.Length() == before) return;
    layout_.TextReplaced(before, 0, store_.Length() - before, true);
    view_.TextGrew();
}

void EditorModel::ReadRest() {
    if (!readRest_) return;
    // The loader clears the function once the last block is in.
    const std::function<void()> readRest = readRest_;
    readRest();
}

void EditorModel::Clear() {
    if (store_.Length() == 0) return;
    Edit(0, store_.Length(), {}, UndoGrouping::NewStep);
}

std::string EditorModel::SelectedText() const {
    return store_.Text(SelectionStart(), SelectionEnd() - SelectionStart());
}

void EditorModel::SetSelection(TextOffset anchor, TextOffset caret) {
    auto snap = [this](TextOffset offset) {
        offset = std::min(offset, store_.Length());
        if (offset == 0) return offset;
        const TextOffset before = store_.PreviousCharBoundary(offset);
        return store_.NextCharBoundary(before) == offset ? offset : before;
    };
    store_.CloseUndoStep();
    anchor_ = snap(anchor);
    MoveCaret(snap(caret), Selecting::Extend);
}

void EditorModel::SelectAll() {
    ReadRest();
    store_.CloseUndoStep();
    const bool hadSelection = HasSelection();
    view_.CaretMoving();
    anchor_ = 0;
    caret_ = store_.Length();
    goalX_.reset();
    view_.CaretMoved(hadSelection, topOffset_);
    view_.WholeTextSelected();
}

void EditorModel::MoveCaret(TextOffset offset, Selecting selecting) {
    MoveCaretFrom(offset, selecting, false, topOffset_);
}

void EditorModel::MoveCaretFrom(TextOffset offset, Selecting selecting, bool keepGoal, TextOffset topBefore) {
    if (offset >= store_.Length()) ReadRest();
    store_.CloseUndoStep();
    if (!keepGoal) goalX_.reset();
    const bool hadSelection = HasSelection();
    view_.CaretMoving();
    caret_ = std::min(offset, store_.Length());
    if (selecting == Selecting::Move) anchor_ = caret_;
    EnsureCaretVisible();
    view_.CaretMoved(hadSelection, topBefore);
}

void EditorModel::InsertText(std::string_view text) {
    ReplaceSelection(NormalizeLineBreaks(text), UndoGrouping::NewStep);
}

void EditorModel::Type(std::string_view text) { ReplaceSelection(NormalizeLineBreaks(text), UndoGrouping::Typing); }

void EditorModel::TypeOver(TextOffset offset, TextOffset removed, std::string_view bytes) {
    if (removed == 0 && bytes.empty()) return;
    Edit(offset, removed, NormalizeLineBreaks(bytes), UndoGrouping::Typing);
}

void EditorModel::Copy() {
    if (HasSelection()) view_.CopyToClipboard(SelectionStart(), SelectionEnd());
}

void EditorModel::Cut() {
    // What the clipboard could not take stays in the text.
    if (!HasSelection() || !view_.CopyToClipboard(SelectionStart(), SelectionEnd())) return;
    ReplaceSelection({}, UndoGrouping::NewStep);
}

void EditorModel::Paste() {
    const std::optional<std::string> text = view_.ClipboardText();
    if (!text) return;
    const std::string bytes = NormalizeLineBreaks(*text);
    if (!bytes.empty()) ReplaceSelection(bytes, UndoGrouping::NewStep);
}

void EditorModel::Undo() {
    const TextOffset linesBefore = store_.LineCount();
    if (std::optional<TextChange> change = store_.Undo())
        Changed(*change, linesBefore, change->offset + change->insertedLength);
}

void EditorModel::Redo() {
    const TextOffset linesBefore = store_.LineCount();
    if (std::optional<TextChange> change = store_.Redo())
        Changed(*change, linesBefore, change->offset + change->insertedLength);
}

bool EditorModel::Key(EditorKey key, TabKey tab) {
    const EditorCommand command = CommandOfKey(key, tab);
    if (command.action == EditorAction::None) return false;
    Do(command);
    return true;
}

void EditorModel::DeleteSelectionOr(TextOffset from, TextOffset to, UndoGrouping grouping) {
    if (HasSelection()) ReplaceSelection({}, UndoGrouping::NewStep);
    else if (from < to) Edit(from, to - from, {}, grouping);
}

void EditorModel::Do(EditorCommand command) {
    const Selecting selecting = command.selecting;
    switch (command.action) {
    case EditorAction::None:
    case EditorAction::Swallow: return;
    case EditorAction::Undo: Undo(); return;
    case EditorAction::Redo: Redo(); return;
    case EditorAction::SelectAll: SelectAll(); return;
    case EditorAction::Copy: Copy(); return;
    case EditorAction::Cut: Cut(); return;
    case EditorAction::Paste: Paste(); return;
    case EditorAction::DeleteBack:
        DeleteSelectionOr(caret_ > 0 ? store_.PreviousCharBoundary(caret_) : 0, caret_, UndoGrouping::Typing);
        return;
    case EditorAction::DeleteForward:
        DeleteSelectionOr(caret_, store_.NextCharBoundary(caret_), UndoGrouping::Typing);
        return;
    case EditorAction::DeleteWordBack:
        DeleteSelectionOr(caret_ > 0 ? WordStartBefore(store_, caret_, classify_) : 0, caret_, UndoGrouping::NewStep);
        return;
    case EditorAction::DeleteWordForward:
        DeleteSelectionOr(caret_, caret_ < store_.Length() ? WordStartAfter(store_, caret_, classify_) : caret_,
                          UndoGrouping::NewStep);
        return;
    case EditorAction::NewLine: ReplaceSelection("\r\n", UndoGrouping::Typing); return;
    case EditorAction::TypeTab: ReplaceSelection("\t", UndoGrouping::Typing); return;
    case EditorAction::FocusNext: view_.MoveFocus(true); return;
    case EditorAction::FocusPrevious: view_.MoveFocus(false); return;
    case EditorAction::CharLeft:
        MoveCaret(HasSelection() && selecting == Selecting::Move ? SelectionStart() : store_.PreviousCharBoundary(caret_),
                  selecting);
        return;
    case EditorAction::CharRight:
        MoveCaret(HasSelection() && selecting == Selecting::Move ? SelectionEnd() : store_.NextCharBoundary(caret_),
                  selecting);
        return;
    case EditorAction::WordLeft: MoveCaret(WordStartBefore(store_, caret_, classify_), selecting); return;
    case EditorAction::WordRight: MoveCaret(WordStartAfter(store_, caret_, classify_), selecting); return;
    case EditorAction::RowUp: MoveRows(-1, selecting); return;
    case EditorAction::RowDown: MoveRows(1, selecting); return;
    case EditorAction::PageUp: MovePage(-1, selecting); return;
    case EditorAction::PageDown: MovePage(1, selecting); return;
    case EditorAction::RowStart: MoveCaret(layout_.RowAt(caret_).start, selecting); return;
    case EditorAction::RowEnd: MoveCaret(layout_.RowEndForCaret(layout_.RowAt(caret_)), selecting); return;
    case EditorAction::TextStart: MoveCaret(0, selecting); return;
    case EditorAction::TextEnd:
        ReadRest();
        MoveCaret(store_.Length(), selecting);
        return;
    }
}

void EditorModel::SetPreedit(std::u16string text, int cursor) {
    preedit_ = std::move(text);
    preeditCursor_ = std::clamp(cursor, 0, int(preedit_.size()));
    if (preedit_.empty()) layout_.SetPreedit(0, {});
    else layout_.SetPreedit(caret_, preedit_);
}

void EditorModel::SelectWordAt(double x, double y) {
    const auto [start, end] = WordAround(OffsetAt(x, y));
    store_.CloseUndoStep();
    anchor_ = start;
    MoveCaret(end, Selecting::Extend);
}

std::pair<TextOffset, TextOffset> EditorModel::WordAround(TextOffset offset) const {
    return platform::WordAround(store_, offset, classify_);
}

// Editing

void EditorModel::Edit(TextOffset offset, TextOffset removed, std::string_view bytes, UndoGrouping grouping) {
    const TextOffset linesBefore = store_.LineCount();
    store_.Replace(offset, removed, bytes, grouping);
    Changed({offset, removed, bytes.size()}, linesBefore, offset + bytes.size());
}

void EditorModel::ReplaceSelection(std::string_view bytes, UndoGrouping grouping) {
    const TextOffset start = SelectionStart(), end = SelectionEnd();
    if (start == end && bytes.empty()) return;
    Edit(start, end - start, bytes, grouping);
}

void EditorModel::Changed(const TextChange& change, TextOffset linesBefore, TextOffset caret) {
    EditedText edit;
    edit.change = change;
    edit.linesChanged = store_.LineCount() != linesBefore ||
                        store_.LineOfOffset(change.offset + change.insertedLength) != store_.LineOfOffset(change.offset);
    edit.wholeView = HasSelection() || !preedit_.empty() || edit.linesChanged;
    edit.topBefore = topOffset_;
    edit.scrollBefore = view_.HorizontalScroll();
    preedit_.clear();
    layout_.TextReplaced(change.offset, change.removedLength, change.insertedLength, edit.linesChanged);
    // The top row keeps its place in the text.
    if (topOffset_ > change.offset)
        topOffset_ = topOffset_ >= change.offset + change.removedLength
                         ? topOffset_ - change.removedLength + change.insertedLength
                         : change.offset;
    caret_ = anchor_ = std::min(caret, store_.Length());
    goalX_.reset();
    EnsureCaretVisible();
    view_.TextEdited(edit);
}

void EditorModel::MoveRows(int rows, Selecting selecting) {
    const TextRow row = layout_.RowAt(caret_);
    if (!goalX_) goalX_ = layout_.XOf(row, caret_);
    const std::optional<TextRow> target = rows > 0 ? layout_.NextRow(row) : layout_.PreviousRow(row);
    const TextOffset offset = target ? layout_.OffsetAt(*target, *goalX_) : rows > 0 ? store_.Length() : 0;
    MoveCaretFrom(offset, selecting, true, topOffset_);
}

void EditorModel::MovePage(int direction, Selecting selecting) {
    const TextOffset topBefore = topOffset_;
    const int rows = FullRows();
    const TextRow row = layout_.RowAt(caret_);
    if (!goalX_) goalX_ = layout_.XOf(row, caret_);
    const TextRow target = layout_.RowMovedBy(row, direction * rows);
    topOffset_ = TopMovedBy(direction * rows).start;
    const TextOffset offset = target.start == row.start ? (direction > 0 ? store_.Length() : 0)
                                                         : layout_.OffsetAt(target, *goalX_);
    MoveCaretFrom(offset, selecting, true, topBefore);
}

// Rows and scrolling

TextRow EditorModel::TopRow() {
    const TextRow row = layout_.RowAt(topOffset_);
    topOffset_ = row.start;
    return row;
}

TextRow EditorModel::TopMovedBy(int rows) {
    TextRow top = layout_.RowMovedBy(TopRow(), rows);
    const TextRow maxTop = layout_.MaxTopRow(FullRows());
    if (top.start > maxTop.start) top = maxTop;
    return top;
}

int EditorModel::FullRows() const { return std::max(1, view_.ViewHeight() / layout_.RowHeight()); }

std::optional<int> EditorModel::RowY(const TextRow& row) {
    const int height = layout_.RowHeight();
    if (!layout_.Wrap()) {
        const auto top = std::int64_t(store_.LineOfOffset(topOffset_));
        const std::int64_t rows = std::clamp<std::int64_t>(std::int64_t(row.line) - top, -1000000, 1000000);
        return int(rows * height);
    }
    TextRow at = TopRow();
    if (row.start < at.start) return std::nullopt;
    for (int i = 0; i <= FullRows() + 1; ++i) {
        if (at.start == row.start) return i * height;
        std::optional<TextRow> next = layout_.NextRow(at);
        if (!next) break;
        at = *next;
    }
    return std::nullopt;
}

TextOffset EditorModel::OffsetAt(double x, double y) {
    // A point above or below the view counts as the row just beyond it, so that
    // a drag held outside the view scrolls one row at a time.
    const int rows = std::clamp(int(std::floor(y / layout_.RowHeight())), -1, FullRows());
    const TextRow row = layout_.RowMovedBy(TopRow(), rows);
    return layout_.OffsetAt(row, x - TextLeft());
}

void EditorModel::EnsureCaretVisible() {
    const TextRow row = layout_.RowAt(caret_);
    const int rows = FullRows();
    if (!layout_.Wrap()) {
        TextOffset topLine = store_.LineOfOffset(topOffset_);
        if (row.line < topLine) topLine = row.line;
        else if (row.line >= topLine + TextOffset(rows)) topLine = row.line - TextOffset(rows) + 1;
        topOffset_ = store_.LineStart(topLine);
    } else if (row.start < TopRow().start) {
        topOffset_ = row.start;
    } else {
        const std::optional<int> y = RowY(row);
        if (!y || *y + layout_.RowHeight() > view_.ViewHeight()) topOffset_ = layout_.RowMovedBy(row, 1 - rows).start;
    }
    int scroll = view_.HorizontalScroll();
    if (!layout_.Wrap()) {
        // A caret beyond either edge brings a third of the view along with it.
        const double x = kTextMargin + layout_.XOf(row, caret_);
        const int width = view_.ViewWidth();
        if (x < scroll) scroll = std::max(0, int(std::floor(x - width / 3.0)));
        else if (x + kCaretWidth > scroll + width) scroll = int(std::ceil(x + kCaretWidth - width + width / 3.0));
    }
    view_.ScrollTo(scroll);
}

EditorModel::VerticalScroll EditorModel::ClampTop() {
    const int rows = FullRows();
    if (!layout_.Wrap()) {
        const TextOffset lines = store_.LineCount();
        const TextOffset lastTop = lines > TextOffset(rows) ? lines - TextOffset(rows) : 0;
        const TextOffset topLine = std::min(store_.LineOfOffset(topOffset_), lastTop);
        topOffset_ = store_.LineStart(topLine);
        return {int(std::min<TextOffset>(INT_MAX, lastTop)), int(std::min<TextOffset>(INT_MAX, topLine))};
    }
    const TextRow maxTop = layout_.MaxTopRow(rows);
    if (topOffset_ > maxTop.start) topOffset_ = maxTop.start;
    return {ScrollValueOf(maxTop.start), ScrollValueOf(topOffset_)};
}

int EditorModel::ScrollValueOf(TextOffset offset) const {
    if (!layout_.Wrap()) return int(std::min<TextOffset>(INT_MAX, store_.LineOfOffset(offset)));
    return int(std::min<double>(INT_MAX, std::llround(EstimatedRow(store_, offset, layout_.RowsPerByte()))));
}

TextOffset EditorModel::TopAtScrollValue(int value, int maxValue) {
    if (!layout_.Wrap()) {
        if (value >= maxValue && !TextIsWhole()) {
            // The bar's bottom is the text's true end, wherever the bar's range stood.
            ReadRest();
            value = INT_MAX;
        }
        return store_.LineStart(std::min(TextOffset(std::max(0, value)), store_.LineCount() - 1));
    }
    if (value >= maxValue) {
        ReadRest();
        return layout_.MaxTopRow(FullRows()).start;
    }
    if (value <= 0) return 0;
    return layout_.RowAt(OffsetAtEstimatedRow(store_, value, layout_.RowsPerByte())).start;
}

EditorModel::CaretPlace EditorModel::CaretAt() {
    const int height = layout_.RowHeight();
    const TextRow row = layout_.RowAt(caret_);
    const std::optional<int> y = RowY(row);
    const int top = y ? *y : caret_ < topOffset_ ? -height : view_.ViewHeight();
    const double x = preedit_.empty() ? layout_.XOf(row, caret_) : layout_.PreeditX(preeditCursor_);
    return {TextLeft() + x, top, height};
}

}  // namespace platform
