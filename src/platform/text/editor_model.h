#pragma once
// The editor behind every system's text view: the text's store and layout, the
// caret and the selection, the column that Up and Down come back to, undo
// grouping, what each editing key and command does, and which row the view
// shows at its top so that the caret stays in sight. A view translates its
// system's keys and mouse into calls here and paints what the layout says; what
// it must do after a change (repaint, tell its listeners, move its scroll bars)
// it learns through EditorView.
//
// Coordinates are the view's pixels, from the top left of its text area's
// viewport; offsets are byte offsets into the store.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text_offset.h"
#include "platform/text/editor_keys.h"
#include "platform/text/text_store.h"
#include "platform/text/text_view_layout.h"
#include "platform/text/text_view_words.h"

namespace platform {

// Space between the view's edges and the text, the same on both sides so that
// centred rows stay centred; and the caret's width.
inline constexpr int kTextMargin = 3;
inline constexpr int kCaretWidth = 1;

// An edit as a view needs to know it to repaint what it changed.
struct EditedText {
    TextChange change;
    bool linesChanged = false;  // line breaks were among the bytes removed or inserted
    bool wholeView = false;     // more than the edited line may look different
    TextOffset topBefore = 0;  // the top row's start before the edit
    int scrollBefore = 0;       // the horizontal scroll before it
};

// What the editor asks of the view that shows it.
class EditorView {
public:
    virtual ~EditorView() = default;
    // The viewport's size and how far it is scrolled to the right, in pixels.
    virtual int ViewWidth() const = 0;
    virtual int ViewHeight() const = 0;
    virtual int HorizontalScroll() const = 0;
    // The top row or the widest line may have changed: the scroll bars follow,
    // and the view scrolls sideways to x, as far as its range lets it.
    virtual void ScrollTo(int x) = 0;
    // The system's clipboard; false where it could not take the text.
    virtual bool CopyToClipboard(TextOffset start, TextOffset end) = 0;
    virtual std::optional<std::string> ClipboardText() = 0;
    virtual void MoveFocus(bool next) = 0;
    // After each change of the text, with the caret already in its new place.
    virtual void TextEdited(const EditedText& edit) = 0;
    // Before and after the caret moves, or the selection changes.
    virtual void CaretMoving() {}
    virtual void CaretMoved(bool hadSelection, TextOffset topBefore) = 0;
    // After Select All, which moves the caret to the end without scrolling there.
    virtual void WholeTextSelected() {}
    // More of a text that is still being read came at its end (see
    // EditorModel::AppendSource): the scroll bars follow and the rows shown
    // that were the end may go on.
    virtual void TextGrew() = 0;
};

class EditorModel {
public:
    EditorModel(EditorView& view, WordClassifier classify);
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    const TextStore& Store() const { return store_; }
    TextViewLayout& Layout() { return layout_; }
    const TextViewLayout& Layout() const { return layout_; }

    // Replaces the whole text, taking the bytes without copying them; the undo
    // history starts anew and the caret goes to the start. Tells the view
    // nothing: it is laid out afresh anyway.
    void SetText(std::string text, std::optional<std::vector<std::uint32_t>> breaks = std::nullopt);
    // The same with a store made already, such as one that reads its text from a file.
    void SetStore(TextStore store);
    // Empties the text as one step that Undo takes back; an empty text stays as it is.
    void Clear();

    // A text read from its file while the user already sees its start: the
    // source's further blocks go at its end as the loader finds them, raising
    // no change and no undo step. Until the last has come, whatever must reach
    // the text's true end (the end key, Select All, the scroll bar dragged to
    // its bottom, a caret moved onto the end) first calls readRest, which
    // appends every block left; an empty function means the text is whole.
    void AppendSource(std::span<const SourceBlock> blocks);
    void SetRestOfText(std::function<void()> readRest) { readRest_ = std::move(readRest); }
    bool TextIsWhole() const { return !readRest_; }

    TextOffset Caret() const { return caret_; }
    TextOffset Anchor() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }
    TextOffset SelectionStart() const { return std::min(caret_, anchor_); }
    TextOffset SelectionEnd() const { return std::max(caret_, anchor_); }
    std::string SelectedText() const;
    // Both ends are clamped to the text and moved to character boundaries.
    void SetSelection(TextOffset anchor, TextOffset caret);
    void SelectAll();
    // The caret to offset, with the anchor or leaving it.
    void MoveCaret(TextOffset offset, Selecting selecting);

