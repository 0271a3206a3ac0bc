/*
 * Hides two windows through NotificationMinimize, brings both back with one call, and checks that
 * the same call asks for a new window once there is nothing left to show.
 */
#include "integrations/globalmenus/NotificationMinimize.h"

#include <gtest/gtest.h>

#include <QWidget>

TEST(NotificationArea, ShowAllBringsBackHiddenWindowsOrAsksForOne) {
    int requests = 0;
    // The callback holds a reference to a local counter, so it is replaced by an empty one before
    // the test returns.
    NotificationMinimize::setOpenWindowRequest([&requests] { ++requests; });

    QWidget main;
    main.show();
    QWidget report;
    // Minimized first, so that showing it again also has to undo the minimizing.
    report.showMinimized();
    NotificationMinimize::HideToNotificationArea(&main);
    NotificationMinimize::HideToNotificationArea(&report);
    EXPECT_TRUE(NotificationMinimize::IsHiding());
    EXPECT_FALSE(main.isVisible());

    NotificationMinimize::NotificationAreaShowAll();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(report.isVisible());
    EXPECT_FALSE(report.isMinimized());
    EXPECT_FALSE(NotificationMinimize::IsHiding());
    EXPECT_EQ(requests, 0);

    // Nothing hidden and nothing open: a window is asked for.
    main.hide();
    report.hide();
    NotificationMinimize::NotificationAreaShowAll();
    EXPECT_EQ(requests, 1);
    NotificationMinimize::setOpenWindowRequest({});
}
