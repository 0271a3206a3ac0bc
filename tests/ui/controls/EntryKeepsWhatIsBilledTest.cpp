// Entry controls that change a session or file an expense keep what the user
// is billed for: an arrow step starts from the duration the list shows (the
// rounded one) and keeps the other end of the session over midnight; a day
// picked in the month calendar keeps the session's time on the wall clock in
// a season of another offset; an expense window whose project is deleted
// meanwhile files nothing.
#include "core/bus/Broadcaster.h"
#include "model/money/Number.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"
#include "ui/controls/CalendarMaker.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/Expense_Win.h"

#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>

namespace {

class EntryKeepsWhatIsBilled : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        clock->followSystemZone();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app->Prefs->MoneySymbol = QStringLiteral("$");
        acme = newProject(QStringLiteral("Acme"));
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLocale::setDefault(QLocale::system());
        CloudRecordsFixture::TearDown();
    }
    std::shared_ptr<Session> sessionAt(const char* local, int64_t seconds) {
        auto s = newSession(acme, seconds);
        s->SetTheDate(localDate(QString::fromLatin1(local)));
        s->SetTime(seconds);
        return s;
    }

    ScopedTZ zone{"Europe/Berlin"};
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    std::shared_ptr<Project> acme;
};

// 13r6-A6: rounding up to 15 minutes shows a 7-minute session as 0:15; one
// step up makes it 0:16 and bills 16 minutes, not 8 (0:15 again) or 22.
TEST_F(EntryKeepsWhatIsBilled, AnArrowStepStartsFromTheRoundedDuration) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    const struct {
        const char* what;
        int changeWhat, amount;
        bool up;
        int64_t unrounded;  // after the step
        const char* money;
    } cases[] = {
        {"duration minutes up", ChangeArrows::Duration, 60, true, 16 * 60, "$16.00"},
        {"duration minutes down", ChangeArrows::Duration, 60, false, 14 * 60, "$14.00"},
        {"duration hours up", ChangeArrows::Duration, 3600, true, 75 * 60, "$75.00"},
        {"end minutes up", ChangeArrows::End, 60, true, 16 * 60, "$16.00"},
    };
    auto clicks = std::make_shared<Broadcaster>();
    QWidget window;
    auto* arrows = new ChangeArrows(&window);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = sessionAt("2026-06-01 09:00:00 +02:00", 7 * 60);
        s->SetRate(Currency::fromUnits(60));
        s->SetDoNotRound(false);
        ASSERT_EQ(s->GetTimeRounded(), 15 * 60);
        arrows->Init(s, c.changeWhat, c.amount, clicks);
        arrows->Action(c.up);
        EXPECT_EQ(s->GetTimeUnrounded(), c.unrounded);
        EXPECT_EQ(s->GetTimeRounded(), c.unrounded) << "rounding is off once the user set the time";
        EXPECT_EQ(Number().FormatMoney(s->GetMoney(true, true), true, true), QString::fromLatin1(c.money));
        EXPECT_EQ(localText(s->TheDate()), QStringLiteral("2026-06-01 09:00:00 +02:00"));
        arrows->LoseFocus();
    }
}

// C44: digits typed on a rounded duration set the time shown and billed:
// with rounding up to 15 minutes, a 1:07 session (shown 1:15) typed "2" "0"
// on its minutes is 1:20 and bills 1:20, not 1:30; "3" on its hours is the
// 3:15 the list then shows.
TEST_F(EntryKeepsWhatIsBilled, DigitsTypedOnARoundedDurationSetTheTimeBilled) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    const struct {
        const char* what;
        int amount;
        QStringList keys;
        int64_t billed;  // seconds shown and billed after the keys
        const char* money;
    } cases[] = {
        {"minutes 2 0", 60, {"2", "0"}, 80 * 60, "$80.00"},
        {"minutes 4 5", 60, {"4", "5"}, 105 * 60, "$105.00"},
        {"minutes . 5: half an hour", 60, {".", "5"}, 90 * 60, "$90.00"},
        {"decimal hours . 2 5", 180, {".", "2", "5"}, 75 * 60, "$75.00"},
        {"hours 3", 3600, {"3"}, 195 * 60, "$195.00"},
    };
    auto clicks = std::make_shared<Broadcaster>();
    QWidget window;
    auto* arrows = new ChangeArrows(&window);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = sessionAt("2026-06-01 09:00:00 +02:00", 67 * 60);
        s->SetRate(Currency::fromUnits(60));
        s->SetDoNotRound(false);
        ASSERT_EQ(s->GetTimeDisplay(), 75 * 60);
        arrows->Init(s, ChangeArrows::Duration, c.amount, clicks);
        for (const QString& key : c.keys) {
            clicks->Broadcast(key, nullptr, QString());
            ASSERT_TRUE(waitUntil([&] { return clicks->QueuedKeys().isEmpty(); }, 2000));
        }
        EXPECT_EQ(s->GetTimeDisplay(), c.billed);
        EXPECT_EQ(Number().FormatMoney(s->GetMoney(true, true), true, true), QString::fromLatin1(c.money));
        EXPECT_EQ(localText(s->TheDate()), QStringLiteral("2026-06-01 09:00:00 +02:00"));
        arrows->LoseFocus();
    }
}

