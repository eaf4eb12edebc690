#include "platform/win32/printer_win32.h"

#include <algorithm>
#include <vector>

#include "platform/interface/exceptions.h"
#include "platform/text/page_filling.h"
#include "platform/win32/graphics_win32.h"
#include "platform/win32/native_win32.h"

#include <winspool.h>

namespace win32platform {

namespace {

// Tab stops every this many blank widths, as on the screen.
constexpr int kBlanksPerTab = 8;

// Characters measured at a time when finding how much of a line fits; no page
// holds more in one line, and a line of millions of characters then costs no
// more than its printed part.
constexpr std::size_t kMeasuredRun = 2048;

std::wstring DefaultPrinterName() {
    DWORD needed = 0;
    GetDefaultPrinterW(nullptr, &needed);
    if (needed == 0) return {};
    std::wstring name(needed, L'\0');
    if (!GetDefaultPrinterW(name.data(), &needed)) return {};
    name.resize(wcsnlen(name.c_str(), name.size()));
    return name;
}

class PrinterDC {
public:
    explicit PrinterDC(HDC dc) : dc_(dc) {}
    PrinterDC(const PrinterDC&) = delete;
    PrinterDC& operator=(const PrinterDC&) = delete;
    ~PrinterDC() {
        if (dc_) DeleteDC(dc_);
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

class FontObject {
public:
    explicit FontObject(HFONT font) : font_(font) {}
    FontObject(const FontObject&) = delete;
    FontObject& operator=(const FontObject&) = delete;
    ~FontObject() {
        if (font_) DeleteObject(font_);
    }
    HFONT Get() const { return font_; }

private:
    HFONT font_;
};

// The font at the printer's resolution: its height stands for the same size in
// points as on a 96 dpi screen, not for the same number of dots.
HFONT CreatePrinterFont(HDC dc, const TFont& font) {
    LOGFONTW description = LogFontOf(font);
    description.lfHeight = MulDiv(font.Height, GetDeviceCaps(dc, LOGPIXELSY), 96);
    return CreateFontIndirectW(&description);
}

// Pumps the messages that wait, so that the window stays responsive between
// pages. A quit request is put back for the main loop to see.
void HandlePendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The pages of a running job, drawn with GDI on the printer's device context.
class GdiPageSurface : public platform::PageSurface {
public:
    GdiPageSurface(HDC dc, TAlignment alignment) : dc_(dc), alignment_(alignment) {
        width_ = GetDeviceCaps(dc, HORZRES);
        height_ = GetDeviceCaps(dc, VERTRES);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        lineHeight_ = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
        SIZE blank{};
        GetTextExtentPoint32W(dc, L" ", 1, &blank);
        tabWidth_ = std::max<int>(1, blank.cx * kBlanksPerTab);
    }

    int PageHeight() const { return height_; }
    int LineHeight() const { return lineHeight_; }

    std::size_t Fitting(std::u16string_view rest) override {
        const std::vector<int> ends = Extents(rest.substr(0, std::min(rest.size(), kMeasuredRun)));
        const auto beyond = std::upper_bound(ends.begin(), ends.end(), width_);
        return std::size_t(beyond - ends.begin());
    }

    void Draw(std::u16string_view line, double top) override {
        const int lineWidth = Width(line);
        int x = 0;
        if (alignment_ == TAlignment::taCenter) x = std::max(0, (width_ - lineWidth) / 2);
        else if (alignment_ == TAlignment::taRightJustify) x = std::max(0, width_ - lineWidth);
        INT tabStop = tabWidth_;
        TabbedTextOutW(dc_, x, int(top), reinterpret_cast<LPCWSTR>(line.data()), int(line.size()), 1, &tabStop, x);
    }

    void NextPage() override {
        if (EndPage(dc_) <= 0 || StartPage(dc_) <= 0) throw EPrinter(platform::kPrinterNotValidText);
        HandlePendingMessages();
    }

private:
    // The x of the end of each character of text from the line's start, tabs
    // moving to their stops.
    std::vector<int> Extents(std::u16string_view text) {
        std::vector<int> ends(text.size());
        int x = 0;
        std::size_t at = 0;
        std::vector<INT> partial;
        while (at < text.size()) {
            if (text[at] == u'\t') {
                x = (x / tabWidth_ + 1) * tabWidth_;
                ends[at++] = x;
                continue;
            }
            std::size_t run = at;
            while (run < text.size() && text[run] != u'\t') ++run;
            partial.assign(run - at, 0);
            SIZE size{};
            GetTextExtentExPointW(dc_, reinterpret_cast<LPCWSTR>(text.data() + at), int(run - at), 0, nullptr,
                                  partial.data(), &size);
            for (std::size_t i = at; i < run; ++i) ends[i] = x + partial[i - at];
            x += size.cx;
            at = run;
        }
        return ends;
    }

    int Width(std::u16string_view line) {
        std::size_t length = line.size();
        while (length > 0 && (line[length - 1] == u' ' || line[length - 1] == u'\t')) --length;
        if (length == 0) return 0;
        return Extents(line.substr(0, length)).back();
    }

    HDC dc_;
    TAlignment alignment_;
    int width_ = 0, height_ = 0, lineHeight_ = 1, tabWidth_ = 1;
};

}  // namespace

bool PrintingInProgress() { return platform::PrintingInProgress(); }

void PrintPlainText(std::string_view text, const TFont& font, const std::string& title, TAlignment alignment) {
    PrintPlainText(platform::TextStore(std::string(text)).Snapshot(), font, title, alignment);
}

void PrintPlainText(const platform::TextSnapshot& text, const TFont& font, const std::string& title,
                    TAlignment alignment) {
    platform::PrintingScope scope;
    const std::wstring printer = DefaultPrinterName();
    if (printer.empty()) throw EPrinter(platform::kNoDefaultPrinterText);
    PrinterDC dc(CreateDCW(L"WINSPOOL", printer.c_str(), nullptr, nullptr));
    if (!dc.Get()) throw EPrinter(platform::kPrinterNotValidText);
    FontObject printerFont(CreatePrinterFont(dc.Get(), font));
    if (!printerFont.Get()) throw EPrinter(platform::kPrinterNotValidText);

    const std::wstring documentName = Widen(title);
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = documentName.c_str();
    if (StartDocW(dc.Get(), &document) <= 0) throw EPrinter(platform::kPrinterNotValidText);
    if (StartPage(dc.Get()) <= 0) {
        AbortDoc(dc.Get());
        throw EPrinter(platform::kPrinterNotValidText);
    }
    SelectObject(dc.Get(), printerFont.Get());
    SetTextColor(dc.Get(), ColorRefOf(font.Color));
    SetBkMode(dc.Get(), TRANSPARENT);

    GdiPageSurface surface(dc.Get(), alignment);
    platform::PageFiller filler(surface, surface.PageHeight(), surface.LineHeight());
    try {
        platform::SnapshotLines lines(text);
        for (std::string line; lines.Next(line);) {
            const std::wstring wide = Widen(line);
            filler.Paragraph(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
        }
    } catch (...) {
        AbortDoc(dc.Get());
        throw;
    }
    if (EndPage(dc.Get()) <= 0 || EndDoc(dc.Get()) <= 0) throw EPrinter(platform::kPrinterNotValidText);
}

}  // namespace win32platform
