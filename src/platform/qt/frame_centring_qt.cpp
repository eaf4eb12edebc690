#include "platform/qt/frame_centring_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qtplatform {

namespace {

constexpr int kWatchStepMs = 10;
constexpr int kWatchLimitMs = 2000;

// Placed on the window as a child, so it lives and dies with it.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        watch_.setInterval(kWatchStepMs);
        connect(&watch_, &QTimer::timeout, this, &FrameCentring::Watch);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            Place(EstimatedFrame());
            age_.start();
            watch_.start();
        } else if (watched == &window_ && event->type() == QEvent::Hide) {
            watch_.stop();
        }
        return false;
    }

private:
    QMargins EstimatedFrame() const {
        for (QWidget* other : {QApplication::activeWindow(), window_.parentWidget()}) {
            if (!other || other == &window_) continue;
            if (QWindow* handle = other->window()->windowHandle(); handle && !handle->frameMargins().isNull())
                return handle->frameMargins();
        }
        return {};
    }

    void Place(QMargins frame) {
        QWindow* handle = window_.windowHandle();
        QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
        if (!handle || !screen) return;
        const QPoint wanted = CentredFramePosition(window_.size(), frame, screen->geometry());
        if (handle->framePosition() != wanted) handle->setFramePosition(wanted);
    }

    void Watch() {
        QWindow* handle = window_.windowHandle();
        if (!handle || age_.elapsed() > kWatchLimitMs) {
            watch_.stop();
            return;
        }
        const QMargins frame = handle->frameMargins();
        if (frame.isNull()) return;  // not known yet
        Place(frame);
        // Placed by its own frame; one more look catches a late size change.
        if (++settled_ >= 3) watch_.stop();
    }

    QWidget& window_;
    QTimer watch_;
    QElapsedTimer age_;
    int settled_ = 0;
};

}  // namespace

QPoint CentredFramePosition(QSize inner, QMargins frame, QRect screen) {
    const int outerWidth = inner.width() + frame.left() + frame.right();
    const int outerHeight = inner.height() + frame.top() + frame.bottom();
    return {screen.x() + std::max(0, (screen.width() - outerWidth) / 2),
            screen.y() + std::max(0, (screen.height() - outerHeight) / 2)};
}

void CentreByFrameWhenShown(QWidget& window) { new FrameCentring(window); }

}  // namespace qtplatform
