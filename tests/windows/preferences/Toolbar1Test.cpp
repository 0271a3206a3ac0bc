/*
 * Shows a Toolbar1 in a real main window and checks that it behaves as a choice of one page among
 * seven. Host gives each test a fresh window and toolbar, and the tests reach the buttons through
 * it. The pushed state is read back as a list of object names, so a second pushed button, or none,
 * fails the comparison just as a wrong one does.
 */
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHome.h"
#include "windows/preferences/Toolbar1.h"

#include <QAction>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The stand-in for the preferences window: a window that holds the toolbar.
struct Host {
    Host() {
        window.setWindowTitle(QStringLiteral("Preferences"));
        toolbar = new Toolbar1(&window);
        window.addToolBar(toolbar);
        window.resize(640, 120);
        window.show();
    }
    // Finds the widget the toolbar made for the action, so that a test can click it with the mouse
    // instead of triggering the action directly.
    QToolButton* button(QAction* action) const {
        return qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
    }
    QMainWindow window;
    // The window is its parent and deletes it, so a test must not.
    Toolbar1* toolbar = nullptr;
};

QStringList pushedNames(const Toolbar1& toolbar) {
    QStringList names;
    for (QAction* a : toolbar.actions())
        if (a->isChecked())
            names << a->objectName();
    return names;
}

}  // namespace

TEST(PreferencesToolbar, SevenPagesInOrderWithGeneralPushed) {
    Host host;
    QStringList names, captions;
    for (QAction* a : host.toolbar->actions()) {
        names << a->objectName();
        captions << a->text();
        EXPECT_TRUE(a->isEnabled());
        EXPECT_TRUE(a->isCheckable());
        // An action with no tool tip of its own reports its text, so both forms are accepted.
        EXPECT_TRUE(a->toolTip().isEmpty() || a->toolTip() == a->text());
        EXPECT_FALSE(a->icon().isNull());
    }
    EXPECT_EQ(names, QStringList({"tbGeneral", "tbSync", "tbRounding", "tbMenuBar", "tbBackups", "tbUpdate",
                                  "tbNotifications"}));
    // "Tray" is the caption that does not follow from its button's name, tbMenuBar.
    EXPECT_EQ(captions, QStringList({"General", "Sync", "Rounding", "Tray", "Backups", "Update",
                                     "Notifications"}));
    EXPECT_EQ(pushedNames(*host.toolbar), QStringList{"tbGeneral"});
    EXPECT_EQ(host.toolbar->tbMenuBar, host.toolbar->Button(QStringLiteral("tbMenuBar")));
}

// Exactly one button is pushed whatever is clicked, and the page is named by
// the button's name, not its caption.
TEST(PreferencesToolbar, ExactlyOnePageIsPushed) {
    Host host;
    QSignalSpy pressed(host.toolbar, &Toolbar1::Action);
    QTest::mouseClick(host.button(host.toolbar->tbMenuBar), Qt::LeftButton);
    // Counted before the second click, so the test leaves open whether clicking the pushed button
    // signals again.
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toString(), "tbMenuBar");
    EXPECT_EQ(pushedNames(*host.toolbar), QStringList{"tbMenuBar"});

    QTest::mouseClick(host.button(host.toolbar->tbMenuBar), Qt::LeftButton);
    EXPECT_EQ(pushedNames(*host.toolbar), QStringList{"tbMenuBar"}) << "clicking the pushed one keeps it";

    EXPECT_TRUE(host.toolbar->Push(QStringLiteral("tbNotifications")));
    EXPECT_EQ(pushedNames(*host.toolbar), QStringList{"tbNotifications"});
    // The refused name must also leave the pushed button as it was, which the next check reads
    // back.
    EXPECT_FALSE(host.toolbar->Push(QStringLiteral("Notifications"))) << "a caption is no page name";
    EXPECT_EQ(host.toolbar->PushedName(), "tbNotifications");
}

TEST(PreferencesToolbar, ButtonsShowTheirPictures) {
    Host host;
    // Pictures are compared as images of one size, since QImage compares pixels and QPixmap has no
    // such comparison.
    const QImage sync = host.toolbar->tbSync->icon().pixmap(32, 32).toImage();
    EXPECT_EQ(sync, Toolbar1::Picture(QStringLiteral("preficon_iphone.png")).pixmap(32, 32).toImage());
    EXPECT_NE(sync, host.toolbar->tbBackups->icon().pixmap(32, 32).toImage()) << "each page has its own picture";

    const QPixmap shot = host.window.grab();
    ASSERT_FALSE(shot.isNull());
    // Only the saving is checked here, not what the picture shows.
    EXPECT_TRUE(shot.save(TestHome::path() + QStringLiteral("/preferences-toolbar.png")));
}
