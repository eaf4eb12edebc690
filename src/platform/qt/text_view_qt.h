#pragma once
// A plain-text editor widget on platform::TextStore, made for texts of any size:
// it lays out and paints only the rows on screen, so opening, typing, scrolling
// and jumping cost the same in a short note and in a hundred megabytes, and
// inside a line of millions of characters.
//
// One font for the whole text, drawn in the palette's text colour with the
// font's underline and strike-out. Each row sits between the view's left and
// right edges as the alignment says (centred, for instance); without word wrap a
// line wider than the view starts at its left edge, and the horizontal scroll
// range reaches the end of the widest line, which a scan in idle time measures
// from the characters' advances before the line is ever shown. With word wrap
// lines wrap at the view's right edge, for display only; the vertical scroll bar
// then counts rows estimated from each line's length, since counting them would
// mean laying out the whole text.
//
// Line breaks are CR LF pairs: Enter inserts one, and pasted text has every line
// break brought to one. The clipboard gets LF line breaks, as the desktop expects.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QRectF>

#include <memory>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/text_view_shaping_qt.h"
#include "platform/text/editor_model.h"
#include "platform/text/text_layout_rules.h"
#include "platform/text/text_store.h"

class QMimeData;

namespace qtplatform {

struct ClipboardOffer;

class TextView : public QAbstractScrollArea, private platform::EditorView {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    const platform::TextStore& Store() const { return store_; }
    // The whole text, UTF-8 with CR LF line breaks.
    std::string Text() const { return store_.Text(); }
    // Replaces the whole text, taking the bytes without copying them; the undo
    // history starts anew and the caret goes to the start.
    // Breaks, where a decoder found them on its way, spare the store its pass
    // to find them (see TextStore).
    void SetText(std::string text, std::optional<std::vector<std::uint32_t>> breaks = std::nullopt);
    void SetStore(platform::TextStore store);
    void AppendSource(std::span<const platform::SourceBlock> blocks) { model_.AppendSource(blocks); }
    void SetRestOfText(std::function<void()> readRest) { model_.SetRestOfText(std::move(readRest)); }
    // Empties the text as one step that Undo takes back. An empty text stays as
    // it is and reports no change.
    void Clear();

    // The caret is where typing goes; the anchor is the selection's other end.
    platform::TextOffset Caret() const { return model_.Caret(); }
    platform::TextOffset Anchor() const { return model_.Anchor(); }
    bool HasSelection() const { return model_.HasSelection(); }
    std::string SelectedText() const { return model_.SelectedText(); }
    // Both ends are clamped to the text and moved to character boundaries.
    void SetSelection(platform::TextOffset anchor, platform::TextOffset caret) { model_.SetSelection(anchor, caret); }
    void SelectAll() { model_.SelectAll(); }

    // Replaces the selection with text, its line breaks brought to CR LF.
    void InsertText(std::string_view text) { model_.InsertText(text); }
    void Cut() { model_.Cut(); }
    void Copy() { model_.Copy(); }
    void Paste() { model_.Paste(); }
    void Undo() { model_.Undo(); }
    void Redo() { model_.Redo(); }

    bool WordWrap() const { return layout_.Wrap(); }
    void SetWordWrap(bool wordWrap);
    platform::RowAlignment Alignment() const { return alignment_; }
    void SetAlignment(platform::RowAlignment alignment);
    // Whether Tab moves the focus on instead of going into the text.
    bool TabChangesFocus() const { return tabChangesFocus_; }
    void SetTabChangesFocus(bool tabChangesFocus) { tabChangesFocus_ = tabChangesFocus; }

