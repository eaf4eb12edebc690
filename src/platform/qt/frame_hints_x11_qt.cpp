#include "platform/qt/frame_hints_x11_qt.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include "platform/qt/x11_atoms_qt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qtplatform {

namespace {

// The Motif window-manager hints: five 32-bit values, of which the first says
// which of the next two, the allowed functions and the decorations, are given.
constexpr std::uint32_t kFunctionsGiven = 1u << 0;
constexpr std::uint32_t kDecorationsGiven = 1u << 1;
constexpr std::uint32_t kFunctionResize = 1u << 1;
constexpr std::uint32_t kDecorationResizeHandle = 1u << 2;
constexpr std::uint32_t kMotifHintsLength = 5;

// The reply's values when the property holds at least `count` of them.
template <typename Value>
bool ReadProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  std::uint32_t count, Value* values) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr);
    const bool ok = reply && reply->format == 32 && xcb_get_property_value_length(reply) >= int(count * 4);
    if (ok) std::memcpy(values, xcb_get_property_value(reply), count * 4);
    std::free(reply);
    return ok;
}

// The running window manager's name, from its check window.
std::string WindowManagerName(xcb_connection_t* connection, xcb_window_t root) {
    xcb_window_t check = 0;
    if (!ReadProperty(connection, root, InternAtom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1, &check))
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, check, InternAtom(connection, "_NET_WM_NAME"), InternAtom(connection, "UTF8_STRING"), 0, 64),
        nullptr);
    std::string name;
    if (reply && reply->format == 8)
        name.assign(static_cast<const char*>(xcb_get_property_value(reply)), std::size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return name;
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const xcb_window_t root = reply ? reply->root : 0;
    std::free(reply);
    return root;
}

}  // namespace

void WithdrawResizingFromFrameHints(QWidget& window) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const auto id = xcb_window_t(window.winId());
    // Openbox takes maximise away from a window that may not be resized; there
    // the size steps of the size hints keep the frame from being dragged.
    if (WindowManagerName(connection, RootOf(connection, id)) == "Openbox") return;
    const xcb_atom_t motif = InternAtom(connection, "_MOTIF_WM_HINTS");
    std::uint32_t hints[kMotifHintsLength] = {};
    if (!ReadProperty(connection, id, motif, motif, kMotifHintsLength, hints)) return;
    if (hints[0] & kFunctionsGiven) hints[1] &= ~kFunctionResize;
    if (hints[0] & kDecorationsGiven) hints[2] &= ~kDecorationResizeHandle;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, kMotifHintsLength, hints);
    xcb_flush(connection);
}

}  // namespace qtplatform
