// The away windows of two timers running at once, after an absence over
// midnight or over the working day's turn at 04:00: each answer changes its
// own timer only, a timer stopped from the tray takes its own window away,
// and the time moved lands on the project picked even when that project is
// renamed while the window is open. What each session holds is worked out
// by hand and read back from the saved file.
#include "tests/app/away/AwayFixture.h"

#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "ui/main/MainWindow.h"

#include "tests/support/WaitUntil.h"

#include <QPointer>
#include <QRadioButton>

namespace {

class AwayBesideASecondTimer : public AwayFixture {
protected:
    void TearDown() override {
        delete mainWindow.data();
        AwayFixture::TearDown();
    }
    // The open away window that asks about this session; none when none.
    static Away_win* windowOf(const std::shared_ptr<Session>& s) {
        for (Away_win* w : awayWindows())
            if (w->mySession() == s)
                return w;
        return nullptr;
    }
    static QString wall(const Date& d) { return d.SQLDateTime().left(19); }
    // The visible sessions of a project with their seconds ("seconds@start").
    static QStringList visibleOf(const std::shared_ptr<Project>& p) {
        QStringList out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                out << QString::number(s->GetTimeUnrounded()) + QLatin1Char('@') + wall(s->TheDate());
        out.sort();
        return out;
    }

    QPointer<MainWindow> mainWindow;
};

// Case A01: Web timed from 22:00, Support from 23:00; away 23:30 to 00:45
// (75 minutes). Web's window Subtract, Support's Keep; both stopped at 00:45.
TEST_F(AwayBesideASecondTimer, TwoTimersOverMidnightEachKeepTheirOwnAnswer) {
    auto support = project(QStringLiteral("Support"));
    clock->setNow(wallClockMs(QDate(2026, 3, 9), QTime(22, 0)));
    auto a = timing(web, 0);
    work(3600);
    auto b = timing(support, 0);
    work(1800);
    absence(75 * 60);
    ASSERT_EQ(awayWindows().size(), 2);
    Away_win* forWeb = windowOf(a);
    Away_win* forSupport = windowOf(b);
    ASSERT_TRUE(forWeb && forSupport);
    EXPECT_EQ(forWeb->myMinutes, 75);
    EXPECT_EQ(forSupport->myMinutes, 75);
    forWeb->OK_Action();  // Subtract, offered first
    deliver();
    ASSERT_TRUE(windowOf(b));
    windowOf(b)->pbKeep_Action();
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty());
    EXPECT_TRUE(a->IsTiming() && b->IsTiming()) << "an answer leaves both timers running";
    a->StopTiming(true, true);
    b->StopTiming(true, true);
    const QString aUid = a->UID, bUid = b->UID;
    EXPECT_EQ(a->GetTimeUnrounded(), 5400) << "165 minutes run, 75 away";
    EXPECT_EQ(b->GetTimeUnrounded(), 6300) << "105 minutes run, all kept";

    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    auto a2 = app->SessionKeeper->GetSession(aUid), b2 = app->SessionKeeper->GetSession(bUid);
    ASSERT_TRUE(a2 && b2);
    EXPECT_EQ(a2->GetTimeUnrounded(), 5400);
    EXPECT_EQ(b2->GetTimeUnrounded(), 6300);
    EXPECT_EQ(wall(a2->TheDate()), QStringLiteral("2026-03-09 22:00:00"));
    EXPECT_EQ(wall(b2->TheDate()), QStringLiteral("2026-03-09 23:00:00"));
}

