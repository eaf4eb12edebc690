// The file-system controls on the system's list and combo boxes. The controls
// own their rows and draw them (owner-drawn lists); the system's lists also
// hold each row's text, so that other programs (screen readers, the tests)
// read them as they read any list. Every action that may fail runs through the
// application's dispatch, so that a refused change ends in the error box.
#include "platform/interface/filectrl.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/control_windows_win32.h"
#include "platform/win32/filectrl_pictures_win32.h"
#include "platform/win32/native_win32.h"
#include "platform/win32/screen_scale_win32.h"

#include <commctrl.h>

#include <algorithm>

using win32platform::HwndOf;
using win32platform::Widen;

namespace {

// Each step of a directory row's indentation, in the library's pixels.
constexpr int kIndentStep = 8;
// Room between a picture and its text, and before the first of them.
constexpr int kGap = 3;
// The height of a drive box's entries, room for their pictures.
constexpr int kEntryHeight = 16;

// The one subclass identifier of these controls' inner windows.
constexpr UINT_PTR kSubclassId = 0x4B46;  // "KF"

void DispatchAction(const std::function<void()>& action) { Application->Dispatch(action); }

// What a control does with the messages of its windows: true when it handled
// one, with its result; anything else goes on to the system's own handling.
using MessageHandler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

// Each control is a window of its own that holds the system's list or combo
// box. A list or combo box sends its notifications and drawing requests to the
// window it was created in, for good; the controls are made before they know
// their parent, so the holder is that window, and it stays theirs wherever
// the control is placed.
struct Holder {
    HWND host = nullptr;
    HWND inner = nullptr;
    int innerExtraHeight = 0;  // a combo box's window also spans its dropped list
    bool closedBoxTakesHeight = false;
    MessageHandler handler;
};

// The system sizes a drop-down list's closed box by its selection field, not by
// its window: the field is made as high as leaves the whole box at the
// control's height, whatever borders the system draws around it. The field's
// height is corrected by what the box then measures, since Wine's box adds
// room of its own to the height it is given (Windows takes it as it is).
int ClosedHeight(HWND box) {
    RECT closed;
    GetWindowRect(box, &closed);
    return int(closed.bottom - closed.top);
}

void FitClosedBox(HWND box, int height) {
    int request = int(SendMessageW(box, CB_GETITEMHEIGHT, WPARAM(-1), 0)) + height - ClosedHeight(box);
    for (int attempt = 0; attempt < 3 && request > 0 && ClosedHeight(box) != height; ++attempt) {
        SendMessageW(box, CB_SETITEMHEIGHT, WPARAM(-1), request);
        request += height - ClosedHeight(box);
    }
}

Holder* HolderOf(HWND host) { return reinterpret_cast<Holder*>(GetWindowLongPtrW(host, GWLP_USERDATA)); }

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Holder* holder = HolderOf(window);
    if (holder && holder->inner) {
        LRESULT result = 0;
        switch (message) {
        case WM_DRAWITEM:
        case WM_COMMAND:
            if (holder->handler(message, wParam, lParam, result)) return result;
            break;
        case WM_SIZE:
            MoveWindow(holder->inner, 0, 0, LOWORD(lParam), HIWORD(lParam) + holder->innerExtraHeight, TRUE);
            if (holder->closedBoxTakesHeight) FitClosedBox(holder->inner, HIWORD(lParam));
            return 0;
        case WM_SETFOCUS:
            SetFocus(holder->inner);
            return 0;
        case WM_SETFONT: {
            SendMessageW(holder->inner, WM_SETFONT, wParam, lParam);
            // A new font sizes the selection field anew.
            RECT client;
            GetClientRect(window, &client);
            if (holder->closedBoxTakesHeight && client.bottom > 0) FitClosedBox(holder->inner, int(client.bottom));
            return 0;
        }
        case WM_ENABLE:
            EnableWindow(holder->inner, BOOL(wParam));
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK InnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data) {
    auto* holder = reinterpret_cast<Holder*>(data);
    LRESULT result = 0;
    if (holder && holder->handler(message, wParam, lParam, result)) return result;
    return DefSubclassProc(window, message, wParam, lParam);
}

// Makes the holder and the system's control inside it.
void CreateWindows(Holder& holder, const wchar_t* innerClass, DWORD innerStyle, DWORD innerExStyle) {
    holder.host = win32platform::CreateControlWindow(
        win32platform::RegisterWindowClass(win32platform::ProgramNamed(L"FileControl"), HostProcedure), WS_CLIPCHILDREN,
        WS_EX_CONTROLPARENT);
    SetWindowLongPtrW(holder.host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&holder));
    holder.inner = CreateWindowExW(innerExStyle, innerClass, L"", WS_CHILD | WS_VISIBLE | innerStyle, 0, 0, 0, 0,
                                   holder.host, nullptr, win32platform::Instance(), nullptr);
    if (!holder.inner) throw EOutOfResources("Cannot create a window of class " + win32platform::Narrow(innerClass));
    SetWindowSubclass(holder.inner, InnerProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(&holder));
}

void CreateList(Holder& holder) {
    CreateWindows(holder, L"LISTBOX",
                  WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                      LBS_NOINTEGRALHEIGHT,
                  WS_EX_CLIENTEDGE);
}

// A drop-down list that cannot be typed into, room for this many entries
// when it drops.
constexpr int kDroppedEntries = 8;

void CreateDropDownList(Holder& holder, DWORD ownerDraw) {
    CreateWindows(holder, L"COMBOBOX", WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS | ownerDraw, 0);
    holder.innerExtraHeight = win32platform::ToScreenPixels(kDroppedEntries * kEntryHeight);
    holder.closedBoxTakesHeight = true;
}

// The windows go before the control's data does; the holder must not be asked
// for anything once the data is gone.
void Release(Holder& holder) {
    if (holder.inner && IsWindow(holder.inner)) RemoveWindowSubclass(holder.inner, InnerProcedure, kSubclassId);
    if (holder.host && IsWindow(holder.host)) SetWindowLongPtrW(holder.host, GWLP_USERDATA, 0);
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

namespace win32platform {

namespace {

// A list of the control's rows, drawn by the control's handler.
class RowListWin32 final : public WindowPeer<platform::RowListPeer> {
public:
    using ShowTexts = std::function<void(HWND list, int selected)>;
    RowListWin32(TWinControl& control, std::unique_ptr<Holder> holder, ShowTexts showTexts)
        : WindowPeer(holder->host, control), holder_(std::move(holder)), showTexts_(std::move(showTexts)) {}
    ~RowListWin32() override { Release(*holder_); }

    int ItemIndex() const override { return int(SendMessageW(holder_->inner, LB_GETCURSEL, 0, 0)); }
    void SetItemIndex(int index) override { SendMessageW(holder_->inner, LB_SETCURSEL, WPARAM(index), 0); }
    void ShowRows(int selected) override { showTexts_(holder_->inner, selected); }
    void SetRowHeight(int height) override {
        SendMessageW(holder_->inner, LB_SETITEMHEIGHT, 0, LPARAM(ToScreenPixels(height)));
    }

private:
    std::unique_ptr<Holder> holder_;
    ShowTexts showTexts_;
};

// A drop-down list of the control's entries.
class ChoiceBoxWin32 final : public WindowPeer<platform::ChoiceBoxPeer> {
public:
    using Texts = std::function<std::vector<std::string>()>;
    ChoiceBoxWin32(TWinControl& control, std::unique_ptr<Holder> holder, Texts texts)
        : WindowPeer(holder->host, control), holder_(std::move(holder)), texts_(std::move(texts)) {}
    ~ChoiceBoxWin32() override { Release(*holder_); }

    void ShowEntries(int chosen) override {
        SendMessageW(holder_->inner, CB_RESETCONTENT, 0, 0);
        // The texts let the box find an entry by its first letter as it is typed.
        for (const std::string& text : texts_())
            SendMessageW(holder_->inner, CB_ADDSTRING, 0, LPARAM(Widen(text).c_str()));
        ShowChosen(chosen);
    }
    void ShowChosen(int chosen) override { SendMessageW(holder_->inner, CB_SETCURSEL, WPARAM(chosen), 0); }

private:
    std::unique_ptr<Holder> holder_;
    Texts texts_;
};

}  // namespace

// ---- File list ----------------------------------------------------------------

std::unique_ptr<platform::RowListPeer> CreateFileListPeer(TFileListBox& list) {
    auto holder = std::make_unique<Holder>();
    holder->handler = [&list](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == WM_DRAWITEM) {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.itemID >= list.Items().size()) return false;
            PaintRowBackground(item);
            PaintRowText(item, item.rcItem.left + ToScreenPixels(kGap), list.Items()[item.itemID]);
            PaintFocus(item);
            result = TRUE;
            return true;
        }
        // Only the mouse double-clicks a list; Enter sends nothing like it.
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) {
            platform::RaiseEvent(list.OnDblClick, &list);
            return true;
        }
        return false;
    };
    CreateList(*holder);
    return std::make_unique<RowListWin32>(list, std::move(holder), [&list](HWND inner, int selected) {
        ::ShowRows(inner, list.Items(), selected);
    });
}

