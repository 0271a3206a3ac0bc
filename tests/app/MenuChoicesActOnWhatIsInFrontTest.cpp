// Menu choices as the real program answers them with a main window in
// front: the session commands touch a session only from its focused list
// (and what they do is kept by the data file), the period headings of the
// Reports menu never become choosable, and with a second main window behind,
// Close Window, a report, New Session and Stop act on the window in front
// and leave the one behind as it was.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/CallLater.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

class MenuChoicesInFront : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
        bar = MenuBar1::OfApp(&*app);
        ASSERT_NE(bar, nullptr);
    }

    // Design with one unticked session of an hour, its window in front.
    void designWithOneSession() {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, 19, 9), 3600, QStringLiteral("Draft"), nullptr,
                                       Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                       true, false));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        list = w->SessionBox();
        ASSERT_TRUE(waitUntil([&] {
            return CallLater::WaitingCount() == 0 && list->GetActiveSessions().size() == 1;
        }));
        session = list->GetActiveSessions().front();
        ASSERT_TRUE(session);
        ASSERT_FALSE(session->Ticked());
    }

    // Design's window behind and a second main window in front, on Design
    // or on a new project "Web". Call under ASSERT_NO_FATAL_FAILURE.
    void twoWindows(bool frontOnWeb) {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        if (frontOnWeb) {
            web = std::make_shared<Project>(QStringLiteral("Web"), QString());
            app->ProjectKeeper->AddNewProject(web, true, false);
        }
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        back = w;
        ASSERT_NO_FATAL_FAILURE(bringForward(frontOnWeb ? web : design));
    }
    // A new main window on the project, in front and idle.
    void bringForward(const std::shared_ptr<Project>& project) {
        front = new MainWindow(project);
        front->show();
        QApplication::setActiveWindow(front);
        ASSERT_TRUE(QTest::qWaitForWindowActive(front));
        ASSERT_TRUE(waitUntil([&] { return front->TheUIState() && front->TheUIState()->MainAreaShowingNothingTiming(); }));
    }

    MenuBar1* bar = nullptr;
    MainWindow* w = nullptr;
    SessionBox_o* list = nullptr;
    std::shared_ptr<Session> session;
    std::shared_ptr<Project> web;
    QPointer<MainWindow> back, front;
};

// R3-08: Mark as Complete and Apply Rounding belong to the focused session
// list alone. Chosen while the focus is elsewhere in the window they do
// nothing, even with a row selected; chosen from the list they change the
// selected session, and the next run reads the change from the file.
struct SessionChoice {
    const char* item;
    bool fromTheList;
    bool answered;       // the item enabled, and the choice reached a handler
    bool ticked;         // the session as the next run reads it
    bool roundingFlips;  // its rounding switched on or off
};

class SessionCommandsInFront : public MenuChoicesInFront, public ::testing::WithParamInterface<SessionChoice> {};

TEST_P(SessionCommandsInFront, ChangeASessionOnlyFromItsFocusedList) {
    const SessionChoice& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(designWithOneSession());
    const bool noRoundingBefore = session->DoNotRound();
    list->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->SelectedRowCount(), 1);
    ASSERT_EQ(list->GetSession(list->SelectedRows().front()), session);
    if (!row.fromTheList) {
        w->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != list; }));
        ASSERT_EQ(list->SelectedRowCount(), 1);
    }
    // The menu opens (an enabling pass, which also names the command for
    // the selection), then the item is chosen.
    bar->EnableMenuItems();
    EXPECT_EQ(bar->Lookup(QString::fromLatin1(row.item))->isEnabled(), row.answered);
    EXPECT_EQ(MenuBar1::Route(QString::fromLatin1(row.item)), row.answered);
    const auto readBack = readBackDesignSession(session->UID);
    ASSERT_TRUE(readBack);
    EXPECT_EQ(readBack->Ticked(), row.ticked);
    EXPECT_EQ(readBack->DoNotRound() != noRoundingBefore, row.roundingFlips);
}

INSTANTIATE_TEST_SUITE_P(Rows, SessionCommandsInFront,
                         ::testing::Values(SessionChoice{"EditTickSelected", false, false, false, false},
                                           SessionChoice{"EditReapplyRounding", false, false, false, false},
                                           SessionChoice{"EditTickSelected", true, true, true, false},
                                           SessionChoice{"EditReapplyRounding", true, true, false, true}));

