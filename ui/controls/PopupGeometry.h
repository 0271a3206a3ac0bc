#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// The size and place of a popup's list window, as plain functions over
// rectangles so that any arrangement of screens can be checked. Points,
// desktop coordinates (origin at the main screen's top left).
namespace PopupGeometry {

// The screen that holds the control's window.
struct ScreenArea {
    QRect geometry;   // the whole screen
    QRect available;  // without menu and task bars
    bool isMain = true;
};

// Where the control sits: its window's content top, its own top and height
// within its parent, and the tops of up to two enclosing controls (0 where
// there is none).
struct ControlPlace {
    int windowTop = 0;
    int top = 0;
    int height = 0;
    int parentTop = 0;
    int grandParentTop = 0;
};

struct Placement {
    int top = 0;
    int height = 0;
};

constexpr int kRowHeight = 30;
// The smallest height either computation gives a list that a screen edge
// shortened: one whole row between the two 20-point arrow bands.
constexpr int kOneRowHeight = kRowHeight + 40;

// The control's first sizing when the list opens: rows to size for are
// maxRows when that is less than the item count, else the items, their
// dividers (a divider after the last item not counted) and one spare row;
// height = rows * rowHeight + 10. Above (direction 1) the list ends at the
// control's top; below it starts under the control, enclosing tops added.
// offsetTop moves it down in both directions. A list pushed below the top of
// the usable area starts there and loses the usable top as measured from its
// screen's own top; a list passing the limit below (usable height plus the
// screen's top off the main screen) ends 25 points above it. A list that an
// edge shortened keeps at least one row; the result never exceeds the usable
// height.
Placement OpeningPlacement(int itemCount, int dividers, int maxRows, int rowHeight, int direction,
                           int offsetTop, const ControlPlace& control, const ScreenArea& screen);

// The window's own resizing after the typed text filtered the rows: rows =
// listRows capped at maxRows, at least 1; height = rows * rowHeight + 40.
// Above, the bottom stays at the control's top (offsetTop added) and a top
// above the screen moves to 10 points below the screen's top, the list
// shortened to keep its bottom (never below one row); below, the list
// starts under the control and a list passing the usable height (plus the
// screen's top off the main screen) is cut to end 10 points above it, never
// below one row.
Placement FilteredPlacement(int listRows, int maxRows, int rowHeight, int direction, int offsetTop,
                            const ControlPlace& control, const ScreenArea& screen);

// The text whose width sizes the list: the one with the most characters, the
// later of equally long ones.
QString LongestText(const QStringList& texts);
// Measured width + 70, at most 500, then at least 100.
double ListWidth(double measuredWidth);

}  // namespace PopupGeometry
