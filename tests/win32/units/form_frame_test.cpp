// How a form's window follows from its settings on Win32: the frame of each
// border style, the outer size for a client size, and the centred place on
// screens large and small.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include "platform/win32/form_frame_win32.h"

using win32platform::CentredPosition;
using win32platform::FrameStyleOf;
using win32platform::OuterSizeFor;

TEST_CASE("each border style has its frame; only bsSizeable has a sizing border") {
    const struct {
        TBorderStyle style;
        bool caption, minimize, maximize, sizing;
    } rows[] = {
        {TBorderStyle::bsSingle, true, true, true, false},
        {TBorderStyle::bsSizeable, true, true, true, true},
        {TBorderStyle::bsDialog, true, false, false, false},
        {TBorderStyle::bsNone, false, false, false, false},
    };
    for (const auto& row : rows) {
        CAPTURE(int(row.style));
        DWORD style = FrameStyleOf(row.style).style;
        CHECK(((style & WS_CAPTION) == WS_CAPTION) == row.caption);
        CHECK(((style & WS_MINIMIZEBOX) != 0) == row.minimize);
        CHECK(((style & WS_MAXIMIZEBOX) != 0) == row.maximize);
        CHECK(((style & WS_THICKFRAME) != 0) == row.sizing);
    }
}

TEST_CASE("the outer size is the client size with the frame, and a menu bar adds its height") {
    auto frame = FrameStyleOf(TBorderStyle::bsSingle);
    SIZE plain = OuterSizeFor({685, 492}, frame, false);
    SIZE withMenu = OuterSizeFor({685, 492}, frame, true);
    CHECK(plain.cx == 685 + 2 * GetSystemMetrics(SM_CXFIXEDFRAME));
    CHECK(plain.cy == 492 + 2 * GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION));
    CHECK(withMenu.cx == plain.cx);
    CHECK(withMenu.cy == plain.cy + GetSystemMetrics(SM_CYMENU));
}

TEST_CASE("the window is centred by its outer size, remainders dropped, never at a negative place") {
    const struct {
        SIZE outer, screen;
        POINT expected;
    } rows[] = {
        {{691, 536}, {1280, 1024}, {294, 244}},
        {{691, 537}, {1280, 1024}, {294, 243}},  // an odd remainder is dropped
        {{691, 536}, {640, 400}, {0, 0}},        // smaller than the window both ways
        {{691, 536}, {640, 1024}, {0, 244}},     // narrower only
        {{691, 536}, {1280, 500}, {294, 0}},     // lower only
    };
    for (const auto& row : rows) {
        POINT place = CentredPosition(row.outer, row.screen);
        CAPTURE(row.screen.cx);
        CAPTURE(row.screen.cy);
        CHECK(place.x == row.expected.x);
        CHECK(place.y == row.expected.y);
    }
}
