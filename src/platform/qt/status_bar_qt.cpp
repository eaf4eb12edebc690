#include <QHBoxLayout>
#include <QLabel>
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

private:
    QLabel* label_;
};

}  // namespace

std::unique_ptr<platform::StatusBarPeer> CreateStatusBarPeer(TStatusBar&) { return std::make_unique<StatusBarQt>(); }

}  // namespace qtplatform
