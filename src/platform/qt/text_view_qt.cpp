#include "platform/qt/text_view_qt.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>
#include <climits>

#include "platform/text/text_files.h"

namespace qtplatform {

namespace {

// Space between the view's edges and the text, the same on both sides so that
// centred rows stay centred.
constexpr int kMargin = 3;
constexpr int kCaretWidth = 1;
// One slice of the width scan in idle time: short enough that a key pressed
// meanwhile is not kept waiting.
constexpr std::int64_t kScanSliceNanoseconds = 8'000'000;

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent), layout_(store_) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    layout_.SetShaper(std::make_unique<QtTextShaper>(font()));
    layout_.SetAvailableWidth(viewport()->width() - 2 * kMargin);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TextView::OnScrollAction);
    // A helper thread may be measuring lines with a font of its own: it ends
    // before the program does, while the fonts are still there.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { layout_.StopBackgroundWork(); });
    UpdateScrollBars();
}

TextView::~TextView() = default;

void TextView::SetText(std::string text, std::optional<std::vector<std::uint32_t>> breaks) {
    store_ = breaks ? platform::TextStore(std::move(text), std::move(*breaks)) : platform::TextStore(std::move(text));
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
    auto snap = [this](std::size_t offset) {
        offset = std::min(offset, store_.Length());
        if (offset == 0) return offset;
        const std::size_t before = store_.PreviousCharBoundary(offset);
        return store_.NextCharBoundary(before) == offset ? offset : before;
    };
    store_.CloseUndoStep();
    anchor_ = snap(anchor);
    MoveCaret(snap(caret), Selecting::Extend);
}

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

void TextView::Undo() {
    const std::size_t linesBefore = store_.LineCount();
    if (std::optional<platform::TextChange> change = store_.Undo())
        Changed(*change, linesBefore, change->offset + change->insertedLength);
}

void TextView::Redo() {
    const std::size_t linesBefore = store_.LineCount();
    if (std::optional<platform::TextChange> change = store_.Redo())
        Changed(*change, linesBefore, change->offset + change->insertedLength);
}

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
    if (start == end && bytes.empty()) return;
    Edit(start, end - start, bytes, grouping);
}

void TextView::Changed(const platform::TextChange& change, std::size_t linesBefore, std::size_t caret) {
    const bool linesChanged = store_.LineCount() != linesBefore ||
                              store_.LineOfOffset(change.offset + change.insertedLength) != store_.LineOfOffset(change.offset);
    const bool wholeView = HasSelection() || !preedit_.isEmpty() || linesChanged;
    preedit_.clear();
    prefetched_ = false;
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
    store_.CloseUndoStep();
    if (!keepGoal) goalX_.reset();
    const bool hadSelection = HasSelection();
    UpdateCaretArea();
    caret_ = std::min(offset, store_.Length());
    if (selecting == Selecting::Move) anchor_ = caret_;
    EnsureCaretVisible();
    RestartBlink();
    if (hadSelection || HasSelection() || !preedit_.isEmpty()) viewport()->update();
    updateMicroFocus();
    if (hadSelection || HasSelection()) emit selectionChanged();
}

// Rows and scrolling

TextRow TextView::TopRow() {
    const TextRow row = layout_.RowAt(topOffset_);
    topOffset_ = row.start;
    return row;
}

int TextView::FullRows() const { return std::max(1, viewport()->height() / layout_.RowHeight()); }

qreal TextView::TextLeft() const { return kMargin - horizontalScrollBar()->value(); }

std::optional<int> TextView::RowY(const TextRow& row) {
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
            topOffset_ = RowMovedBy(row, 1 - rows).start;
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
    TextRow top = RowMovedBy(TopRow(), rows);
    const TextRow maxTop = MaxTopRow();
    if (top.start > maxTop.start) top = maxTop;
    SetTop(top.start);
}

namespace {
int EstimatedValue(const platform::TextStore& store, std::size_t offset, double rowsPerByte) {
    return int(std::min<double>(INT_MAX, std::llround(platform::EstimatedRow(store, offset, rowsPerByte))));
}
double RowsPerByte(const TextViewLayout& layout) { return layout.RowsPerByte(); }
}  // namespace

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
            horizontal->setSingleStep(std::max(1, 2 * QFontMetrics(font()).averageCharWidth()));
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
        // The ends of the scroll bar are the ends of the text, whatever the estimate says.
        else if (value >= verticalScrollBar()->maximum()) topOffset_ = MaxTopRow().start;
        else if (value <= 0) topOffset_ = 0;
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
    TextRow top = RowMovedBy(TopRow(), rows);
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

