#include "doctest.h"

#include <string_view>

#include "platform/interface/shortcuts.h"

TEST_CASE("textOfStoredValue") {
    const struct {
        std::string_view name;
        int value;
        const char* text;
    } rows[] = {
        {"Ctrl+X", 16472, "Ctrl+X"},
        {"Ctrl+C", 16451, "Ctrl+C"},
        {"Ctrl+V", 16470, "Ctrl+V"},
        {"Del", 46, "Del"},
        {"Ctrl+F", 16454, "Ctrl+F"},
        {"none", 0, ""},
        {"modifier order", int(scShift | scCtrl | scAlt | 'S'), "Shift+Ctrl+Alt+S"},
        {"Shift+Del", int(scShift | vk::Delete), "Shift+Del"},
        {"function key", int(scCtrl | (vk::F1 + 4)), "Ctrl+F5"},
        {"digit", int(scAlt | '7'), "Alt+7"},
    };
    for (const auto& row : rows) {
        CAPTURE(row.name);
        CHECK(platform::ShortCutToText(TShortCut(row.value)) == row.text);
    }
}

TEST_CASE("storedValueOfKeyAndModifiers") {
    CHECK(platform::ShortCut('X', TShiftState(TShiftFlag::Ctrl)) == TShortCut(16472));
    CHECK(platform::ShortCut(vk::Delete, 0) == TShortCut(46));
}

TEST_CASE("matchingIsExact") {
    const int shift = int(TShiftFlag::Shift), ctrl = int(TShiftFlag::Ctrl), alt = int(TShiftFlag::Alt);
    const struct {
        std::string_view name;
        int shortCut, key, shift;
        bool matches;
    } rows[] = {
        {"Del is Del", 46, int(vk::Delete), 0, true},
        {"Shift+Del is not Del", 46, int(vk::Delete), shift, false},
        {"Ctrl+Del is not Del", 46, int(vk::Delete), ctrl, false},
        {"Ctrl+C is Ctrl+C", 16451, int('C'), ctrl, true},
        {"Ctrl+Shift+C is not Ctrl+C", 16451, int('C'), ctrl | shift, false},
        {"Ctrl+Alt+C is not Ctrl+C", 16451, int('C'), ctrl | alt, false},
        {"plain C is not Ctrl+C", 16451, int('C'), 0, false},
        {"Ctrl+V is not Ctrl+C", 16451, int('V'), ctrl, false},
        {"no accelerator matches nothing", 0, 0, 0, false},
    };
    for (const auto& row : rows) {
        CAPTURE(row.name);
        CHECK(platform::ShortCutMatches(TShortCut(row.shortCut), std::uint16_t(row.key), TShiftState(row.shift)) ==
              row.matches);
    }
}
