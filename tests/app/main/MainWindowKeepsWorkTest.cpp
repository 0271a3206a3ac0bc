// What the main window does with the work it holds, seen in the saved file:
// a timed or paused session when the window closes or the program quits, an
// entry committed with Done and add more (the next one starting where it
// ended, across midnight and the nights the clocks change), an entry
// cancelled beside committed work, expenses, the current session changed
// elsewhere, twin project names, and a new working day.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"

#include "core/bus/CallLater.h"
#include "model/money/Currency.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QTest>

#include <algorithm>
#include <functional>

class MainWindowKeepsWork : public MainWindowProgram {
protected:
    // The data file with "Design", its front window idle on Design.
    void openDesignWindow() {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        settle();
    }
    // Runs the event loop until no deferred call (and with it no post of the
    // buses) is left waiting.
    void settle() {
        EXPECT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000));
    }
    QWidget* control(const char* name) const { return w->ControlAs<QWidget>(QString::fromLatin1(name)); }
    void click(const char* button) {
        QWidget* b = control(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(waitUntil([&] { return b->isVisible(); })) << button << " is not shown";
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        settle();
    }
    // The add state of the editing area, as New Session opens it.
    void openAdd() {
        ASSERT_TRUE(w->FileNewSession_Action());
        settle();
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
    }
    // The entry as the user types it: its start and duration, the fields
    // showing them.
    void typeEntry(const QString& start, int64_t seconds) {
        const auto s = w->CurrentSession();
        ASSERT_TRUE(s);
        s->SetTheDate(localDate(start));
        s->SetTime(seconds);
        w->tDate()->SetDate(s->TheDate());
        w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->UpdateTimesFromSession();
        settle();
    }
    static QString startOf(const std::shared_ptr<Session>& s) { return localText(s->TheDate()); }

    MainWindow* w = nullptr;
};

