#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

#include "platform/interface/comctrls.h"
#include "platform/qt/control_peer_qt.h"

namespace qtplatform {

namespace {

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

    void SetSimpleText(const std::string& text) override { label_->setText(ToQString(text)); }

private:
    QLabel* label_;
};

}  // namespace

std::unique_ptr<platform::StatusBarPeer> CreateStatusBarPeer(TStatusBar&) { return std::make_unique<StatusBarQt>(); }

}  // namespace qtplatform
