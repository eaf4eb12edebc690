#include "platform/qt/text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/text_files.h"

namespace qtplatform {

namespace {

// Space between the view's edges and the text, the same on both sides so that
// centred rows stay centred.
constexpr int kMargin = 3;
constexpr int kCaretWidth = 1;
// One slice of the width scan in idle time: short enough that a key pressed
// meanwhile is not kept waiting.
constexpr std::int64_t kScanSliceNanoseconds = 8'000'000;
// How far word steps and word selection look, so that a word of millions of
// characters costs no more than an ordinary one.
constexpr std::size_t kWordWindow = 4096;
// Clipboard text in the view's own bytes, so that text copied here pastes here
// without a round trip through UTF-16.
const QString kUtf8Format = QStringLiteral("application/x-textview-utf8");
const QString kPlainText = QStringLiteral("text/plain");

// The text of [start, end) with LF line breaks, as the desktop's clipboard holds text.
QByteArray ClipboardBytes(const platform::TextStore& store, std::size_t start, std::size_t end) {
    QByteArray bytes;
    bytes.reserve(qsizetype(end - start));
    bool pendingCr = false;
    for (std::string_view chunk : store.Chunks(start, end - start)) {
        const char* at = chunk.data();
        const char* const stop = at + chunk.size();
        if (pendingCr) {
            pendingCr = false;
            if (at < stop && *at == '\n') ++at;
            else bytes += '\r';
            if (at > chunk.data()) bytes += '\n';
        }
        while (at < stop) {
            const auto* cr = static_cast<const char*>(std::memchr(at, '\r', std::size_t(stop - at)));
            if (!cr) {
                bytes.append(at, stop - at);
                break;
            }
            bytes.append(at, cr - at);
            if (cr + 1 == stop) {
                pendingCr = true;
                break;
            }
            if (cr[1] == '\n') {
                bytes += '\n';
                at = cr + 2;
            } else {
                bytes += '\r';
                at = cr + 1;
            }
        }
    }
    if (pendingCr) bytes += '\r';
    return bytes;
}

QMimeData* MimeOf(const QByteArray& bytes) {
    auto* mime = new QMimeData;
    mime->setData(kPlainText, bytes);
    mime->setData(kUtf8Format, bytes);  // the same bytes, shared
    return mime;
}

// The X11 primary selection: offered whenever the selection changes, so its
// text is made only when another program asks for it, however large it is.
class PrimarySelection : public QMimeData {
public:
    PrimarySelection(const TextView* view, std::size_t start, std::size_t end)
        : view_(const_cast<TextView*>(view)), start_(start), end_(end) {}
    QStringList formats() const override { return {kPlainText}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == kPlainText; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!view_ || mimeType != kPlainText) return {};
        const std::size_t length = view_->Store().Length();
        const QByteArray bytes = ClipboardBytes(view_->Store(), std::min(start_, length), std::min(end_, length));
        if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes);
        return bytes;
    }

private:
    QPointer<TextView> view_;
    std::size_t start_;
    std::size_t end_;
};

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

enum class WordClass { Blank, Word, Other };

WordClass ClassOf(char32_t c) {
    if (c == ' ' || c == '\t' || QChar::isSpace(c)) return WordClass::Blank;
    if (c == '_' || QChar::isLetterOrNumber(c) || QChar::isMark(c)) return WordClass::Word;
    return WordClass::Other;
}

struct Character {
    char32_t code;
    std::size_t at;  // offset in the decoded run
};

// The complete characters of a run of UTF-8 bytes, skipping a character cut
// off at its start; a byte that starts no valid sequence is one character.
std::vector<Character> Characters(std::string_view bytes) {
    std::vector<Character> characters;
    std::size_t i = 0;
    while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) ++i;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                 : (lead & 0xF8) == 0xF0 ? 4 : 1;
        if (i + length > bytes.size()) break;
        static constexpr unsigned char kMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t code = lead & kMask[length];
        for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        characters.push_back({length == 1 && lead >= 0x80 ? char32_t(0xFFFD) : code, i});
        i += length;
    }
    return characters;
}

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent), layout_(store_) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    layout_.SetFont(font());
    layout_.SetAvailableWidth(viewport()->width() - 2 * kMargin);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TextView::OnScrollAction);
    UpdateScrollBars();
}

TextView::~TextView() = default;

void TextView::SetText(std::string text) {
    store_ = platform::TextStore(std::move(text));
    preedit_.clear();
    prefetched_ = false;
    layout_.Reset();
    caret_ = anchor_ = 0;
    goalX_.reset();
    topOffset_ = 0;
    pendingTop_.reset();
    syncingBars_ = true;
    horizontalScrollBar()->setValue(0);
    syncingBars_ = false;
    UpdateScrollBars();
    ScheduleScan();
    viewport()->update();
    updateMicroFocus();
    emit textChanged();
    emit selectionChanged();
}