// C1-C4: the timed or paused session at a close or a quit.
TEST_F(MainWindowKeepsWork, TimingAtTheWindowsCloseIsKeptOrStoppedWithWhatWasTimed) {
    struct Row {
        const char* name;  // case id
        int64_t timed;     // seconds timed before the pause (or the close)
        int64_t paused;    // seconds paused after that; -1: never paused
        bool quitting;
        bool cloud;
        bool prepareTwice;
        bool stillTiming;  // after the close
        int64_t kept;      // seconds the session holds
    };
    const Row rows[] = {
        {"C1 close while timing", 1500, -1, false, false, false, false, 1500},
        {"C2 close while paused", 600, 1800, false, false, false, false, 600},
        {"C3 quit with cloud sync off", 1500, -1, true, false, false, false, 1500},
        {"C3 quit with cloud sync on: the timer goes on", 1500, -1, true, true, false, true, 1500},
        {"C4 prepared twice", 1500, -1, false, false, true, false, 1500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row a program of its own: a quit is not taken back.
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->StartStop();
        settle();
        ASSERT_TRUE(w->Running());
        const auto timed = w->CurrentSession();
        advance(row.timed);
        if (row.paused >= 0) {
            w->StartStop();
            settle();
            ASSERT_TRUE(w->Paused());
            advance(row.paused);
        }
        const QString uid = timed->GetUID();
        std::shared_ptr<Session> back;
        if (row.quitting) {
            // The quit sequence: the data file's close prepares every window,
            // then the file is saved; the next run opens it again.
            app->Prefs->WinPrefSyncCloud = row.cloud;
            EXPECT_FALSE(app->Event_CancelClose());
            EXPECT_EQ(timed->IsTiming(), row.stillTiming);
            EXPECT_EQ(timed->GetTimeUnrounded(), row.kept);
            // With cloud sync on the records live in the sync database, which
            // this program (not signed in) has none of.
            if (row.cloud)
                continue;
            startAgain();
            app->Prefs->WinPrefSyncCloud = false;
            app->Event_OpenDocument(FolderItem(dataPath()));
            ASSERT_TRUE(File::FileLoaded);
            back = app->SessionKeeper->GetSession(uid);
        } else {
            if (row.prepareTwice)
                w->PrepareToClose();
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            settle();
            EXPECT_FALSE(timed->IsTiming());
            EXPECT_FALSE(timed->IsPaused());
            EXPECT_EQ(timed->GetTimeUnrounded(), row.kept);
            back = readBackDesignSession(uid);
        }
        ASSERT_TRUE(back) << "the timed session is in the saved file";
        EXPECT_FALSE(back->Deleted());
        EXPECT_EQ(back->IsTiming(), row.stillTiming);
        EXPECT_FALSE(back->IsPaused());
        EXPECT_EQ(back->GetTimeUnrounded(), row.kept);
        EXPECT_EQ(startOf(back), wallClockText(QDate(2026, 3, 10), QTime(12, 0)));
    }
}

// E1-E3: Done and add more starts the next entry at the end of the one
// committed, on its day and at its offset, and committing it keeps that.
TEST_F(MainWindowKeepsWork, DoneAndAddMoreStartsTheNextEntryWhereTheLastEnded) {
    struct Row {
        const char* name;
        QByteArray zone;
        const char* start;  // of the entry typed
        int64_t seconds;
        const char* next;   // start of the next entry
        QDate nextDay;      // the date field's day for it
    };
    const Row rows[] = {
        {"E1 morning", "UTC", "2026-03-10 09:00:00 +00:00", 3600, "2026-03-10 10:00:00 +00:00", {2026, 3, 10}},
        {"E2 across midnight", "UTC", "2026-03-10 23:30:00 +00:00", 3600, "2026-03-11 00:30:00 +00:00",
         {2026, 3, 11}},
        {"E2 across midnight, Berlin", "Europe/Berlin", "2026-03-10 23:30:00 +01:00", 3600,
         "2026-03-11 00:30:00 +01:00", {2026, 3, 11}},
        {"E3 into the repeated hour", "Europe/Berlin", "2026-10-25 01:30:00 +02:00", 3600,
         "2026-10-25 02:30:00 +02:00", {2026, 10, 25}},
        {"E3 out of the repeated hour", "Europe/Berlin", "2026-10-25 02:30:00 +02:00", 3600,
         "2026-10-25 02:30:00 +01:00", {2026, 10, 25}},
        {"E3 over the skipped hour", "Europe/Berlin", "2026-03-29 01:30:00 +01:00", 3600,
         "2026-03-29 03:30:00 +02:00", {2026, 3, 29}},
        {"E2 into the new year, New York", "America/New_York", "2026-12-31 23:15:00 -05:00", 5400,
         "2027-01-01 00:45:00 -05:00", {2027, 1, 1}},
    };
    ASSERT_NO_FATAL_FAILURE(openDesignWindow());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedTZ zone(row.zone);
        clock->setNow(localTextMs(QString::fromLatin1(row.start)));
        // The clock went to another day: its roll-over comes now, as the
        // program's own check would bring it, not at some moment of the row,
        // where it would move the next entry's placeholder to the day's now.
        app->NewDayCheck();
        settle();
        ASSERT_NO_FATAL_FAILURE(openAdd());
        ASSERT_NO_FATAL_FAILURE(typeEntry(QString::fromLatin1(row.start), row.seconds));
        const auto first = w->CurrentSession();
        ASSERT_NO_FATAL_FAILURE(click("bDoneAddMore"));

        EXPECT_FALSE(first->Invisible());
        EXPECT_EQ(startOf(first), QString::fromLatin1(row.start));
        EXPECT_EQ(first->GetTimeUnrounded(), row.seconds);
        const auto next = w->CurrentSession();
        ASSERT_TRUE(next);
        ASSERT_NE(next, first);
        EXPECT_EQ(startOf(next), QString::fromLatin1(row.next));
        EXPECT_EQ(next->GetTimeUnrounded(), 0);
        EXPECT_TRUE(w->TheUIState()->MainAreaShowingAdd());
        EXPECT_FALSE(w->TheUIState()->MainAreaShowingAddAsOfNow);
        const auto shownDay = w->tDate()->GetDate();
        ASSERT_TRUE(shownDay);
        EXPECT_EQ(QDate(shownDay->Year(), shownDay->Month(), shownDay->Day()), row.nextDay);

        ASSERT_NO_FATAL_FAILURE(click("bDone"));
        EXPECT_FALSE(next->Invisible());
        EXPECT_EQ(startOf(next), QString::fromLatin1(row.next)) << "Done keeps the start";
        const QString firstUid = first->GetUID();
        const auto nextBack = readBackDesignSession(next->GetUID());
        ASSERT_TRUE(nextBack);
        EXPECT_EQ(startOf(nextBack), QString::fromLatin1(row.next));
        const auto firstBack = app->SessionKeeper->GetSession(firstUid);
        ASSERT_TRUE(firstBack);
        EXPECT_EQ(startOf(firstBack), QString::fromLatin1(row.start));
        EXPECT_EQ(firstBack->GetTimeUnrounded(), row.seconds);
        firstBack->Delete(false, nullptr, false, false);
        nextBack->Delete(false, nullptr, false, false);
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        settle();
    }
}

