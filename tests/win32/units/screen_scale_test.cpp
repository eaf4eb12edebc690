// The Win32 home's one conversion between the class library's 96 dpi pixels
// and the screen's: lengths, edges, what comes back, and font heights, at the
// display scales that Windows offers.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include <cmath>

#include "platform/interface/graphics.h"
#include "platform/win32/screen_scale_win32.h"

using namespace win32platform;

namespace {
constexpr int kScales[] = {120, 144, 168, 192, 240, 288};
}

TEST_CASE("the main window's sizes at 144 and 192 dpi are 1.5 and 2 times its own, rounded to the nearest") {
    const struct {
        int length, dpi, expected;
    } rows[] = {
        {685, 96, 685}, {492, 96, 492},    {685, 144, 1028}, {492, 144, 738}, {473, 144, 710},
        {161, 144, 242}, {19, 144, 29},    {685, 192, 1370}, {492, 192, 984}, {161, 192, 322},
        {0, 144, 0},     {-10, 144, -15},  {1, 120, 1},      {2, 120, 3},
    };
    for (const auto& row : rows) {
        CAPTURE(row.length);
        CAPTURE(row.dpi);
        CHECK(ToScreenPixels(row.length, row.dpi) == row.expected);
    }
}

TEST_CASE("a length taken to the screen and back is the same length at every scale") {
    for (int dpi : kScales)
        for (int length = -50; length <= 3000; ++length) {
            CAPTURE(dpi);
            CAPTURE(length);
            REQUIRE(FromScreenPixels(ToScreenPixels(length, dpi), dpi) == length);
        }
}

TEST_CASE("an extent brought back from the screen still holds what it measured there") {
    for (int dpi : kScales)
        for (int measured = 0; measured <= 500; ++measured) {
            CAPTURE(dpi);
            CAPTURE(measured);
            const int extent = ExtentFromScreenPixels(measured, dpi);
            REQUIRE(ToScreenPixels(extent, dpi) >= measured);
            REQUIRE(extent <= FromScreenPixels(measured, dpi) + 1);  // and no more than a pixel over
        }
    CHECK(ExtentFromScreenPixels(17, 96) == 17);
}

TEST_CASE("controls that meet in the library's pixels meet on the screen, whatever their places") {
    const TRect panel{0, 0, 161, 473}, editor{161, 0, 524, 473}, status{0, 473, 685, 19};
    for (int dpi : kScales) {
        CAPTURE(dpi);
        const RECT p = ToScreenRect(panel, dpi), e = ToScreenRect(editor, dpi), s = ToScreenRect(status, dpi);
        CHECK(p.right == e.left);
        CHECK(p.bottom == s.top);
        CHECK(e.bottom == s.top);
        CHECK(s.right == e.right);
        CHECK(s.bottom == ToScreenPixels(492, dpi));
    }
    for (int left = 0; left < 40; ++left)
        for (int width = 1; width < 40; ++width) {
            const RECT a = ToScreenRect({left, 0, width, 1}, 144), b = ToScreenRect({left + width, 0, 7, 1}, 144);
            REQUIRE(a.right == b.left);
        }
}

TEST_CASE("a font keeps its point size at the screen's dpi, and the font dialog reads that size back") {
    const struct {
        int height, dpi, expected;
    } rows[] = {
        {-11, 96, -11},  {-14, 96, -14},  {13, 96, 13},                    // 96 dpi: the height itself
        {-11, 144, -16}, {-11, 192, -21}, {-13, 144, -20}, {-16, 120, -20},  // 8, 8, 10 and 12 points
        {16, 144, 24},   {0, 144, 0},                                       // a cell height is a length
    };
    for (const auto& row : rows) {
        CAPTURE(row.height);
        CAPTURE(row.dpi);
        CHECK(ScreenFontHeight(row.height, row.dpi) == row.expected);
    }
    // The dialog turns the screen's height into points at the screen's dpi.
    for (int dpi : kScales)
        for (int points = 1; points <= 72; ++points) {
            TFont font;
            font.SetSize(points);
            const int onScreen = ScreenFontHeight(font.Height, dpi);
            CAPTURE(dpi);
            CAPTURE(points);
            REQUIRE(std::lround(-onScreen * 72.0 / dpi) == points);
        }
}
