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

using platform::kCaretWidth;
constexpr int kMargin = platform::kTextMargin;

using platform::WordClass;

WordClass ClassOf(char32_t c) {
    if (c == ' ' || c == '\t' || QChar::isSpace(c)) return WordClass::Blank;
    if (c == '_' || QChar::isLetterOrNumber(c) || QChar::isMark(c)) return WordClass::Word;
    return WordClass::Other;
}

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent), model_(*this, ClassOf) {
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
    SetStore(breaks ? platform::TextStore(std::move(text), std::move(*breaks)) : platform::TextStore(std::move(text)));
}

void TextView::SetStore(platform::TextStore store) {
    model_.SetStore(std::move(store));
    prefetched_ = false;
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

void TextView::Clear() { model_.Clear(); }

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

// What the editor model asks of the view

int TextView::ViewWidth() const { return viewport()->width(); }
int TextView::ViewHeight() const { return viewport()->height(); }
int TextView::HorizontalScroll() const { return horizontalScrollBar()->value(); }

void TextView::ScrollTo(int x) {
    UpdateScrollBars();
    horizontalScrollBar()->setValue(std::min(x, horizontalScrollBar()->maximum()));
}

void TextView::MoveFocus(bool next) { QAbstractScrollArea::focusNextPrevChild(next); }

void TextView::TextEdited(const platform::EditedText& edit) {
    prefetched_ = false;
    RestartBlink();
    if (edit.linesChanged) ScheduleScan();
    // Repainting only what the edit can have changed keeps typing cheap: the
    // row of the line without wrap, the rows from the line's first one down
    // with it (a row above the edit may take a word back). Scrolling repaints
    // the whole view anyway.
    if (edit.wholeView) viewport()->update();
    else viewport()->update(AreaOfLine(store_.LineOfOffset(edit.change.offset)));
    updateMicroFocus();
    emit textChanged();
    emit selectionChanged();
}

void TextView::TextGrew() {
    prefetched_ = false;
    UpdateScrollBars();
    ScheduleScan();
    viewport()->update();
}

void TextView::CaretMoving() { UpdateCaretArea(); }

void TextView::WholeTextSelected() { OfferPrimarySelection(); }

void TextView::CaretMoved(bool hadSelection, platform::TextOffset) {
    RestartBlink();
    if (hadSelection || HasSelection() || !model_.Preedit().empty()) viewport()->update();
    updateMicroFocus();
    if (hadSelection || HasSelection()) emit selectionChanged();
}

// Rows and scrolling

void TextView::SetTop(platform::TextOffset offset) {
    model_.SetTopOffset(offset);
    SyncVerticalValue();
    viewport()->update();
    updateMicroFocus();
}

void TextView::ScrollRows(int rows) { SetTop(model_.TopMovedBy(rows).start); }

void TextView::SyncVerticalValue() {
    syncingBars_ = true;
    verticalScrollBar()->setValue(model_.ScrollValueOf(model_.TopOffset()));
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
        vertical->setRange(0, model_.ClampTop().max);
        if (!layout_.Wrap()) {
            const int width = viewport()->width();
            horizontal->setRange(0, std::max(0, qCeil(std::min<qreal>(INT_MAX / 2, layout_.Widest())) + 2 * kMargin +
                                                    kCaretWidth - width));
            horizontal->setPageStep(std::max(1, width));
            horizontal->setSingleStep(std::max(1, 2 * QFontMetrics(font()).averageCharWidth()));
        } else {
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
    if (model_.TopOffset() != paintedTop_ || horizontalScrollBar()->value() != paintedScroll_) viewport()->update();
}

void TextView::scrollContentsBy(int, int dy) {
    if (syncingBars_) return;
    if (dy != 0) {
        const int value = verticalScrollBar()->value();
        model_.SetTopOffset(pendingTop_ ? *pendingTop_ : model_.TopAtScrollValue(value, verticalScrollBar()->maximum()));
        pendingTop_.reset();
        if (layout_.Wrap()) {
            const TextRow maxTop = MaxTopRow();
            if (model_.TopOffset() > maxTop.start) model_.SetTopOffset(maxTop.start);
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
    const TextRow top = model_.TopMovedBy(rows);
    const int value = model_.ScrollValueOf(top.start);
    if (value == verticalScrollBar()->value()) {
        model_.SetTopOffset(top.start);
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
    const platform::TextOffset start = std::max(model_.SelectionStart(), piece.start);
    const platform::TextOffset end = std::min(model_.SelectionEnd(), piece.end);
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
    const platform::TextOffset start = model_.SelectionStart(), end = model_.SelectionEnd();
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
        platform::TextOffset line = store_.LineOfOffset(model_.TopOffset());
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
    inputSincePaint_.reset();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    PaintPieces(painter, event->rect());
    paintedTop_ = model_.TopOffset();
    paintedScroll_ = horizontalScrollBar()->value();
    if ((caretOn_ && hasFocus()) || !model_.Preedit().empty()) {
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

QRect TextView::AreaOfLine(platform::TextOffset line) {
    const int width = viewport()->width(), height = viewport()->height();
    const TextRow first = layout_.FirstRow(line);
    if (!layout_.Wrap()) return {0, RowY(first).value_or(0), width, layout_.RowHeight()};
    const int top = first.start < TopRow().start ? 0 : RowY(first).value_or(0);
    return {0, top, width, height - top};
}

QRectF TextView::CaretRect() {
    const platform::EditorModel::CaretPlace caret = model_.CaretAt();
    return {caret.x, qreal(caret.top), qreal(kCaretWidth), qreal(caret.height)};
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

platform::TextOffset TextView::OffsetAt(QPoint point) { return model_.OffsetAt(point.x(), point.y()); }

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
        // What a key or a click changed is painted first; a key that changed
        // nothing asks for no paint, so the wait ends after a frame.
        if (inputSincePaint_ && std::chrono::steady_clock::now() - *inputSincePaint_ < std::chrono::milliseconds(16))
            return;
        inputSincePaint_.reset();
        if (!Prefetched()) Prefetch();
        else if (layout_.ScanPending()) layout_.Scan(platform::kIdleScanSliceNanoseconds);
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
        if (dragging_) model_.Drag(dragPoint_.x(), dragPoint_.y());
        else autoScrollTimer_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

bool TextView::Prefetched() const {
    return prefetched_ && prefetchedTop_ == model_.TopOffset() && prefetchedScroll_ == horizontalScrollBar()->value();
}

void TextView::Prefetch() {
    // The page below and the page above are laid out while the user reads this
    // one, so that paging and scrolling find them ready.
    const int rows = FullRows() + 1;
    const TextRow top = TopRow();
    if (!layout_.Wrap()) {
        const qreal left = TextLeft();
        const platform::TextOffset line = top.line, lines = store_.LineCount();
        const platform::TextOffset from = line - std::min(line, platform::TextOffset(rows));
        const platform::TextOffset to = std::min(lines, line + 2 * platform::TextOffset(rows));
        for (platform::TextOffset at = from; at < to; ++at) layout_.PiecesBetween(at, -left, viewport()->width() - left);
    } else {
        RowMovedBy(top, 2 * rows);
        RowMovedBy(top, -rows);
    }
    prefetched_ = true;
    prefetchedTop_ = model_.TopOffset();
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
