// The clipboard and the X11 primary selection.
#include "platform/qt/text_view_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/clipboard_text.h"
#include "platform/qt/clipboard_x11_qt.h"
#include "platform/text/text_files.h"

namespace qtplatform {

namespace {

// Clipboard text in the view's own bytes, so that text copied here pastes here
// without a round trip through UTF-16.
const QString kUtf8Format = QStringLiteral("application/x-textview-utf8");
const QString kPlainText = QStringLiteral("text/plain");

// The text of the runs with LF line breaks, as the desktop's clipboard holds text.
QByteArray ClipboardBytes(const platform::ByteRuns& runs) {
    const auto length = platform::TextOffset(runs.Size());
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    platform::ClipboardTextReader reader(runs, platform::ClipboardTextReader::Encoding::Utf8);
    bytes.truncate(qsizetype(reader.Read(bytes.data(), length)));
    return bytes;
}

// A selection this large that is most of the text (select all) is copied as
// a snapshot of its pieces, so that copying costs O(1) however much is
// selected. Any other selection is made into bytes at once, as a snapshot of a
// small part would keep the whole of the buffers it lies in.
constexpr std::size_t kMadeAtOnceBytes = 1 << 20;

bool KeptAsSnapshot(platform::TextOffset length, platform::TextOffset textLength) {
    return length > kMadeAtOnceBytes && 2 * length >= textLength;
}

// What Copy and Cut put on Qt's clipboard, where the program serves no X11
// clipboard of its own: the text as it was, whatever is edited afterwards. A
// snapshot's bytes are made once, when a reader first asks for them.
class ClipboardCopy : public QMimeData {
public:
    ClipboardCopy(platform::TextSnapshot text, platform::TextOffset start, platform::TextOffset end)
        : text_(std::move(text)), start_(start), end_(end) {
        if (!KeptAsSnapshot(end - start, text_.Length())) Make();
    }
    QStringList formats() const override { return {kPlainText, kUtf8Format}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == kPlainText || mimeType == kUtf8Format; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!hasFormat(mimeType)) return {};
        if (!bytes_) Make();
        if (type.id() == QMetaType::QString) return QString::fromUtf8(*bytes_);
        return *bytes_;
    }

private:
    void Make() const {
        bytes_ = ClipboardBytes(text_.Bytes(start_, end_ - start_));
        text_ = {};  // the bytes hold the text now
    }

    mutable platform::TextSnapshot text_;
    platform::TextOffset start_;
    platform::TextOffset end_;
    mutable std::optional<QByteArray> bytes_;  // both formats share them
};

// The X11 primary selection: offered whenever the selection changes, so its
// text is made only when another program asks for it, however large it is.
class PrimarySelection : public QMimeData {
public:
    PrimarySelection(const TextView* view, platform::TextOffset start, platform::TextOffset end)
        : view_(const_cast<TextView*>(view)), start_(start), end_(end) {}
    QStringList formats() const override { return {kPlainText}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == kPlainText; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!view_ || mimeType != kPlainText) return {};
        const platform::TextOffset length = view_->Store().Length();
        const platform::TextOffset start = std::min(start_, length), end = std::min(end_, length);
        const QByteArray bytes = ClipboardBytes(view_->Store().Snapshot().Bytes(start, end - start));
        if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes);
        return bytes;
    }

private:
    QPointer<TextView> view_;
    platform::TextOffset start_;
    platform::TextOffset end_;
};

}  // namespace

bool TextView::CopyToClipboard(platform::TextOffset start, platform::TextOffset end) {
    if (X11Clipboard* x11 = X11Clipboard::Instance(); x11 && x11->Offer(OfferOf(start, end))) return true;
    QGuiApplication::clipboard()->setMimeData(ClipboardTextOf(start, end));
    return true;
}

std::optional<std::string> TextView::ClipboardText() {
    // The program's own text needs no round trip through the display.
    if (X11Clipboard* x11 = X11Clipboard::Instance())
        if (const std::shared_ptr<const ClipboardOffer> owned = x11->Owned()) {
            std::string text;
            for (std::string_view run : owned->runs) text += run;
            return text;
        }
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime) return std::nullopt;
    QByteArray bytes;
    if (mime->hasFormat(kUtf8Format)) bytes = mime->data(kUtf8Format);
    else if (mime->hasText()) bytes = mime->text().toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

void TextView::OfferPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!HasSelection() || !clipboard->supportsSelection()) return;
    clipboard->setMimeData(new PrimarySelection(this, model_.SelectionStart(), model_.SelectionEnd()),
                           QClipboard::Selection);
}

QMimeData* TextView::ClipboardTextOf(platform::TextOffset start, platform::TextOffset end) const {
    return new ClipboardCopy(store_.Snapshot(), start, end);
}

std::shared_ptr<const ClipboardOffer> TextView::OfferOf(platform::TextOffset start, platform::TextOffset end) const {
    auto offer = std::make_shared<ClipboardOffer>();
    const platform::TextOffset length = end - start;
    if (KeptAsSnapshot(length, store_.Length())) {
        offer->runs = store_.Snapshot().Bytes(start, length);
    } else {
        offer->bytes = store_.Text(start, length);
        offer->bytesRun = offer->bytes;
        offer->runs = platform::ByteRuns(&offer->bytesRun, 1);
    }
    // Each line break inside is a CR LF pair, one byte with LF breaks.
    offer->leastLength = length - (store_.LineOfOffset(end) - store_.LineOfOffset(start));
    return offer;
}

}  // namespace qtplatform
