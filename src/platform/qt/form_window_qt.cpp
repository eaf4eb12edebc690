#include "platform/qt/form_window_qt.h"

#include "platform/qt/frame_centring_qt.h"
#include "platform/qt/frame_hints_x11_qt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

namespace qtplatform {

namespace {
constexpr int kFrameWatchStepMs = 10;
constexpr int kFrameWatchLimitMs = 2000;
constexpr int kSizeCheckDelayMs = 150;
}  // namespace

FormWindow::FormWindow(TForm& form) : form_(form) {
    frameWatch_.setInterval(kFrameWatchStepMs);
    connect(&frameWatch_, &QTimer::timeout, this, &FormWindow::WatchFrame);
    sizeCheck_.setSingleShot(true);
    sizeCheck_.setInterval(kSizeCheckDelayMs);
    connect(&sizeCheck_, &QTimer::timeout, this, &FormWindow::KeepFixedSize);
}

QSize FormWindow::WindowSizeFor(QSize client) const {
    int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    return {client.width(), client.height() + menuHeight};
}

void FormWindow::ResizeToClient(QSize size) { resize(WindowSizeFor(size)); }

void FormWindow::SetFixedClientSize(QSize size) {
    fixedClient_ = size;
    ResizeToClient(size);
    OfferOnlyTheFixedSize();
}

void FormWindow::OfferOnlyTheFixedSize() {
    // A window whose least and greatest sizes agree cannot be maximised under
    // most window managers, and some (Openbox) maximise only a window that
    // they may resize. So the window stays resizable and asks instead to grow
    // in steps larger than any screen from its fixed size: a drag on its frame
    // rounds back to that size as it goes, and so neither resizes the window
    // nor moves it, while a maximised window, which the window managers size
    // without steps, fills the screen.
    // The least size is the fixed one too, or Metacity rounds the window up
    // by a whole step. The widget hands all of these to its platform window
    // only while that exists.
    const QSize fixed = FixedWindowSize();
    const QSize step(kSizeStepBeyondAnyScreen, kSizeStepBeyondAnyScreen);
    setMinimumSize(fixed);
    setBaseSize(fixed);
    setSizeIncrement(step);
    if (QWindow* handle = windowHandle()) {
        if (handle->minimumSize() != fixed) handle->setMinimumSize(fixed);
        if (handle->baseSize() != fixed) handle->setBaseSize(fixed);
        if (handle->sizeIncrement() != step) handle->setSizeIncrement(step);
    }
}

bool FormWindow::InNormalState() const {
    return !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void FormWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) emit closed();
}

bool FormWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (!fixedClient_.isEmpty()) {
            OfferOnlyTheFixedSize();
            // Shown but not yet mapped: the window manager reads the frame's
            // hints when it maps the window.
            WithdrawResizingFromFrameHints(*this);
        }
        if (centerPending_) {
            CenterOnScreen();
            frameWatchAge_.start();
            frameWatch_.start();
        }
        break;
    case QEvent::WindowStateChange:
        // Once the user maximises or minimises, the place is the user's.
        if (!InNormalState()) {
            frameWatch_.stop();
            centerPending_ = false;
        }
        break;
    case QEvent::Resize:
        // Undone only a moment later: a window manager may size the window
        // for maximising before it says that the window is maximised (Xfwm
        // does), and a size asked for at once would end the maximised state.
        if (!fixedClient_.isEmpty() && InNormalState()) sizeCheck_.start();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void FormWindow::WatchFrame() {
    QWindow* handle = windowHandle();
    bool timedOut = frameWatchAge_.elapsed() > kFrameWatchLimitMs;
    if (!handle || timedOut || !centerPending_ || !InNormalState()) {
        frameWatch_.stop();
        centerPending_ = false;
        return;
    }
    QMargins margins = handle->frameMargins();
    if (margins.isNull()) return;  // the frame is not known yet
    QPoint wanted = CenteredFramePosition();
    if (handle->framePosition() == wanted && frameGeometry().size() == handle->frameGeometry().size()) {
        // Placed, and the window manager has left it there.
        if (++settledTicks_ >= kSettledTicks) {
            frameWatch_.stop();
            centerPending_ = false;
        }
        return;
    }
    settledTicks_ = 0;
    handle->setFramePosition(wanted);
}

void FormWindow::KeepFixedSize() {
    if (fixedClient_.isEmpty() || !InNormalState()) return;
    OfferOnlyTheFixedSize();
    QSize wanted = FixedWindowSize();
    // The platform window's size is what the window manager last granted; the
    // widget may already believe in the wanted size while the screen shows another.
    QSize actual = windowHandle() ? windowHandle()->size() : size();
    if (size() != wanted || actual != wanted) {
        resize(wanted);
        if (windowHandle()) windowHandle()->resize(wanted);
    }
}

QPoint FormWindow::CenteredFramePosition() const {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return pos();
    QRect area = screen->geometry();
    // The outer size: the window's own size (known before the window manager
    // answers) and the frame around it, once the window manager has told it.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QSize inner = fixedClient_.isEmpty() ? size() : FixedWindowSize();
    return CentredFramePosition(inner, frame, area);
}

void FormWindow::CenterOnScreen() {
    QPoint wanted = CenteredFramePosition();
    move(wanted);
    // Asked for the frame's place explicitly too, so that a window manager
    // that already placed the window by its own rule moves it, even to 0,0.
    if (QWindow* handle = windowHandle()) handle->setFramePosition(wanted);
}

}  // namespace qtplatform
