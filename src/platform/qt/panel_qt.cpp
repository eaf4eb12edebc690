#include <QPainter>
#include <qdrawutil.h>
#include <QWidget>

#include "platform/interface/extctrls.h"
#include "platform/qt/control_peer_qt.h"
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
        // With no fill brush passed, this draws the one-pixel edge and leaves the background
        // alone.
        if (bevel != TBevelCut::bvNone)
            qDrawShadePanel(&painter, rect(), palette(), bevel == TBevelCut::bvLowered, 1);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, caption);
    }
};

}  // namespace

namespace qtplatform {

namespace {

class PanelQt final : public WidgetPeer<platform::PanelPeer> {
public:
    explicit PanelQt(TPanel& panel) : WidgetPeer(new PanelWidget()) { WatchForRealign(Widget(), panel); }

    void SetCaption(const std::string& caption) override {
        widget()->caption = ToQString(caption);
        // As on Windows, a panel is known to assistive technology by its caption.
        widget()->setAccessibleName(widget()->caption);
        widget()->update();
    }

    void SetBevel(TBevelCut bevel) override { widget()->bevel = bevel; }

private:
    PanelWidget* widget() const { return static_cast<PanelWidget*>(Widget()); }
};

}  // namespace

std::unique_ptr<platform::PanelPeer> CreatePanelPeer(TPanel& panel) { return std::make_unique<PanelQt>(panel); }

}  // namespace qtplatform
