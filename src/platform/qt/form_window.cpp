#include "platform/qt/form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace qtplatform {

FormWindow::FormWindow(TForm& form) : form_(form) {}

void FormWindow::SetFixedClientSize(QSize size) {
    fixedClient_ = size;
    int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(size.width(), size.height() + menuHeight);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) emit closed();
}

bool FormWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (centerPending_) CenterOnScreen();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
        // The window manager's frame is known only after the first show; the
        // window is then centred once more, by its outer size.
        if (centerPending_ && !centeredByFrame_ && isVisible() && frameGeometry() != geometry()) {
            centeredByFrame_ = true;
            CenterOnScreen();
            centerPending_ = false;
        }
        if (event->type() == QEvent::Resize && !fixedClient_.isEmpty() &&
            !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
            // A fixed frame: the user cannot drag another size in the normal state.
            int menuHeight = menuWidget() ? menuWidget()->height() : 0;
            QSize wanted(fixedClient_.width(), fixedClient_.height() + menuHeight);
            if (size() != wanted) resize(wanted);
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void FormWindow::CenterOnScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect area = screen->geometry();
    QRect outer = frameGeometry();
    int x = area.x() + std::max(0, (area.width() - outer.width()) / 2);
    int y = area.y() + std::max(0, (area.height() - outer.height()) / 2);
    move(x, y);
}

}  // namespace qtplatform
