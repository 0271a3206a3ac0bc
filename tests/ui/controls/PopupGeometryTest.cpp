/*
 * Checks the popup list's placement arithmetic on plain numbers and invented screens, with no
 * window opened. Two tables run rows through OpeningPlacement and FilteredPlacement and compare
 * the top and height that come back; a third test covers the text chosen for measuring and the
 * width made from it. Positions are desktop coordinates, so the screens above and below the main
 * one show whether a screen's own top enters each limit.
 */
#include "ui/controls/PopupGeometry.h"

#include <gtest/gtest.h>

using namespace PopupGeometry;

namespace {

// The main screen 1440 x 900 with a 25-point top bar; a screen above it, one
// below it and one to its right, each 1920 x 1080 without bars.
const ScreenArea kMain{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875), true};
const ScreenArea kAbove{QRect(0, -1080, 1920, 1080), QRect(0, -1080, 1920, 1080), false};
// Starts at y 900, so its usable bottom is 1980, not 1080: a limit taken from the height alone
// would fall above lists that open here.
const ScreenArea kBelow{QRect(0, 900, 1920, 1080), QRect(0, 900, 1920, 1080), false};
const ScreenArea kRight{QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1080), false};

struct OpeningRow {
    const char* name;
    // Direction 0 opens below the control and 1 above it.
    int items, dividers, maxRows, direction, offsetTop;
    // The first three numbers add up to the edge below the control, 100 + 200 + 42 = 342; the last
    // two are added only when the list opens below.
    ControlPlace control;
    ScreenArea screen;
    int top, height;
};

// An uncut height is (items + dividers + 1) * 30 + 10, so 3 items and 1 divider give 160. Once
// items alone exceed MaxRows it becomes MaxRows * 30 + 10: 5 items with MaxRows 4 give 130, while
// MaxRows 5 still gives 220.
TEST(PopupGeometryTest, OpeningHeightAndTop) {
    const ControlPlace mid{100, 200, 42, 0, 0};
    const OpeningRow rows[] = {
        {"no rows: one spare row", 0, 0, 30, 0, 0, mid, kMain, 342, 40},
        {"rows and a divider and a spare", 3, 1, 30, 0, 0, mid, kMain, 342, 5 * 30 + 10},
        {"MaxRows equal to the rows", 5, 1, 5, 0, 0, mid, kMain, 342, 7 * 30 + 10},
        {"MaxRows one less: exactly MaxRows", 5, 1, 4, 0, 0, mid, kMain, 342, 4 * 30 + 10},
        {"MaxRows 0", 5, 0, 0, 0, 0, mid, kMain, 342, 10},
        {"offset moves below down", 3, 0, 30, 0, 5, mid, kMain, 347, 130},
        {"offset moves above down", 3, 0, 30, 1, 5, mid, kMain, 300 - 130 + 5, 130},
        {"above meets the control's top", 3, 0, 30, 1, 0, mid, kMain, 170, 130},
        {"one parent", 1, 0, 30, 0, 0, {100, 200, 42, 30, 0}, kMain, 372, 70},
        {"two parents", 1, 0, 30, 0, 0, {100, 200, 42, 30, 7}, kMain, 379, 70},
        {"parents ignored above", 1, 0, 30, 1, 0, {100, 200, 42, 30, 7}, kMain, 230, 70},
        {"below cut 25 above the limit", 30, 0, 30, 0, 0, {100, 500, 42, 0, 0}, kMain, 642, 875 - 642 - 25},
        {"above near the top bar loses the top's 25", 10, 0, 30, 1, 0, {0, 100, 42, 0, 0}, kMain, 25,
         340 - 25},
        {"below less than 25 to spare: one row", 3, 0, 30, 0, 0, {0, 840, 20, 0, 0}, kMain, 860, 70},
        {"1000 rows, MaxRows 999: at most the usable height", 1000, 0, 999, 0, 0, {0, 0, 20, 0, 0}, kMain, 20,
         875 - 20 - 25},
        {"screen below: limit is its top plus usable height", 40, 0, 30, 0, 0, {900, 300, 42, 0, 0}, kBelow,
         1242, 1080 - 1242 - 25 + 900},
        {"screen below, near its bottom: one row (was negative)", 5, 0, 30, 0, 0, {900, 1940, 20, 0, 0},
         kBelow, 2860, 70},
        {"screen above, opening above at its top: loses nothing of the desktop offset", 10, 0, 30, 1, 0,
         {-1080, 100, 42, 0, 0}, kAbove, -1080, 340},
        {"screen below, opening above at its top: height kept (was negative)", 10, 0, 30, 1, 0,
         {900, 100, 42, 0, 0}, kBelow, 900, 340},
        {"screen to the right behaves like the main one without a bar", 3, 0, 30, 0, 0,
         {100, 200, 42, 0, 0}, kRight, 342, 130},
    };
    for (const auto& r : rows) {
        const Placement p = OpeningPlacement(r.items, r.dividers, r.maxRows, 30, r.direction, r.offsetTop,
                                             r.control, r.screen);
        EXPECT_EQ(p.top, r.top) << r.name;
        EXPECT_EQ(p.height, r.height) << r.name;
        // Catches room that runs out: a top of 860 leaves 875 - 860 - 25 = -10, and the expected
        // height is then 70, one row and the spare.
        EXPECT_GT(p.height, 0) << r.name;
    }
}

