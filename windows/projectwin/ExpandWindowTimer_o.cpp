/*
 * Calls the window's ShowHide one millisecond after each start, provided the window still exists
 * by then.
 */
#include "windows/projectwin/ExpandWindowTimer_o.h"

#include "windows/projectwin/ProjectWin.h"

ExpandWindowTimer_o::ExpandWindowTimer_o(ProjectWin* window) : QTimer(window), myWindow(window) {
    setSingleShot(true);
    setInterval(1);
    connect(this, &QTimer::timeout, this, [this] {
        if (myWindow)
            myWindow->ShowHide();
    });
}