// 13r6-A7: a session over midnight; a step on its start keeps its end on the
// next day.
TEST_F(EntryKeepsWhatIsBilled, AStepOnTheStartOverMidnightKeepsTheEnd) {
    const struct {
        const char* what;
        int amount;
        bool up;
        const char* start;
        int64_t seconds;
    } cases[] = {
        {"a minute later", 60, true, "2026-06-01 23:31:00 +02:00", 3540},
        {"an hour earlier", 3600, false, "2026-06-01 22:30:00 +02:00", 7200},
    };
    auto clicks = std::make_shared<Broadcaster>();
    QWidget window;
    auto* arrows = new ChangeArrows(&window);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = sessionAt("2026-06-01 23:30:00 +02:00", 3600);
        s->SetDoNotRound(true);
        arrows->Init(s, ChangeArrows::Start, c.amount, clicks);
        arrows->Action(c.up);
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(c.start));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QStringLiteral("2026-06-02 00:30:00 +02:00"));
        EXPECT_EQ(s->GetTimeUnrounded(), c.seconds);
        arrows->LoseFocus();
    }
}

// 13r6-A1, A5, A7: every change the arrows make, by a click or a typed key,
// is announced to the lists and recorded for the save and the cloud, like
// any other edit of the session.
TEST_F(EntryKeepsWhatIsBilled, EveryArrowChangeIsAnnouncedAndRecorded) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));  // a 12-hour clock for the AM/PM parts
    const struct {
        const char* what;
        int changeWhat, amount;
        const char* key;  // typed on the clicks bus; null: the upper arrow
        const char* start;
        const char* end;
    } cases[] = {
        {"upper arrow on the start", ChangeArrows::Start, 60, nullptr, "2026-06-01 09:01:00 +02:00",
         "2026-06-01 10:00:00 +02:00"},
        {"upper arrow on the end", ChangeArrows::End, 3600, nullptr, "2026-06-01 09:00:00 +02:00",
         "2026-06-01 11:00:00 +02:00"},
        {"upper arrow on the duration", ChangeArrows::Duration, 60, nullptr, "2026-06-01 09:00:00 +02:00",
         "2026-06-01 10:01:00 +02:00"},
        {"upper arrow on the start's AM/PM", ChangeArrows::StartAmPm, 0, nullptr, "2026-06-01 21:00:00 +02:00",
         "2026-06-01 22:00:00 +02:00"},
        {"upper arrow on the end's AM/PM", ChangeArrows::EndAmPm, 0, nullptr, "2026-06-01 09:00:00 +02:00",
         "2026-06-01 22:00:00 +02:00"},
        {"start minute typed", ChangeArrows::Start, 60, "4", "2026-06-01 09:04:00 +02:00",
         "2026-06-01 10:00:00 +02:00"},
        {"start hour typed", ChangeArrows::Start, 3600, "8", "2026-06-01 08:00:00 +02:00",
         "2026-06-01 10:00:00 +02:00"},
        {"end minute typed", ChangeArrows::End, 60, "3", "2026-06-01 09:00:00 +02:00",
         "2026-06-01 10:03:00 +02:00"},
        {"end hour typed", ChangeArrows::End, 3600, "11", "2026-06-01 09:00:00 +02:00",
         "2026-06-01 11:00:00 +02:00"},
        {"duration minutes typed", ChangeArrows::Duration, 60, "5", "2026-06-01 09:00:00 +02:00",
         "2026-06-01 10:05:00 +02:00"},
        {"duration hours typed", ChangeArrows::Duration, 3600, "2", "2026-06-01 09:00:00 +02:00",
         "2026-06-01 11:00:00 +02:00"},
    };
    auto clicks = std::make_shared<Broadcaster>();
    QWidget window;
    auto* arrows = new ChangeArrows(&window);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = sessionAt("2026-06-01 09:00:00 +02:00", 3600);
        s->SetDoNotRound(true);
        arrows->Init(s, c.changeWhat, c.amount, clicks);
        clearRecorders();
        if (c.key) {
            for (const QChar k : QString::fromLatin1(c.key))
                clicks->Broadcast(QString(k), nullptr, QString());
            ASSERT_TRUE(QTest::qWaitFor([&] { return clicks->QueuedKeys().isEmpty(); }, 2000));
        } else {
            arrows->Action(true);
        }
        flush();
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(c.start));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(c.end));
        EXPECT_TRUE(onBus.posted.contains(s->UID)) << "the lists are not told";
        EXPECT_TRUE(recorded.posted.contains(s->UID)) << "not recorded for the save and the cloud";
        arrows->LoseFocus();
    }
}