// E4, E5: Esc ends the entry and takes nothing else with it.
TEST_F(MainWindowKeepsWork, EscCancelsTheEntryAndLeavesCommittedWorkAlone) {
    ASSERT_NO_FATAL_FAILURE(openDesignWindow());
    const auto kept = addSession(design, 3600, QStringLiteral("kept"));
    settle();
    ASSERT_NO_FATAL_FAILURE(openAdd());
    ASSERT_NO_FATAL_FAILURE(typeEntry(wallClockText(QDate(2026, 3, 10), QTime(9, 0)), 2700));
    const auto cancelled = w->CurrentSession();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(w),
                    Qt::Key_Escape);
    settle();
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingNothingTiming());
    EXPECT_TRUE(cancelled->Deleted());
    EXPECT_TRUE(w->CurrentSession()->Invisible()) << "a fresh placeholder";
    EXPECT_FALSE(kept->Deleted());

    ASSERT_TRUE(File::SaveFile());
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]->GetUID(), kept->GetUID());
    EXPECT_EQ(visible[0]->GetTimeUnrounded(), 3600);
}

// E6: Done on a paused session keeps what was timed before the pause.
TEST_F(MainWindowKeepsWork, DoneOnAPausedSessionStopsAndKeepsTheTimeBeforeThePause) {
    clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    ASSERT_NO_FATAL_FAILURE(openDesignWindow());
    w->StartStop();
    settle();
    const auto s = w->CurrentSession();
    advance(1200);
    w->StartStop();
    settle();
    ASSERT_TRUE(w->Paused());
    advance(2400);
    ASSERT_NO_FATAL_FAILURE(click("bDone"));
    EXPECT_TRUE(s->isStopped());
    EXPECT_FALSE(w->Running());
    EXPECT_FALSE(w->Paused());
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingNothingTiming());
    EXPECT_EQ(w->CurrentSession()->myProject(), design);
    EXPECT_TRUE(w->CurrentSession()->Invisible());
    const auto back = readBackDesignSession(s->GetUID());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetTimeUnrounded(), 1200);
}

// E7, E8: expenses from the editing area, one and then another.
TEST_F(MainWindowKeepsWork, ExpensesFromTheEditingAreaAreSavedOnceEach) {
    ASSERT_NO_FATAL_FAILURE(openDesignWindow());
    ASSERT_TRUE(w->FileNewExpense_Action());
    settle();
    ASSERT_TRUE(w->TheUIState()->MainAreaShowingAddExpense);
    const QString firstUid = w->CurrentSession()->GetUID();
    w->CurrentSession()->SetExpenseAmount(Currency::fromCents(1250));
    ASSERT_NO_FATAL_FAILURE(click("bDoneAddMore"));
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingAdd());
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingAddExpense) << "the next entry is an expense too";
    ASSERT_NE(w->CurrentSession()->GetUID(), firstUid);
    w->CurrentSession()->SetExpenseAmount(Currency::fromCents(725));
    ASSERT_NO_FATAL_FAILURE(click("bDone"));
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingNothingTiming());

    ASSERT_TRUE(File::SaveFile());
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    ASSERT_EQ(visible.size(), 2u) << "two expenses and nothing else";
    QList<int64_t> cents;
    for (const auto& s : visible) {
        EXPECT_TRUE(s->IsExpense());
        cents << s->ExpenseAmount().raw() / 100;
    }
    std::sort(cents.begin(), cents.end());
    EXPECT_EQ(cents, (QList<int64_t>{725, 1250}));
    const auto first = app->SessionKeeper->GetSession(firstUid);
    ASSERT_TRUE(first) << "the expense keeps its entry's UID";
    EXPECT_EQ(first->ExpenseAmount(), Currency::fromCents(1250));
}

