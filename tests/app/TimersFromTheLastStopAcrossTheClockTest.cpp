// Work begun where the last entry ended, in the real program in Berlin:
// "Start where stopped..." and "Add From Last to Now..." across midnight and
// both clock changes, saved and read back at the moment on the wall clock
// it began; and a recent project deleted while its menu is up.
#include "tests/app/StartMenusInBerlin.h"
#include "tests/support/QtPrinters.h"

#include "model/stores/RecentProjects.h"
#include "ui/main/ButtonAddMenu.h"
#include "ui/main/RetroactiveEditMenu.h"

namespace {

class TimersFromTheLastStop : public StartMenusInBerlin {
protected:
    // A finished session of Design from that local moment.
    std::shared_ptr<Session> ended(const char* start, int64_t seconds) {
        return design->AddSession(localDate(QString::fromLatin1(start)), seconds, QStringLiteral("earlier"), nullptr,
                                  Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                  false);
    }
};

// Case 15-3.16: each row stops a timer at one moment and chooses "Start
// where stopped..." forty minutes of real time later.
TEST_F(TimersFromTheLastStop, StartWhereStoppedBeginsAtTheStopOnItsOwnWallClock) {
    const struct {
        const char* name;
        const char* stop;
        const char* chosen;
    } rows[] = {
        {"noon", "2026-03-10 12:00:00 +01:00", "2026-03-10 12:40:00 +01:00"},
        {"across midnight", "2026-03-09 23:50:00 +01:00", "2026-03-10 00:30:00 +01:00"},
        {"in the first 02:00 hour of the autumn night", "2026-10-25 02:10:00 +02:00", "2026-10-25 02:50:00 +02:00"},
        {"from the first into the second 02:00 hour", "2026-10-25 02:40:00 +02:00", "2026-10-25 02:20:00 +01:00"},
        {"across the skipped spring hour", "2026-03-29 01:50:00 +01:00", "2026-03-29 03:30:00 +02:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at(row.stop);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        // The last timer: ten minutes up to the stop, begun ten minutes before
        // it (an entry ending after the stop would be later work).
        clock->advanceMSecs(-600 * 1000);
        auto earlier = ended(qPrintable(localText(Date::now())), 0);
        earlier->StartTiming(false);
        at(row.stop);
        earlier->StopTiming(true, true);
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));

        at(row.chosen);
        QMenu menu;
        RetroactiveEditMenu::ShowMenu(w, &menu);
        ASSERT_TRUE(RetroactiveEditMenu::HandleMenuItemChosen(entry(menu, QStringLiteral("Start where stopped..."))));
        deliver(w);
        const auto timed = w->CurrentSession();
        ASSERT_TRUE(timed && timed->IsTiming());
        EXPECT_EQ(localText(timed->TheDate()), QString::fromLatin1(row.stop));
        EXPECT_EQ(timed->GetTimeUnrounded(), 2400);
        timed->StopTiming(true, true);
        deliver(w);

        const auto back = readBackDesignSession(timed->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(localText(back->TheDate()), QString::fromLatin1(row.stop));
        EXPECT_EQ(back->GetTimeUnrounded(), 2400);
    }
}

// Case 15-3.19: "Add From Last to Now..." chosen twenty minutes of real time
// after the last entry ended, and the entry added with Return.
TEST_F(TimersFromTheLastStop, AddFromLastToNowIsEnteredOnTheDayTheLastEntryEnded) {
    const struct {
        const char* name;
        const char* lastStart;
        int64_t lastSeconds;
        const char* now;
        const char* start;  // of the entry added
    } rows[] = {
        {"across midnight", "2026-03-09 23:00:00 +01:00", 3000, "2026-03-10 00:10:00 +01:00",
         "2026-03-09 23:50:00 +01:00"},
        {"across the year's turn", "2026-12-31 23:00:00 +01:00", 3000, "2027-01-01 00:10:00 +01:00",
         "2026-12-31 23:50:00 +01:00"},
        {"from the first into the second 02:00 hour", "2026-10-25 02:00:00 +02:00", 3000,
         "2026-10-25 02:10:00 +01:00", "2026-10-25 02:50:00 +02:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at(row.now);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        ended(row.lastStart, row.lastSeconds);
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));

        ButtonAddMenu::AddToEndOfLastSession(w, true);
        deliver(w);
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
        const auto entered = w->CurrentSession();
        EXPECT_EQ(localText(entered->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(entered->GetTimeUnrounded(), 1200);
        w->ReturnWasPressed();
        deliver(w);

        const auto back = readBackDesignSession(entered->UID);
        ASSERT_TRUE(back) << "the entry was not kept";
        EXPECT_EQ(localText(back->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(back->GetTimeUnrounded(), 1200);
    }
}

// Case 15-3.17.
TEST_F(TimersFromTheLastStop, ARecentProjectDeletedWhileItsMenuIsUpStartsNothing) {
    at("2026-03-10 12:00:00 +01:00");
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto support = std::make_shared<Project>(QStringLiteral("Support"), QString());
    app->ProjectKeeper->AddNewProject(support, true, false);
    app->RecentProjects->AddMultipleProjects({design, support});
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    const QStringList strayBefore = strayedSessions();

    QMenu menu;
    RetroactiveEditMenu::ShowMenu(w, &menu);
    QAction* chosen = entry(menu, QStringLiteral("Support"));
    ASSERT_TRUE(chosen);
    support->DeleteMe(true);
    deliver(w);
    RetroactiveEditMenu::HandleMenuItemChosen(chosen);
    deliver(w);

    EXPECT_FALSE(w->Running());
    EXPECT_FALSE(support->isTiming());
    EXPECT_TRUE(support->GetAllSessions().empty()) << "work was started in the deleted project";
    EXPECT_EQ(strayedSince(strayBefore), QString());
}

// Case 15-3.22: a team member's entry ending later than the user's own
// last one is not where the user's timer or entry begins.
TEST_F(TimersFromTheLastStop, AnotherMembersLaterEntryIsNotWhereMyWorkBegins) {
    const struct {
        const char* name;
        const char* entry;  // of the menus
        bool timer;         // the entry starts a timer, else it prepares an entry
    } rows[] = {
        {"start where stopped", "Start where stopped...", true},
        {"add from the last entry to now", "Add From Last to Now...", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at("2026-03-10 10:00:00 +01:00");
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        // The user's own timer, 10:00 to 11:00.
        auto mine = ended("2026-03-10 10:00:00 +01:00", 0);
        mine->StartTiming(false);
        at("2026-03-10 11:00:00 +01:00");
        mine->StopTiming(true, true);
        // A team member's entry in the shared project, 11:00 to 11:50.
        auto bo = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bo Lee"), QStringLiteral("BL"));
        ASSERT_TRUE(bo);
        ASSERT_NE(bo, app->EmployeeKeeper->GetCurrentEmployee());
        design->AddSession(localDate(QStringLiteral("2026-03-10 11:00:00 +01:00")), 3000, QStringLiteral("Bo's"),
                           nullptr, Currency(), Currency(), QString(), true, false, bo, false, QString(), true, false);
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));

        at("2026-03-10 12:00:00 +01:00");
        QMenu menu;
        ButtonAddMenu::Build(w, menu);
        ASSERT_TRUE(ButtonAddMenu::HandleMenuItemChosen(w, entry(menu, QString::fromLatin1(row.entry))));
        deliver(w);
        const auto begun = w->CurrentSession();
        ASSERT_TRUE(begun);
        EXPECT_EQ(begun->IsTiming(), row.timer);
        EXPECT_EQ(localText(begun->TheDate()), QStringLiteral("2026-03-10 11:00:00 +01:00"));
        EXPECT_EQ(begun->GetTimeUnrounded(), 3600);
        if (begun->IsTiming())
            begun->StopTiming(true, true);
    }
}

}  // namespace
