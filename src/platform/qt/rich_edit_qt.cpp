#include <QApplication>
#include <QFrame>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/qt/native_qt.h"
#include "platform/qt/progress_qt.h"
#include "platform/qt/rich_edit_impl_qt.h"
#include "platform/qt/text_printer_qt.h"
#include "platform/qt/text_view_qt.h"
#include "platform/qt/text_view_accessible_qt.h"

namespace {

platform::RowAlignment RowAlignmentOf(TAlignment alignment) {
    switch (alignment) {
    case TAlignment::taLeftJustify: return platform::RowAlignment::Left;
    case TAlignment::taRightJustify: return platform::RowAlignment::Right;
    case TAlignment::taCenter: return platform::RowAlignment::Centre;
    }
    return platform::RowAlignment::Left;
}

}  // namespace

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    qtplatform::InstallTextViewAccessibility();
    impl_->editor = new qtplatform::TextView();
    impl_->editor->setFrameShape(QFrame::StyledPanel);
    impl_->editor->setAccessibleName(QStringLiteral("Editor"));
    SetTabStopDefault(true);
    QObject::connect(impl_->editor, &qtplatform::TextView::textChanged,
                     [this] { platform::RaiseEvent(OnChange, this); });
    AttachNative(qtplatform::FromQt(impl_->editor));
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::Loaded() {
    TWinControl::Loaded();
    ApplySettings();
}

void TRichEdit::ApplySettings() {
    auto* editor = impl_->editor;
    bool horizontal = scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == TScrollStyle::ssBoth;
    bool vertical = scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth;
    editor->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    editor->SetTabChangesFocus(!wantTabs_);
    editor->SetWordWrap(wordWrap_);
    editor->SetAlignment(RowAlignmentOf(alignment_));
}

void TRichEdit::FontChanged() {
    QPalette palette = impl_->editor->palette();
    palette.setColor(QPalette::Text, qtplatform::ToQColor(Font().Color, QApplication::palette(), QPalette::Text));
    impl_->editor->setPalette(palette);
    TWinControl::FontChanged();
}

std::string TRichEdit::Text() const { return impl_->editor->Text(); }

void TRichEdit::SetText(const std::string& text) { impl_->editor->SetText(text); }

void TRichEdit::Clear() {
    // Emptying an empty editor changes nothing, so it raises no change either.
    if (impl_->editor->Store().Length() == 0) return;
    impl_->editor->Clear();
}

void TRichEdit::CutToClipboard() { impl_->editor->Cut(); }
void TRichEdit::CopyToClipboard() { impl_->editor->Copy(); }
void TRichEdit::PasteFromClipboard() { impl_->editor->Paste(); }

void TRichEdit::SetWordWrap(bool wordWrap) {
    if (wordWrap == wordWrap_) return;
    wordWrap_ = wordWrap;
    ApplySettings();
}

namespace {

// The lines of the document as printing takes them, one at a time from a
// snapshot of its pieces, so that a long document is never copied whole for
// printing: split at each LF, a CR before it dropped, as the page shows them.
class DocumentLines : public qtplatform::PrintedLines {
public:
    explicit DocumentLines(platform::TextSnapshot text)
        : text_(std::move(text)), runs_(text_.Runs(0, text_.Length())) {}

    bool Next(QString& line) override {
        if (done_) return false;
        bytes_.clear();
        for (; run_ < runs_.size(); ++run_, inRun_ = 0) {
            const std::string_view rest = runs_[run_].substr(inRun_);
            const std::size_t lf = rest.find('\n');
            if (lf == std::string_view::npos) {
                bytes_.append(rest);
                continue;
            }
            bytes_.append(rest.substr(0, lf));
            inRun_ += lf + 1;
            position_ += bytes_.size() + 1;
            line = Line();
            return true;
        }
        done_ = true;
        position_ += bytes_.size();
        line = Line();
        return true;
    }
    std::uint64_t Position() const override { return position_; }
    std::uint64_t Length() const override { return text_.Length(); }

private:
    QString Line() {
        if (!bytes_.empty() && bytes_.back() == '\r') bytes_.pop_back();
        return QString::fromUtf8(bytes_.data(), qsizetype(bytes_.size()));
    }

    platform::TextSnapshot text_;
    std::vector<std::string_view> runs_;
    std::size_t run_ = 0;
    std::size_t inRun_ = 0;
    std::string bytes_;  // the line being gathered, which may lie across runs
    std::uint64_t position_ = 0;
    bool done_ = false;
};

}  // namespace

void TRichEdit::Print(const std::string& title) {
    // The page shows the lines as the editor does: aligned the same way.
    Qt::Alignment alignment = alignment_ == TAlignment::taCenter        ? Qt::AlignHCenter
                              : alignment_ == TAlignment::taRightJustify ? Qt::AlignRight
                                                                         : Qt::AlignLeft;
    // The editor's font is sized in screen pixels; the page takes it in the
    // points that it shows on this screen.
    const auto* editor = impl_->editor;
    DocumentLines lines(editor->Store().Snapshot());
    qtplatform::PrintPlainText(lines, qtplatform::PrintedFont(editor->font(), editor->logicalDpiY()),
                               qtplatform::ToQColor(Font().Color, QPalette(), QPalette::Text),
                               qtplatform::ToQString(title), alignment);
}

namespace {

// Shows the progress of a long load or save in a window of its own.
platform::FileProgress ShowIn(qtplatform::ProgressWindow& window) {
    return [&window](std::uint64_t done, std::uint64_t total) { window.Report(done, total); };
}

}  // namespace

void TRichEditStrings::LoadFromFile(const std::string& fileName) {
    qtplatform::ProgressWindow progress(
        QCoreApplication::translate("TRichEdit", "Loading %1").arg(qtplatform::ToQString(fileName)),
        qtplatform::ProgressWindow::Kind::Uncancellable);
    platform::DecodedText decoded = platform::ReadTextFile(fileName, ShowIn(progress));
    try {
        // The decoded bytes become the editor's text as they are, without a copy.
        owner_.impl_->editor->SetText(std::move(decoded.text), std::move(decoded.breaks));
    } catch (const std::bad_alloc&) {
        throw EFOpenError(platform::CannotOpenFileText(fileName));
    }
    owner_.fileEncoding_ = decoded.encoding;
}

void TRichEditStrings::SaveToFile(const std::string& fileName) {
    qtplatform::ProgressWindow progress(
        QCoreApplication::translate("TRichEdit", "Saving %1").arg(qtplatform::ToQString(fileName)),
        qtplatform::ProgressWindow::Kind::Uncancellable);
    if (platform::SavedAsUtf8(owner_.fileEncoding_)) {
        // The text is held in UTF-8 already: it is written from the editor's
        // pieces as they are, without being joined into one string first. The
        // snapshot keeps them whatever the progress window lets happen meanwhile.
        const platform::TextSnapshot text = owner_.impl_->editor->Store().Snapshot();
        const std::vector<std::string_view> runs = text.Runs(0, text.Length());
        platform::WriteFileAtomically(fileName, platform::ByteRuns(runs), ShowIn(progress));
        return;
    }
    const std::string bytes = platform::EncodeForSaving(owner_.Text(), owner_.fileEncoding_);
    platform::WriteFileAtomically(fileName, bytes, ShowIn(progress));
}
