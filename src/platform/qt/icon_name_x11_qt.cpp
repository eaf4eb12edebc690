#include "platform/qt/icon_name_x11_qt.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>

#include <xcb/xcb.h>

#include "platform/qt/x11_atoms_qt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qtplatform {

namespace {

bool IsLatin1(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

}  // namespace

void SetIconName(QWidget& window, const QString& name) {
    window.setWindowIconText(name);
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    // A text property is Latin-1 as STRING; a name beyond Latin-1 goes as
    // UTF8_STRING, which the tools that read WM_ICON_NAME decode too.
    const bool latin1 = IsLatin1(name);
    const QByteArray bytes = latin1 ? name.toLatin1() : name.toUtf8();
    const xcb_atom_t type = latin1 ? xcb_atom_t(XCB_ATOM_STRING) : InternAtom(connection, "UTF8_STRING");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_ICON_NAME, type,
                        8, std::uint32_t(bytes.size()), bytes.constData());
    xcb_flush(connection);
}

void SetWindowClass(QWidget& window, const QString& program) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || program.isEmpty()) return;
    xcb_connection_t* connection = x11->connection();
    const QByteArray instance = program.toLocal8Bit();
    QByteArray bytes = instance + '\0' + instance.left(1).toUpper() + instance.mid(1) + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, std::uint32_t(bytes.size()), bytes.constData());
    xcb_flush(connection);
}

}  // namespace qtplatform
