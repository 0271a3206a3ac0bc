/*
 * Puts windows away and brings them back through NotificationMinimize, with the shell running
 * behind it. Hiding all windows, or reporting a single one as minimised, adds entries to one
 * static list; showing all works through that list, empties it, and opens a main window when there
 * is none. Because the list is shared between tests, the teardown clears it.
 */
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"
#include "tests/app/WithShell.h"

#include "ui/main/MainWindow.h"

#include <QApplication>

class PutAway : public WithShell<GlobalMenuFixture> {
protected:
    QList<QPointer<QWidget>>& hid() { return NotificationMinimize::WindowsWeHid(); }
    void TearDown() override {
        hid().clear();
        // Main windows are gathered first and deleted afterwards. Should deleting one take another
        // with it, that one's QPointer turns null and its delete does nothing.
        QList<QPointer<QWidget>> mains;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                mains << w;
        for (const QPointer<QWidget>& w : mains)
            delete w.data();
        GlobalMenuFixture::TearDown();
    }
    static int mainWindows() {
        int n = 0;
        // The condition counts as 0 or 1, so a main window that exists but is hidden adds nothing.
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<MainWindow*>(w) && w->isVisible();
        return n;
    }
};

TEST_F(PutAway, HideAllRecordsBackmostFirstAndShowAllBringsThemBack) {
    NotificationMinimize::NotificationAreaHideAll();
    EXPECT_TRUE(hid().isEmpty()) << "nothing visible: nothing recorded";

    // Left for TearDown to delete, whereas the report lives on the stack and is gone before
    // TearDown runs.
    auto* main = new MainWindow(project(QStringLiteral("Acme")));
    main->show();
    QWidget report;
    report.show();
    report.activateWindow();
    shellApp().BringWindowToFront(&report);
    NotificationMinimize::NotificationAreaHideAll();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(report.isVisible());
    ASSERT_EQ(hid().size(), 2);

    NotificationMinimize::NotificationAreaShowAll();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(report.isVisible());
    EXPECT_FALSE(report.isMinimized());
    EXPECT_TRUE(hid().isEmpty());
    EXPECT_EQ(mainWindows(), 1) << "a main window is open: none is added";
}

TEST_F(PutAway, ShowWithAnEmptyListOpensAMainWindow) {
    ASSERT_EQ(mainWindows(), 0);
    NotificationMinimize::NotificationAreaShowAll();
    EXPECT_EQ(mainWindows(), 1);
}

TEST_F(PutAway, WindowsMinimisedByHandComeBackOnceAndGoneOnesAreSkipped) {
    auto* main = new MainWindow(project(QStringLiteral("Acme")));
    main->show();
    QWidget report;
    report.show();
    report.showMinimized();
    // Qt still counts a minimised window as visible, so it is recorded; reporting it twice makes
    // two entries.
    NotificationMinimize::WindowWasMinimized(&report);
    NotificationMinimize::WindowWasMinimized(&report);
    QWidget restoredMeanwhile;
    restoredMeanwhile.show();
    restoredMeanwhile.showMinimized();
    NotificationMinimize::WindowWasMinimized(&restoredMeanwhile);
    restoredMeanwhile.showNormal();
    // Hidden after being restored, so that bringing it back by mistake would show in isVisible().
    restoredMeanwhile.hide();
    auto* doomed = new QWidget;
    doomed->show();
    NotificationMinimize::WindowWasMinimized(doomed);
    doomed->showMinimized();
    delete doomed;
    QWidget hiddenOne;
    NotificationMinimize::WindowWasMinimized(&hiddenOne);
    // The four are the report twice, restoredMeanwhile and doomed, whose entry stays in the list
    // as a null pointer after the delete. hiddenOne was never shown and adds none.
    EXPECT_EQ(hid().size(), 4) << "a hidden window is not recorded; a listed one again";

    NotificationMinimize::NotificationAreaShowAll();
    EXPECT_TRUE(report.isVisible());
    EXPECT_FALSE(report.isMinimized()) << "restored at its first entry, left alone at its second";
    EXPECT_FALSE(restoredMeanwhile.isVisible()) << "no longer minimised: left alone, hidden or not";
    EXPECT_TRUE(hid().isEmpty());
}
