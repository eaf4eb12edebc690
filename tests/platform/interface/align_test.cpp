#include "doctest.h"

#include <string_view>

#include "platform/interface/align.h"

namespace {

struct Layout {
    std::string_view name;
    int width, height;
    TRect editor, status, panel;
};

}  // namespace

// The main window's three regions at the designed size and maximised.
TEST_CASE("panelEditorAndStatusLine") {
    const Layout rows[] = {
        {"designed", 685, 492, {161, 0, 524, 473}, {0, 473, 685, 19}, {0, 0, 161, 473}},
        {"maximised", 1280, 981, {161, 0, 1119, 962}, {0, 962, 1280, 19}, {0, 0, 161, 962}},
        {"smaller than the panel", 100, 10, {161, 0, 0, 0}, {0, -9, 100, 19}, {0, 0, 161, 0}},
    };
    for (const Layout& row : rows) {
        CAPTURE(row.name);
        auto placed = platform::ArrangeAligned({0, 0, row.width, row.height},
                                               {{TAlign::alClient, {161, 0, 524, 473}},
                                                {TAlign::alBottom, {0, 473, 685, 19}},
                                                {TAlign::alLeft, {0, 0, 161, 473}},
                                                {TAlign::alNone, {5, 6, 7, 8}}});
        CHECK(placed[0] == row.editor);
        CHECK(placed[1] == row.status);
        CHECK(placed[2] == row.panel);
        CHECK(placed[3] == TRect{5, 6, 7, 8});
    }
}