// ---- Directory list -------------------------------------------------------------

std::unique_ptr<platform::RowListPeer> CreateDirectoryListPeer(TDirectoryListBox& list) {
    auto holder = std::make_unique<Holder>();
    holder->handler = [&list](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == WM_DRAWITEM) {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.itemID >= list.Rows().size()) return false;
            const platform::DirectoryRow& row = list.Rows()[item.itemID];
            PaintRowBackground(item);
            const int left = int(item.rcItem.left) + ToScreenPixels(kGap + row.Indent * kIndentStep);
            const int height = int(item.rcItem.bottom - item.rcItem.top);
            const SIZE picture = ScreenSizeOf(kFolderPictureSize);
            DrawFolderPicture(item.hDC, left, int(item.rcItem.top) + (height - picture.cy) / 2, row.Kind);
            PaintRowText(item, left + picture.cx + ToScreenPixels(kGap), row.Text);
            PaintFocus(item);
            result = TRUE;
            return true;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) {
            DispatchAction([&list] { list.OpenCurrent(); });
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
            DispatchAction([&list] { list.OpenCurrent(); });
            return true;
        }
        return false;
    };
    CreateList(*holder);
    return std::make_unique<RowListWin32>(list, std::move(holder), [&list](HWND inner, int selected) {
        std::vector<std::string> texts;
        texts.reserve(list.Rows().size());
        for (const platform::DirectoryRow& row : list.Rows()) texts.push_back(row.Text);
        ::ShowRows(inner, texts, selected);
    });
}