// Case A03: Web timed from 03:00 in the main window; away 03:30 to 04:30
// with the new-day check at 04:00:03 between. Subtract, stopped at 04:30:
// 30 minutes from 03:00, the window still on it.
TEST_F(AwayBesideASecondTimer, AnAbsenceOverTheWorkingDaysTurnIsAnsweredOnTheTimerAsItWas) {
    clock->setNow(wallClockMs(QDate(2026, 3, 11), QTime(3, 0)));
    app->NewDayCheck();  // before the turn: the day the program last saw
    auto a = timing(web, 0);
    mainWindow = new MainWindow(web);
    mainWindow->SetCurrentSession(a);
    deliver();
    ASSERT_TRUE(mainWindow->Running());
    work(1800);
    tick(0, 0);
    tick(1803, 1803);  // 04:00:03, still away
    app->NewDayCheck();
    deliver();
    tick(3600, 1797);  // 04:30
    tick(0, 0);        // back
    Away_win* w = onlyWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->myMinutes, 60);
    w->OK_Action();
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty());
    EXPECT_EQ(mainWindow->CurrentSession(), a) << "the turn of the day leaves a running timer in its window";
    EXPECT_TRUE(mainWindow->Running());
    a->StopTiming(true, true);
    EXPECT_EQ(a->GetTimeUnrounded(), 1800);
    EXPECT_EQ(wall(a->TheDate()), QStringLiteral("2026-03-11 03:00:00"));
    const QString uid = a->UID;
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    auto again = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetTimeUnrounded(), 1800);
    EXPECT_EQ(wall(again->TheDate()), QStringLiteral("2026-03-11 03:00:00"));
}

// Case A04: Web and Support timing, each with its away window after 30
// minutes away (of 60 run); the tray's Stop of Support closes Support's
// window alone; Subtract on Web's.
TEST_F(AwayBesideASecondTimer, ATimerStoppedFromTheTrayTakesOnlyItsOwnWindow) {
    auto support = project(QStringLiteral("Support"));
    auto a = timing(web, 0);
    auto b = timing(support, 0);
    work(1800);
    absence(1800);
    ASSERT_EQ(awayWindows().size(), 2);
    QPointer<Away_win> forSupport = windowOf(b);
    ASSERT_TRUE(forSupport);
    app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Support"), MenuTag::Of(QStringLiteral("STOP"), b));
    EXPECT_FALSE(b->IsTiming() || b->IsPaused());
    ASSERT_TRUE(waitUntil(
        [&] {
            deliver();
            return awayWindows().size() == 1;
        },
        3000));
    EXPECT_EQ(b->GetTimeUnrounded(), 3600) << "stopped with the whole hour";
    Away_win* forWeb = windowOf(a);
    ASSERT_TRUE(forWeb);
    forWeb->OK_Action();
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty());
    EXPECT_EQ(a->GetTimeUnrounded(), 1800);
    EXPECT_EQ(b->GetTimeUnrounded(), 3600) << "Web's answer leaves Support's time alone";
}

// Case A07: away 30 minutes of Web's 60; Alpha picked for Move, then
// renamed in another window; OK books the 30 minutes on Alpha's record
// under its new name, never on a project the old or the new name fits.
TEST_F(AwayBesideASecondTimer, MoveReachesThePickedProjectThroughARename) {
    const struct {
        const char* name;
        const char* newName;
    } rows[] = {
        {"renamed", "Beta"},
        {"renamed into Support's twin in letter case", "support"},
        {"renamed in letter case only", "ALPHA"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto support = project(QStringLiteral("Support"));
        auto alpha = project(QStringLiteral("Alpha"));
        auto s = timedThenAway(1800, 1800);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        w->SetCurrentProject(alpha);
        ASSERT_TRUE(w->PutRadio->isChecked());
        alpha->SetName(QString::fromLatin1(row.newName));
        deliver();
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        EXPECT_EQ(s->GetTimeUnrounded(), 1800);
        EXPECT_EQ(visibleOf(alpha).size(), 1);
        if (visibleOf(alpha).size() == 1)
            EXPECT_TRUE(visibleOf(alpha).front().startsWith(QStringLiteral("1800@")));
        EXPECT_TRUE(visibleOf(support).isEmpty()) << visibleOf(support).join(", ").toStdString();
    }
}

}  // namespace
