// A second timer started, a paused one resumed, from the places a user
// reaches for: the idle panel's play button, the space key of the main
// window, a project entry and a session entry of the global menus. What the
// other timer keeps follows the preference for other timers (leave them,
// pause them, stop them), and a timer stopped that way keeps the time it
// ran, also when it began before midnight, in the run and in the saved file.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"

#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/main/MainAreaNothingTiming.h"

#include <QTest>

namespace {

class TimersStartedFromEveryPlace : public MainWindowProgram {
protected:
    // A file holding Design and Support, the front window idle on Design.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void openDesignAndSupport(MainWindow*& w) {
        app->CreateDefaultData();
        for (const char* name : {"Design", "Support"})
            app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QString::fromLatin1(name), QString()), true,
                                              false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        support = app->ProjectKeeper->FindProject(QStringLiteral("Support"));
        ASSERT_TRUE(support);
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    }
    // The idle panel's play button pressed: the window's session timing.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void playInThePanel(MainWindow* w, std::shared_ptr<Session>& timed) {
        ASSERT_TRUE(waitUntil([&] { return w->IdlePanel()->isVisible(); }));
        QTest::mouseClick(w->IdlePanel()->PlayButton, Qt::LeftButton, {}, QPoint(16, 16));
        ASSERT_TRUE(waitUntil([&] { return w->Running(); }));
        timed = w->CurrentSession();
        ASSERT_TRUE(timed);
        ASSERT_EQ(timed->myProject(), design);
    }
    // The status menu's project entry of Support, as the menu builds it.
    void quickStartSupportFromTheMenu() {
        app->GlobalMenu->MenuItemAction(QStringLiteral("Support"), MenuTag::Of(support));
    }
    std::shared_ptr<Session> supportTimer() const { return support->GetTimingSession(); }

    std::shared_ptr<Project> support;
};

// Cases T01, T02, T07: other timers stopped by a start (the default), the
// timer in the main window timed from `from`, perhaps paused at `pauseAfter`
// seconds by the space key, the status menu starting Support at `startAt`.
TEST_F(TimersStartedFromEveryPlace, AStartStopsTheOtherTimerWithTheTimeItRan) {
    const struct {
        const char* name;
        QDate day;
        QTime from;
        int pauseAfter;  // 0: not paused
        int startAfter;
        int64_t kept;
        const char* date;  // the stopped timer's start, as saved
    } rows[] = {
        {"running", QDate(2026, 3, 10), QTime(10, 0), 0, 1800, 1800, "2026-03-10 10:00:00"},
        {"paused by the space key first", QDate(2026, 3, 10), QTime(9, 0), 1800, 3600, 1800, "2026-03-10 09:00:00"},
        {"begun before midnight", QDate(2026, 3, 9), QTime(23, 30), 0, 2700, 2700, "2026-03-09 23:30:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        clock->setNow(wallClockMs(row.day, row.from));
        app->Prefs->StopOthers = 2;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(openDesignAndSupport(w));
        std::shared_ptr<Session> a;
        ASSERT_NO_FATAL_FAILURE(playInThePanel(w, a));
        const QString uid = a->UID;
        if (row.pauseAfter > 0) {
            advance(row.pauseAfter);
            w->StartStop();  // the space key
            ASSERT_TRUE(a->IsPaused());
            advance(row.startAfter - row.pauseAfter);
        } else {
            advance(row.startAfter);
        }
        quickStartSupportFromTheMenu();
        const auto b = supportTimer();
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->IsTiming());
        EXPECT_FALSE(a->IsTiming() || a->IsPaused());
        EXPECT_EQ(a->GetTimeUnrounded(), row.kept);
        EXPECT_EQ(a->TheDate().SQLDateTime().left(19), QString::fromLatin1(row.date));
        ASSERT_TRUE(waitUntil([&] { return !w->Running() || w->CurrentSession() != a; }));

        const auto again = readBackDesignSession(uid);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->IsTiming() || again->IsPaused());
        EXPECT_EQ(again->GetTimeUnrounded(), row.kept);
        EXPECT_EQ(again->TheDate().SQLDateTime().left(19), QString::fromLatin1(row.date));
    }
}

// Cases T03, T04: Design timed in the main window from 10:00, Support
// started from the status menu at 10:20 (the window turns to it); at 10:50
// Design's entry of the menu (its session) or the window's space key.
TEST_F(TimersStartedFromEveryPlace, AResumeOrAPauseTreatsTheOtherTimerAsThePreferenceSays) {
    const struct {
        const char* name;
        int stopOthers;
        bool bySpaceKey;  // else Design's session entry of the menu
        bool designTiming, designPaused;
        int64_t designSeconds;
        bool supportTiming, supportPaused;
        int64_t supportSeconds;
    } rows[] = {
        // Support's start paused Design at 20 minutes; Design's entry resumes
        // it and pauses Support at 30.
        {"pause others, Design's entry", 1, false, true, false, 1200, false, true, 1800},
        // Support's start stopped Design; the space key pauses the window's
        // timer, Support's.
        {"stop others, the space key", 2, true, false, false, 1200, false, true, 1800},
        // Both run; the space key pauses Support alone.
        {"leave others, the space key", 0, true, true, false, 3000, false, true, 1800},
        // Both run; Design's entry pauses Design alone.
        {"leave others, Design's entry", 0, false, false, true, 3000, true, false, 1800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(10, 0)));
        app->Prefs->StopOthers = row.stopOthers;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(openDesignAndSupport(w));
        std::shared_ptr<Session> a;
        ASSERT_NO_FATAL_FAILURE(playInThePanel(w, a));
        advance(1200);
        quickStartSupportFromTheMenu();
        const auto b = supportTimer();
        ASSERT_TRUE(b);
        ASSERT_TRUE(waitUntil([&] { return w->CurrentSession() == b && w->Running(); }));
        EXPECT_EQ(a->IsPaused(), row.stopOthers == 1);
        EXPECT_EQ(a->IsTiming(), row.stopOthers == 0);
        advance(1800);
        if (row.bySpaceKey)
            w->StartStop();
        else
            app->GlobalMenu->MenuItemAction(QString(), MenuTag::Of(a));
        EXPECT_EQ(a->IsTiming(), row.designTiming);
        EXPECT_EQ(a->IsPaused(), row.designPaused);
        EXPECT_EQ(a->GetTimeUnrounded(), row.designSeconds);
        EXPECT_EQ(b->IsTiming(), row.supportTiming);
        EXPECT_EQ(b->IsPaused(), row.supportPaused);
        EXPECT_EQ(b->GetTimeUnrounded(), row.supportSeconds);
    }
}

}  // namespace
