#include "platform/qt/window_name_x11_qt.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qtplatform {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool IsLatin1(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

void WriteWindowName(QWidget& window) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window.testAttribute(Qt::WA_WState_Created)) return;
    xcb_connection_t* connection = x11->connection();
    const QString title = window.windowTitle();
    const bool latin1 = IsLatin1(title);
    const QByteArray bytes = latin1 ? title.toLatin1() : CompoundText(title);
    const xcb_atom_t type = latin1 ? xcb_atom_t(XCB_ATOM_STRING) : Atom(connection, "COMPOUND_TEXT");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_NAME, type, 8,
                        std::uint32_t(bytes.size()), bytes.constData());
    xcb_flush(connection);
}

// Qt writes WM_NAME when it creates the native window and whenever the title
// changes; each of these is followed by one of the events watched here.
class WindowNameKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::WindowTitleChange:
        case QEvent::Show:
            if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) WriteWindowName(*window);
            break;
        default: break;
        }
        return false;
    }
};

}  // namespace

QByteArray CompoundText(const QString& text) {
    QByteArray out;
    QString other;
    auto flushOther = [&] {
        if (other.isEmpty()) return;
        out += "\x1B%G";
        out += other.toUtf8();
        out += "\x1B%@";
        other.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Compound Text allows of the control characters only tab and newline.
        const bool graphic = (c >= 0x20 && c < 0x7F) || c >= 0xA0 || c == u'\t' || c == u'\n';
        if (c <= 0xFF && graphic) {
            flushOther();
            out += char(c);
        } else if (c > 0xFF) {
            other += text[i];
        }
    }
    flushOther();
    return out;
}

void KeepWindowNameDeclared(QWidget& window) {
    window.installEventFilter(new WindowNameKeeper(&window));
    WriteWindowName(window);
}

}  // namespace qtplatform