// ---- Drive box ----------------------------------------------------------------------

std::unique_ptr<platform::ChoiceBoxPeer> CreateDriveBoxPeer(TDriveComboBox& box) {
    auto holder = std::make_unique<Holder>();
    holder->handler = [&box, inner = &holder->inner](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message == WM_DRAWITEM) {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            PaintRowBackground(item);
            if (item.itemID < box.Drives().size()) {
                const platform::DriveEntry& drive = box.Drives()[item.itemID];
                const int left = int(item.rcItem.left) + ToScreenPixels(kGap);
                const int height = int(item.rcItem.bottom - item.rcItem.top);
                const SIZE picture = ScreenSizeOf(kDrivePictureSize);
                DrawDrivePicture(item.hDC, left, int(item.rcItem.top) + (height - picture.cy) / 2, drive.Type);
                PaintRowText(item, left + picture.cx + ToScreenPixels(kGap), drive.Text);
            }
            PaintFocus(item);
            result = TRUE;
            return true;
        }
        // A choice by mouse or keyboard; the box's own changes of its
        // current entry send nothing.
        if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
            const int index = int(SendMessageW(*inner, CB_GETCURSEL, 0, 0));
            DispatchAction([&box, index] { box.SetItemIndex(index); });
            return true;
        }
        return false;
    };
    CreateDropDownList(*holder, CBS_OWNERDRAWFIXED);
    // Room for the pictures in the list; the box itself takes the control's
    // height (FitClosedBox).
    SendMessageW(holder->inner, CB_SETITEMHEIGHT, 0, ToScreenPixels(kEntryHeight));
    return std::make_unique<ChoiceBoxWin32>(box, std::move(holder), [&box] {
        std::vector<std::string> texts;
        for (const platform::DriveEntry& drive : box.Drives()) texts.push_back(drive.Text);
        return texts;
    });
}

// ---- File-type box ----------------------------------------------------------------

std::unique_ptr<platform::ChoiceBoxPeer> CreateFilterBoxPeer(TFilterComboBox& box) {
    auto holder = std::make_unique<Holder>();
    holder->handler = [&box, inner = &holder->inner](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
            const int index = int(SendMessageW(*inner, CB_GETCURSEL, 0, 0));
            DispatchAction([&box, index] { box.SetItemIndex(index); });
            return true;
        }
        return false;
    };
    CreateDropDownList(*holder, 0);
    return std::make_unique<ChoiceBoxWin32>(box, std::move(holder), [&box] {
        std::vector<std::string> texts;
        for (const platform::FilterEntry& entry : box.Entries()) texts.push_back(entry.Description);
        return texts;
    });
}

}  // namespace win32platform