void TextView::Clear() {
    if (store_.Length() == 0) return;
    Edit(0, store_.Length(), {}, platform::UndoGrouping::NewStep);
}

std::string TextView::SelectedText() const {
    const std::size_t start = std::min(caret_, anchor_), end = std::max(caret_, anchor_);
    return store_.Text(start, end - start);
}

void TextView::SetSelection(std::size_t anchor, std::size_t caret) {
    // Steps back one boundary and forward again: arriving at the same offset proves that it is a
    // boundary, otherwise it lies inside a character and that character's start is taken. With a
    // two-byte character at bytes 4 and 5, offset 5 goes back to 4, forward to 6, and so becomes
    // 4.
    auto snap = [this](std::size_t offset) {
        offset = std::min(offset, store_.Length());
        if (offset == 0) return offset;
        const std::size_t before = store_.PreviousCharBoundary(offset);
        return store_.NextCharBoundary(before) == offset ? offset : before;
    };
    store_.CloseUndoStep();
    // The anchor is set first and Extend leaves it alone; Selecting::Move would overwrite it with
    // the caret.
    anchor_ = snap(anchor);
    MoveCaret(snap(caret), Selecting::Extend);
}

// Does not go through MoveCaret, which would scroll to the caret: the view stays where it is
// although the caret goes to the end of the text.
void TextView::SelectAll() {
    store_.CloseUndoStep();
    anchor_ = 0;
    caret_ = store_.Length();
    goalX_.reset();
    viewport()->update();
    updateMicroFocus();
    OfferPrimarySelection();
    emit selectionChanged();
}

void TextView::InsertText(std::string_view text) {
    ReplaceSelection(platform::NormalizeLineBreaks(text), platform::UndoGrouping::NewStep);
}

void TextView::Copy() {
    if (!HasSelection()) return;
    QGuiApplication::clipboard()->setMimeData(ClipboardTextOf(std::min(caret_, anchor_), std::max(caret_, anchor_)));
}

void TextView::Cut() {
    if (!HasSelection()) return;
    Copy();
    ReplaceSelection({}, platform::UndoGrouping::NewStep);
}

void TextView::Paste() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime) return;
    std::string text;
    if (mime->hasFormat(kUtf8Format)) {
        const QByteArray bytes = mime->data(kUtf8Format);
        text = platform::NormalizeLineBreaks({bytes.constData(), std::size_t(bytes.size())});
    } else if (mime->hasText()) {
        const QByteArray bytes = mime->text().toUtf8();
        text = platform::NormalizeLineBreaks({bytes.constData(), std::size_t(bytes.size())});
    }
    if (text.empty()) return;
    ReplaceSelection(text, platform::UndoGrouping::NewStep);
}

void TextView::Undo() {
    // Read before the store changes, because Changed compares it with the new count. The caret
    // then goes behind the bytes put back: undoing three characters typed at offset 10 removes 3,
    // inserts 0 and leaves the caret at 10.
    const std::size_t linesBefore = store_.LineCount();
    if (std::optional<platform::TextChange> change = store_.Undo())
        Changed(*change, linesBefore, change->offset + change->insertedLength);
}

void TextView::Redo() {
    const std::size_t linesBefore = store_.LineCount();
    if (std::optional<platform::TextChange> change = store_.Redo())
        Changed(*change, linesBefore, change->offset + change->insertedLength);
}

// topOffset_ is kept, so the same text stays at the top of the view; without wrap UpdateScrollBars
// moves it to the start of its line, as a line is then a single row.
void TextView::SetWordWrap(bool wordWrap) {
    if (wordWrap == layout_.Wrap()) return;
    layout_.SetWrap(wordWrap);
    prefetched_ = false;
    syncingBars_ = true;
    horizontalScrollBar()->setValue(0);
    syncingBars_ = false;
    UpdateScrollBars();
    viewport()->update();
    updateMicroFocus();
}

void TextView::SetAlignment(platform::RowAlignment alignment) {
    alignment_ = alignment;
    prefetched_ = false;
    layout_.SetAlignment(alignment);
    viewport()->update();
}

// Editing

void TextView::Edit(std::size_t offset, std::size_t removed, std::string_view bytes,
                    platform::UndoGrouping grouping) {
    const std::size_t linesBefore = store_.LineCount();
    store_.Replace(offset, removed, bytes, grouping);
    Changed({offset, removed, bytes.size()}, linesBefore, offset + bytes.size());
}

void TextView::ReplaceSelection(std::string_view bytes, platform::UndoGrouping grouping) {
    const std::size_t start = std::min(caret_, anchor_), end = std::max(caret_, anchor_);
    // With nothing to remove or insert, no undo step is made and no change is signalled.
    if (start == end && bytes.empty()) return;
    Edit(start, end - start, bytes, grouping);
}

