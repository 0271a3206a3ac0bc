// Close Window's Ctrl+W closes the windows that carry the command of their
// own (they show no menu bar), as the menu bar's item reads, and the
// preferences window keeps what was typed in the field that had the focus.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "core/diagnostics/wDebug.h"
#include "reports/chart/GraphLargeWin.h"
#include "tests/app/WithShell.h"
#include "tests/support/WaitUntil.h"
#include "windows/cloud/ServerWranglerWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

class CloseWindowKey : public WithShell<PrefWinFixture> {};

// W1: the preferences window, with "10" typed in the idle minutes and the
// field still focused.
TEST_F(CloseWindowKey, ThePreferencesWindowClosesKeepingTheTypedMinutes) {
    app->Prefs->WarnIdleTicks = 18000;
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbNotifications"), true);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->tfIdleMinutes->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->tfIdleMinutes; }));
    w->tfIdleMinutes->selectAll();
    QTest::keyClicks(w->tfIdleMinutes, QStringLiteral("10"));
    QPointer<Pref_win> held(w);
    QTest::keyClick(w->tfIdleMinutes, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return !held || !held->isVisible(); })) << "the window closes";
    EXPECT_EQ(app->Prefs->WarnIdleTicks, 36000) << "10 minutes";
    delete held.data();
}

// W3 to W5: the other windows that carry Close Window of their own.
TEST_F(CloseWindowKey, CtrlWClosesTheWindowsWithoutAMenuBar) {
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } rows[] = {
        {"W3 the diagnostic log", [] { return new wDebug; }},
        {"W4 the large chart", [] { return new GraphLargeWin; }},
        {"W5 the cloud servers", [] { return new ServerWranglerWindow; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<QWidget> w(row.make());
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return !w || !w->isVisible(); })) << "the window closes";
        delete w.data();
    }
}

}  // namespace
