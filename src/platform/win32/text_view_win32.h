#pragma once
// A plain-text editor window on GDI over platform::TextStore, the Windows
// counterpart of the Qt text view: the same text store, layout rules and layout
// bookkeeping, with shaping, painting and input on Win32. It paints only the
// rows on screen, so opening, typing and scrolling cost the same in a short
// note and in a hundred megabytes.
//
// One font for the whole text. Each row sits between the view's edges as the
// alignment says; without word wrap a line wider than the view starts at its
// left edge and the horizontal scroll range reaches the end of the widest line,
// which a scan in idle time measures from the characters' advances. With word
// wrap lines wrap at the right edge, for display only.
//
// Line breaks are CR LF pairs: Enter inserts one, pasted text has every line
// break brought to one, and the clipboard gets CR LF as Windows expects.
//
// The window answers the system's edit messages too: WM_GETTEXT,
// WM_GETTEXTLENGTH and WM_SETTEXT (UTF-16), WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR
// and WM_UNDO, so that it can be driven as any edit control is.
#include "platform/win32/native_win32.h"

#include <functional>
#include <cstdint>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "platform/text/editor_model.h"
#include "platform/text/text_layout_rules.h"
#include "platform/text/text_store.h"
#include "platform/text/text_view_layout.h"
#include "platform/win32/clipboard_text_win32.h"

namespace win32platform {

// A key that WM_KEYDOWN reports, with the modifiers held, as the editor model
// knows it. Backspace, Tab and Enter come as characters instead (WM_CHAR).
platform::EditorKey EditorKeyOfKeyDown(WPARAM key, bool shift, bool ctrl, bool alt);
// The keys that type a control character: Backspace, Ctrl+Backspace, Tab and
// Enter (with Ctrl, or Ctrl+H, I, J, M); none for any other character.
std::optional<platform::EditorKey> EditorKeyOfCharacter(wchar_t character, bool shift);

// The text's length in UTF-16 units, and its first units copied into a
// buffer (returning how many): counted and converted from the store a block at
// a time, never as one copy of the whole text.
platform::TextOffset Utf16Length(const platform::TextStore& store);
std::size_t CopyUtf16Prefix(const platform::TextStore& store, wchar_t* buffer, std::size_t units);

// The system's character classes for word steps: blanks, letters and digits, and the rest.
platform::WordClass WordClassOf(char32_t c);

class TextView : private platform::EditorView {
public:
    enum class ScrollBars { None, Horizontal, Vertical, Both };

    // Creates the window as a child of parent.
    explicit TextView(HWND parent);
    ~TextView();
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    HWND Window() const { return window_; }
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

    platform::TextOffset Caret() const { return model_.Caret(); }
    platform::TextOffset Anchor() const { return model_.Anchor(); }
    bool HasSelection() const { return model_.HasSelection(); }
    std::string SelectedText() const { return model_.SelectedText(); }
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
    void SetAlignment(platform::RowAlignment alignment);
    void SetScrollBars(ScrollBars bars);
    // Whether Tab goes into the text; otherwise it is left to the dialog manager.
    void SetWantTabs(bool wantTabs) { wantTabs_ = wantTabs; }
    // The font (not owned; it must outlive its use here) and the text's colour.
    void SetFont(HFONT font, COLORREF color);

    // After every change of the text, whatever made it.
    std::function<void()> onChange;

    // False while the width of some line is still being measured in idle time.
    bool WidthsMeasured() const { return !layout_.ScanPending(); }

private:
    // The width scan's idle slices, and a drag held outside the view.
    static constexpr UINT_PTR kScanTimer = 1;
    static constexpr UINT_PTR kDragTimer = 2;
    // Posted when the clipboard could not take the text copied: the box is
    // shown once the program that asked for the text has it answered.
    static constexpr UINT kClipboardFull = WM_APP + 1;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // What the editor model asks of the view.
    int ViewWidth() const override { return ClientWidth(); }
    int ViewHeight() const override { return ClientHeight(); }
    int HorizontalScroll() const override { return horizontal_; }
    void ScrollTo(int x) override;
    bool CopyToClipboard(platform::TextOffset start, platform::TextOffset end) override;
    std::optional<std::string> ClipboardText() override;
    void MoveFocus(bool next) override;
    void TextGrew() override;
    void TextEdited(const platform::EditedText& edit) override;
    void CaretMoved(bool hadSelection, platform::TextOffset topBefore) override;

    // Keys, characters, mouse and the input method (text_view_input_win32.cpp).
    bool KeyDown(WPARAM key);
    void Character(wchar_t character);
    platform::TabKey Tabs() const { return wantTabs_ ? platform::TabKey::TypesTab : platform::TabKey::MovesFocus; }
    void MouseDown(POINT point, bool extend);
    void MouseMove(POINT point);
    void DoubleClick(POINT point);
    void Wheel(int delta);
    bool Composition(LPARAM flags);
    void PlaceComposition();

    // Rows and scrolling.
    platform::TextRow TopRow() { return model_.TopRow(); }
    int FullRows() const { return model_.FullRows(); }
    int ClientWidth() const;
    int ClientHeight() const;
    double TextLeft() const { return model_.TextLeft(); }  // the client x of the text area's left edge, scrolled
    std::optional<int> RowY(const platform::TextRow& row) { return model_.RowY(row); }
    void ScrollRows(int rows);
    void UpdateScrollBars();
    void VerticalScroll(int request);
    void HorizontalScroll(int request);
    struct BarSettings {
        int max = -1;
        int page = 0;
        int position = 0;
        bool operator==(const BarSettings&) const = default;
    };
    void SetBar(int bar, const BarSettings& settings);
    void SetHorizontal(int value);
    void Resized();

    // Painting and the caret.
    void Paint(HDC dc, const RECT& area);
    void PaintBreakMark(HDC dc, const platform::TextRow& row, int y);
    // The part of the client area that an edit of the line can change.
    RECT AreaOfLine(platform::TextOffset line);
    RECT CaretRect();
    void UpdateCaret();
    void ScheduleScan();
    void Redraw();
    void ReportClipboardFull();

    HWND window_ = nullptr;
    platform::EditorModel model_;
    const platform::TextStore& store_ = model_.Store();
    platform::TextViewLayout& layout_ = model_.Layout();
    ClipboardOffer clipboard_;  // the text copied last, while the clipboard holds it as a promise
    HFONT font_ = nullptr;
    COLORREF color_ = 0;
    platform::RowAlignment alignment_ = platform::RowAlignment::Left;
    ScrollBars scrollBars_ = ScrollBars::Both;
    bool wantTabs_ = true;

    int horizontal_ = 0;           // pixels scrolled to the right
    int horizontalMax_ = 0;
    BarSettings verticalBar_, horizontalBar_;  // as last set
    bool updatingBars_ = false;
    bool barsDirty_ = false;
    double barsWidest_ = -1;

    wchar_t highSurrogate_ = 0;  // the first half of a character typed in two messages
    bool dragging_ = false;
    bool focused_ = false;
    bool scanTimer_ = false;
};

}  // namespace win32platform
