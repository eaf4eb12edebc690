#include <QPainter>
#include <qdrawutil.h>
#include <QWidget>

#include "platform/interface/extctrls.h"
#include "platform/qt/native_qt.h"
#include "platform/qt/realign_filter_qt.h"

namespace {

// A panel draws its caption centred, beneath whatever controls it holds.
class PanelWidget : public QWidget {
public:
    QString caption;
    TBevelCut bevel = TBevelCut::bvRaised;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (bevel != TBevelCut::bvNone)
            qDrawShadePanel(&painter, rect(), palette(), bevel == TBevelCut::bvLowered, 1);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, caption);
    }
};

PanelWidget* PanelOf(const TPanel& panel) { return static_cast<PanelWidget*>(qtplatform::WidgetOf(panel)); }

}  // namespace

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    auto* widget = new PanelWidget();
    AttachNative(qtplatform::FromQt(widget));
    qtplatform::WatchForRealign(widget, *this);
}

TPanel::~TPanel() = default;

void TPanel::SetCaption(const std::string& caption) {
    caption_ = caption;
    PanelOf(*this)->caption = qtplatform::ToQString(caption);
    // As on Windows, a panel is known to assistive technology by its caption.
    PanelOf(*this)->setAccessibleName(PanelOf(*this)->caption);
    PanelOf(*this)->update();
}

void TPanel::Loaded() {
    TWinControl::Loaded();
    PanelOf(*this)->bevel = bevelOuter_;
}
