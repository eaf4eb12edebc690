#include "platform/win32/text_view_win32.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/text/text_files.h"
#include "platform/win32/clipboard_text_win32.h"
#include "platform/win32/text_view_shaping_win32.h"

namespace win32platform {

namespace {

// Space between the view's edges and the text, the same on both sides so that
// centred rows stay centred.
constexpr int kMargin = 3;
constexpr int kCaretWidth = 1;
// One slice of the width scan in idle time: short enough that a key pressed
// meanwhile is not kept waiting. The timer's messages come only when the queue
// is empty, which is what makes them idle time.
constexpr std::int64_t kScanSliceNanoseconds = 8'000'000;
const wchar_t* const kClassName = ProgramNamed(L"TextView");

int EstimatedValue(const platform::TextStore& store, std::size_t offset, double rowsPerByte) {
    return int(std::min<double>(INT_MAX, std::llround(platform::EstimatedRow(store, offset, rowsPerByte))));
}

void RegisterViewClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // Double-clicks select words; the whole view is painted anew on a resize
        // anyway, since centred rows move with the width.
        windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = Instance();
        windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

TextView::TextView(HWND parent) : layout_(store_) {
    RegisterViewClass(&TextView::Procedure);
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    color_ = GetSysColor(COLOR_WINDOWTEXT);
    layout_.SetShaper(std::make_unique<GdiTextShaper>(font_));
    window_ = CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL,
                              0, 0, 100, 100, parent, nullptr, Instance(), this);
    Resized();
}

TextView::~TextView() {
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

LRESULT CALLBACK TextView::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TextView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TextView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT TextView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        // Painted off screen and shown at once, so that nothing flickers.
        const int width = std::max(1, ClientWidth()), height = std::max(1, ClientHeight());
        HDC buffer = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
        HGDIOBJ oldBitmap = SelectObject(buffer, bitmap);
        Paint(buffer, paint.rcPaint);
        BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
               paint.rcPaint.bottom - paint.rcPaint.top, buffer, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
        SelectObject(buffer, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(buffer);
        EndPaint(window_, &paint);
        layout_.Trim();
        if (layout_.ScanPending() || layout_.Widest() != barsWidest_) ScheduleScan();
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Resized(); return 0;
    case WM_SETFOCUS:
        focused_ = true;
        CreateCaret(window_, nullptr, kCaretWidth, layout_.RowHeight());
        UpdateCaret();
        ShowCaret(window_);
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        DestroyCaret();
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | (wantTabs_ ? DLGC_WANTTAB : 0);
    case WM_KEYDOWN:
        if (KeyDown(wParam)) return 0;
        break;
    case WM_CHAR: Character(wchar_t(wParam)); return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window_);
        MouseDown({short(LOWORD(lParam)), short(HIWORD(lParam))}, (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_LBUTTONDBLCLK: DoubleClick({short(LOWORD(lParam)), short(HIWORD(lParam))}); return 0;
    case WM_MOUSEMOVE:
        if (dragging_) MouseMove({short(LOWORD(lParam)), short(HIWORD(lParam))});
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (dragging_) {
            dragging_ = false;
            KillTimer(window_, kDragTimer);
            if (message == WM_LBUTTONUP) ReleaseCapture();
        }
        return 0;
    case WM_MOUSEWHEEL: Wheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_VSCROLL: VerticalScroll(LOWORD(wParam)); return 0;
    case WM_HSCROLL: HorizontalScroll(LOWORD(wParam)); return 0;
    case WM_TIMER:
        if (wParam == kScanTimer) {
            if (layout_.ScanPending()) layout_.Scan(kScanSliceNanoseconds);
            if (layout_.Widest() != barsWidest_) UpdateScrollBars();
            if (!layout_.ScanPending()) {
                KillTimer(window_, kScanTimer);
                scanTimer_ = false;
            }
        } else if (wParam == kDragTimer && dragging_) {
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(window_, &point);
            MouseMove(point);
        }
        return 0;
    case WM_IME_STARTCOMPOSITION: PlaceComposition(); return 0;
    case WM_IME_COMPOSITION:
        if (Composition(lParam)) return 0;
        break;
    case WM_IME_ENDCOMPOSITION:
        preedit_.clear();
        layout_.SetPreedit(0, {});
        Redraw();
        return 0;
    case WM_GETTEXTLENGTH: return LRESULT(Widen(store_.Text()).size());
    case WM_GETTEXT: {
        if (wParam == 0) return 0;
        const std::wstring text = Widen(store_.Text());
        const std::size_t copied = std::min(text.size(), std::size_t(wParam) - 1);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        std::copy_n(text.data(), copied, buffer);
        buffer[copied] = L'\0';
        return LRESULT(copied);
    }
    case WM_SETTEXT:
        SetText(platform::NormalizeLineBreaks(Narrow(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"")));
        return TRUE;
    case WM_NCDESTROY:
        // The parent may destroy the window first; the view then has none to destroy.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        window_ = nullptr;
        return 0;
    case WM_CUT: Cut(); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR: ReplaceSelection({}, platform::UndoGrouping::NewStep); return 0;
    case WM_UNDO: Undo(); return TRUE;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TextView::SetText(std::string text, std::optional<std::vector<std::uint32_t>> breaks) {
    store_ = breaks ? platform::TextStore(std::move(text), std::move(*breaks)) : platform::TextStore(std::move(text));
    preedit_.clear();
    layout_.Reset();
    caret_ = anchor_ = 0;
    goalX_.reset();
    topOffset_ = 0;
    horizontal_ = 0;
    UpdateScrollBars();
    ScheduleScan();
    Redraw();
    UpdateCaret();
    if (onChange) onChange();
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
    Redraw();
    UpdateCaret();
}

void TextView::InsertText(std::string_view text) {
    ReplaceSelection(platform::NormalizeLineBreaks(text), platform::UndoGrouping::NewStep);
}

void TextView::Cut() {
    if (!HasSelection()) return;
    if (!SetClipboardText(window_, Widen(SelectedText()))) return;
    ReplaceSelection({}, platform::UndoGrouping::NewStep);
}

void TextView::Copy() {
    if (HasSelection()) SetClipboardText(window_, Widen(SelectedText()));
}

void TextView::Paste() {
    const std::optional<std::wstring> text = ClipboardText(window_);
    if (!text || text->empty()) return;
    ReplaceSelection(platform::NormalizeLineBreaks(Narrow(*text)), platform::UndoGrouping::NewStep);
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
    horizontal_ = 0;
    UpdateScrollBars();
    Redraw();
    UpdateCaret();
}

void TextView::SetAlignment(platform::RowAlignment alignment) {
    alignment_ = alignment;
    layout_.SetAlignment(alignment);
    Redraw();
    UpdateCaret();
}

void TextView::SetScrollBars(ScrollBars bars) {
    scrollBars_ = bars;
    UpdateScrollBars();
}

void TextView::SetFont(HFONT font, COLORREF color) {
    font_ = font;
    color_ = color;
    layout_.SetShaper(std::make_unique<GdiTextShaper>(font_));
    if (focused_) {
        // The caret is as high as a row.
        DestroyCaret();
        CreateCaret(window_, nullptr, kCaretWidth, layout_.RowHeight());
        ShowCaret(window_);
    }
    UpdateScrollBars();
    ScheduleScan();
    Redraw();
    UpdateCaret();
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
    const bool wholeView = HasSelection() || !preedit_.empty() || linesChanged;
    const std::size_t topBefore = topOffset_;
    const int horizontalBefore = horizontal_;
    preedit_.clear();
    layout_.TextReplaced(change.offset, change.removedLength, change.insertedLength, linesChanged);
    // The top row keeps its place in the text.
    if (topOffset_ > change.offset)
        topOffset_ = topOffset_ >= change.offset + change.removedLength
                         ? topOffset_ - change.removedLength + change.insertedLength
                         : change.offset;
    caret_ = anchor_ = std::min(caret, store_.Length());
    goalX_.reset();
    EnsureCaretVisible();
    if (linesChanged) ScheduleScan();
    // Repainting only what the edit can have changed keeps typing cheap: the
    // row of the line without wrap, the rows from the line's first one down
    // with it (a row above the edit may take a word back).
    if (wholeView || topOffset_ != topBefore || horizontal_ != horizontalBefore) {
        Redraw();
    } else {
        const RECT area = AreaOfLine(store_.LineOfOffset(change.offset));
        InvalidateRect(window_, &area, FALSE);
    }
    UpdateCaret();
    if (onChange) onChange();
}

void TextView::MoveCaret(std::size_t offset, Selecting selecting, bool keepGoal) {
    store_.CloseUndoStep();
    if (!keepGoal) goalX_.reset();
    const bool hadSelection = HasSelection();
    const std::size_t topBefore = topOffset_;
    caret_ = std::min(offset, store_.Length());
    if (selecting == Selecting::Move) anchor_ = caret_;
    // Following the caret up or down moves every row; sideways, SetHorizontal
    // repaints by itself.
    EnsureCaretVisible();
    if (hadSelection || HasSelection() || topOffset_ != topBefore) Redraw();
    UpdateCaret();
}

// Rows and scrolling

platform::TextRow TextView::TopRow() {
    const platform::TextRow row = layout_.RowAt(topOffset_);
    topOffset_ = row.start;
    return row;
}

int TextView::ClientWidth() const {
    RECT client{};
    GetClientRect(window_, &client);
    return client.right - client.left;
}

int TextView::ClientHeight() const {
    RECT client{};
    GetClientRect(window_, &client);
    return client.bottom - client.top;
}

int TextView::FullRows() const { return std::max(1, ClientHeight() / layout_.RowHeight()); }

double TextView::TextLeft() const { return kMargin - horizontal_; }

std::optional<int> TextView::RowY(const platform::TextRow& row) {
    const int height = layout_.RowHeight();
    if (!layout_.Wrap()) {
        const auto top = std::int64_t(store_.LineOfOffset(topOffset_));
        const std::int64_t rows = std::clamp<std::int64_t>(std::int64_t(row.line) - top, -1000000, 1000000);
        return int(rows * height);
    }
    platform::TextRow at = TopRow();
    if (row.start < at.start) return std::nullopt;
    for (int i = 0; i <= FullRows() + 1; ++i) {
        if (at.start == row.start) return i * height;
        std::optional<platform::TextRow> next = layout_.NextRow(at);
        if (!next) break;
        at = *next;
    }
    return std::nullopt;
}

void TextView::EnsureCaretVisible() {
    const platform::TextRow row = layout_.RowAt(caret_);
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
        if (!y || *y + layout_.RowHeight() > ClientHeight()) topOffset_ = layout_.RowMovedBy(row, 1 - rows).start;
    }
    int scroll = horizontal_;
    if (!layout_.Wrap()) {
        const double x = kMargin + layout_.XOf(row, caret_);
        const int width = ClientWidth();
        if (x < scroll) scroll = std::max(0, int(std::floor(x - width / 3.0)));
        else if (x + kCaretWidth > scroll + width) scroll = int(std::ceil(x + kCaretWidth - width + width / 3.0));
    }
    UpdateScrollBars();
    SetHorizontal(scroll);
}

void TextView::ScrollRows(int rows) {
    platform::TextRow top = layout_.RowMovedBy(TopRow(), rows);
    const platform::TextRow maxTop = layout_.MaxTopRow(FullRows());
    if (top.start > maxTop.start) top = maxTop;
    topOffset_ = top.start;
    UpdateScrollBars();
    Redraw();
    UpdateCaret();
}

void TextView::UpdateScrollBars() {
    // Showing or hiding a scroll bar resizes the client area, which comes back
    // here; the ranges are then worked out again.
    if (updatingBars_) {
        barsDirty_ = true;
        return;
    }
    updatingBars_ = true;
    const bool vertical = scrollBars_ == ScrollBars::Vertical || scrollBars_ == ScrollBars::Both;
    const bool horizontal = scrollBars_ == ScrollBars::Horizontal || scrollBars_ == ScrollBars::Both;
    for (int pass = 0; pass < 4; ++pass) {
        barsDirty_ = false;
        const int rows = FullRows();
        barsWidest_ = layout_.Widest();
        int maxTop = 0, top = 0;
        if (!layout_.Wrap()) {
            const std::size_t lines = store_.LineCount();
            const std::size_t lastTop = lines > std::size_t(rows) ? lines - std::size_t(rows) : 0;
            maxTop = int(std::min<std::size_t>(INT_MAX - rows, lastTop));
            const std::size_t topLine = std::min(store_.LineOfOffset(topOffset_), lastTop);
            topOffset_ = store_.LineStart(topLine);
            top = int(std::min<std::size_t>(INT_MAX, topLine));
            const int width = ClientWidth();
            horizontalMax_ = std::max(0, int(std::ceil(std::min(INT_MAX / 2.0, layout_.Widest()))) + 2 * kMargin +
                                             kCaretWidth - width);
        } else {
            const platform::TextRow maxTopRow = layout_.MaxTopRow(rows);
            if (topOffset_ > maxTopRow.start) topOffset_ = maxTopRow.start;
            maxTop = std::min(INT_MAX - rows, EstimatedValue(store_, maxTopRow.start, layout_.RowsPerByte()));
            top = EstimatedValue(store_, topOffset_, layout_.RowsPerByte());
            horizontalMax_ = 0;
        }
        // A range of maxTop + page - 1 with that page lets the thumb reach maxTop.
        if (vertical) SetBar(SB_VERT, {maxTop + rows - 1, rows, std::min(top, maxTop)});
        horizontal_ = std::clamp(horizontal_, 0, horizontalMax_);
        const int width = std::max(1, ClientWidth());
        if (horizontal) SetBar(SB_HORZ, {horizontalMax_ + width - 1, width, horizontal_});
        if (!barsDirty_) break;
    }
    updatingBars_ = false;
}

void TextView::SetBar(int bar, const BarSettings& settings) {
    // Setting a scroll bar repaints it; one that would not change is left alone.
    BarSettings& shown = bar == SB_VERT ? verticalBar_ : horizontalBar_;
    if (settings == shown) return;
    shown = settings;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = settings.max;
    info.nPage = UINT(settings.page);
    info.nPos = settings.position;
    SetScrollInfo(window_, bar, &info, TRUE);
}

void TextView::SetHorizontal(int value) {
    value = std::clamp(value, 0, horizontalMax_);
    if (value == horizontal_) return;
    horizontal_ = value;
    if (scrollBars_ == ScrollBars::Horizontal || scrollBars_ == ScrollBars::Both)
        SetBar(SB_HORZ, {horizontalBar_.max, horizontalBar_.page, value});
    Redraw();
}

void TextView::VerticalScroll(int request) {
    const int rows = FullRows();
    switch (request) {
    case SB_LINEUP: ScrollRows(-1); return;
    case SB_LINEDOWN: ScrollRows(1); return;
    case SB_PAGEUP: ScrollRows(-rows); return;
    case SB_PAGEDOWN: ScrollRows(rows); return;
    case SB_TOP: topOffset_ = 0; break;
    case SB_BOTTOM: topOffset_ = layout_.MaxTopRow(rows).start; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The 32-bit position of the thumb, which the message's 16 bits cannot carry.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS | SIF_RANGE | SIF_PAGE;
        GetScrollInfo(window_, SB_VERT, &info);
        const int value = info.nTrackPos;
        const int maxValue = info.nMax - int(info.nPage) + 1;
        if (!layout_.Wrap()) topOffset_ = store_.LineStart(std::min(std::size_t(std::max(0, value)), store_.LineCount() - 1));
        else if (value >= maxValue) topOffset_ = layout_.MaxTopRow(rows).start;
        else if (value <= 0) topOffset_ = 0;
        else topOffset_ = layout_.RowAt(platform::OffsetAtEstimatedRow(store_, value, layout_.RowsPerByte())).start;
        break;
    }
    default: return;
    }
    UpdateScrollBars();
    Redraw();
    UpdateCaret();
}

void TextView::HorizontalScroll(int request) {
    const int width = ClientWidth();
    const int step = std::max(1, 2 * int(layout_.Shaper().AverageCharWidth()));
    switch (request) {
    case SB_LINELEFT: SetHorizontal(horizontal_ - step); break;
    case SB_LINERIGHT: SetHorizontal(horizontal_ + step); break;
    case SB_PAGELEFT: SetHorizontal(horizontal_ - width); break;
    case SB_PAGERIGHT: SetHorizontal(horizontal_ + width); break;
    case SB_LEFT: SetHorizontal(0); break;
    case SB_RIGHT: SetHorizontal(horizontalMax_); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window_, SB_HORZ, &info);
        SetHorizontal(info.nTrackPos);
        break;
    }
    default: return;
    }
    UpdateCaret();
}

