// The Windows text view's own part of the editor: its keys and characters as
// the editor model knows them (a lost modifier would turn Alt+Del into Del),
// and the system's text messages, answered from the store a block at a time
// however large the text is.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/text/editor_keys.h"
#include "platform/win32/native_win32.h"
#include "platform/win32/text_view_win32.h"

#define PSAPI_VERSION 2
#include <psapi.h>

using platform::EditorKey;
using platform::KeyModifiers;

TEST_CASE("a key down is the editor's key with every modifier held") {
    struct Row {
        WPARAM key;
        bool shift, ctrl, alt;
        EditorKey expected;
    };
    const KeyModifiers none = KeyModifiers::None, shift = KeyModifiers::Shift, ctrl = KeyModifiers::Ctrl,
                       alt = KeyModifiers::Alt;
    const std::vector<Row> rows = {
        {VK_DELETE, false, false, false, {vk::Delete, none}},
        {VK_DELETE, false, false, true, {vk::Delete, alt}},
        {VK_DELETE, false, true, false, {vk::Delete, ctrl}},
        {VK_DELETE, true, false, false, {vk::Delete, shift}},
        {VK_LEFT, false, true, true, {vk::Left, ctrl | alt}},
        {VK_HOME, true, true, false, {vk::Home, shift | ctrl}},
        {VK_INSERT, true, false, false, {vk::Insert, shift}},
        {VK_NEXT, false, false, false, {vk::Next, none}},
        {'Z', true, true, false, {'Z', shift | ctrl}},
        {'A', false, true, true, {'A', ctrl | alt}},
        // These come as characters, and must not be taken twice.
        {VK_BACK, false, false, false, {0, none}},
        {VK_TAB, true, false, false, {0, shift}},
        {VK_RETURN, false, true, false, {0, ctrl}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.key);
        CHECK(win32platform::EditorKeyOfKeyDown(row.key, row.shift, row.ctrl, row.alt) == row.expected);
    }
    // Alt+Del, had Alt been lost, would delete; it is no key of the editor's.
    CHECK(platform::CommandOfKey(win32platform::EditorKeyOfKeyDown(VK_DELETE, false, false, true),
                                 platform::TabKey::TypesTab)
              .action == platform::EditorAction::None);
}

TEST_CASE("the control characters that keys type are the editor's keys") {
    struct Row {
        wchar_t character;
        bool shift;
        std::optional<EditorKey> expected;
    };
    const std::vector<Row> rows = {
        {L'\b', false, EditorKey{vk::Back, KeyModifiers::None}},
        {0x7F, false, EditorKey{vk::Back, KeyModifiers::Ctrl}},
        {L'\r', false, EditorKey{vk::Return, KeyModifiers::None}},
        {L'\n', false, EditorKey{vk::Return, KeyModifiers::None}},
        {L'\t', false, EditorKey{vk::Tab, KeyModifiers::None}},
        {L'\t', true, EditorKey{vk::Tab, KeyModifiers::Shift}},
        {0x01, false, std::nullopt},
        {L'a', false, std::nullopt},
    };
    for (const Row& row : rows) {
        CAPTURE(int(row.character));
        CHECK(win32platform::EditorKeyOfCharacter(row.character, row.shift) == row.expected);
    }
}

namespace {

std::wstring GetText(HWND window, std::size_t units) {
    std::wstring buffer(units + 1, L'#');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, WPARAM(units + 1), reinterpret_cast<LPARAM>(buffer.data()));
    REQUIRE(copied >= 0);
    REQUIRE(std::size_t(copied) <= units);
    CHECK(buffer[std::size_t(copied)] == L'\0');
    buffer.resize(std::size_t(copied));
    return buffer;
}

}  // namespace

TEST_CASE("WM_GETTEXT and WM_GETTEXTLENGTH give the text in UTF-16, as much as is asked for") {
    win32platform::TextView view(win32platform::ParkingWindow());
    // Characters of one to four bytes across the blocks the text is read in.
    std::string text;
    for (int i = 0; text.size() < 300000; ++i) text += i % 3 ? "caf\xC3\xA9 \xE2\x82\xAC\r\n" : "\xF0\x9F\x98\x80x";
    view.SetText(text);
    const std::wstring wide = win32platform::Widen(text);
    CHECK(SendMessageW(view.Window(), WM_GETTEXTLENGTH, 0, 0) == LRESULT(wide.size()));
    for (std::size_t units : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(65535), std::size_t(65536),
                              std::size_t(200001), wide.size() - 1, wide.size(), wide.size() + 10}) {
        CAPTURE(units);
        CHECK(GetText(view.Window(), units) == wide.substr(0, units));
    }
    CHECK(SendMessageW(view.Window(), WM_GETTEXT, 0, 0) == 0);
}

namespace {

// The most memory the process has held at once.
std::size_t PeakMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    REQUIRE(K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    return counters.PeakWorkingSetSize;
}

}  // namespace

TEST_CASE("asking for the text of a text of hundreds of megabytes ends nothing") {
    win32platform::TextView view(win32platform::ParkingWindow());
    // A UTF-16 copy of this text would not fit beside it in a 32-bit process.
    constexpr std::size_t kBytes = std::size_t(400) << 20;
    std::string text;
    text.reserve(kBytes);
    const std::string line = std::string(62, 'x') + "\r\n";
    while (text.size() + line.size() <= kBytes) text += line;
    const std::size_t length = text.size();
    view.SetText(std::move(text));
    const std::size_t peak = PeakMemory();
    CHECK(SendMessageW(view.Window(), WM_GETTEXTLENGTH, 0, 0) == LRESULT(length));
    CHECK(GetText(view.Window(), 66) == std::wstring(62, L'x') + L"\r\nxx");
    // Neither answer copied the text: the process never held much more than before.
    CHECK(PeakMemory() < peak + (std::size_t(32) << 20));
}
