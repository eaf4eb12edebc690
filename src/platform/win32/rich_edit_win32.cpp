// The editor's peer on Windows: our own text view on GDI (text_view_win32.h).
#include <memory>
#include <new>
#include <string>

#include "platform/interface/comctrls.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/text/text_files.h"
#include "platform/win32/control_peer_win32.h"
#include "platform/win32/native_win32.h"
#include "platform/win32/printer_win32.h"
#include "platform/win32/progress_win32.h"
#include "platform/win32/text_view_win32.h"
#include "platform/win32/text_view_font_win32.h"

namespace win32platform {

namespace {

TextView::ScrollBars BarsOf(TScrollStyle style) {
    using Bars = TextView::ScrollBars;
    switch (style) {
    case TScrollStyle::ssNone: return Bars::None;
    case TScrollStyle::ssHorizontal: return Bars::Horizontal;
    case TScrollStyle::ssVertical: return Bars::Vertical;
    case TScrollStyle::ssBoth: return Bars::Both;
    }
    return Bars::Both;
}

class ProgressWin32 final : public platform::ProgressPeer {
public:
    explicit ProgressWin32(const std::string& label) : window_(label, ProgressWindow::Kind::Uncancellable) {}
    void Report(std::uint64_t done, std::uint64_t total) override { window_.Report(done, total); }

private:
    ProgressWindow window_;
};

// The view is made in the parking window and owns its window; the peer keeps
// the window's handle for the control and lets the view destroy it.
class RichEditWin32 final : public WindowPeer<platform::RichEditPeer> {
public:
    explicit RichEditWin32(TRichEdit& edit, std::unique_ptr<TextView> view = NewView())
        : WindowPeer(view->Window(), edit), view_(std::move(view)) {
        view_->onChange = [&edit] { platform::RaiseEvent(edit.OnChange, &edit); };
    }
    // The view destroys its window itself; what the control put on the window
    // goes first, its font included.
    ~RichEditWin32() override { ReleaseControlWindow(Window()); }

    const platform::TextStore& Store() const override { return view_->Store(); }
    std::string Text() const override { return view_->Text(); }
    void SetText(const std::string& text) override { view_->SetText(text); }
    void SetStore(platform::TextStore&& store) override { view_->SetStore(std::move(store)); }
    void AppendSource(std::span<const platform::SourceBlock> blocks) override { view_->AppendSource(blocks); }
    void SetRestOfText(std::function<void()> readRest) override { view_->SetRestOfText(std::move(readRest)); }
    void Clear() override { view_->Clear(); }
    void CutToClipboard() override { view_->Cut(); }
    void CopyToClipboard() override { view_->Copy(); }
    void PasteFromClipboard() override { view_->Paste(); }

    void ApplySettings(const platform::RichEditSettings& settings) override {
        view_->SetScrollBars(BarsOf(settings.scrollBars));
        view_->SetWantTabs(settings.wantTabs);
        view_->SetWordWrap(settings.wordWrap);
        view_->SetAlignment(settings.alignment);
    }

    void FontChanged(const TFont& font) override {
        // The view takes the new font before the old one is deleted.
        FontHandle handle(font);
        view_->SetFont(handle.Get(), GdiColorOf(font.Color));
        font_ = std::move(handle);
    }

    void Print(const std::string& title, const TFont& font, TAlignment alignment) override {
        PrintPlainText(view_->Store().Snapshot(), font, title, alignment);
    }

    std::unique_ptr<platform::ProgressPeer> ShowProgress(platform::FileTask task, const std::string& fileName) override {
        return std::make_unique<ProgressWin32>((task == platform::FileTask::Loading ? "Loading " : "Saving ") + fileName);
    }

private:
    static std::unique_ptr<TextView> NewView() { return std::make_unique<TextView>(ParkingWindow()); }

    std::unique_ptr<TextView> view_;
    FontHandle font_;
};

}  // namespace

std::unique_ptr<platform::RichEditPeer> CreateRichEditPeer(TRichEdit& edit) {
    return std::make_unique<RichEditWin32>(edit);
}

}  // namespace win32platform