void TextView::Changed(const platform::TextChange& change, std::size_t linesBefore, std::size_t caret) {
    // The line count alone is not enough: pasting "c", a break and "d" over "a", a break and "b"
    // leaves it equal though two lines differ. Inserted text that ends on a later line than it
    // starts on therefore counts as a change of lines too.
    const bool linesChanged = store_.LineCount() != linesBefore ||
                              store_.LineOfOffset(change.offset + change.insertedLength) != store_.LineOfOffset(change.offset);
    // Worked out before the preedit text is cleared and the selection collapsed below, since it
    // asks what the view was showing until now.
    const bool wholeView = HasSelection() || !preedit_.isEmpty() || linesChanged;
    preedit_.clear();
    prefetched_ = false;
    // layout_ must hear of the edit before the calls below ask it for rows, or they would get rows
    // of the old text.
    layout_.TextReplaced(change.offset, change.removedLength, change.insertedLength, linesChanged);
    // The top row keeps its place in the text.
    if (topOffset_ > change.offset)
        topOffset_ = topOffset_ >= change.offset + change.removedLength
                         ? topOffset_ - change.removedLength + change.insertedLength
                         : change.offset;
    caret_ = anchor_ = std::min(caret, store_.Length());
    goalX_.reset();
    EnsureCaretVisible();
    RestartBlink();
    if (linesChanged) ScheduleScan();
    // Repainting only what the edit can have changed keeps typing cheap: the
    // row of the line without wrap, the rows from the line's first one down
    // with it (a row above the edit may take a word back). Scrolling repaints
    // the whole view anyway.
    if (wholeView) viewport()->update();
    else viewport()->update(AreaOfLine(store_.LineOfOffset(change.offset)));
    updateMicroFocus();
    emit textChanged();
    emit selectionChanged();
}

void TextView::MoveCaret(std::size_t offset, Selecting selecting, bool keepGoal) {
    // Typing after a caret move becomes an undo step of its own instead of joining the typing
    // before it.
    store_.CloseUndoStep();
    if (!keepGoal) goalX_.reset();
    const bool hadSelection = HasSelection();
    // Marks the caret's old place for repainting while caret_ still points there; RestartBlink
    // below does the same for the new place.
    UpdateCaretArea();
    caret_ = std::min(offset, store_.Length());
    if (selecting == Selecting::Move) anchor_ = caret_;
    EnsureCaretVisible();
    RestartBlink();
    if (hadSelection || HasSelection() || !preedit_.isEmpty()) viewport()->update();
    updateMicroFocus();
    if (hadSelection || HasSelection()) emit selectionChanged();
}

std::size_t TextView::WordStartAfter(std::size_t offset) const {
    const std::size_t line = store_.LineOfOffset(offset);
    const std::size_t lineEnd = store_.LineStart(line) + store_.LineLength(line);
    if (offset >= lineEnd) return store_.NextCharBoundary(offset);
    const std::string window = store_.Text(offset, std::min(kWordWindow, lineEnd - offset));
    const std::vector<Character> characters = Characters(window);
    std::size_t i = 0;
    if (i < characters.size() && ClassOf(characters[i].code) != WordClass::Blank) {
        const WordClass word = ClassOf(characters[i].code);
        while (i < characters.size() && ClassOf(characters[i].code) == word) ++i;
    }
    while (i < characters.size() && ClassOf(characters[i].code) == WordClass::Blank) ++i;
    return i < characters.size() ? offset + characters[i].at : offset + window.size();
}

std::size_t TextView::WordStartBefore(std::size_t offset) const {
    const std::size_t lineStart = store_.LineStart(store_.LineOfOffset(offset));
    if (offset <= lineStart) return store_.PreviousCharBoundary(offset);
    const std::size_t from = offset - std::min(kWordWindow, offset - lineStart);
    const std::string window = store_.Text(from, offset - from);
    const std::vector<Character> characters = Characters(window);
    std::size_t i = characters.size();
    while (i > 0 && ClassOf(characters[i - 1].code) == WordClass::Blank) --i;
    if (i > 0) {
        const WordClass word = ClassOf(characters[i - 1].code);
        while (i > 0 && ClassOf(characters[i - 1].code) == word) --i;
    }
    return i < characters.size() ? from + characters[i].at : offset;
}

std::pair<std::size_t, std::size_t> TextView::WordAround(std::size_t offset) const {
    const std::size_t line = store_.LineOfOffset(offset);
    const std::size_t lineStart = store_.LineStart(line), lineEnd = lineStart + store_.LineLength(line);
    const std::size_t from = offset - std::min(kWordWindow, offset - lineStart);
    const std::size_t to = offset + std::min(kWordWindow, lineEnd - offset);
    const std::string window = store_.Text(from, to - from);
    const std::vector<Character> characters = Characters(window);
    if (characters.empty()) return {offset, offset};
    // The character at the offset, or the one before it at the line's end.
    std::size_t at = 0;
    while (at + 1 < characters.size() && from + characters[at + 1].at <= offset) ++at;
    const WordClass word = ClassOf(characters[at].code);
    std::size_t first = at, last = at;
    while (first > 0 && ClassOf(characters[first - 1].code) == word) --first;
    while (last + 1 < characters.size() && ClassOf(characters[last + 1].code) == word) ++last;
    const std::size_t end = last + 1 < characters.size() ? from + characters[last + 1].at : to;
    return {from + characters[first].at, end};
}