void TextView::Resized() {
    layout_.SetAvailableWidth(ClientWidth() - 2 * kMargin);
    UpdateScrollBars();
    Redraw();
    UpdateCaret();
}

// Painting

void TextView::PaintBreakMark(HDC dc, const platform::TextRow& row, int y) {
    // A selected line break shows as a selected blank after its line.
    if (!HasSelection() || row.line + 1 >= store_.LineCount()) return;
    const std::size_t start = std::min(caret_, anchor_), end = std::max(caret_, anchor_);
    if (row.end < start || row.end >= end) return;
    const int x = int(std::lround(TextLeft() + layout_.XOf(row, row.end)));
    const int blank = std::max(1, int(layout_.Advances().Ascii()[' ']));
    RECT mark{x, y, x + blank, y + layout_.RowHeight()};
    FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
}

void TextView::Paint(HDC dc, const RECT& area) {
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color_);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const std::size_t selectionStart = std::min(caret_, anchor_), selectionEnd = std::max(caret_, anchor_);
    const int rowHeight = layout_.RowHeight();
    const int height = ClientHeight(), width = ClientWidth();
    const double left = TextLeft();
    if (!layout_.Wrap()) {
        std::size_t line = store_.LineOfOffset(topOffset_);
        for (int y = 0; y < height && line < store_.LineCount(); y += rowHeight, ++line) {
            if (y + rowHeight <= area.top || y >= area.bottom) continue;
            for (const auto& placed : layout_.PiecesBetween(line, -left, width - left)) {
                const GdiPiece& piece = GdiLayoutOf(layout_, placed.piece);
                const std::size_t from = std::clamp(selectionStart, placed.piece.start, placed.piece.end) - placed.piece.start;
                const std::size_t to = std::clamp(selectionEnd, placed.piece.start, placed.piece.end) - placed.piece.start;
                piece.DrawRow(dc, 0, int(std::lround(left + placed.left)), y, rowHeight, from, to);
            }
            PaintBreakMark(dc, layout_.RowAt(store_.LineStart(line)), y);
        }
    } else {
        platform::TextRow row = TopRow();
        int y = 0;
        for (;;) {
            const GdiPiece& piece = GdiLayoutOf(layout_, row.piece);
            const std::size_t from = std::clamp(selectionStart, row.piece.start, row.piece.end) - row.piece.start;
            const std::size_t to = std::clamp(selectionEnd, row.piece.start, row.piece.end) - row.piece.start;
            const int origin = y - row.lineInPiece * rowHeight;
            for (int index = row.lineInPiece; index < piece.Rows(); ++index) {
                const int rowY = origin + index * rowHeight;
                if (rowY >= height) break;
                if (rowY + rowHeight > area.top && rowY < area.bottom)
                    piece.DrawRow(dc, index, int(std::lround(left)), rowY, rowHeight, from, to);
            }
            y = origin + piece.Rows() * rowHeight;
            const platform::TextRow last = layout_.RowAt(row.piece.end);
            if (last.end == row.piece.end && layout_.IsLastRowOfLine(last)) PaintBreakMark(dc, last, y - rowHeight);
            if (y >= height) break;
            std::optional<platform::TextRow> next = layout_.NextPieceRow(row);
            if (!next) break;
            row = *next;
        }
    }
    SelectObject(dc, oldFont);
}

