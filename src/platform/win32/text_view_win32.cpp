#include "platform/win32/text_view_win32.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/text/text_files.h"
#include "platform/win32/clipboard_text_win32.h"
#include "platform/win32/text_view_shaping_win32.h"

namespace win32platform {

namespace {

using platform::kCaretWidth;
constexpr int kMargin = platform::kTextMargin;
// The width scan's slices run on a timer, whose messages come only when the
// queue is empty, which is what makes them idle time.
const wchar_t* const kClassName = ProgramNamed(L"TextView");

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

TextView::TextView(HWND parent) : model_(*this, WordClassOf) {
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
        // The window can no longer answer once it is no view's: the promised
        // text goes on the clipboard first, so that it outlives the program.
        if (!clipboard_.RenderAll(window_)) ReportClipboardFull();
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
            if (layout_.ScanPending()) layout_.Scan(platform::kIdleScanSliceNanoseconds);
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
        model_.SetPreedit({}, 0);
        Redraw();
        return 0;
    // Both are answered from the store a block at a time: a text of hundreds
    // of megabytes has no room in this process as one UTF-16 copy.
    case WM_GETTEXTLENGTH: return LRESULT(std::min<platform::TextOffset>(Utf16Length(store_), LONG_MAX));
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0) return 0;
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        const std::size_t copied = CopyUtf16Prefix(store_, buffer, std::size_t(wParam) - 1);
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
    // The clipboard's messages to its owner about the text it was promised.
    case WM_RENDERFORMAT:
        if (wParam == CF_UNICODETEXT && !clipboard_.Render()) PostMessageW(window_, kClipboardFull, 0, 0);
        return 0;
    case WM_RENDERALLFORMATS:
        if (!clipboard_.RenderAll(window_)) ReportClipboardFull();
        return 0;
    case WM_DESTROYCLIPBOARD: clipboard_.Drop(); return 0;
    case kClipboardFull: ReportClipboardFull(); return 0;
    case WM_CUT: Cut(); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR:
        if (HasSelection()) model_.Do({platform::EditorAction::DeleteForward});
        return 0;
    case WM_UNDO: Undo(); return TRUE;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TextView::SetText(std::string text, std::optional<std::vector<std::uint32_t>> breaks) {
    SetStore(breaks ? platform::TextStore(std::move(text), std::move(*breaks)) : platform::TextStore(std::move(text)));
}

void TextView::SetStore(platform::TextStore store) {
    model_.SetStore(std::move(store));
    horizontal_ = 0;
    UpdateScrollBars();
    ScheduleScan();
    Redraw();
    UpdateCaret();
    if (onChange) onChange();
}

void TextView::Clear() { model_.Clear(); }

// Copy and Cut are instant at any size: the clipboard is promised a snapshot
// of the range and the text is made when a program asks for it. A Cut takes
// the text out once the promise is given; should the text then turn out too
// large to make, Undo brings it back. A range that no block could ever hold
// is not promised, and stays in the text.
bool TextView::CopyToClipboard(platform::TextOffset start, platform::TextOffset end) {
    switch (clipboard_.Offer(window_, store_.Snapshot(), start, end - start)) {
    case ClipboardOffer::Offered::Yes: return true;
    case ClipboardOffer::Offered::TooLarge: PostMessageW(window_, kClipboardFull, 0, 0); return false;
    case ClipboardOffer::Offered::ClipboardBusy: return false;
    }
    return false;
}

void TextView::ReportClipboardFull() {
    if (Application) Application->HandleException(Exception("The clipboard cannot hold the text copied"));
}

std::optional<std::string> TextView::ClipboardText() {
    // The view's own promise is pasted from its snapshot, with no trip
    // through a UTF-16 copy of the text.
    if (GetClipboardOwner() == window_)
        if (std::optional<std::string> text = clipboard_.PendingText()) return text;
    const std::optional<std::wstring> text = win32platform::ClipboardText(window_);
    if (!text) return std::nullopt;
    return Narrow(*text);
}

void TextView::MoveFocus(bool next) {
    // The message loop moves the focus along the form's tab order before a
    // Ctrl+Tab reaches the view; a view outside a form asks its dialog manager.
    if (HWND parent = GetParent(window_)) SetFocus(GetNextDlgTabItem(parent, window_, !next));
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

// What the editor model asks of the view

void TextView::TextGrew() {
    UpdateScrollBars();
    ScheduleScan();
    Redraw();
}

void TextView::TextEdited(const platform::EditedText& edit) {
    if (edit.linesChanged) ScheduleScan();
    // Repainting only what the edit can have changed keeps typing cheap: the
    // row of the line without wrap, the rows from the line's first one down
    // with it (a row above the edit may take a word back).
    if (edit.wholeView || model_.TopOffset() != edit.topBefore || horizontal_ != edit.scrollBefore) {
        Redraw();
    } else {
        const RECT area = AreaOfLine(store_.LineOfOffset(edit.change.offset));
        InvalidateRect(window_, &area, FALSE);
    }
    UpdateCaret();
    if (onChange) onChange();
}

void TextView::CaretMoved(bool hadSelection, platform::TextOffset topBefore) {
    // Following the caret up or down moves every row; sideways, SetHorizontal
    // repaints by itself.
    if (hadSelection || HasSelection() || model_.TopOffset() != topBefore) Redraw();
    UpdateCaret();
}

void TextView::ScrollTo(int x) {
    UpdateScrollBars();
    SetHorizontal(x);
}

// Rows and scrolling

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

void TextView::ScrollRows(int rows) {
    model_.SetTopOffset(model_.TopMovedBy(rows).start);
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
        const platform::EditorModel::VerticalScroll bar = model_.ClampTop();
        // The range's end, maxTop + page - 1, must be an int too.
        const int maxTop = std::min(INT_MAX - rows, bar.max), top = bar.value;
        if (!layout_.Wrap()) {
            const int width = ClientWidth();
            horizontalMax_ = std::max(0, int(std::ceil(std::min(INT_MAX / 2.0, layout_.Widest()))) + 2 * kMargin +
                                             kCaretWidth - width);
        } else {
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
    case SB_TOP: model_.SetTopOffset(0); break;
    case SB_BOTTOM: model_.SetTopOffset(layout_.MaxTopRow(rows).start); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The 32-bit position of the thumb, which the message's 16 bits cannot carry.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS | SIF_RANGE | SIF_PAGE;
        GetScrollInfo(window_, SB_VERT, &info);
        model_.SetTopOffset(model_.TopAtScrollValue(info.nTrackPos, info.nMax - int(info.nPage) + 1));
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
    const platform::TextOffset start = model_.SelectionStart(), end = model_.SelectionEnd();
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
    const platform::TextOffset selectionStart = model_.SelectionStart(), selectionEnd = model_.SelectionEnd();
    const int rowHeight = layout_.RowHeight();
    const int height = ClientHeight(), width = ClientWidth();
    const double left = TextLeft();
    if (!layout_.Wrap()) {
        platform::TextOffset line = store_.LineOfOffset(model_.TopOffset());
        for (int y = 0; y < height && line < store_.LineCount(); y += rowHeight, ++line) {
            if (y + rowHeight <= area.top || y >= area.bottom) continue;
            for (const auto& placed : layout_.PiecesBetween(line, -left, width - left)) {
                const GdiPiece& piece = GdiLayoutOf(layout_, placed.piece);
                const std::size_t from = std::size_t(std::clamp(selectionStart, placed.piece.start, placed.piece.end) - placed.piece.start);
                const std::size_t to = std::size_t(std::clamp(selectionEnd, placed.piece.start, placed.piece.end) - placed.piece.start);
                piece.DrawRow(dc, 0, int(std::lround(left + placed.left)), y, rowHeight, from, to);
            }
            PaintBreakMark(dc, layout_.RowAt(store_.LineStart(line)), y);
        }
    } else {
        platform::TextRow row = TopRow();
        int y = 0;
        for (;;) {
            const GdiPiece& piece = GdiLayoutOf(layout_, row.piece);
            const std::size_t from = std::size_t(std::clamp(selectionStart, row.piece.start, row.piece.end) - row.piece.start);
            const std::size_t to = std::size_t(std::clamp(selectionEnd, row.piece.start, row.piece.end) - row.piece.start);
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

RECT TextView::AreaOfLine(platform::TextOffset line) {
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
    const platform::EditorModel::CaretPlace caret = model_.CaretAt();
    const int left = int(std::lround(caret.x));
    return {left, caret.top, left + kCaretWidth, caret.top + caret.height};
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