    // Replaces the selection with text, its line breaks brought to CR LF, as one undo step.
    void InsertText(std::string_view text);
    // Text typed at the keyboard or committed by an input method: it joins the
    // typing before it in one undo step.
    void Type(std::string_view text);
    // removed bytes at offset become bytes, typed.
    void TypeOver(TextOffset offset, TextOffset removed, std::string_view bytes);
    void Cut();
    void Copy();
    void Paste();
    void Undo();
    void Redo();

    // The key's command, done; false when the key is not the editor's.
    bool Key(EditorKey key, TabKey tab);
    void Do(EditorCommand command);

    // The input method's text, shown at the caret until it is committed.
    const std::u16string& Preedit() const { return preedit_; }
    int PreeditCursor() const { return preeditCursor_; }
    void SetPreedit(std::u16string text, int cursor);

    // The mouse: a press places the caret (or extends the selection), a drag
    // extends it, a double-click selects the word at the point.
    void Press(double x, double y, Selecting selecting) { MoveCaret(OffsetAt(x, y), selecting); }
    void Drag(double x, double y) { MoveCaret(OffsetAt(x, y), Selecting::Extend); }
    void SelectWordAt(double x, double y);
    std::pair<TextOffset, TextOffset> WordAround(TextOffset offset) const;

    // Rows and scrolling.
    TextOffset TopOffset() const { return topOffset_; }
    void SetTopOffset(TextOffset offset) { topOffset_ = offset; }
    // The top row, whose start becomes the top offset.
    TextRow TopRow();
    // The top row after scrolling by rows, no lower than the lowest top row.
    TextRow TopMovedBy(int rows);
    int FullRows() const;
    // The viewport x of the text area's left edge, scrolled.
    double TextLeft() const { return kTextMargin - view_.HorizontalScroll(); }
    // The viewport y of a row, where it is on screen or (without wrap) near it.
    std::optional<int> RowY(const TextRow& row);
    // The character boundary nearest to a point of the viewport.
    TextOffset OffsetAt(double x, double y);
    void EnsureCaretVisible();

    // The vertical scroll bar: without wrap it counts lines, with it rows
    // estimated from the text's length, since counting them would mean laying
    // out the whole text.
    struct VerticalScroll {
        int max = 0;    // the value of the lowest top row that still fills the view
        int value = 0;  // the top row's
    };
    // Moves the top up where the view would not be full, then gives the bar's values.
    VerticalScroll ClampTop();
    // The bar's value for a top row starting at offset.
    int ScrollValueOf(TextOffset offset) const;
    // The top row's start for a value of the bar whose largest value is maxValue:
    // the ends of the bar are the ends of the text, whatever the estimate says.
    TextOffset TopAtScrollValue(int value, int maxValue);

    // Where the caret is drawn: its left edge and the top of its row.
    struct CaretPlace {
        double x = 0;
        int top = 0;
        int height = 0;
    };
    CaretPlace CaretAt();

private:
    void Edit(TextOffset offset, TextOffset removed, std::string_view bytes, UndoGrouping grouping);
    void ReplaceSelection(std::string_view bytes, UndoGrouping grouping);
    void Changed(const TextChange& change, TextOffset linesBefore, TextOffset caret);
    void MoveCaretFrom(TextOffset offset, Selecting selecting, bool keepGoal, TextOffset topBefore);
    void DeleteSelectionOr(TextOffset from, TextOffset to, UndoGrouping grouping);
    void MoveRows(int rows, Selecting selecting);
    void MovePage(int direction, Selecting selecting);

    // The rest of a text still being read is appended before anything needs its end.
    void ReadRest();

    EditorView& view_;
    WordClassifier classify_;
    std::function<void()> readRest_;
    TextStore store_;
    TextViewLayout layout_;
    TextOffset caret_ = 0;
    TextOffset anchor_ = 0;
    std::optional<double> goalX_;  // kept through Up and Down, so the caret returns to its column
    TextOffset topOffset_ = 0;    // the first byte of the top row
    std::u16string preedit_;
    int preeditCursor_ = 0;
};

}  // namespace platform