RECT TextView::AreaOfLine(std::size_t line) {
    const int width = ClientWidth(), height = ClientHeight();
    const platform::TextRow first = layout_.FirstRow(line);
    if (!layout_.Wrap()) {
        const int top = RowY(first).value_or(0);
        return {0, top, width, top + layout_.RowHeight()};
    }
    const int top = first.start < TopRow().start ? 0 : RowY(first).value_or(0);
    return {0, top, width, height};
}

RECT TextView::CaretRect() {
    const int height = layout_.RowHeight();
    const platform::TextRow row = layout_.RowAt(caret_);
    const std::optional<int> y = RowY(row);
    const int top = y ? *y : caret_ < topOffset_ ? -height : ClientHeight();
    const double x = preedit_.empty() ? layout_.XOf(row, caret_) : layout_.PreeditX(preeditCursor_);
    const int left = int(std::lround(TextLeft() + x));
    return {left, top, left + kCaretWidth, top + height};
}

void TextView::UpdateCaret() {
    if (!focused_) return;
    const RECT caret = CaretRect();
    SetCaretPos(caret.left, caret.top);
    PlaceComposition();
}

void TextView::ScheduleScan() {
    if (scanTimer_) return;
    scanTimer_ = SetTimer(window_, kScanTimer, USER_TIMER_MINIMUM, nullptr) != 0;
}

void TextView::Redraw() { InvalidateRect(window_, nullptr, FALSE); }

}  // namespace win32platform