    // Geometry in the viewport's coordinates.
    struct RowGeometry {
        platform::TextOffset start = 0;  // the row's bytes
        platform::TextOffset end = 0;
        QRectF text;            // where the row's text is drawn
    };
    std::vector<RowGeometry> VisibleRows();
    // The caret's rectangle; outside the viewport when the caret is scrolled away.
    QRectF CaretRect();
    // The character boundary nearest to a point of the viewport.
    platform::TextOffset OffsetAt(QPoint point);
    void EnsureCaretVisible() { model_.EnsureCaretVisible(); }
    // False while the width of some line is still being measured in idle time.
    bool WidthsMeasured() const { return !layout_.ScanPending(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // After every change of the text, whatever made it.
    void textChanged();
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    // What the editor model asks of the view.
    int ViewWidth() const override;
    int ViewHeight() const override;
    int HorizontalScroll() const override;
    void ScrollTo(int x) override;
    bool CopyToClipboard(platform::TextOffset start, platform::TextOffset end) override;
    std::optional<std::string> ClipboardText() override;
    void MoveFocus(bool next) override;
    void TextGrew() override;
    void TextEdited(const platform::EditedText& edit) override;
    void CaretMoving() override;
    void CaretMoved(bool hadSelection, platform::TextOffset topBefore) override;
    void WholeTextSelected() override;

    // The key as the editor model knows it, or typed text; false when it is neither.
    bool HandleKey(QKeyEvent* event);
    bool IsEditingKey(QKeyEvent* event) const;
    platform::TabKey Tabs() const { return tabChangesFocus_ ? platform::TabKey::MovesFocus : platform::TabKey::TypesTab; }

    TextRow TopRow() { return model_.TopRow(); }
    TextRow RowMovedBy(TextRow row, int rows) { return layout_.RowMovedBy(row, rows); }
    TextRow MaxTopRow() { return layout_.MaxTopRow(FullRows()); }
    int FullRows() const { return model_.FullRows(); }
    qreal TextLeft() const { return model_.TextLeft(); }
    std::optional<int> RowY(const TextRow& row) { return model_.RowY(row); }
    // The part of the viewport that an edit of the line can change.
    QRect AreaOfLine(platform::TextOffset line);
    void SetTop(platform::TextOffset offset);
    void ScrollRows(int rows);
    void UpdateScrollBars();
    void SyncVerticalValue();
    void OnScrollAction(int action);

    void PaintPieces(QPainter& painter, const QRect& area);
    QList<QTextLayout::FormatRange> SelectionFormats(const TextPiece& piece, const PieceLayout& layout) const;
    void PaintBreakMark(QPainter& painter, const TextRow& row, int y);
    void RestartBlink();
    void UpdateCaretArea();
    void ScheduleScan();
    bool Prefetched() const;
    void Prefetch();
    void OfferPrimarySelection();
    QMimeData* ClipboardTextOf(platform::TextOffset start, platform::TextOffset end) const;
    std::shared_ptr<const ClipboardOffer> OfferOf(platform::TextOffset start, platform::TextOffset end) const;

    platform::EditorModel model_;
    const platform::TextStore& store_ = model_.Store();
    TextViewLayout& layout_ = model_.Layout();
    platform::RowAlignment alignment_ = platform::RowAlignment::Left;
    bool tabChangesFocus_ = false;

    std::optional<platform::TextOffset> pendingTop_;  // the top row a scroll bar step chose
    bool syncingBars_ = false;                // the bars are being set from the view, not the user
    bool updatingBars_ = false;
    bool barsDirty_ = false;
    qreal barsWidest_ = -1;  // the widest line that the horizontal range was made for
    // Where the view stood when it was last painted: a part of it may be painted
    // again alone only while the text stands there still.
    platform::TextOffset paintedTop_ = platform::TextOffset(-1);
    int paintedScroll_ = -1;
    bool prefetched_ = false;
    platform::TextOffset prefetchedTop_ = 0;
    int prefetchedScroll_ = 0;

    bool caretOn_ = false;
    QBasicTimer blinkTimer_;
    QBasicTimer idleTimer_;
    bool idleWaits_ = false;  // the idle timer runs slowly, for a helper thread's result
    // A key or a click since the last paint, and when: the idle work waits for
    // the paint it asked for, which Qt queues behind the idle timer.
    std::optional<std::chrono::steady_clock::time_point> inputSincePaint_;
    QBasicTimer autoScrollTimer_;
    bool dragging_ = false;
    QPoint dragPoint_;
    int wheelRemainder_ = 0;
};

}  // namespace qtplatform
