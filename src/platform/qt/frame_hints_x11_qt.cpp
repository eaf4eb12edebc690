#include "platform/qt/frame_hints_x11_qt.h"

#include <QEvent>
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
// A first bit set in either of them turns the rest into a list of exceptions.
constexpr std::uint32_t kFunctionsGiven = 1u << 0;
constexpr std::uint32_t kDecorationsGiven = 1u << 1;
constexpr std::uint32_t kAllExcept = 1u << 0;
constexpr std::uint32_t kFunctionResize = 1u << 1;
constexpr std::uint32_t kFunctionMinimize = 1u << 3;
constexpr std::uint32_t kFunctionMaximize = 1u << 4;
constexpr std::uint32_t kDecorationResizeHandle = 1u << 2;
constexpr std::uint32_t kDecorationMinimize = 1u << 5;
constexpr std::uint32_t kDecorationMaximize = 1u << 6;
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

xcb_connection_t* X11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Takes the given functions and decorations out of the window's Motif hints,
// where Qt has written them. A list of exceptions (the first bit set) is left
// alone: Qt writes none, and its sense is the other way round.
void WithdrawFromMotifHints(xcb_connection_t* connection, xcb_window_t id, std::uint32_t functions,
                            std::uint32_t decorations) {
    const xcb_atom_t motif = InternAtom(connection, "_MOTIF_WM_HINTS");
    std::uint32_t hints[kMotifHintsLength] = {};
    if (!ReadProperty(connection, id, motif, motif, kMotifHintsLength, hints)) return;
    if ((hints[0] & kFunctionsGiven) && !(hints[1] & kAllExcept)) hints[1] &= ~functions;
    if ((hints[0] & kDecorationsGiven) && !(hints[2] & kAllExcept)) hints[2] &= ~decorations;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, kMotifHintsLength, hints);
    xcb_flush(connection);
}

// Placed on the box as a child, so it lives and dies with it. Shown but not
// yet mapped: the window manager reads the hints when it maps the box, and Qt
// writes them anew whenever it makes the box's native window.
class MovingAndClosingOnly : public QObject {
public:
    explicit MovingAndClosingOnly(QWidget& box) : QObject(&box), box_(box) { box.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::Show) {
            if (xcb_connection_t* connection = X11Connection())
                WithdrawFromMotifHints(connection, xcb_window_t(box_.winId()),
                                       kFunctionResize | kFunctionMinimize | kFunctionMaximize,
                                       kDecorationResizeHandle | kDecorationMinimize | kDecorationMaximize);
        }
        return false;
    }

private:
    QWidget& box_;
};

}  // namespace

void WithdrawResizingFromFrameHints(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return;
    const auto id = xcb_window_t(window.winId());
    // Openbox (3.6) offers maximise only with resizing: a window that takes
    // resizing out of its Motif functions, or whose least and greatest sizes
    // agree, loses both resizing and maximising from its allowed actions, and
    // its maximise button, still drawn, does nothing. Its sizing handle, grips
    // and window-menu "Resize" go with the resize function alone: Motif
    // decorations without the handle leave them all. Least equal to greatest
    // only while the window is normal does not help, since that is the state
    // from which the user asks to maximise. So there the frame keeps them, and
    // the size steps of the size hints keep a drag from resizing the window.
    if (WindowManagerName(connection, RootOf(connection, id)) == "Openbox") return;
    WithdrawFromMotifHints(connection, id, kFunctionResize, kDecorationResizeHandle);
}

void OfferOnlyMovingAndClosingWhenShown(QWidget& box) { new MovingAndClosingOnly(box); }

}  // namespace qtplatform
