// Close Window's Ctrl+W closes the windows that show no menu bar as it closes
// those that do, and the preferences window keeps what was typed in the
// field that had the focus.

#include "tests/windows/preferences/PrefWinFixture.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/About_win.h"
#include "app/menubar/MenuBar1.h"
#include "core/diagnostics/wDebug.h"
#include "reports/merge/MergeWin.h"
#include "windows/clients/EmployeeManagerLocal.h"
#include "windows/support/NothingOpen.h"
#include "windows/support/RemindWin.h"
#include "windows/support/TipsWizard.h"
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

// The program as it starts, its menu bar made.
class CloseWindowKeyInTheProgram : public LifeCycleFixture {};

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

// W3 to W12 (no W10: a modal dialog in front disables Close Window, as it
// disables every item but Quit): the windows that show no menu bar answer
// Close Window's key.
TEST_F(CloseWindowKeyInTheProgram, CtrlWClosesTheWindowsWithoutAMenuBar) {
    ASSERT_NE(MenuBar1::OfApp(app.get()), nullptr);
    loadNewFile();
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } rows[] = {
        {"W3 the diagnostic log", [] { return new wDebug; }},
        {"W4 the large chart", [] { return new GraphLargeWin; }},
        {"W5 the cloud servers", [] { return new ServerWranglerWindow; }},
        {"W6 About", [] { return About_win::instance(); }},
        {"W7 the tips", [] { return TipsWizard::instance(); }},
        {"W8 the reminder", [] { return new RemindWin; }},
        {"W9 the no-file window", [] { return new NothingOpen; }},
        {"W11 the team", [] { return new EmployeeManagerLocal; }},
        {"W12 the merge of files", [] { return new MergeWin; }},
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