std::size_t TextView::RowEndForCaret(const TextRow& row) {
    // The end of a wrapped row is the next row's start, where a caret would show
    // on the next row; it stops before the row's last character instead.
    if (layout_.IsLastRowOfLine(row)) return row.end;
    return std::max(row.start, store_.PreviousCharBoundary(row.end));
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
    const TextRow target = *RowMovedBy(row, direction * rows);
    TextRow top = *RowMovedBy(TopRow(), direction * rows);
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
    else if (event->matches(Key::MoveToEndOfLine) || event->matches(Key::MoveToEndOfBlock)) MoveCaret(RowEndForCaret(layout_.RowAt(caret_)), move);
    else if (event->matches(Key::SelectStartOfLine) || event->matches(Key::SelectStartOfBlock)) MoveCaret(layout_.RowAt(caret_).start, extend);
    else if (event->matches(Key::SelectEndOfLine) || event->matches(Key::SelectEndOfBlock)) MoveCaret(RowEndForCaret(layout_.RowAt(caret_)), extend);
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

// Rows and scrolling

TextRow TextView::TopRow() {
    // After an edit or a new wrap width the offset may lie in the middle of a row, so it is moved
    // to the start of the row that holds it. Calling this can therefore change topOffset_.
    const TextRow row = layout_.RowAt(topOffset_);
    topOffset_ = row.start;
    return row;
}

std::optional<TextRow> TextView::RowMovedBy(TextRow row, int rows) {
    if (!layout_.Wrap()) {
        const std::size_t last = store_.LineCount() - 1;
        const std::size_t line = rows >= 0 ? std::min(last, row.line + std::size_t(rows))
                                           : row.line - std::min(row.line, std::size_t(-std::int64_t(rows)));
        return layout_.RowAt(store_.LineStart(line));
    }
    for (; rows > 0; --rows) {
        std::optional<TextRow> next = layout_.NextRow(row);
        if (!next) break;
        row = *next;
    }
    for (; rows < 0; ++rows) {
        std::optional<TextRow> previous = layout_.PreviousRow(row);
        if (!previous) break;
        row = *previous;
    }
    return row;
}

TextRow TextView::MaxTopRow() {
    const std::size_t lastLine = store_.LineCount() - 1;
    return *RowMovedBy(layout_.LastRow(lastLine), 1 - FullRows());
}

// A row cut off at the bottom is not counted: a height of 100 with rows of 18 gives 5. The minimum
// of 1 keeps page steps and the range sums meaningful in a tiny view.
int TextView::FullRows() const { return std::max(1, viewport()->height() / layout_.RowHeight()); }

qreal TextView::TextLeft() const { return kMargin - horizontalScrollBar()->value(); }

// Without wrap a line is one row and the distance is plain arithmetic, which also gives places
// outside the view. With wrap the rows are walked from the top one, and a row above it or past the
// view's bottom gives nullopt.
std::optional<int> TextView::RowY(const TextRow& row) {
    const int height = layout_.RowHeight();
    if (!layout_.Wrap()) {
        const auto top = std::int64_t(store_.LineOfOffset(topOffset_));
        // Clamped so that the product with the row height fits an int, which a far line in a huge
        // text would otherwise overflow.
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

void TextView::EnsureCaretVisible() {
    const TextRow row = layout_.RowAt(caret_);
    const int rows = FullRows();
    if (!layout_.Wrap()) {
        std::size_t topLine = store_.LineOfOffset(topOffset_);
        if (row.line < topLine) topLine = row.line;
        else if (row.line >= topLine + std::size_t(rows)) topLine = row.line - std::size_t(rows) + 1;
        topOffset_ = store_.LineStart(topLine);
    } else if (row.start < TopRow().start) {
        topOffset_ = row.start;
    } else {
        const std::optional<int> y = RowY(row);
        if (!y || *y + layout_.RowHeight() > viewport()->height())
            topOffset_ = RowMovedBy(row, 1 - rows)->start;
    }
    int scroll = horizontalScrollBar()->value();
    if (!layout_.Wrap()) {
        const qreal x = kMargin + layout_.XOf(row, caret_);
        const int width = viewport()->width();
        if (x < scroll) scroll = std::max(0, qFloor(x - width / 3.0));
        else if (x + kCaretWidth > scroll + width) scroll = qCeil(x + kCaretWidth - width + width / 3.0);
    }
    UpdateScrollBars();
    horizontalScrollBar()->setValue(std::min(scroll, horizontalScrollBar()->maximum()));
}

void TextView::SetTop(std::size_t offset) {
    topOffset_ = offset;
    SyncVerticalValue();
    viewport()->update();
    updateMicroFocus();
}

void TextView::ScrollRows(int rows) {
    TextRow top = *RowMovedBy(TopRow(), rows);
    const TextRow maxTop = MaxTopRow();
    if (top.start > maxTop.start) top = maxTop;
    SetTop(top.start);
}

namespace {
int EstimatedValue(const platform::TextStore& store, std::size_t offset, double rowsPerByte) {
    return int(std::min<double>(INT_MAX, std::llround(platform::EstimatedRow(store, offset, rowsPerByte))));
}
double RowsPerByte(const TextViewLayout& layout) {
    return QFontMetricsF(layout.Font()).averageCharWidth() / std::max<qreal>(1, layout.AvailableWidth());
}
}  // namespace

// Sets the bar from topOffset_ and not the other way round. Without the flag scrollContentsBy
// would turn the value back into an offset, and with wrap, where the value is an estimate, that
// could be another row.
void TextView::SyncVerticalValue() {
    syncingBars_ = true;
    if (layout_.Wrap()) verticalScrollBar()->setValue(EstimatedValue(store_, topOffset_, RowsPerByte(layout_)));
    else verticalScrollBar()->setValue(int(std::min<std::size_t>(INT_MAX, store_.LineOfOffset(topOffset_))));
    syncingBars_ = false;
}

void TextView::UpdateScrollBars() {
    // Changing a range may show or hide a scroll bar, which resizes the viewport,
    // which comes back here; the ranges are then worked out again.
    if (updatingBars_) {
        barsDirty_ = true;
        return;
    }
    updatingBars_ = true;
    for (int pass = 0; pass < 4; ++pass) {
        barsDirty_ = false;
        syncingBars_ = true;
        QScrollBar* vertical = verticalScrollBar();
        QScrollBar* horizontal = horizontalScrollBar();
        const int rows = FullRows();
        barsWidest_ = layout_.Widest();
        if (!layout_.Wrap()) {
            const std::size_t lines = store_.LineCount();
            const std::size_t maxTop = lines > std::size_t(rows) ? lines - std::size_t(rows) : 0;
            vertical->setRange(0, int(std::min<std::size_t>(INT_MAX, maxTop)));
            const std::size_t topLine = std::min(store_.LineOfOffset(topOffset_), maxTop);
            topOffset_ = store_.LineStart(topLine);
            const int width = viewport()->width();
            horizontal->setRange(0, std::max(0, qCeil(std::min<qreal>(INT_MAX / 2, layout_.Widest())) + 2 * kMargin +
                                                    kCaretWidth - width));
            horizontal->setPageStep(std::max(1, width));
            horizontal->setSingleStep(std::max(1, 2 * QFontMetrics(layout_.Font()).averageCharWidth()));
        } else {
            const TextRow maxTop = MaxTopRow();
            if (topOffset_ > maxTop.start) topOffset_ = maxTop.start;
            vertical->setRange(0, EstimatedValue(store_, maxTop.start, RowsPerByte(layout_)));
            horizontal->setRange(0, 0);
        }
        vertical->setPageStep(rows);
        vertical->setSingleStep(1);
        syncingBars_ = false;
        SyncVerticalValue();
        if (!barsDirty_) break;
    }
    updatingBars_ = false;
    // Whatever moved the text in the view, the whole view shows it anew.
    if (topOffset_ != paintedTop_ || horizontalScrollBar()->value() != paintedScroll_) viewport()->update();
}

void TextView::scrollContentsBy(int, int dy) {
    if (syncingBars_) return;
    if (dy != 0) {
        const int value = verticalScrollBar()->value();
        if (pendingTop_) topOffset_ = *pendingTop_;
        else if (!layout_.Wrap()) topOffset_ = store_.LineStart(std::size_t(value));
        else topOffset_ = layout_.RowAt(platform::OffsetAtEstimatedRow(store_, value, RowsPerByte(layout_))).start;
        pendingTop_.reset();
        if (layout_.Wrap()) {
            const TextRow maxTop = MaxTopRow();
            if (topOffset_ > maxTop.start) topOffset_ = maxTop.start;
        }
    }
    viewport()->update();
    updateMicroFocus();
}

void TextView::OnScrollAction(int action) {
    // With word wrap the scroll bar counts estimated rows; a step of it moves
    // the text by exactly one row or one page instead.
    if (!layout_.Wrap()) return;
    int rows = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: rows = 1; break;
    case QAbstractSlider::SliderSingleStepSub: rows = -1; break;
    case QAbstractSlider::SliderPageStepAdd: rows = FullRows(); break;
    case QAbstractSlider::SliderPageStepSub: rows = -FullRows(); break;
    default: return;
    }
    TextRow top = *RowMovedBy(TopRow(), rows);
    const TextRow maxTop = MaxTopRow();
    if (top.start > maxTop.start) top = maxTop;
    const int value = EstimatedValue(store_, top.start, RowsPerByte(layout_));
    if (value == verticalScrollBar()->value()) {
        topOffset_ = top.start;
        viewport()->update();
    } else {
        pendingTop_ = top.start;
    }
    verticalScrollBar()->setSliderPosition(value);
}

// Painting

QList<QTextLayout::FormatRange> TextView::SelectionFormats(const TextPiece& piece, const PieceLayout& layout) const {
    // Cuts the selection to the piece: for a piece of bytes 100 to 200 and a selection from 150 to
    // 300, bytes 50 to 100 of the piece are marked. UnitAt then turns bytes into the UTF-16
    // positions that QTextLayout counts in.
    const std::size_t start = std::max(std::min(caret_, anchor_), piece.start);
    const std::size_t end = std::min(std::max(caret_, anchor_), piece.end);
    QList<QTextLayout::FormatRange> formats;
    if (!HasSelection() || start >= end) return formats;
    QTextLayout::FormatRange range;
    range.start = layout.UnitAt(start - piece.start);
    range.length = layout.UnitAt(end - piece.start) - range.start;
    range.format.setBackground(palette().brush(QPalette::Highlight));
    range.format.setForeground(palette().brush(QPalette::HighlightedText));
    formats.append(range);
    return formats;
}

void TextView::PaintBreakMark(QPainter& painter, const TextRow& row, int y) {
    // A selected line break shows as a selected blank after its line.
    if (!HasSelection() || row.line + 1 >= store_.LineCount()) return;
    const std::size_t start = std::min(caret_, anchor_), end = std::max(caret_, anchor_);
    // The break begins at row.end, so it is selected when the selection starts no later and ends
    // beyond it. For a line that ends at 20, a selection from 15 to 22 gets the mark and one from
    // 15 to 20 does not.
    if (row.end < start || row.end >= end) return;
    const qreal x = TextLeft() + layout_.XOf(row, row.end);
    const qreal blank = layout_.Advances().Ascii()[' '];
    painter.fillRect(QRectF(x, y, std::max<qreal>(blank, 1), layout_.RowHeight()), palette().brush(QPalette::Highlight));
}

void TextView::PaintPieces(QPainter& painter, const QRect& area) {
    const int rowHeight = layout_.RowHeight();
    const int height = viewport()->height();
    const qreal left = TextLeft();
    if (!layout_.Wrap()) {
        std::size_t line = store_.LineOfOffset(topOffset_);
        for (int y = 0; y < height && line < store_.LineCount(); y += rowHeight, ++line) {
            if (y + rowHeight <= area.top() || y > area.bottom()) continue;
            for (const TextViewLayout::PlacedPiece& placed : layout_.PiecesBetween(line, -left, viewport()->width() - left)) {
                PieceLayout& piece = layout_.LayoutOf(placed.piece);
                piece.Layout().draw(&painter, QPointF(left + placed.left, y), SelectionFormats(placed.piece, piece));
            }
            PaintBreakMark(painter, layout_.RowAt(store_.LineStart(line)), y);
        }
        return;
    }
    TextRow row = TopRow();
    qreal y = 0;
    for (;;) {
        PieceLayout& piece = layout_.LayoutOf(row.piece);
        const qreal origin = y - row.lineInPiece * rowHeight;
        piece.Layout().draw(&painter, QPointF(left, origin), SelectionFormats(row.piece, piece), QRectF(area));
        y = origin + piece.Rows() * rowHeight;
        const TextRow last = layout_.RowAt(row.piece.end);
        if (last.end == row.piece.end && layout_.IsLastRowOfLine(last)) PaintBreakMark(painter, last, int(y) - rowHeight);
        if (y >= height) break;
        std::optional<TextRow> next = layout_.NextPieceRow(row);
        if (!next) break;
        row = *next;
    }
}

void TextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    PaintPieces(painter, event->rect());
    paintedTop_ = topOffset_;
    paintedScroll_ = horizontalScrollBar()->value();
    if ((caretOn_ && hasFocus()) || !preedit_.isEmpty()) {
        const QRectF caret = CaretRect();
        if (caret.intersects(event->rect())) painter.fillRect(caret, palette().brush(QPalette::Text));
    }
    layout_.Trim();
    // Lines are measured once the text is on screen, so that opening a file
    // waits for nothing but its first screen; and lines that painting laid out
    // for the first time may widen the scroll range, which must not change
    // while painting.
    if ((layout_.ScanPending() || layout_.Widest() != barsWidest_ || !Prefetched()) && !idleTimer_.isActive())
        idleTimer_.start(0, this);
}

QRect TextView::AreaOfLine(std::size_t line) {
    const int width = viewport()->width(), height = viewport()->height();
    const TextRow first = layout_.FirstRow(line);
    if (!layout_.Wrap()) return {0, RowY(first).value_or(0), width, layout_.RowHeight()};
    // A line that began above the view has no RowY, so its area starts at the view's top edge.
    const int top = first.start < TopRow().start ? 0 : RowY(first).value_or(0);
    return {0, top, width, height - top};
}

QRectF TextView::CaretRect() {
    const int height = layout_.RowHeight();
    const TextRow row = layout_.RowAt(caret_);
    const std::optional<int> y = RowY(row);
    // A caret without a row in view is put just above or just below it, so that it intersects no
    // painted area.
    const int top = y ? *y : caret_ < topOffset_ ? -height : viewport()->height();
    const qreal x = preedit_.isEmpty() ? layout_.XOf(row, caret_) : layout_.PreeditX(preeditCursor_);
    return {TextLeft() + x, qreal(top), qreal(kCaretWidth), qreal(height)};
}

std::vector<TextView::RowGeometry> TextView::VisibleRows() {
    std::vector<RowGeometry> rows;
    const int height = layout_.RowHeight();
    TextRow row = TopRow();
    for (int y = 0; y < viewport()->height(); y += height) {
        rows.push_back({row.start, row.end,
                        QRectF(TextLeft() + layout_.RowLeft(row), y, layout_.RowWidth(row), height)});
        std::optional<TextRow> next = layout_.NextRow(row);
        if (!next) break;
        row = *next;
    }
    return rows;
}

std::size_t TextView::OffsetAt(QPoint point) {
    // A point above or below the view counts as the row just beyond it, so that
    // a drag held outside the view scrolls one row at a time.
    const int rows = std::clamp(int(std::floor(double(point.y()) / layout_.RowHeight())), -1, FullRows());
    const TextRow row = *RowMovedBy(TopRow(), rows);
    return layout_.OffsetAt(row, point.x() - TextLeft());
}

// Events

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

void TextView::inputMethodEvent(QInputMethodEvent* event) {
    layout_.SetPreedit(0, {});
    preedit_.clear();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        std::size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            const TextPiece piece = layout_.PieceAt(caret_);
            const PieceLayout& layout = layout_.LayoutOf(piece);
            const int caretUnit = layout.UnitAt(caret_ - piece.start);
            const int first = std::max(0, caretUnit + event->replacementStart());
            from = piece.start + layout.ByteAt(first);
            to = piece.start + layout.ByteAt(first + event->replacementLength());
        }
        const QByteArray commit = event->commitString().toUtf8();
        const std::string bytes = platform::NormalizeLineBreaks({commit.constData(), std::size_t(commit.size())});
        if (from != to || !bytes.empty()) Edit(from, to - from, bytes, platform::UndoGrouping::Typing);
    }
    preedit_ = event->preeditString();
    preeditCursor_ = int(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor) preeditCursor_ = attribute.start;
    layout_.SetPreedit(caret_, preedit_);
    viewport()->update();
    updateMicroFocus();
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    auto* self = const_cast<TextView*>(this);
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    case Qt::ImFont: return font();
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: return self->CaretRect().translated(viewport()->pos()).toRect();
    case Qt::ImMaximumTextLength: return QVariant();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImSurroundingText:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        // The input method sees the piece around the caret, never a whole huge line.
        const TextPiece piece = layout_.PieceAt(caret_);
        auto units = [&](std::size_t offset) {
            offset = std::clamp(offset, piece.start, piece.end);
            return int(QString::fromUtf8(store_.Text(piece.start, offset - piece.start)).size());
        };
        const QString text = QString::fromUtf8(store_.Text(piece.start, piece.end - piece.start));
        const int caret = units(caret_);
        if (query == Qt::ImCursorPosition) return caret;
        if (query == Qt::ImAnchorPosition) return units(anchor_);
        if (query == Qt::ImTextBeforeCursor) return text.left(caret);
        if (query == Qt::ImTextAfterCursor) return text.mid(caret);
        return text;
    }
    case Qt::ImCurrentSelection: {
        const std::size_t start = std::min(caret_, anchor_), end = std::max(caret_, anchor_);
        if (end - start > 65536) return QString();
        return QString::fromUtf8(store_.Text(start, end - start));
    }
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    dragPoint_ = event->position().toPoint();
    MoveCaret(OffsetAt(dragPoint_), event->modifiers() & Qt::ShiftModifier ? Selecting::Extend : Selecting::Move);
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    dragPoint_ = event->position().toPoint();
    MoveCaret(OffsetAt(dragPoint_), Selecting::Extend);
    if (viewport()->rect().contains(dragPoint_)) autoScrollTimer_.stop();
    else if (!autoScrollTimer_.isActive()) autoScrollTimer_.start(50, this);
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        autoScrollTimer_.stop();
        OfferPrimarySelection();
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // Middle-click pastes the primary selection where it is clicked, as on X11.
        MoveCaret(OffsetAt(event->position().toPoint()), Selecting::Move);
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!text.isEmpty()) {
            const QByteArray bytes = text.toUtf8();
            InsertText({bytes.constData(), std::size_t(bytes.size())});
        }
    }
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto [start, end] = WordAround(OffsetAt(event->position().toPoint()));
    store_.CloseUndoStep();
    anchor_ = start;
    MoveCaret(end, Selecting::Extend);
    OfferPrimarySelection();
}