struct FilteredRow {
    const char* name;
    int rows, maxRows, direction, offsetTop;
    ControlPlace control;
    ScreenArea screen;
    int top, height;
};

// Differs from the opening rules: MaxRows caps the row count before the spare row is added, at
// least one row is kept, and the margin is 10 instead of 25. Above, the bottom edge is held: with
// the control at 100, 20 rows would start at 100 - 640 = -540, so the top becomes 10 and the
// height 90.
TEST(PopupGeometryTest, FilteredHeightAndTop) {
    const ControlPlace mid{100, 200, 42, 0, 0};
    const FilteredRow rows[] = {
        {"no rows: one row", 0, 30, 0, 0, mid, kMain, 342, 70},
        {"rows below MaxRows", 4, 30, 0, 0, mid, kMain, 342, 160},
        {"MaxRows caps, dividers counted as rows", 40, 30, 0, 0, mid, kMain, 342, 875 - 342 - 10},
        {"MaxRows 0 still one row", 4, 0, 0, 0, mid, kMain, 342, 70},
        {"offset ignored below", 4, 30, 0, 5, mid, kMain, 342, 160},
        {"above: bottom stays at the control's top plus offset", 4, 30, 1, 5, mid, kMain, 305 - 160, 160},
        {"above past the screen top: 10 below it, shortened to end at the control", 20, 30, 1, 0,
         {0, 100, 42, 0, 0}, kMain, 10, 90},
        {"above, the control near the top: one row", 20, 30, 1, 0, {0, 40, 42, 0, 0}, kMain, 10, 70},
        {"two parents below, a third not passed", 1, 30, 0, 0, {100, 200, 42, 30, 7}, kMain, 379, 70},
        {"below past the usable height: 10 points above it", 20, 30, 0, 0, {0, 500, 42, 0, 0}, kMain, 542,
         875 - 542 - 10},
        {"screen below: its top is added (was negative)", 20, 30, 0, 0, {900, 300, 42, 0, 0}, kBelow, 1242,
         640},
        {"screen below near its bottom: one row", 20, 30, 0, 0, {900, 1950, 42, 0, 0}, kBelow, 2892, 70},
        {"screen above, opening above past its top", 20, 30, 1, 0, {-1080, 100, 42, 0, 0}, kAbove, -1070,
         90},
    };
    for (const auto& r : rows) {
        const Placement p =
            FilteredPlacement(r.rows, r.maxRows, 30, r.direction, r.offsetTop, r.control, r.screen);
        EXPECT_EQ(p.top, r.top) << r.name;
        EXPECT_EQ(p.height, r.height) << r.name;
    }
}

TEST(PopupGeometryTest, WidthFromTheTextWithMostCharacters) {
    EXPECT_EQ(LongestText({"WWWW", "iiiii"}), "iiiii") << "characters, not pixels";
    EXPECT_EQ(LongestText({"iiiii", "WWWW"}), "iiiii");
    EXPECT_EQ(LongestText({"abc", "xyz"}), "xyz") << "the later of equal lengths";
    EXPECT_EQ(LongestText({}), "");
    // The width is the measured text plus 70, held between 100 and 500: 31 gives 101, 429 gives
    // 499, and 29 or 431 land on the bounds.
    const struct {
        double measured, width;
    } bounds[] = {{0, 100}, {29, 100}, {30, 100}, {31, 101}, {429, 499}, {430, 500}, {431, 500}, {5000, 500}};
    for (const auto& b : bounds)
        EXPECT_EQ(ListWidth(b.measured), b.width) << b.measured;
}

}  // namespace
