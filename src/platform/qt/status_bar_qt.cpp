#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

#include "platform/interface/comctrls.h"
#include "platform/qt/control_peer_qt.h"

namespace qtplatform {

namespace {

// A file's name may hold any character but "/"; a line break in it would cut
// the one line of the status bar at that point, and other control characters
// show as nothing. Each shows as its control picture instead ("\n" as U+240A).
QString ShownVisibly(QString text) {
    for (QChar& character : text) {
        const char16_t code = character.unicode();
        if (code < 0x20) character = QChar(char16_t(0x2400 + code));
        else if (code == 0x7F) character = QChar(char16_t(0x2421));
    }
    return text;
}

class StatusBarQt final : public WidgetPeer<platform::StatusBarPeer> {
public:
    StatusBarQt() : WidgetPeer(new QStatusBar()) {
        auto* bar = static_cast<QStatusBar*>(Widget());
        bar->setSizeGripEnabled(false);
        bar->setAccessibleName(QStringLiteral("Status line"));
        label_ = new QLabel(bar);
        label_->setObjectName("simpleText");
        label_->setTextFormat(Qt::PlainText);
        bar->addWidget(label_, 1);
    }

    void SetSimpleText(const std::string& text) override { label_->setText(ShownVisibly(ToQString(text))); }

    // The part is there only while it shows, so that the line's children
    // (what a screen reader lists) are its text alone otherwise. It sits at the
    // right end, no taller than the line, which keeps its height.
    void ShowProgress(std::optional<int> steps) override {
        if (!steps) {
            delete progress_.data();
            return;
        }
        auto* bar = static_cast<QStatusBar*>(Widget());
        if (!bar) return;
        if (!progress_) {
            progress_ = new QProgressBar(bar);
            progress_->setObjectName("progress");
            progress_->setAccessibleName(QStringLiteral("Reading"));
            progress_->setRange(0, platform::kStatusProgressSteps);
            progress_->setTextVisible(false);
            progress_->setFixedSize(platform::kStatusProgressWidth, kProgressHeight);
            bar->addPermanentWidget(progress_);
        }
        progress_->setValue(*steps);
    }

private:
    static constexpr int kProgressHeight = 11;
    QLabel* label_;
    QPointer<QProgressBar> progress_;
};

}  // namespace

std::unique_ptr<platform::StatusBarPeer> CreateStatusBarPeer(TStatusBar&) { return std::make_unique<StatusBarQt>(); }

}  // namespace qtplatform
