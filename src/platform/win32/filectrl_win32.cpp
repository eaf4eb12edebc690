// The file-system controls on the system's list and combo boxes. The controls
// own their rows and draw them (owner-drawn lists); the system's lists also
// hold each row's text, so that other programs (screen readers, the tests)
// read them as they read any list. Every action that may fail runs through the
// application's dispatch, so that a refused change ends in the error box.
#include "platform/filectrl.h"
#include "platform/forms.h"
#include "platform/win32/control_windows.h"
#include "platform/win32/filectrl_pictures_win32.h"
#include "platform/win32/native.h"

#include <commctrl.h>

#include <algorithm>

using win32platform::HwndOf;
using win32platform::Widen;

namespace {

// Each step of a directory row's indentation, in pixels.
constexpr int kIndentStep = 8;
// Room between a picture and its text, and before the first of them.
constexpr int kGap = 3;

// The one subclass identifier of these controls' windows.
constexpr UINT_PTR kSubclassId = 0x4B46;  // "KF"

void DispatchAction(const std::function<void()>& action) { Application->Dispatch(action); }

// The windows' messages reach the control's own handler first; whatever it
// leaves goes on to the system's list or combo box.
using MessageHandler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR data) {
    auto* handler = reinterpret_cast<MessageHandler*>(data);
    LRESULT result = 0;
    if (handler && (*handler)(message, wParam, lParam, result)) return result;
    return DefSubclassProc(window, message, wParam, lParam);
}

HWND NewList(MessageHandler& handler) {
    HWND window = win32platform::CreateControlWindow(
        L"LISTBOX",
        WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
        WS_EX_CLIENTEDGE);
    SetWindowSubclass(window, SubclassProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(&handler));
    return window;
}

HWND NewDropDownList(MessageHandler& handler, DWORD ownerDraw) {
    HWND window = win32platform::CreateControlWindow(
        L"COMBOBOX", WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS | ownerDraw);
    SetWindowSubclass(window, SubclassProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(&handler));
    return window;
}

void Unsubclass(HWND window) {
    if (window && IsWindow(window)) RemoveWindowSubclass(window, SubclassProcedure, kSubclassId);
}

// The row's background and text colours as the system draws a selected or
// plain row.
void PaintRowBackground(const DRAWITEMSTRUCT& item) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(item.hDC, TRANSPARENT);
}

void PaintRowText(const DRAWITEMSTRUCT& item, int left, const std::string& text) {
    RECT area = item.rcItem;
    area.left = left;
    const std::wstring wide = Widen(text);
    DrawTextW(item.hDC, wide.c_str(), int(wide.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void PaintFocus(const DRAWITEMSTRUCT& item) {
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(item.hDC, &item.rcItem);
}

bool IsReflected(UINT message, UINT original) { return message == win32platform::kReflected + original; }

// Replaces the list's rows by the texts; the row `selected` is highlighted
// (none for -1) and the list shows its top.
template <typename Texts>
void ShowRows(HWND list, const Texts& texts, int selected) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_INITSTORAGE, WPARAM(texts.size()), LPARAM(texts.size() * 32));
    for (const auto& text : texts) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(Widen(text).c_str()));
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    SendMessageW(list, LB_SETCURSEL, WPARAM(selected), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

// ---- File list ----------------------------------------------------------------

struct TFileListBox::Impl {
    HWND list = nullptr;
    MessageHandler handler;
};

TFileListBox::TFileListBox(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    directory_ = platform::CurrentDirectory();
    impl_->handler = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (IsReflected(message, WM_DRAWITEM)) {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.itemID >= items_.size()) return false;
            PaintRowBackground(item);
            PaintRowText(item, item.rcItem.left + kGap, items_[item.itemID]);
            PaintFocus(item);
            result = TRUE;
            return true;
        }
        // Only the mouse double-clicks a list; Enter sends nothing like it.
        if (IsReflected(message, WM_COMMAND) && HIWORD(wParam) == LBN_DBLCLK) {
            platform::RaiseEvent(OnDblClick, this);
            return true;
        }
        return false;
    };
    impl_->list = NewList(impl_->handler);
    ApplyItemHeight();
    SetTabStopDefault(true);
    AttachNative(win32platform::FromHwnd(impl_->list));
}

TFileListBox::~TFileListBox() { Unsubclass(impl_->list); }

int TFileListBox::ItemIndex() const { return int(SendMessageW(impl_->list, LB_GETCURSEL, 0, 0)); }

void TFileListBox::SetItemIndex(int index) { SendMessageW(impl_->list, LB_SETCURSEL, WPARAM(index), 0); }

void TFileListBox::ShowItems() { ShowRows(impl_->list, items_, -1); }

void TFileListBox::ApplyItemHeight() { SendMessageW(impl_->list, LB_SETITEMHEIGHT, 0, LPARAM(itemHeight_)); }

// ---- Directory list -------------------------------------------------------------

