#pragma once
// What the tests' own X clients (the clipboard manager and the clipboard
// readers) share: one connection and one window of theirs, atoms by name,
// waiting for an event of a kind, and taking a property's value.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace xcbclient {

inline xcb_connection_t* x = nullptr;
inline xcb_window_t window = XCB_NONE;

inline xcb_atom_t Intern(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The next event of the given type; null when the connection breaks.
inline xcb_generic_event_t* WaitFor(std::uint8_t type) {
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
        if ((event->response_type & 0x7F) == type) return event;
        std::free(event);
    }
    return nullptr;
}

// Reads the window's property whole, and deletes it when asked (which is how
// a reader asks for the next block of an INCR transfer); type receives its type.
inline bool ReadProperty(xcb_atom_t property, bool remove, std::string& bytes, xcb_atom_t& type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x, xcb_get_property(x, remove, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr);
    if (!reply) return false;
    type = reply->type;
    bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 std::size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return true;
}

}  // namespace xcbclient
