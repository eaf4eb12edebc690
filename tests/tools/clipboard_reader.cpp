// Readers of the clipboard for the end-to-end tests, as other programs read it
// through the display, in the ways that xclip cannot:
//
//   clipboard_reader multiple TARGET...
//       Asks for all the targets at once (MULTIPLE) and prints, one line each,
//       "TARGET=VALUE", or "TARGET refused" for one the owner did not convert.
//   clipboard_reader slow MILLISECONDS
//       Asks for UTF8_STRING and takes the text in blocks (INCR), waiting the
//       given time before taking each one. Prints "started" once the first
//       block is in, then "end BYTES" when an empty block of the text's type
//       ends it, "error" when a block of another type comes, or "gone" when
//       the display goes.
//
// Exits 1 on any failure to ask.
#include "xcb_client.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace xcbclient;

// Asks for the clipboard as `target` into `property`; false when refused.
bool Convert(xcb_atom_t target, xcb_atom_t property) {
    xcb_convert_selection(x, window, Intern("CLIPBOARD"), target, property, XCB_CURRENT_TIME);
    xcb_flush(x);
    xcb_generic_event_t* event = WaitFor(XCB_SELECTION_NOTIFY);
    if (!event) return false;
    const auto notify = *reinterpret_cast<xcb_selection_notify_event_t*>(event);
    std::free(event);
    return notify.property != XCB_NONE;
}

int Multiple(int count, char** names) {
    std::vector<xcb_atom_t> pairs;
    for (int i = 0; i < count; ++i) {
        pairs.push_back(Intern(names[i]));
        pairs.push_back(Intern(("KELVRA_TEST_PART_" + std::to_string(i)).c_str()));
    }
    const xcb_atom_t property = Intern("KELVRA_TEST_MULTIPLE");
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, property, Intern("ATOM_PAIR"), 32,
                        std::uint32_t(pairs.size()), pairs.data());
    if (!Convert(Intern("MULTIPLE"), property)) {
        std::printf("MULTIPLE refused\n");
        return 0;
    }
    std::string answer;
    xcb_atom_t type = XCB_NONE;
    if (!ReadProperty(property, true, answer, type) || answer.size() != pairs.size() * 4) return 1;
    std::memcpy(pairs.data(), answer.data(), answer.size());
    for (int i = 0; i < count; ++i) {
        std::string value;
        if (pairs[2 * i + 1] == XCB_NONE || !ReadProperty(pairs[2 * i + 1], true, value, type)) {
            std::printf("%s refused\n", names[i]);
            continue;
        }
        if (type == XCB_ATOM_ATOM) {
            // A list of atoms, as TARGETS gives, by name.
            std::string listed;
            for (std::size_t at = 0; at + 4 <= value.size(); at += 4) {
                xcb_atom_t atom;
                std::memcpy(&atom, value.data() + at, 4);
                xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(x, xcb_get_atom_name(x, atom), nullptr);
                if (!name) continue;
                listed += std::string(xcb_get_atom_name_name(name), std::size_t(xcb_get_atom_name_name_length(name)));
                listed += ' ';
                std::free(name);
            }
            value = listed;
        }
        std::printf("%s=%s\n", names[i], value.c_str());
    }
    return 0;
}

int Slow(int pauseMs) {
    const xcb_atom_t utf8 = Intern("UTF8_STRING"), incr = Intern("INCR"), property = Intern("KELVRA_TEST_SLOW");
    if (!Convert(utf8, property)) return 1;
    std::string block;
    xcb_atom_t type = XCB_NONE;
    if (!ReadProperty(property, true, block, type) || type != incr) return 1;
    xcb_flush(x);
    std::size_t bytes = 0;
    for (bool first = true;;) {
        xcb_generic_event_t* event = WaitFor(XCB_PROPERTY_NOTIFY);
        if (!event) {
            std::printf("gone\n");
            return 0;
        }
        const auto changed = *reinterpret_cast<xcb_property_notify_event_t*>(event);
        std::free(event);
        if (changed.atom != property || changed.state != XCB_PROPERTY_NEW_VALUE) continue;
        if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        if (!ReadProperty(property, true, block, type)) {
            std::printf("gone\n");
            return 0;
        }
        xcb_flush(x);
        if (type != utf8) {
            std::printf("error\n");
            return 0;
        }
        if (block.empty()) {
            std::printf("end %zu\n", bytes);
            return 0;
        }
        bytes += block.size();
        if (first) std::printf("started\n");
        first = false;
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "multiple") != 0 && std::strcmp(argv[1], "slow") != 0)) {
        std::fprintf(stderr, "usage: clipboard_reader multiple TARGET... | slow MILLISECONDS\n");
        return 1;
    }
    x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    window = xcb_generate_id(x);
    const std::uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, events);
    const int status = std::strcmp(argv[1], "multiple") == 0 ? Multiple(argc - 2, argv + 2) : Slow(std::atoi(argv[2]));
    std::fflush(stdout);
    xcb_disconnect(x);
    return status;
}