namespace {

// A selection shows in the highlight colour while the view has the focus; once
// another control has it, the selection stays but is painted in a quiet grey
// with the ordinary text colour, as the system's controls show one that is
// not theirs to act on now.
QBrush SelectionBackground(const QWidget& view) {
    if (view.hasFocus()) return view.palette().brush(QPalette::Active, QPalette::Highlight);
    const QColor inactive = view.palette().color(QPalette::Inactive, QPalette::Highlight);
    if (inactive != view.palette().color(QPalette::Active, QPalette::Highlight)) return inactive;
    return view.palette().color(QPalette::Inactive, QPalette::Midlight);
}

QBrush SelectionForeground(const QWidget& view) {
    return view.hasFocus() ? view.palette().brush(QPalette::Active, QPalette::HighlightedText)
                           : view.palette().brush(QPalette::Inactive, QPalette::Text);
}

}  // namespace

QList<QTextLayout::FormatRange> TextView::SelectionFormats(const TextPiece& piece, const PieceLayout& layout) const {
    const std::size_t start = std::max(std::min(caret_, anchor_), piece.start);
    const std::size_t end = std::min(std::max(caret_, anchor_), piece.end);
    QList<QTextLayout::FormatRange> formats;
    if (!HasSelection() || start >= end) return formats;
    QTextLayout::FormatRange range;
    range.start = layout.UnitAt(start - piece.start);
    range.length = layout.UnitAt(end - piece.start) - range.start;
    range.format.setBackground(SelectionBackground(*this));
    range.format.setForeground(SelectionForeground(*this));
    formats.append(range);
    return formats;
}

void TextView::PaintBreakMark(QPainter& painter, const TextRow& row, int y) {
    // A selected line break shows as a selected blank after its line.
    if (!HasSelection() || row.line + 1 >= store_.LineCount()) return;
    const std::size_t start = std::min(caret_, anchor_), end = std::max(caret_, anchor_);
    if (row.end < start || row.end >= end) return;
    const qreal x = TextLeft() + layout_.XOf(row, row.end);
    const qreal blank = layout_.Advances().Ascii()[' '];
    painter.fillRect(QRectF(x, y, std::max<qreal>(blank, 1), layout_.RowHeight()), SelectionBackground(*this));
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
                PieceLayout& piece = QtLayoutOf(layout_, placed.piece);
                piece.Layout().draw(&painter, QPointF(left + placed.left, y), SelectionFormats(placed.piece, piece));
            }
            PaintBreakMark(painter, layout_.RowAt(store_.LineStart(line)), y);
        }
        return;
    }
    TextRow row = TopRow();
    qreal y = 0;
    for (;;) {
        PieceLayout& piece = QtLayoutOf(layout_, row.piece);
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
    if ((layout_.ScanPending() || layout_.Widest() != barsWidest_ || !Prefetched()) && !idleTimer_.isActive()) {
        idleTimer_.start(0, this);
        idleWaits_ = false;
    }
}

QRect TextView::AreaOfLine(std::size_t line) {
    const int width = viewport()->width(), height = viewport()->height();
    const TextRow first = layout_.FirstRow(line);
    if (!layout_.Wrap()) return {0, RowY(first).value_or(0), width, layout_.RowHeight()};
    const int top = first.start < TopRow().start ? 0 : RowY(first).value_or(0);
    return {0, top, width, height - top};
}

QRectF TextView::CaretRect() {
    const int height = layout_.RowHeight();
    const TextRow row = layout_.RowAt(caret_);
    const std::optional<int> y = RowY(row);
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
    const TextRow row = RowMovedBy(TopRow(), rows);
    return layout_.OffsetAt(row, point.x() - TextLeft());
}

// Events

void TextView::focusInEvent(QFocusEvent* event) {
    RestartBlink();
    if (HasSelection()) viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void TextView::focusOutEvent(QFocusEvent* event) {
    blinkTimer_.stop();
    caretOn_ = false;
    UpdateCaretArea();
    if (HasSelection()) viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void TextView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        layout_.SetShaper(std::make_unique<QtTextShaper>(font()));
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
        if (!layout_.ScanPending() && Prefetched()) {
            idleTimer_.stop();
        } else if (layout_.ScanWaitsForHelper() != idleWaits_) {
            // While only the helper thread measures, this one looks in now
            // and then instead of spinning beside it.
            idleWaits_ = !idleWaits_;
            idleTimer_.start(idleWaits_ ? 1 : 0, this);
        }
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
    if (flash >= 2 && hasFocus()) blinkTimer_.start(flash / 2, this);
    else blinkTimer_.stop();
    UpdateCaretArea();
}

void TextView::UpdateCaretArea() { viewport()->update(CaretRect().toAlignedRect().adjusted(-1, 0, 1, 0)); }

void TextView::ScheduleScan() {
    if (layout_.ScanPending()) viewport()->update();
}

}  // namespace qtplatform
