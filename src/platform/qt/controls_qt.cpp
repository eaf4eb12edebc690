#include <QEvent>
#include <QWidget>

#include "platform/interface/controls.h"
#include "platform/qt/native_qt.h"
#include "platform/qt/realign_filter_qt.h"

using qtplatform::ToQt;

namespace qtplatform {
namespace {
class RealignFilter : public QObject {
public:
    RealignFilter(QObject* parent, TWinControl& control) : QObject(parent), control_(control) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) control_.Realign();
        return false;
    }

private:
    TWinControl& control_;
};
}  // namespace

void WatchForRealign(QWidget* client, TWinControl& control) {
    client->installEventFilter(new RealignFilter(client, control));
}

}  // namespace qtplatform

TControl::~TControl() {
    // Qt deletes child widgets with their parent; a control whose widget is
    // already gone has nothing left to free.
    if (native_) {
        QWidget* widget = ToQt(native_);
        native_ = nullptr;
        delete widget;
    }
}

void TControl::AttachNative(NativeWidget* native) {
    native_ = native;
    // The control forgets its widget if Qt deletes it first.
    QObject::connect(ToQt(native), &QObject::destroyed, [this] { native_ = nullptr; });
}

void TControl::SetParentComponent(TComponent* parent) {
    auto* windowed = dynamic_cast<TWinControl*>(parent);
    if (!windowed) return;
    parent_ = windowed;
    windowed->InsertControl(this);
    if (native_ && windowed->ClientNative()) ToQt(native_)->setParent(ToQt(windowed->ClientNative()));
}

void TControl::ApplyBounds() {
    if (native_) ToQt(native_)->setGeometry(bounds_.Left, bounds_.Top, bounds_.Width, bounds_.Height);
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    if (native_) ToQt(native_)->setVisible(visible);
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    if (native_) ToQt(native_)->setFont(qtplatform::ToQFont(font));
    FontChanged();
}

bool TControl::Focused() const { return native_ && ToQt(native_)->hasFocus(); }

void TControl::SetFocus() {
    if (native_) ToQt(native_)->setFocus(Qt::OtherFocusReason);
}

TRect TWinControl::ClientRect() const {
    NativeWidget* client = ClientNative();
    if (!client) return {0, 0, Width(), Height()};
    QWidget* widget = ToQt(client);
    return {0, 0, widget->width(), widget->height()};
}