// Added after the first cases: the arrows on a timer that runs. A step
// changes the time timed so far once; the timer runs on from there.
TEST_F(EntryKeepsWhatIsBilled, AStepOnARunningTimerCountsItsTimeOnce) {
    const struct {
        const char* what;
        int changeWhat, amount;
        bool up;
        const char* start;
        int64_t seconds;  // right after the step, at 10:00
    } cases[] = {
        {"duration a minute longer", ChangeArrows::Duration, 60, true, "2026-06-01 09:00:00 +02:00", 3660},
        {"duration an hour shorter, not below 0", ChangeArrows::Duration, 3600, false, "2026-06-01 09:00:00 +02:00",
         0},
        {"start a minute later", ChangeArrows::Start, 60, true, "2026-06-01 09:01:00 +02:00", 3540},
        {"start ten minutes earlier", ChangeArrows::Start, 600, false, "2026-06-01 08:50:00 +02:00", 4200},
    };
    auto clicks = std::make_shared<Broadcaster>();
    QWidget window;
    auto* arrows = new ChangeArrows(&window);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock->setNow(localTextMs(QStringLiteral("2026-06-01 09:00:00 +02:00")));
        auto s = sessionAt("2026-06-01 09:00:00 +02:00", 0);
        s->SetDoNotRound(true);
        s->StartTiming(false);
        clock->setNow(localTextMs(QStringLiteral("2026-06-01 10:00:00 +02:00")));
        ASSERT_EQ(s->GetTimeUnrounded(), 3600);
        arrows->Init(s, c.changeWhat, c.amount, clicks);
        arrows->Action(c.up);
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(c.start));
        EXPECT_EQ(s->GetTimeUnrounded(), c.seconds);
        clock->setNow(localTextMs(QStringLiteral("2026-06-01 10:05:00 +02:00")));
        EXPECT_EQ(s->GetTimeUnrounded(), c.seconds + 300) << "runs on from the step";
        s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), c.seconds + 300) << "stopped: the time stays";
        arrows->LoseFocus();
    }
}

// 13r6-C5: a winter session moved to a summer day (and back) by the
// calendar starts at the same time on the clock, with the same duration.
TEST_F(EntryKeepsWhatIsBilled, ADayPickedInAnotherSeasonKeepsTheClockTime) {
    const struct {
        const char* from;
        int month, day;
        const char* to;
    } cases[] = {
        {"2026-01-10 09:00:00 +01:00", 7, 15, "2026-07-15 09:00:00 +02:00"},
        {"2026-07-15 09:00:00 +02:00", 1, 10, "2026-01-10 09:00:00 +01:00"},
        {"2026-03-28 23:30:00 +01:00", 3, 29, "2026-03-29 23:30:00 +02:00"},  // over the spring change
        {"2026-10-24 08:15:00 +02:00", 10, 26, "2026-10-26 08:15:00 +01:00"},  // over the autumn change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        auto s = sessionAt(c.from, 3600);
        clearRecorders();
        auto* calendar = new CalendarWindow();
        calendar->Init(CalendarMakerForSession(s), s->TheDate(), 0, 0);
        if (calendar->month != c.month)
            calendar->MonthButton_Action(c.month - 1);
        calendar->DayButton_Action(calendar->offset - 2 + c.day);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        flush();
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(c.to));
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        EXPECT_TRUE(onBus.posted.contains(s->UID)) << "the lists are not told";
        EXPECT_TRUE(recorded.posted.contains(s->UID)) << "not recorded for the save and the cloud";
        clearRecorders();
    }
}