void TextView::wheelEvent(QWheelEvent* event) {
    if (!layout_.Wrap() || event->angleDelta().y() == 0 || event->modifiers() != Qt::NoModifier) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // With word wrap a notch moves the text by three rows, counted exactly.
    wheelRemainder_ += event->angleDelta().y();
    const int rows = wheelRemainder_ / 40;
    wheelRemainder_ -= rows * 40;
    if (rows != 0) ScrollRows(-rows);
    event->accept();
}

void TextView::focusInEvent(QFocusEvent* event) {
    RestartBlink();
    QAbstractScrollArea::focusInEvent(event);
}

void TextView::focusOutEvent(QFocusEvent* event) {
    blinkTimer_.stop();
    caretOn_ = false;
    UpdateCaretArea();
    QAbstractScrollArea::focusOutEvent(event);
}

void TextView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        layout_.SetFont(font());
        prefetched_ = false;
        UpdateScrollBars();
        ScheduleScan();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void TextView::resizeEvent(QResizeEvent* event) {
    // Set before UpdateScrollBars, whose ranges depend on where lines wrap. When a bar's
    // appearance caused the resize, that call just asks the running one for another pass.
    layout_.SetAvailableWidth(viewport()->width() - 2 * kMargin);
    prefetched_ = false;
    UpdateScrollBars();
    viewport()->update();
    QAbstractScrollArea::resizeEvent(event);
}

