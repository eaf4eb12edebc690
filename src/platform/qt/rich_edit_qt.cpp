#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/qt/native.h"
#include "platform/qt/rich_edit_impl.h"
#include "platform/qt/text_printer.h"

namespace qtplatform {

EditorWidget::EditorWidget(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::StyledPanel);
}

void EditorWidget::SetAlignment(Qt::Alignment alignment) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

namespace {

// The text inside the widget separates lines by a bare "\n"; the control's text
// has CR LF. Both conversions are byte passes, cheap even at a hundred megabytes.
QString ToWidgetText(const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        bytes += text[i];
    }
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::string FromWidgetText(const QString& raw) {
    // The raw text keeps every character as typed; paragraphs end in U+2029.
    QByteArray utf8 = raw.toUtf8();
    std::string text;
    text.reserve(std::size_t(utf8.size()) + std::size_t(utf8.size()) / 16);
    static constexpr char kParagraph[] = "\xE2\x80\xA9";
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '\xE2' && i + 2 < utf8.size() && utf8[i + 1] == kParagraph[1] && utf8[i + 2] == kParagraph[2]) {
            text += "\r\n";
            i += 2;
        } else if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace
}  // namespace qtplatform

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    impl_->editor = new qtplatform::EditorWidget();
    SetTabStopDefault(true);
    QObject::connect(impl_->editor, &QPlainTextEdit::textChanged, [this] { platform::RaiseEvent(OnChange, this); });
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
    editor->setTabChangesFocus(!wantTabs_);
    editor->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    switch (alignment_) {
    case TAlignment::taLeftJustify: editor->SetAlignment(Qt::AlignLeft); break;
    case TAlignment::taRightJustify: editor->SetAlignment(Qt::AlignRight); break;
    case TAlignment::taCenter: editor->SetAlignment(Qt::AlignHCenter); break;
    }
}

void TRichEdit::FontChanged() {
    QPalette palette = impl_->editor->palette();
    palette.setColor(QPalette::Text, qtplatform::ToQColor(Font().Color, QApplication::palette(), QPalette::Text));
    impl_->editor->setPalette(palette);
    TWinControl::FontChanged();
}

std::string TRichEdit::Text() const { return qtplatform::FromWidgetText(impl_->editor->document()->toRawText()); }

void TRichEdit::SetText(const std::string& text) { impl_->editor->setPlainText(qtplatform::ToWidgetText(text)); }

void TRichEdit::Clear() {
    // Emptying an empty editor changes nothing, so it raises no change either.
    if (impl_->editor->document()->isEmpty()) return;
    impl_->editor->clear();
    impl_->encoding = platform::TextEncoding::Utf8;
}

void TRichEdit::CutToClipboard() { impl_->editor->cut(); }
void TRichEdit::CopyToClipboard() { impl_->editor->copy(); }
void TRichEdit::PasteFromClipboard() { impl_->editor->paste(); }

void TRichEdit::SetWordWrap(bool wordWrap) {
    if (wordWrap == wordWrap_) return;
    wordWrap_ = wordWrap;
    ApplySettings();
}

void TRichEdit::Print(const std::string& title) {
    // The page shows the lines as the editor does: aligned the same way.
    Qt::Alignment alignment = alignment_ == TAlignment::taCenter        ? Qt::AlignHCenter
                              : alignment_ == TAlignment::taRightJustify ? Qt::AlignRight
                                                                         : Qt::AlignLeft;
    qtplatform::PrintPlainText(impl_->editor->toPlainText(), qtplatform::ToQFont(Font()),
                               qtplatform::ToQColor(Font().Color, QPalette(), QPalette::Text),
                               qtplatform::ToQString(title), alignment);
}

void TRichEditStrings::LoadFromFile(const std::string& fileName) {
    platform::DecodedText decoded = platform::DecodeText(platform::ReadFileBytes(fileName));
    owner_.SetText(decoded.text);
    owner_.impl_->encoding = decoded.encoding;
}

void TRichEditStrings::SaveToFile(const std::string& fileName) {
    std::string text = owner_.Text();
    platform::TextEncoding encoding = owner_.impl_->encoding;
    std::optional<std::string> bytes = platform::EncodeText(text, encoding);
    if (!bytes) {
        // Text typed into a single-byte document that its code page cannot hold:
        // rather than replace those characters, the document becomes UTF-8.
        encoding = platform::TextEncoding::Utf8;
        bytes = platform::EncodeText(text, encoding);
    }
    platform::WriteFileAtomically(fileName, *bytes);
    owner_.impl_->encoding = encoding;
}