// H1, H2, H4, E9: the timed current session changed elsewhere.
TEST_F(MainWindowKeepsWork, TheWindowFollowsItsTimedSessionChangedElsewhere) {
    struct Row {
        const char* name;
        std::function<void(MainWindow*, const std::shared_ptr<Session>&, const std::shared_ptr<Project>&)> change;
        bool running, paused;
        bool stillCurrent;  // still the window's current session
        bool inSavedFile;   // the session after a save and a reopen
        const char* title;  // the window's title for the Window menu
    };
    const Row rows[] = {
        {"H1 deleted from the list", [](MainWindow*, const auto& s, const auto&) { s->Delete(true, nullptr, true, false); },
         false, false, false, false, "Timesheet"},
        {"H2 stopped from a menu", [](MainWindow*, const auto& s, const auto&) { s->StopTiming(true, false); }, false,
         false, false, true, "Timesheet"},
        {"H2 paused from a menu", [](MainWindow*, const auto& s, const auto&) { s->Pause(true, false); }, false, true,
         true, true, "Design ...PAUSED..."},
        {"H4 its project renamed in letter case", [](MainWindow*, const auto&, const auto& p) { p->SetName(QStringLiteral("DESIGN")); },
         true, false, true, true, "DESIGN ...TIMING..."},
        {"E9 Return while it plays", [](MainWindow* w, const auto&, const auto&) { w->ReturnWasPressed(); }, true, false,
         true, true, "Design ...TIMING..."},
    };
    ASSERT_NO_FATAL_FAILURE(openDesignWindow());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        design->SetName(QStringLiteral("Design"));
        const qsizetype before = sessionCount();
        w->StartStop();
        settle();
        ASSERT_TRUE(w->Running());
        const auto s = w->CurrentSession();
        advance(600);
        row.change(w, s, design);
        settle();
        EXPECT_EQ(w->Running(), row.running);
        EXPECT_EQ(w->Paused(), row.paused);
        EXPECT_EQ(w->CurrentSession() == s, row.stillCurrent);
        if (!row.stillCurrent) {
            EXPECT_TRUE(w->CurrentSession()->Invisible()) << "a fresh placeholder";
            EXPECT_EQ(w->CurrentSession()->myProject(), design);
            EXPECT_TRUE(w->TheUIState()->MainAreaShowingNothingTiming());
        }
        EXPECT_EQ(w->GetTitle(), QString::fromLatin1(row.title));
        EXPECT_EQ(sessionCount(), before + (row.inSavedFile ? 1 : 0)) << "no other session made or lost";
        if (!s->isStopped())
            w->StopTiming(nullptr);
        settle();
        const QString uid = s->GetUID();
        const auto back = readBackDesignSession(uid);
        EXPECT_EQ(back != nullptr, row.inSavedFile);
        if (back) {
            EXPECT_EQ(back->GetTimeUnrounded(), 600);
            back->Delete(false, nullptr, false, false);
        }
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        settle();
    }
}

// N1, N2: a window restored on the second of two projects whose names differ
// only in letter case times that one.
TEST_F(MainWindowKeepsWork, AWindowOnACaseTwinTimesTheTwin) {
    app->CreateDefaultData();
    auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    upper = app->ProjectKeeper->FindProjectByUID(upper->GetUID());
    lower = app->ProjectKeeper->FindProjectByUID(lower->GetUID());
    ASSERT_TRUE(upper && lower);
    closeWindows();
    app->Prefs->WindowAttributes = {{QStringLiteral("0left"), 40},
                                    {QStringLiteral("0projectUID"), lower->GetUID()}};
    app->CreateWindowsFromPreferences();
    settle();
    w = newest<MainWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CurrentProject, lower);
    EXPECT_EQ(w->MainProjectsMenu()->Text(), QStringLiteral("design"));

    clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    w->StartStop();
    settle();
    ASSERT_TRUE(w->Running());
    const auto s = w->CurrentSession();
    EXPECT_EQ(s->myProject(), lower);
    advance(3600);
    w->StopTiming(nullptr);
    settle();
    EXPECT_EQ(s->myProject(), lower);
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    const auto back = app->SessionKeeper->GetSession(s->GetUID());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->myProject());
    EXPECT_EQ(back->myProject()->GetUID(), lower->GetUID());
    EXPECT_EQ(back->GetTimeUnrounded(), 3600);
}