void TextView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretOn_ = !caretOn_;
        UpdateCaretArea();
    } else if (event->timerId() == idleTimer_.timerId()) {
        if (!Prefetched()) Prefetch();
        else if (layout_.ScanPending()) layout_.Scan(kScanSliceNanoseconds);
        if (layout_.Widest() != barsWidest_) UpdateScrollBars();
        if (!layout_.ScanPending() && Prefetched()) idleTimer_.stop();
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        if (dragging_) MoveCaret(OffsetAt(dragPoint_), Selecting::Extend);
        else autoScrollTimer_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

bool TextView::Prefetched() const {
    return prefetched_ && prefetchedTop_ == topOffset_ && prefetchedScroll_ == horizontalScrollBar()->value();
}

void TextView::Prefetch() {
    // The page below and the page above are laid out while the user reads this
    // one, so that paging and scrolling find them ready.
    const int rows = FullRows() + 1;
    const TextRow top = TopRow();
    if (!layout_.Wrap()) {
        const qreal left = TextLeft();
        const std::size_t line = top.line, lines = store_.LineCount();
        const std::size_t from = line - std::min(line, std::size_t(rows));
        const std::size_t to = std::min(lines, line + 2 * std::size_t(rows));
        for (std::size_t at = from; at < to; ++at) layout_.PiecesBetween(at, -left, viewport()->width() - left);
    } else {
        // The returned rows are not needed; the walk is made for the layout work it causes.
        RowMovedBy(top, 2 * rows);
        RowMovedBy(top, -rows);
    }
    prefetched_ = true;
    prefetchedTop_ = topOffset_;
    prefetchedScroll_ = horizontalScrollBar()->value();
}

void TextView::RestartBlink() {
    caretOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a whole cycle of on and off, so 1000 ms toggles the caret every 500. A
    // value below 2 means no blinking, and the caret stays on.
    if (flash >= 2 && hasFocus()) blinkTimer_.start(flash / 2, this);
    else blinkTimer_.stop();
    UpdateCaretArea();
}

// The caret's x can be a fraction, so the area is rounded outwards and widened by a pixel on both
// sides to leave no trace of the old caret.
void TextView::UpdateCaretArea() { viewport()->update(CaretRect().toAlignedRect().adjusted(-1, 0, 1, 0)); }

void TextView::ScheduleScan() {
    // Does not start the scan itself: the repaint leads to paintEvent, which starts the idle timer
    // after the text has been drawn.
    if (layout_.ScanPending()) viewport()->update();
}

void TextView::OfferPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!HasSelection() || !clipboard->supportsSelection()) return;
    clipboard->setMimeData(new PrimarySelection(this, std::min(caret_, anchor_), std::max(caret_, anchor_)),
                           QClipboard::Selection);
}

QMimeData* TextView::ClipboardTextOf(std::size_t start, std::size_t end) const {
    return MimeOf(ClipboardBytes(store_, start, end));
}

}  // namespace qtplatform
