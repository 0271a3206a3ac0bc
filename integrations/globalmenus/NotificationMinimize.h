#pragma once

#include <functional>

class QWidget;

// Windows the program hid into the notification area, and bringing them all
// back. Main thread only.
namespace NotificationMinimize {

// Hides the window and remembers it for NotificationAreaShowAll.
void HideToNotificationArea(QWidget* window);

// True while windows are hidden into the notification area.
bool IsHiding();

// Restores (when minimised) and shows every window hidden into the
// notification area, clears the hiding state, and asks for a window to be
// opened when none is visible afterwards. Errors are logged as
// "NotificationMinimize.NotificationAreaShowAll".
void NotificationAreaShowAll();

// How a window is opened when none is (set by the application shell).
void setOpenWindowRequest(std::function<void()> request);

}  // namespace NotificationMinimize
