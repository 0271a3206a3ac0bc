#include "ui/controls/PopupGeometry.h"

#include <algorithm>

namespace PopupGeometry {

namespace {
int screenOffset(const ScreenArea& screen) {
    return screen.isMain ? 0 : screen.geometry.top();
}
}  // namespace

Placement OpeningPlacement(int itemCount, int dividers, int maxRows, int rowHeight, int direction,
                           int offsetTop, const ControlPlace& control, const ScreenArea& screen) {
    const int rows = maxRows < itemCount ? maxRows : itemCount + dividers + 1;
    int height = rows * rowHeight + 10;
    int top;
    if (direction == 1)
        top = control.windowTop + control.top - height + offsetTop;
    else
        top = control.windowTop + control.top + control.height + control.parentTop +
              control.grandParentTop + offsetTop;
    const int s = screenOffset(screen);
    const int oneRow = rowHeight + 40;
    if (direction == 1) {
        if (top < screen.available.top()) {
            top = screen.available.top();
            // The usable top measured from this screen's own top: the desktop
            // coordinate of a screen lower down would eat the whole list.
            height = std::max(oneRow, height - (screen.available.top() - s));
        }
    } else if (screen.available.height() + s < top + height) {
        height = std::max(oneRow, screen.available.height() - top - 25 + s);
    }
    return {top, std::min(height, screen.available.height())};
}

Placement FilteredPlacement(int listRows, int maxRows, int rowHeight, int direction, int offsetTop,
                            const ControlPlace& control, const ScreenArea& screen) {
    int rows = maxRows < listRows ? maxRows : listRows;
    if (rows <= 0)
        rows = 1;
    int height = rows * rowHeight + 40;
    int top;
    if (direction == 1) {
        const int bottom = control.windowTop + control.top + offsetTop;
        top = bottom - height;
        if (top < screen.geometry.top()) {
            // Moved down, it is shortened to end where it did: kept whole it
            // would run past the control and off the screen below.
            top = screen.geometry.top() + 10;
            height = std::max(rowHeight + 40, bottom - top);
        }
    } else {
        top = control.windowTop + control.top + control.height + control.parentTop +
              control.grandParentTop;
        // The limit of a screen below the main one lies its top further down.
        const int limit = screen.available.height() + screenOffset(screen);
        if (top + height > limit)
            height = std::max(rowHeight + 40, limit - top - 10);
    }
    return {top, height};
}

QString LongestText(const QStringList& texts) {
    QString candidate;
    for (const QString& text : texts)
        if (text.size() >= candidate.size())
            candidate = text;
    return candidate;
}

double ListWidth(double measuredWidth) {
    double w = measuredWidth + 70;
    if (w > 500)
        w = 500;
    if (w < 100)
        w = 100;
    return w;
}

}  // namespace PopupGeometry