// 09r5-36: a session timed in the evening and paused, still waiting in its
// window when the new working day begins, keeps its day, its start and what
// was timed; resumed in the morning it goes on from there.
TEST_F(MainWindowKeepsWork, ANewDayLeavesAPausedSessionOnItsOwnDay) {
    struct Row {
        const char* name;
        QByteArray zone;
        const char* evening;  // timing starts
        const char* paused;   // five minutes later
        const char* morning;  // after the new day; resumed for ten minutes
    };
    const Row rows[] = {
        {"UTC", "UTC", "2026-03-10 23:50:00 +00:00", "2026-03-10 23:55:00 +00:00", "2026-03-11 04:10:00 +00:00"},
        {"Berlin, the year's turn", "Europe/Berlin", "2026-12-31 23:50:00 +01:00", "2026-12-31 23:55:00 +01:00",
         "2027-01-01 04:10:00 +01:00"},
        {"Berlin, the night the clocks go back", "Europe/Berlin", "2026-10-24 23:50:00 +02:00",
         "2026-10-24 23:55:00 +02:00", "2026-10-25 04:10:00 +01:00"},
        {"Berlin, the night the clocks go forward", "Europe/Berlin", "2026-03-28 23:50:00 +01:00",
         "2026-03-28 23:55:00 +01:00", "2026-03-29 04:10:00 +02:00"},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedTZ zone(row.zone);
        const QString evening = QString::fromLatin1(row.evening);
        clock->setNow(localTextMs(evening));
        app->NewDayCleanup(false);
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->StartStop();
        settle();
        const auto timed = w->CurrentSession();
        ASSERT_TRUE(timed && timed->IsTiming());
        clock->setNow(localTextMs(QString::fromLatin1(row.paused)));
        w->StartStop();
        settle();
        ASSERT_TRUE(timed->IsPaused());

        clock->setNow(localTextMs(QString::fromLatin1(row.morning)));
        app->NewDayCheck();
        settle();
        EXPECT_TRUE(timed->IsPaused());
        EXPECT_EQ(startOf(timed), evening);
        EXPECT_EQ(timed->GetTimeUnrounded(), 300);
        ASSERT_EQ(w->CurrentSession(), timed) << "the window still holds the paused session";
        EXPECT_TRUE(w->Paused());

        w->StartStop();  // resume
        settle();
        ASSERT_TRUE(timed->IsTiming());
        advance(600);
        w->StopTiming(nullptr);
        settle();
        const auto back = readBackDesignSession(timed->GetUID());
        ASSERT_TRUE(back);
        EXPECT_EQ(startOf(back), evening);
        EXPECT_EQ(back->GetTimeUnrounded(), 900) << "five minutes in the evening, ten in the morning";
        back->Delete(false, nullptr, false, false);
    }
}

// D1, D2: a new working day moves the entry waiting in the window to it and
// leaves a timed session on its own day.
TEST_F(MainWindowKeepsWork, ANewDayMovesTheWaitingEntryButNotTheTimedSession) {
    struct Row {
        const char* name;
        QByteArray zone;
        const char* evening;  // the clock before the new day
        const char* morning;  // the clock after it (a working day begins at 04:00)
        QDate newDay;
        int64_t timed;        // seconds from the evening to the morning
    };
    const Row rows[] = {
        {"UTC", "UTC", "2026-03-10 23:50:00 +00:00", "2026-03-11 04:10:00 +00:00", {2026, 3, 11}, 15600},
        {"Berlin, the year's turn", "Europe/Berlin", "2026-12-31 23:50:00 +01:00", "2027-01-01 04:10:00 +01:00",
         {2027, 1, 1}, 15600},
        {"Berlin, the night the clocks go back", "Europe/Berlin", "2026-10-24 23:50:00 +02:00",
         "2026-10-25 04:10:00 +01:00", {2026, 10, 25}, 19200},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedTZ zone(row.zone);
        const QString evening = QString::fromLatin1(row.evening);

        // D1: the idle window's waiting entry.
        clock->setNow(localTextMs(evening));
        app->NewDayCleanup(false);
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->CreateEmptySession();
        settle();
        clock->setNow(localTextMs(QString::fromLatin1(row.morning)));
        app->NewDayCheck();
        settle();
        const auto waiting = w->CurrentSession();
        EXPECT_EQ(waiting->TheDate().toQDateTime().date(), row.newDay);
        ASSERT_NO_FATAL_FAILURE(openAdd());
        w->CurrentSession()->SetTime(1800);
        const auto entry = w->CurrentSession();
        ASSERT_NO_FATAL_FAILURE(click("bDone"));
        const auto entryBack = readBackDesignSession(entry->GetUID());
        ASSERT_TRUE(entryBack);
        EXPECT_EQ(entryBack->TheDate().toQDateTime().date(), row.newDay);
        EXPECT_EQ(entryBack->GetTimeUnrounded(), 1800);
        entryBack->Delete(false, nullptr, false, false);

        // D2: a session timed from the evening into the morning.
        clock->setNow(localTextMs(evening));
        app->NewDayCleanup(false);
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->StartStop();
        settle();
        const auto timed = w->CurrentSession();
        clock->setNow(localTextMs(QString::fromLatin1(row.morning)));
        app->NewDayCheck();
        settle();
        EXPECT_TRUE(w->Running());
        EXPECT_EQ(startOf(timed), evening);
        w->StopTiming(nullptr);
        settle();
        const auto timedBack = readBackDesignSession(timed->GetUID());
        ASSERT_TRUE(timedBack);
        EXPECT_EQ(startOf(timedBack), evening);
        EXPECT_EQ(timedBack->GetTimeUnrounded(), row.timed);
        timedBack->Delete(false, nullptr, false, false);
    }
}