// R3-09: the headings DAYS, WEEKS, MONTHS and YEARS stay greyed out with a
// main window in front and its session list focused, while the reports
// under them can be chosen.
TEST_F(MenuChoicesInFront, PeriodHeadingsNeverBecomeChoosable) {
    ASSERT_NO_FATAL_FAILURE(designWithOneSession());
    list->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
    bar->EnableMenuItems();
    for (const char* heading : {"ReportsDAYS", "ReportsWEEKS", "ReportsMONTHS", "ReportsYEARS"})
        EXPECT_FALSE(bar->Lookup(QString::fromLatin1(heading))->isEnabled()) << heading;
    for (const char* report : {"ReportToday", "ReportsThisWeek", "ReportsLastMonth", "ReportsThisYear"})
        EXPECT_TRUE(bar->Lookup(QString::fromLatin1(report))->isEnabled()) << report;
}

// R3-10: with two main windows open, Close Window closes the one in front;
// the other stays open on its project.
TEST_F(MenuChoicesInFront, CloseWindowClosesTheFrontWindowOnly) {
    ASSERT_NO_FATAL_FAILURE(twoWindows(false));

    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("Close")));
    ASSERT_TRUE(waitUntil([&] { return !front || !front->isVisible(); }));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isVisible()) << "the window behind stays open";
    EXPECT_EQ(back->CurrentProject, design);
}

// R3-16: a report chosen from the menu turns the window in front to it; the
// main window behind keeps the view its user left it on.
TEST_F(MenuChoicesInFront, AReportTurnsTheFrontWindowOnly) {
    ASSERT_NO_FATAL_FAILURE(twoWindows(false));
    const auto view = [](MainWindow* window) { return window->TheUIState()->GetCurrentState()->SegmentedLabelState(); };
    constexpr int kOther = 2, kReports = 5;  // another view; the REPORTS view
    back->TheUIState()->GetCurrentState()->SetSegmentedLabelState(kOther);
    front->TheUIState()->GetCurrentState()->SetSegmentedLabelState(kOther);

    bar->EnableMenuItems();
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("ReportToday")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(front && back);
    EXPECT_EQ(view(front), kReports) << "the window in front shows the report";
    EXPECT_EQ(view(back), kOther) << "the window behind is left as it was";
}

// R3-17: New Session opens the form for a new session in the window in
// front, on its project, and leaves the main window behind as it was.
TEST_F(MenuChoicesInFront, NewSessionOpensItsFormInTheFrontWindowOnly) {
    ASSERT_NO_FATAL_FAILURE(twoWindows(true));

    bar->EnableMenuItems();
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("FileNewSession")));
    QCoreApplication::processEvents();
    ASSERT_TRUE(front && back);
    EXPECT_TRUE(front->TheUIState()->MainAreaShowingAdd()) << "the form opens in the window in front";
    EXPECT_EQ(front->CurrentProject, web) << "for the front window's project";
    EXPECT_FALSE(back->TheUIState()->MainAreaShowingAdd()) << "the window behind is left as it was";
    EXPECT_EQ(back->CurrentProject, design);
}

// R3-18: Stop chosen in a window in front that times nothing stops nothing:
// the timer running in the main window behind keeps running.
TEST_F(MenuChoicesInFront, StopInAnIdleFrontWindowLeavesTheTimerBehindRunning) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    web = std::make_shared<Project>(QStringLiteral("Web"), QString());
    app->ProjectKeeper->AddNewProject(web, true, false);
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    back = w;
    bar->EnableMenuItems();
    ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditStartPause")));
    ASSERT_TRUE(waitUntil([&] { return back->GetCurrentSession() && back->GetCurrentSession()->IsTiming(); }));
    const auto running = back->GetCurrentSession();

    ASSERT_NO_FATAL_FAILURE(bringForward(web));
    bar->EnableMenuItems();
    EXPECT_FALSE(bar->Lookup(QStringLiteral("EditStop"))->isEnabled()) << "nothing runs in the window in front";
    MenuBar1::Route(QStringLiteral("EditStop"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(running->IsTiming()) << "Design's timer behind keeps running";
    EXPECT_EQ(running->myProject(), design);
}

}  // namespace
