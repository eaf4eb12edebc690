#include <QEvent>
#include <QWidget>

#include "platform/interface/controls.h"
#include "platform/qt/realign_filter_qt.h"

namespace qtplatform {
namespace {
class RealignFilter : public QObject {
public:
    RealignFilter(QObject* parent, TWinControl& control) : QObject(parent), control_(control) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) control_.Realign();
        // False lets the event go on to the widget, which still has to handle its own resize.
        return false;
    }

private:
    TWinControl& control_;
};
}  // namespace

void WatchForRealign(QWidget* client, TWinControl& control) {
    // The client owns the filter, so the filter goes when the widget does; the control must
    // outlive the client's last resize event.
    client->installEventFilter(new RealignFilter(client, control));
}

}  // namespace qtplatform