struct TDirectoryListBox::Impl {
    HWND list = nullptr;
    MessageHandler handler;
};

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner)
    : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    directory_ = platform::CurrentDirectory();
    impl_->handler = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (IsReflected(message, WM_DRAWITEM)) {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.itemID >= rows_.size()) return false;
            const platform::DirectoryRow& row = rows_[item.itemID];
            PaintRowBackground(item);
            const int left = int(item.rcItem.left) + kGap + row.Indent * kIndentStep;
            const int height = int(item.rcItem.bottom - item.rcItem.top);
            win32platform::DrawFolderPicture(item.hDC, left,
                                             int(item.rcItem.top) + (height - win32platform::kFolderPictureSize.cy) / 2,
                                             row.Kind);
            PaintRowText(item, left + win32platform::kFolderPictureSize.cx + kGap, row.Text);
            PaintFocus(item);
            result = TRUE;
            return true;
        }
        if (IsReflected(message, WM_COMMAND) && HIWORD(wParam) == LBN_DBLCLK) {
            DispatchAction([this] { OpenCurrent(); });
            return true;
        }
        // Enter enters the highlighted row; the list asks for the key so
        // that no dialog handling takes it first.
        if (message == WM_GETDLGCODE && lParam && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
            reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN) {
            result = DLGC_WANTMESSAGE;
            return true;
        }
        if (message == WM_KEYDOWN && wParam == VK_RETURN) {
            DispatchAction([this] { OpenCurrent(); });
            return true;
        }
        return false;
    };
    impl_->list = NewList(impl_->handler);
    ApplyItemHeight();
    SetTabStopDefault(true);
    AttachNative(win32platform::FromHwnd(impl_->list));
}

TDirectoryListBox::~TDirectoryListBox() { Unsubclass(impl_->list); }

int TDirectoryListBox::ItemIndex() const { return int(SendMessageW(impl_->list, LB_GETCURSEL, 0, 0)); }

void TDirectoryListBox::SetItemIndex(int index) { SendMessageW(impl_->list, LB_SETCURSEL, WPARAM(index), 0); }

void TDirectoryListBox::ShowRows() {
    std::vector<std::string> texts;
    texts.reserve(rows_.size());
    for (const platform::DirectoryRow& row : rows_) texts.push_back(row.Text);
    ::ShowRows(impl_->list, texts, int(platform::CurrentRowIndex(rows_)));
}

void TDirectoryListBox::ApplyItemHeight() { SendMessageW(impl_->list, LB_SETITEMHEIGHT, 0, LPARAM(itemHeight_)); }

// ---- Drive box ----------------------------------------------------------------------

struct TDriveComboBox::Impl {
    HWND box = nullptr;
    MessageHandler handler;
};

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    impl_->handler = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (IsReflected(message, WM_DRAWITEM)) {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            PaintRowBackground(item);
            if (item.itemID < drives_.size()) {
                const platform::DriveEntry& drive = drives_[item.itemID];
                const int left = int(item.rcItem.left) + kGap;
                const int height = int(item.rcItem.bottom - item.rcItem.top);
                win32platform::DrawDrivePicture(
                    item.hDC, left, int(item.rcItem.top) + (height - win32platform::kDrivePictureSize.cy) / 2,
                    drive.Type);
                PaintRowText(item, left + win32platform::kDrivePictureSize.cx + kGap, drive.Text);
            }
            PaintFocus(item);
            result = TRUE;
            return true;
        }
        // A choice by mouse or keyboard; the box's own changes of its
        // current entry send nothing.
        if (IsReflected(message, WM_COMMAND) && HIWORD(wParam) == CBN_SELCHANGE) {
            const int index = int(SendMessageW(impl_->box, CB_GETCURSEL, 0, 0));
            DispatchAction([this, index] { SetItemIndex(index); });
            return true;
        }
        return false;
    };
    impl_->box = NewDropDownList(impl_->handler, CBS_OWNERDRAWFIXED);
    // Room for the pictures in the list and in the box itself.
    SendMessageW(impl_->box, CB_SETITEMHEIGHT, 0, 16);
    SendMessageW(impl_->box, CB_SETITEMHEIGHT, WPARAM(-1), 13);
    SetTabStopDefault(true);
    AttachNative(win32platform::FromHwnd(impl_->box));
}

TDriveComboBox::~TDriveComboBox() { Unsubclass(impl_->box); }

void TDriveComboBox::ShowDrives() {
    SendMessageW(impl_->box, CB_RESETCONTENT, 0, 0);
    // The texts let the box find an entry by its first letter as it is typed.
    for (const platform::DriveEntry& drive : drives_)
        SendMessageW(impl_->box, CB_ADDSTRING, 0, LPARAM(Widen(drive.Text).c_str()));
    ShowChosen();
}

void TDriveComboBox::ShowChosen() { SendMessageW(impl_->box, CB_SETCURSEL, WPARAM(ItemIndex()), 0); }

// ---- File-type box ----------------------------------------------------------------

struct TFilterComboBox::Impl {
    HWND box = nullptr;
    MessageHandler handler;
};

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    impl_->handler = [this](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (IsReflected(message, WM_COMMAND) && HIWORD(wParam) == CBN_SELCHANGE) {
            const int index = int(SendMessageW(impl_->box, CB_GETCURSEL, 0, 0));
            DispatchAction([this, index] { SetItemIndex(index); });
            return true;
        }
        return false;
    };
    impl_->box = NewDropDownList(impl_->handler, 0);
    SetTabStopDefault(true);
    AttachNative(win32platform::FromHwnd(impl_->box));
}

TFilterComboBox::~TFilterComboBox() { Unsubclass(impl_->box); }

void TFilterComboBox::ShowEntries() {
    SendMessageW(impl_->box, CB_RESETCONTENT, 0, 0);
    for (const platform::FilterEntry& entry : entries_)
        SendMessageW(impl_->box, CB_ADDSTRING, 0, LPARAM(Widen(entry.Description).c_str()));
    ShowChosen();
}

void TFilterComboBox::ShowChosen() { SendMessageW(impl_->box, CB_SETCURSEL, WPARAM(itemIndex_), 0); }
