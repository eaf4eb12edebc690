// TFontDialog on Windows: the system's font dialog (ChooseFontW). Its Apply
// button reaches the dialog's hook procedure, which copies the choice of that
// moment into Font and raises OnApply through the application's dispatch, so
// that an error in the handler is shown while the dialog stays open.
#include "platform/win32/native_win32.h"

#include <commdlg.h>
#include <dlgs.h>

#include <cmath>
#include <cwchar>
#include <functional>
#include <optional>

#include "platform/interface/font_dialog.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/text_view_font_win32.h"

namespace {

// What the hook needs while the dialog is open.
struct FontDialogRun {
    const TFontDialog* dialog;
    std::function<void(HWND)> apply;
};

const wchar_t* const kRunProperty = win32platform::ProgramNamed(L"FontDialogRun");

// The dialog's choice as the portable rules take it. The colour is the one
// selected in the colour list, if any.
platform::FontChoice ChoiceOf(const LOGFONTW& logFont, std::optional<COLORREF> color, const TFont& shown) {
    platform::FontChoice choice;
    choice.Name = win32platform::Narrow(logFont.lfFaceName);
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    choice.Points = std::max(1, int(std::lround(std::abs(logFont.lfHeight) * 72.0 / std::max(1, pixelsPerInch))));
    choice.StyleIndex = (logFont.lfWeight >= FW_BOLD ? 2 : 0) + (logFont.lfItalic ? 1 : 0);
    choice.Underline = logFont.lfUnderline != 0;
    choice.StrikeOut = logFont.lfStrikeOut != 0;
    // The colour the dialog opened on stays the font's own (a system colour
    // such as clWindowText stays one) unless another is chosen.
    if (color && *color != win32platform::GdiColorOf(shown.Color)) choice.Color = TColor(*color);
    return choice;
}

std::optional<COLORREF> SelectedColor(HWND dialog) {
    HWND list = GetDlgItem(dialog, cmb4);
    if (!list) return std::nullopt;
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return std::nullopt;
    return COLORREF(SendMessageW(list, CB_GETITEMDATA, WPARAM(index), 0));
}

UINT_PTR CALLBACK Hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* settings = reinterpret_cast<const CHOOSEFONTW*>(lParam);
        SetPropW(dialog, kRunProperty, reinterpret_cast<HANDLE>(settings->lCustData));
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == psh3 && HIWORD(wParam) == BN_CLICKED) {
        // psh3 is the Apply button (command 0x402).
        if (auto* run = static_cast<FontDialogRun*>(GetPropW(dialog, kRunProperty))) run->apply(dialog);
        return TRUE;
    }
    if (message == WM_DESTROY) RemovePropW(dialog, kRunProperty);
    return FALSE;
}

// The dialog lists the faces that the system has, and opens on its first one
// when it is given a name that the system only stands in for ("MS Sans Serif"
// under Wine); OK would then hand back that other face. It is given the face
// that the system draws for the font instead, which is the font's own name
// wherever the system has that face.
void UseDrawnFace(LOGFONTW& logFont) {
    HFONT font = CreateFontIndirectW(&logFont);
    if (!font) return;
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = {};
    if (GetTextFaceW(screen, LF_FACESIZE, face) > 0) std::wcsncpy(logFont.lfFaceName, face, LF_FACESIZE - 1);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
}

HWND OwnerWindow(const TComponent* owner) {
    if (HWND active = GetActiveWindow()) return active;
    if (const auto* control = dynamic_cast<const TControl*>(owner); control && control->Native())
        return GetAncestor(win32platform::HwndOf(*control), GA_ROOT);
    return nullptr;
}

class FontDialogWin32 final : public platform::FontDialogPeer {
public:
    std::optional<platform::FontChoice> Run(const TFontDialog& owner, bool applyButton,
                                            const platform::FontApply& apply) override {
        LOGFONTW logFont = win32platform::LogFontOf(owner.Font());
        UseDrawnFace(logFont);
        FontDialogRun run{&owner, [&owner, &apply](HWND dialog) {
                              LOGFONTW chosen{};
                              SendMessageW(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&chosen));
                              apply(ChoiceOf(chosen, SelectedColor(dialog), owner.Font()),
                                    reinterpret_cast<std::intptr_t>(dialog));
                          }};
        const TFontDialogOptions options = owner.Options();
        CHOOSEFONTW settings{};
        settings.lStructSize = sizeof settings;
        settings.hwndOwner = OwnerWindow(owner.Owner());
        settings.lpLogFont = &logFont;
        settings.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
        if (HasOption(options, TFontDialogOption::fdEffects)) settings.Flags |= CF_EFFECTS;
        if (applyButton) settings.Flags |= CF_APPLY;
        if (HasOption(options, TFontDialogOption::fdLimitSize)) {
            const platform::FontSizeRange sizes =
                platform::AcceptedFontSizes(options, owner.MinFontSize(), owner.MaxFontSize());
            settings.Flags |= CF_LIMITSIZE;
            settings.nSizeMin = sizes.Min;
            settings.nSizeMax = sizes.Max;
        }
        settings.rgbColors = win32platform::GdiColorOf(owner.Font().Color);
        settings.lCustData = reinterpret_cast<LPARAM>(&run);
        settings.lpfnHook = Hook;
        if (!ChooseFontW(&settings)) return std::nullopt;
        std::optional<COLORREF> color;
        if (HasOption(options, TFontDialogOption::fdEffects)) color = settings.rgbColors;
        return ChoiceOf(logFont, color, owner.Font());
    }
};

}  // namespace

namespace win32platform {

std::unique_ptr<platform::FontDialogPeer> CreateFontDialogPeer(TFontDialog&) {
    return std::make_unique<FontDialogWin32>();
}

}  // namespace win32platform