// 13r8-C3: a day picked in the calendar for a running timer, or a paused
// one, moves its start to that day at the same clock time; the time worked
// stays what it was and the timer runs on from it, never a day more or less.
TEST_F(EntryKeepsWhatIsBilled, ADayPickedForARunningTimerKeepsTheTimeWorked) {
    const struct {
        const char* what;
        bool paused;
        int month, day;
        const char* to;
    } cases[] = {
        {"running, the day before", false, 6, 1, "2026-06-01 09:00:00 +02:00"},
        {"running, a winter day", false, 1, 10, "2026-01-10 09:00:00 +01:00"},
        {"paused, the day before", true, 6, 1, "2026-06-01 09:00:00 +02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clock->setNow(localTextMs(QStringLiteral("2026-06-02 09:00:00 +02:00")));
        auto s = sessionAt("2026-06-02 09:00:00 +02:00", 0);
        s->SetDoNotRound(true);
        s->StartTiming(false);
        clock->setNow(localTextMs(QStringLiteral("2026-06-02 10:00:00 +02:00")));
        if (c.paused)
            s->Pause(true, true);
        ASSERT_EQ(s->GetTimeUnrounded(), 3600);
        auto* calendar = new CalendarWindow();
        calendar->Init(CalendarMakerForSession(s), s->TheDate(), 0, 0);
        if (calendar->month != c.month)
            calendar->MonthButton_Action(c.month - 1);
        calendar->DayButton_Action(calendar->offset - 2 + c.day);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(c.to));
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        EXPECT_EQ(s->IsTiming(), !c.paused);
        EXPECT_EQ(s->IsPaused(), c.paused);
        clock->setNow(localTextMs(QStringLiteral("2026-06-02 10:05:00 +02:00")));
        EXPECT_EQ(s->GetTimeUnrounded(), c.paused ? 3600 : 3900) << "runs on from what it was";
        s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), c.paused ? 3600 : 3900);
    }
}

// 13r6-E4: the project of an open expense window is deleted (in another
// window, by a sync): the window files nothing under it.
TEST_F(EntryKeepsWhatIsBilled, AnExpenseWindowWhoseProjectWasDeletedFilesNothing) {
    auto other = newProject(QStringLiteral("Other"));
    QPointer<Expense_Win> w = Expense_Win::Open(acme, std::nullopt);
    ASSERT_TRUE(w);
    w->Amount_f->setText(QStringLiteral("12.50"));
    app->ProjectKeeper->Delete(acme);
    flush();
    clearRecorders();
    EXPECT_FALSE(w->AddExpense());
    flush();
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(s->IsExpense()) << "an expense filed: " << (s->myProject() ? s->myProject()->Name().toStdString() : std::string("none"));
    for (const auto& s : other->GetAllSessions())
        EXPECT_FALSE(s->IsExpense()) << "filed under the project that came next";
    EXPECT_TRUE(acme->GetAllSessions().empty());
    EXPECT_TRUE(recorded.posted.isEmpty()) << "nothing handed on for the cloud";
    if (w)
        w->close();
}

// M5 (13r7): the project of an open expense window is merged away, once or
// twice (Acme into Mid, Mid into Kept): the expense is filed in the project
// at the end of the chain, with its amount, and in no other.
TEST_F(EntryKeepsWhatIsBilled, AnExpenseWindowWhoseProjectWasMergedFilesInTheProjectKept) {
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "merged twice" : "merged once");
        auto from = newProject(twice ? QStringLiteral("Acme 2") : QStringLiteral("Acme 1"));
        auto mid = twice ? newProject(QStringLiteral("Mid")) : nullptr;
        auto kept = newProject(twice ? QStringLiteral("Kept 2") : QStringLiteral("Kept 1"));
        QPointer<Expense_Win> w = Expense_Win::Open(from, std::nullopt);
        ASSERT_TRUE(w);
        w->Amount_f->setText(QStringLiteral("12.50"));
        if (twice) {
            app->ProjectKeeper->MergeProjects(mid, from);
            app->ProjectKeeper->MergeProjects(kept, mid);
        } else {
            app->ProjectKeeper->MergeProjects(kept, from);
        }
        flush();
        EXPECT_TRUE(w->AddExpense());
        flush();
        int filed = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (!s->IsExpense() || s->Deleted())
                continue;
            ++filed;
            ASSERT_TRUE(s->myProject());
            EXPECT_EQ(s->myProject(), kept) << "filed under " << s->myProject()->Name().toStdString();
            EXPECT_EQ(s->GetMoney(true, true).raw(), Currency::fromCents(1250).raw());
        }
        EXPECT_EQ(filed, 1);
        if (w)
            w->close();
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->IsExpense())
                s->Delete(false, nullptr, false, false);
    }
}

}  // namespace
