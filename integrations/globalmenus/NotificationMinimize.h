#pragma once

#include <QList>
#include <QPointer>

class QWidget;

// Putting the whole program away into the notification area (the tray) and
// bringing it back. Without a tray both return at once: there would be no
// way back. Main thread only.
namespace NotificationMinimize {

// Minimises, records and hides every visible window, backmost first.
void NotificationAreaHideAll();
// Restores and shows every recorded window that is still minimised (first
// recorded first), empties the list, then opens a main window when none is
// open.
void NotificationAreaShowAll();
// Records a window the user minimised, while it is visible.
void WindowWasMinimized(QWidget* window);

// The windows to bring back, in recorded order; a window destroyed
// meanwhile drops out.
QList<QPointer<QWidget>>& WindowsWeHid();

}  // namespace NotificationMinimize
