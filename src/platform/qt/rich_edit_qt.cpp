#include <QApplication>
#include <QFrame>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/interface/comctrls.h"
#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/qt/control_peer_qt.h"
#include "platform/qt/progress_qt.h"
#include "platform/qt/text_printer_qt.h"
#include "platform/qt/text_view_qt.h"
#include "platform/qt/text_view_accessible_qt.h"

namespace qtplatform {

namespace {

// The lines of the document as printing takes them, one at a time from a
// snapshot of its pieces, so that a long document is never copied whole for
// printing: split at each LF, a CR before it dropped, as the page shows them.
class DocumentLines : public qtplatform::PrintedLines {
public:
    explicit DocumentLines(const platform::TextSnapshot& text) : length_(text.Length()), lines_(text) {}

    bool Next(QString& line) override {
        if (!lines_.Next(bytes_)) return false;
        line = QString::fromUtf8(bytes_.data(), qsizetype(bytes_.size()));
        return true;
    }
    std::uint64_t Position() const override { return lines_.Position(); }
    std::uint64_t Length() const override { return length_; }

private:
    std::uint64_t length_;
    platform::SnapshotLines lines_;
    std::string bytes_;
};

class ProgressQt final : public platform::ProgressPeer {
public:
    explicit ProgressQt(const QString& caption) : window_(caption, ProgressWindow::Kind::Uncancellable) {}
    void Report(std::uint64_t done, std::uint64_t total) override { window_.Report(done, total); }

private:
    ProgressWindow window_;
};

// The editor widget: the text view on our own text store.
class RichEditQt final : public WidgetPeer<platform::RichEditPeer> {
public:
    explicit RichEditQt(TRichEdit& edit) : WidgetPeer(NewTextView()), edit_(edit) {
        view()->setFrameShape(QFrame::StyledPanel);
        view()->setAccessibleName(QStringLiteral("Editor"));
        QObject::connect(view(), &TextView::textChanged, [this] { platform::RaiseEvent(edit_.OnChange, &edit_); });
    }

    const platform::TextStore& Store() const override { return view()->Store(); }
    std::string Text() const override { return view()->Text(); }
    void SetText(const std::string& text) override { view()->SetText(text); }
    void SetStore(platform::TextStore&& store) override { view()->SetStore(std::move(store)); }
    void AppendSource(std::span<const platform::SourceBlock> blocks) override { view()->AppendSource(blocks); }
    void SetRestOfText(std::function<void()> readRest) override { view()->SetRestOfText(std::move(readRest)); }
    void Clear() override { view()->Clear(); }
    void CutToClipboard() override { view()->Cut(); }
    void CopyToClipboard() override { view()->Copy(); }
    void PasteFromClipboard() override { view()->Paste(); }

    void ApplySettings(const platform::RichEditSettings& settings) override {
        auto* editor = view();
        const TScrollStyle bars = settings.scrollBars;
        bool horizontal = bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth;
        bool vertical = bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth;
        editor->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        editor->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        editor->SetTabChangesFocus(!settings.wantTabs);
        editor->SetWordWrap(settings.wordWrap);
        editor->SetAlignment(settings.alignment);
    }

    void FontChanged(const TFont& font) override {
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Text, ToQColor(font.Color, QApplication::palette(), QPalette::Text));
        view()->setPalette(palette);
    }

    void Print(const std::string& title, const TFont& font, TAlignment alignment) override {
        Qt::Alignment pageAlignment = alignment == TAlignment::taCenter        ? Qt::AlignHCenter
                                      : alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                                 : Qt::AlignLeft;
        // The editor's font is sized in screen pixels; the page takes it in the
        // points that it shows on this screen.
        const auto* editor = view();
        DocumentLines lines(editor->Store().Snapshot());
        PrintPlainText(lines, PrintedFont(editor->font(), editor->logicalDpiY()),
                       ToQColor(font.Color, QPalette(), QPalette::Text), ToQString(title), pageAlignment);
    }

    std::unique_ptr<platform::ProgressPeer> ShowProgress(platform::FileTask task, const std::string& fileName) override {
        const QString caption = task == platform::FileTask::Loading
                                    ? QCoreApplication::translate("TRichEdit", "Loading %1")
                                    : QCoreApplication::translate("TRichEdit", "Saving %1");
        return std::make_unique<ProgressQt>(caption.arg(ToQString(fileName)));
    }

private:
    static TextView* NewTextView() {
        InstallTextViewAccessibility();
        return new TextView();
    }
    TextView* view() const { return static_cast<TextView*>(Widget()); }

    TRichEdit& edit_;
};

}  // namespace

std::unique_ptr<platform::RichEditPeer> CreateRichEditPeer(TRichEdit& edit) { return std::make_unique<RichEditQt>(edit); }

}  // namespace qtplatform
