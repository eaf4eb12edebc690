// TRichEdit on Windows: our own text view on GDI (text_view_win32.h), loading and
// saving through the shared text-file layer.
#include <memory>
#include <new>
#include <string>

#include "platform/interface/comctrls.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/text/text_files.h"
#include "platform/win32/native_win32.h"
#include "platform/win32/printer_win32.h"
#include "platform/win32/progress_win32.h"
#include "platform/win32/text_view_win32.h"
#include "platform/win32/text_view_font_win32.h"

struct TRichEdit::Impl {
    std::unique_ptr<win32platform::TextView> view;
    win32platform::FontHandle font;
};

namespace {

platform::RowAlignment RowAlignmentOf(TAlignment alignment) {
    switch (alignment) {
    case TAlignment::taLeftJustify: return platform::RowAlignment::Left;
    case TAlignment::taRightJustify: return platform::RowAlignment::Right;
    case TAlignment::taCenter: return platform::RowAlignment::Centre;
    }
    return platform::RowAlignment::Left;
}

win32platform::TextView::ScrollBars BarsOf(TScrollStyle style) {
    using Bars = win32platform::TextView::ScrollBars;
    switch (style) {
    case TScrollStyle::ssNone: return Bars::None;
    case TScrollStyle::ssHorizontal: return Bars::Horizontal;
    case TScrollStyle::ssVertical: return Bars::Vertical;
    case TScrollStyle::ssBoth: return Bars::Both;
    }
    return Bars::Both;
}

}  // namespace

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    impl_->view = std::make_unique<win32platform::TextView>(win32platform::ParkingWindow());
    SetTabStopDefault(true);
    impl_->view->onChange = [this] { platform::RaiseEvent(OnChange, this); };
    AttachNative(win32platform::FromHwnd(impl_->view->Window()));
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::Loaded() {
    TWinControl::Loaded();
    ApplySettings();
}

void TRichEdit::ApplySettings() {
    win32platform::TextView& view = *impl_->view;
    view.SetScrollBars(BarsOf(scrollBars_));
    view.SetWantTabs(wantTabs_);
    view.SetWordWrap(wordWrap_);
    view.SetAlignment(RowAlignmentOf(alignment_));
}

void TRichEdit::FontChanged() {
    // The view takes the new font before the old one is deleted.
    win32platform::FontHandle font(Font());
    impl_->view->SetFont(font.Get(), win32platform::GdiColorOf(Font().Color));
    impl_->font = std::move(font);
    TWinControl::FontChanged();
}

std::string TRichEdit::Text() const { return impl_->view->Text(); }

void TRichEdit::SetText(const std::string& text) { impl_->view->SetText(text); }

void TRichEdit::Clear() {
    // Emptying an empty editor changes nothing, so it raises no change either.
    if (impl_->view->Store().Length() == 0) return;
    // The document keeps its encoding: undo may bring the text back, and it is
    // then saved as it was opened. Only a new document (Lines()->Clear())
    // forgets it.
    impl_->view->Clear();
}

void TRichEdit::CutToClipboard() { impl_->view->Cut(); }
void TRichEdit::CopyToClipboard() { impl_->view->Copy(); }
void TRichEdit::PasteFromClipboard() { impl_->view->Paste(); }

void TRichEdit::SetWordWrap(bool wordWrap) {
    if (wordWrap == wordWrap_) return;
    wordWrap_ = wordWrap;
    ApplySettings();
}

void TRichEdit::Print(const std::string& title) {
    // The page shows the lines as the editor does: aligned the same way.
    win32platform::PrintPlainText(Text(), Font(), title, alignment_);
}

namespace {

// Shows the progress of a long load or save in a window of its own.
platform::FileProgress ShowIn(win32platform::ProgressWindow& window) {
    return [&window](std::uint64_t done, std::uint64_t total) { window.Report(done, total); };
}

}  // namespace

void TRichEditStrings::LoadFromFile(const std::string& fileName) {
    win32platform::ProgressWindow progress("Loading " + fileName, win32platform::ProgressWindow::Kind::Uncancellable);
    platform::DecodedText decoded = platform::ReadTextFile(fileName, ShowIn(progress));
    try {
        // The decoded bytes become the editor's text as they are, without a copy.
        owner_.impl_->view->SetText(std::move(decoded.text), std::move(decoded.breaks));
    } catch (const std::bad_alloc&) {
        throw EFOpenError(platform::CannotOpenFileText(fileName));
    }
    owner_.fileEncoding_ = decoded.encoding;
}

void TRichEditStrings::SaveToFile(const std::string& fileName) {
    win32platform::ProgressWindow progress("Saving " + fileName, win32platform::ProgressWindow::Kind::Uncancellable);
    const std::string bytes = platform::EncodeForSaving(owner_.Text(), owner_.fileEncoding_);
    platform::WriteFileAtomically(fileName, bytes, ShowIn(progress));
}
