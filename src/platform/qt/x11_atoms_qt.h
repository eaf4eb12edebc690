#pragma once
// Atoms of the X server, for the parts of the Qt home that speak to the X11
// window manager and clipboard through xcb.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qtplatform {

// The atom of `name`, made if the server has none yet; XCB_ATOM_NONE when the
// connection has failed.
inline xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace qtplatform
