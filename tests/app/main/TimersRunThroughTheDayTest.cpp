// Timers a user runs in the real main window through a day and its edges
// (Europe/Berlin): the space key that pauses and resumes beside the start
// button that stops; "Start as of..." with a time of day typed on the nights
// the clocks change, at the year's turn, on 29 February and later than now;
// a length typed into a timer a minute old just after midnight, and the
// running display counting on from it. Each ends in the saved file read
// back.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/stores/Stores.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/StartBut_o.h"

#include <QLineEdit>

namespace {

class TimersRunThroughTheDay : public EntryFields {
protected:
    void deliver() {
        for (int pass = 0; pass < 2; ++pass) {
            app->SessionBroadcaster->ProcessQueue(true);
            if (w && w->CurrentSession())
                w->CurrentSession()->Bus()->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    int visibleDesignSessions() const {
        int n = 0;
        for (const auto& s : design->GetAllSessions())
            n += s->Invisible() || s->Deleted() ? 0 : 1;
        return n;
    }
};

// A2, A1: the space key's command pauses a running timer and resumes it; a
// click on the start button stops it, never pauses. The paused minutes are
// no work.
TEST_F(TimersRunThroughTheDay, SpacePausesAndResumesTheClickStopsAndThePauseIsNoWork) {
    ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 10:00:00 +02:00"));
    w->StartStop();
    deliver();
    const auto timed = w->CurrentSession();
    ASSERT_TRUE(timed && timed->IsTiming());
    advance(600);

    w->StartStop();
    deliver();
    EXPECT_TRUE(timed->IsPaused());
    EXPECT_FALSE(timed->IsTiming());
    EXPECT_EQ(timed->GetTimeUnrounded(), 600);
    EXPECT_TRUE(w->StartBut()->Paused);
    advance(1200);
    EXPECT_EQ(timed->GetTimeUnrounded(), 600) << "a paused timer counts on";

    w->StartStop();
    deliver();
    EXPECT_EQ(w->CurrentSession(), timed) << "space resumes the paused session, it starts no other";
    EXPECT_TRUE(timed->IsTiming());
    advance(600);

    QTest::mouseClick(w->StartBut(), Qt::LeftButton, {}, w->StartBut()->rect().center());
    deliver();
    EXPECT_FALSE(timed->IsTiming());
    EXPECT_FALSE(timed->IsPaused()) << "a click on a running button stops, it does not pause";
    EXPECT_EQ(timed->GetTimeUnrounded(), 1200);
    EXPECT_EQ(visibleDesignSessions(), 1);
    EXPECT_EQ(localText(timed->TheDate()), QStringLiteral("2026-06-10 10:00:00 +02:00"));

    const auto back = readBackDesignSession(timed->UID);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetTimeUnrounded(), 1200);
    EXPECT_EQ(localText(back->TheDate()), QStringLiteral("2026-06-10 10:00:00 +02:00"));
}

// B5, B6, B7 and the year's and February's last nights: the start a time
// of day typed into "Start as of..." means is the latest such moment not
// after now, counted in real minutes across a clock change.
TEST_F(TimersRunThroughTheDay, StartAsOfATimeOfDayOnTheNightsTheCalendarTurns) {
    struct Row {
        const char* name;
        const char* locale;
        const char* now;
        const char* typed;
        const char* start;
        const char* minutesShown;
        int64_t timed;
    };
    const Row rows[] = {
        {"before the skipped spring hour, 24-hour clock", "de_DE", "2026-03-29 03:30:00 +02:00", "01:50",
         "2026-03-29 01:50:00 +01:00", "40", 2400},
        {"before the skipped spring hour, 12-hour clock", "en_US", "2026-03-29 03:30:00 +02:00", "1:50",
         "2026-03-29 01:50:00 +01:00", "40", 2400},
        {"the spring day's small hours at noon", "de_DE", "2026-03-29 12:00:00 +02:00", "01:00",
         "2026-03-29 01:00:00 +01:00", "600", 36000},
        {"the second 02:10 of the autumn night", "de_DE", "2026-10-25 02:30:00 +01:00", "02:10",
         "2026-10-25 02:10:00 +01:00", "20", 1200},
        {"before the autumn night's turn, from its second hour", "de_DE", "2026-10-25 02:30:00 +01:00", "01:50",
         "2026-10-25 01:50:00 +02:00", "100", 6000},
        {"across the year's turn", "de_DE", "2027-01-01 00:10:00 +01:00", "23:55", "2026-12-31 23:55:00 +01:00",
         "15", 900},
        {"into 29 February", "de_DE", "2028-03-01 00:05:00 +01:00", "23:45", "2028-02-29 23:45:00 +01:00", "20",
         1200},
        {"a time later today than now is yesterday's", "de_DE", "2026-06-10 10:00:00 +02:00", "14:00",
         "2026-06-09 14:00:00 +02:00", "1200", 72000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedLocale here(QString::fromLatin1(row.locale));
        ASSERT_NO_FATAL_FAILURE(windowAt(row.now));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
        RetypeText(panel->tfStartTime, QString::fromLatin1(row.typed));
        EXPECT_EQ(panel->tfMinutes->text(), QString::fromLatin1(row.minutesShown));
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        deliver();
        const auto s = w->CurrentSession();
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(s->GetTimeUnrounded(), row.timed);
        w->StopTiming(std::shared_ptr<Session>());
        deliver();
        const auto back = readBackDesignSession(s->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(localText(back->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(back->GetTimeUnrounded(), row.timed);
        back->Delete(false, nullptr, false, false);
    }
}

// C4, C2: 30 minutes typed into a timer started a minute after midnight
// keep its end (now) and move its start back into the day before; the timer
// runs on and the display counts on from the typed length.
TEST_F(TimersRunThroughTheDay, ALengthTypedJustAfterMidnightMovesTheStartIntoYesterday) {
    ASSERT_NO_FATAL_FAILURE(timerAt("2026-03-03 00:01:00 +01:00", "2026-03-03 00:02:00 +01:00"));
    const auto timed = entry;
    auto* display = w->ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
    auto* field = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
    ASSERT_TRUE(display && field);
    ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
    display->TabInto();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QStringLiteral("30m"));
    auto* elsewhere = new QLineEdit(w);
    elsewhere->show();
    elsewhere->setFocus();
    QCoreApplication::processEvents();
    deliver();

    EXPECT_TRUE(timed->IsTiming());
    EXPECT_EQ(localText(timed->TheDate()), QStringLiteral("2026-03-02 23:32:00 +01:00"));
    EXPECT_EQ(timed->GetTimeUnrounded(), 1800);

    advance(600);
    display->Update();
    EXPECT_EQ(display->text(), QStringLiteral("40m "));
    w->StopTiming(std::shared_ptr<Session>());
    deliver();

    const auto back = readBackDesignSession(timed->UID);
    ASSERT_TRUE(back);
    EXPECT_EQ(localText(back->TheDate()), QStringLiteral("2026-03-02 23:32:00 +01:00"));
    EXPECT_EQ(back->GetTimeUnrounded(), 2400);
}

// A3, on a session chosen in the list: yesterday's hour resumed from its
// row today at 14:00 runs on from that hour; "Stop as of..." or "Switch as
// of..." 14:10, chosen at 14:30, ends the resumed run there and keeps the
// hour of yesterday: 4200 s from yesterday's start, not the day and more
// from that start to 14:10.
TEST_F(TimersRunThroughTheDay, ARunResumedFromTheListEndsAsOfATimeWithTheWorkItHeld) {
    const struct {
        const char* name;
        const char* tag;
        bool switches;
    } rows[] = {
        {"stop as of", "Stop At", false},
        {"switch as of", "Switch", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedLocale here(QStringLiteral("de_DE"));
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 14:00:00 +02:00"));
        auto yesterday = design->AddSession(localDate(QStringLiteral("2026-06-09 09:00:00 +02:00")), 3600,
                                            QStringLiteral("yesterday"), nullptr, Currency(), Currency(), QString(),
                                            true, false, nullptr, false, QString(), true, false);
        ASSERT_TRUE(yesterday);
        deliver();
        // The row's resume button, as the list runs it.
        yesterday->Resume(true, false);
        w->StartTiming(yesterday);
        deliver();
        ASSERT_EQ(w->CurrentSession(), yesterday);
        ASSERT_TRUE(yesterday->IsTiming());
        advance(1800);
        EXPECT_EQ(yesterday->GetTimeUnrounded(), 5400);

        ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(row.tag)));
        RetypeText(panel->tfStartTime, QStringLiteral("14:10"));
        EXPECT_EQ(panel->tfMinutes->text(), QStringLiteral("20"));
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        deliver();
        EXPECT_FALSE(yesterday->IsTiming());
        EXPECT_EQ(localText(yesterday->TheDate()), QStringLiteral("2026-06-09 09:00:00 +02:00"));
        EXPECT_EQ(yesterday->GetTimeUnrounded(), 4200) << "the hour held and the 10 minutes resumed";
        if (row.switches) {
            const auto next = w->CurrentSession();
            ASSERT_TRUE(next);
            ASSERT_NE(next, yesterday);
            EXPECT_TRUE(next->IsTiming());
            EXPECT_EQ(localText(next->TheDate()), QStringLiteral("2026-06-10 14:10:00 +02:00"));
            EXPECT_EQ(next->GetTimeUnrounded(), 1200);
            w->StopTiming(std::shared_ptr<Session>());
            deliver();
        }
        const auto back = readBackDesignSession(yesterday->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(localText(back->TheDate()), QStringLiteral("2026-06-09 09:00:00 +02:00"));
        EXPECT_EQ(back->GetTimeUnrounded(), 4200);
        for (const auto& s : design->GetAllSessions())
            s->Delete(false, nullptr, false, false);
    }
}

// Return pressed in the duration field of an entry being added: the entry
// kept holds the length or change typed there, in the list and in the
// saved file, though Return itself writes no text.
TEST_F(TimersRunThroughTheDay, ReturnInTheDurationFieldAddsTheEntryWithWhatWasTyped) {
    const struct {
        const char* typed;
        int64_t seconds;
    } rows[] = {
        {"1:30", 5400},
        {"+15m", 4500},
        {"-1:30", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 09:00:00 +02:00", 3600));
        const auto added = entry;
        auto* display = w->ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
        auto* field = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_TRUE(display && field);
        ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
        display->TabInto();
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromLatin1(row.typed));
        QTest::keyClick(field, Qt::Key_Return);
        deliver();
        EXPECT_FALSE(w->TheUIState()->MainAreaShowingAdd()) << "Return adds the entry";
        EXPECT_FALSE(added->Invisible());
        EXPECT_EQ(added->GetTimeUnrounded(), row.seconds);
        EXPECT_EQ(localText(added->TheDate()), QStringLiteral("2026-06-10 09:00:00 +02:00"));
        const auto back = readBackDesignSession(added->UID);
        ASSERT_TRUE(back) << "the entry was not kept";
        EXPECT_EQ(back->GetTimeUnrounded(), row.seconds);
        back->Delete(false, nullptr, false, false);
    }
}

// B8: the forms people type a time of day in, by locale, read as the time
// meant in "Start as of...".
TEST_F(TimersRunThroughTheDay, StartAsOfReadsTheTimesOfDayPeopleType) {
    const struct {
        const char* locale;
        const char* typed;
        const char* start;
        const char* minutesShown;
    } rows[] = {
        {"fr_FR", "14h30", "2026-06-10 14:30:00 +02:00", "30"},
        {"fr_FR", "14 h 30", "2026-06-10 14:30:00 +02:00", "30"},
        {"fr_FR", "14h", "2026-06-10 14:00:00 +02:00", "60"},
        {"de_DE", "14.30", "2026-06-10 14:30:00 +02:00", "30"},
        {"de_DE", "14:30 Uhr", "2026-06-10 14:30:00 +02:00", "30"},
        {"en_US", "2:30 p.m.", "2026-06-10 14:30:00 +02:00", "30"},
        {"en_US", "2:30pm", "2026-06-10 14:30:00 +02:00", "30"},
        {"en_US", "2.30 PM", "2026-06-10 14:30:00 +02:00", "30"},
        {"en_US", " 14:30 ", "2026-06-10 14:30:00 +02:00", "30"},
        {"en_US", "\uFF11\uFF14:\uFF13\uFF10", "2026-06-10 14:30:00 +02:00", "30"},
        {"ja_JP", "14:30", "2026-06-10 14:30:00 +02:00", "30"},
        {"en_IN", "2:30 pm", "2026-06-10 14:30:00 +02:00", "30"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale here(QString::fromLatin1(row.locale));
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 15:00:00 +02:00"));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
        RetypeText(panel->tfStartTime, QString::fromUtf8(row.typed));
        EXPECT_EQ(panel->tfMinutes->text().toStdString(), row.minutesShown);
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        deliver();
        const auto s = w->CurrentSession();
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(localText(s->TheDate()).toStdString(), row.start);
        w->StopTiming(std::shared_ptr<Session>());
        deliver();
        s->Delete(false, nullptr, false, false);
    }
}

// "Stop as of..." on a timer that was paused on the way: the paused
// minutes are no work, whether the moment typed falls before the pause,
// in it or after the resume. Timer from 10:00, paused 10:30, (resumed
// 10:50), chosen at 11:00.
TEST_F(TimersRunThroughTheDay, StopAsOfCountsNoPausedMinutes) {
    const struct {
        const char* name;
        bool resumed;  // at 10:50
        const char* typed;
        int64_t seconds;
    } rows[] = {
        {"paused: a moment before the pause", false, "10:20", 1200},
        {"paused: a moment in the pause", false, "10:45", 1800},
        {"resumed: a moment in the pause", true, "10:40", 1800},
        {"resumed: a moment after the resume", true, "10:55", 2100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedLocale here(QStringLiteral("de_DE"));
        std::shared_ptr<Session> s;
        ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 10:00:00 +02:00", "2026-06-10 10:30:00 +02:00", s));
        w->StartStop();  // the space key pauses
        deliver();
        ASSERT_TRUE(s->IsPaused());
        if (row.resumed) {
            clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:50:00 +02:00")));
            w->StartStop();
            deliver();
            ASSERT_TRUE(s->IsTiming());
        }
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 11:00:00 +02:00")));
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Stop At")));
        RetypeText(panel->tfStartTime, QString::fromLatin1(row.typed));
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        deliver();
        EXPECT_FALSE(s->IsTiming());
        EXPECT_FALSE(s->IsPaused());
        EXPECT_EQ(localText(s->TheDate()).toStdString(), "2026-06-10 10:00:00 +02:00");
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
        const auto back = readBackDesignSession(s->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetTimeUnrounded(), row.seconds);
        back->Delete(false, nullptr, false, false);
    }
}

// Kind 2: the window's timer on Site while Site is merged into Design (once,
// or through Docs twice), or renamed in letter case: the button, the display
// and the timer go on together, and a click stops the work where it now
// lives, with every minute.
TEST_F(TimersRunThroughTheDay, TheWindowsTimerRunsOnThroughItsProjectsMerge) {
    const struct {
        const char* name;
        int merges;  // 0: renamed "SITE"
        const char* lives;
    } rows[] = {
        {"merged into Design", 1, "Design"},
        {"merged into Docs, Docs into Design", 2, "Design"},
        {"renamed in letter case", 0, "SITE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 10:00:00 +02:00"));
        auto site = std::make_shared<Project>(QStringLiteral("Site"), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        auto docs = std::make_shared<Project>(QStringLiteral("Docs"), QString());
        app->ProjectKeeper->AddNewProject(docs, true, false);
        deliver();
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Site")));
        QTest::mouseClick(w->StartBut(), Qt::LeftButton, {}, w->StartBut()->rect().center());
        deliver();
        ASSERT_TRUE(w->CurrentSession() && w->CurrentSession()->IsTiming());
        ASSERT_EQ(w->CurrentSession()->myProject(), site);
        advance(600);

        if (row.merges == 1) {
            app->ProjectKeeper->MergeProjects(design, site);
        } else if (row.merges == 2) {
            app->ProjectKeeper->MergeProjects(docs, site);
            deliver();
            app->ProjectKeeper->MergeProjects(design, docs);
        } else {
            ASSERT_TRUE(app->ProjectKeeper->RenameProject(site, QStringLiteral("SITE")));
        }
        deliver();
        const auto timed = w->CurrentSession();
        ASSERT_TRUE(timed);
        EXPECT_TRUE(timed->IsTiming());
        EXPECT_FALSE(timed->Deleted());
        ASSERT_TRUE(timed->myProject());
        EXPECT_EQ(timed->myProject()->Name().toStdString(), row.lives);
        EXPECT_TRUE(w->StartBut()->Timing);
        auto* display = w->ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
        ASSERT_TRUE(display);
        advance(300);
        display->Update();
        EXPECT_EQ(display->text().toStdString(), "15m ");

        QTest::mouseClick(w->StartBut(), Qt::LeftButton, {}, w->StartBut()->rect().center());
        deliver();
        EXPECT_FALSE(timed->IsTiming());
        int timing = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            timing += s->IsTiming() || s->IsPaused() ? 1 : 0;
        EXPECT_EQ(timing, 0) << "no other copy of the timer runs on";
        EXPECT_EQ(timed->GetTimeUnrounded(), 900);
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        const auto back = app->SessionKeeper->GetSession(timed->UID);
        ASSERT_TRUE(back && !back->Deleted());
        EXPECT_EQ(back->GetTimeUnrounded(), 900);
        ASSERT_TRUE(back->myProject());
        EXPECT_EQ(back->myProject()->Name().toStdString(), row.lives);
    }
}

}  // namespace
