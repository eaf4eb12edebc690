// A clipboard manager for the end-to-end tests, as a desktop has one: it owns
// CLIPBOARD_MANAGER and, when the clipboard's owner asks it to keep the text
// (SAVE_TARGETS) on its way out, takes the clipboard's UTF8_STRING, in blocks
// (INCR) when it comes so, and writes it to the file it was given. Later
// requests, as Qt makes one for the primary selection at its exit, are
// answered at once without saving anything.
//
//   clipboard_manager OUTPUT_FILE
//
// Prints "ready" once it owns CLIPBOARD_MANAGER; runs until it is ended or the
// display goes. Exits 1 on any failure.
#include "xcb_client.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace xcbclient;

// The clipboard's text, the way a reader of any size of text takes it.
bool ReadClipboard(xcb_atom_t clipboard, xcb_atom_t utf8, xcb_atom_t incr, xcb_atom_t property, std::string& text) {
    xcb_convert_selection(x, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(x);
    xcb_generic_event_t* event = WaitFor(XCB_SELECTION_NOTIFY);
    if (!event) return false;
    const auto notify = *reinterpret_cast<xcb_selection_notify_event_t*>(event);
    std::free(event);
    if (notify.property == XCB_NONE) return false;
    xcb_atom_t type = XCB_NONE;
    if (!ReadProperty(property, true, text, type)) return false;
    xcb_flush(x);
    if (type != incr) return type == utf8;
    // Each block comes as a new value of the property; an empty one ends the text.
    text.clear();
    for (;;) {
        event = WaitFor(XCB_PROPERTY_NOTIFY);
        if (!event) return false;
        const auto changed = *reinterpret_cast<xcb_property_notify_event_t*>(event);
        std::free(event);
        if (changed.atom != property || changed.state != XCB_PROPERTY_NEW_VALUE) continue;
        std::string block;
        if (!ReadProperty(property, true, block, type) || type != utf8) return false;
        xcb_flush(x);
        if (block.empty()) return true;
        text += block;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_manager OUTPUT_FILE\n");
        return 1;
    }
    x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    window = xcb_generate_id(x);
    const std::uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, events);
    const xcb_atom_t manager = Intern("CLIPBOARD_MANAGER"), saveTargets = Intern("SAVE_TARGETS"),
                     clipboard = Intern("CLIPBOARD"), utf8 = Intern("UTF8_STRING"), incr = Intern("INCR"),
                     property = Intern("KELVRA_TEST_SAVED");
    xcb_set_selection_owner(x, window, manager, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, manager), nullptr);
    const bool owns = owner && owner->owner == window;
    std::free(owner);
    if (!owns) return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    for (bool saved = false;; saved = true) {
        xcb_generic_event_t* event = WaitFor(XCB_SELECTION_REQUEST);
        if (!event) return 0;
        const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
        std::free(event);
        if (request.selection != manager || request.target != saveTargets) continue;
        std::string text;
        const bool kept = !saved && ReadClipboard(clipboard, utf8, incr, property, text);
        if (kept) {
            // Written under another name first, so that the file is whole once it is there.
            const std::string partial = std::string(argv[1]) + ".partial";
            FILE* out = std::fopen(partial.c_str(), "wb");
            if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0 ||
                std::rename(partial.c_str(), argv[1]) != 0)
                return 1;
        }
        // The owner learns that the manager has the text (or has it not).
        union {
            xcb_selection_notify_event_t notify;
            char bytes[32];
        } answer{};
        answer.notify.response_type = XCB_SELECTION_NOTIFY;
        answer.notify.time = request.time;
        answer.notify.requestor = request.requestor;
        answer.notify.selection = request.selection;
        answer.notify.target = request.target;
        answer.notify.property = kept ? request.property : xcb_atom_t(XCB_NONE);
        xcb_send_event(x, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, answer.bytes);
        xcb_flush(x);
    }
}
