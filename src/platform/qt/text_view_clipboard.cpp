// The clipboard and the X11 primary selection.
#include "platform/qt/text_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cstring>

#include "platform/text_files.h"

namespace qtplatform {

namespace {

// Clipboard text in the view's own bytes, so that text copied here pastes here
// without a round trip through UTF-16.
const QString kUtf8Format = QStringLiteral("application/x-textview-utf8");
const QString kPlainText = QStringLiteral("text/plain");

// The text of [start, end) with LF line breaks, as the desktop's clipboard holds text.
QByteArray ClipboardBytes(const platform::TextStore& store, std::size_t start, std::size_t end) {
    QByteArray bytes;
    bytes.reserve(qsizetype(end - start));
    bool pendingCr = false;
    for (std::string_view chunk : store.Chunks(start, end - start)) {
        const char* at = chunk.data();
        const char* const stop = at + chunk.size();
        if (pendingCr) {
            pendingCr = false;
            if (at < stop && *at == '\n') ++at;
            else bytes += '\r';
            if (at > chunk.data()) bytes += '\n';
        }
        while (at < stop) {
            const auto* cr = static_cast<const char*>(std::memchr(at, '\r', std::size_t(stop - at)));
            if (!cr) {
                bytes.append(at, stop - at);
                break;
            }
            bytes.append(at, cr - at);
            if (cr + 1 == stop) {
                pendingCr = true;
                break;
            }
            if (cr[1] == '\n') {
                bytes += '\n';
                at = cr + 2;
            } else {
                bytes += '\r';
                at = cr + 1;
            }
        }
    }
    if (pendingCr) bytes += '\r';
    return bytes;
}

QMimeData* MimeOf(const QByteArray& bytes) {
    auto* mime = new QMimeData;
    mime->setData(kPlainText, bytes);
    mime->setData(kUtf8Format, bytes);  // the same bytes, shared
    return mime;
}

// The X11 primary selection: offered whenever the selection changes, so its
// text is made only when another program asks for it, however large it is.
class PrimarySelection : public QMimeData {
public:
    PrimarySelection(const TextView* view, std::size_t start, std::size_t end)
        : view_(const_cast<TextView*>(view)), start_(start), end_(end) {}
    QStringList formats() const override { return {kPlainText}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == kPlainText; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!view_ || mimeType != kPlainText) return {};
        const std::size_t length = view_->Store().Length();
        const QByteArray bytes = ClipboardBytes(view_->Store(), std::min(start_, length), std::min(end_, length));
        if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes);
        return bytes;
    }

private:
    QPointer<TextView> view_;
    std::size_t start_;
    std::size_t end_;
};

}  // namespace

void TextView::Copy() {
    if (!HasSelection()) return;
    QGuiApplication::clipboard()->setMimeData(ClipboardTextOf(std::min(caret_, anchor_), std::max(caret_, anchor_)));
}

void TextView::Cut() {
    if (!HasSelection()) return;
    Copy();
    ReplaceSelection({}, platform::UndoGrouping::NewStep);
}

void TextView::Paste() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime) return;
    std::string text;
    if (mime->hasFormat(kUtf8Format)) {
        const QByteArray bytes = mime->data(kUtf8Format);
        text = platform::NormalizeLineBreaks({bytes.constData(), std::size_t(bytes.size())});
    } else if (mime->hasText()) {
        const QByteArray bytes = mime->text().toUtf8();
        text = platform::NormalizeLineBreaks({bytes.constData(), std::size_t(bytes.size())});
    }
    if (text.empty()) return;
    ReplaceSelection(text, platform::UndoGrouping::NewStep);
}

void TextView::OfferPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!HasSelection() || !clipboard->supportsSelection()) return;
    clipboard->setMimeData(new PrimarySelection(this, std::min(caret_, anchor_), std::max(caret_, anchor_)),
                           QClipboard::Selection);
}

QMimeData* TextView::ClipboardTextOf(std::size_t start, std::size_t end) const {
    return MimeOf(ClipboardBytes(store_, start, end));
}

}  // namespace qtplatform
