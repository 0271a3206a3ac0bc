// The away answers against minutes counted by hand, over the nights and
// events that move a wall clock or hold the poll back: midnight with a pause
// before it, both clock-change nights, a sleep inside the absence, a pause
// through one absence and a second one after the resume, a window left open
// through a sleep or a second absence, a kill with the question open; the
// threshold at its edges; and a timer whose time the other computer cut,
// which is never asked about for more than it holds.
#include "tests/app/away/AwayFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "storage/journal/RecoveryJournal.h"
#include "sync/cloud/DravikBase.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QPushButton>
#include <QRadioButton>

#include <optional>
#include <vector>

namespace {

enum class Answer { Subtract, Move, Keep };

// What happens after the timer starts, in order.
struct Step {
    enum Kind { Work, Pause, Resume, Away, Sleep } kind;
    qint64 seconds = 0;
};

}  // namespace

class AwayAnswersCountedByHand : public AwayFixture {
public:
    // The machine sleeps that long, the user still away after the wake for
    // `after` seconds, then back.
    void sleepAway(qint64 seconds, qint64 after) {
        keeper().mSleepNotifier->GoingToSleep();
        advance(double(seconds));
        tick(0, 0);  // a tick while asleep: held back
        keeper().mSleepNotifier->WakeUp(double(seconds));
        tick(double(seconds + after), double(after));
        tick(0, 0);
    }
    void run(const std::shared_ptr<Session>& s, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Work: work(step.seconds); break;
            case Step::Pause: s->Pause(true, true); break;
            case Step::Resume: s->Resume(true, true); break;
            case Step::Away: absence(double(step.seconds)); break;
            case Step::Sleep: sleepAway(step.seconds, 60); break;
            }
            deliver();
        }
    }
    void answer(Away_win* w, Answer a, const std::shared_ptr<Project>& to) {
        switch (a) {
        case Answer::Subtract:
            w->SubtractRadio->click();
            w->OK->click();
            break;
        case Answer::Move:
            w->SetCurrentProject(to);
            w->OK->click();
            break;
        case Answer::Keep: w->pbKeep->click(); break;
        }
        deliver();
    }
    // The other computer's row of the running timer sets its time run to
    // `seconds` now, the timer running on.
    void cutThere(const std::shared_ptr<Session>& s, qint64 seconds) {
        const qint64 at = qint64(Utils::GetUnixTimeFromDate(Date::now()));
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", s->UID);
        r->AddDataPublic("project_guid", s->myProject()->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(qint64(Utils::GetUnixTimeFromDate(s->TheDate()))));
        r->AddDataPublic("duration", QString::number(seconds));
        r->AddDataPublic("last_modified", QString::number(at));
        r->AddDataPublic("notes", QStringLiteral("work"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPublic("timer_start", QString::number(at));
        r->AddDataPublic("paused", QStringLiteral("0"));
        auto bus = app->Dravik->MyBroadcaster;
        bus->AddToQueue(QVariant::fromValue(r), nullptr, QString());
        bus->ProcessQueue(true);
        deliver();
    }
    void expectMoved(const std::shared_ptr<Project>& p, const char* start, qint64 seconds) {
        const auto moved = sessionsOf(p);
        if (*start) {
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(localText(moved.front()->TheDate()), QString::fromLatin1(start));
            EXPECT_EQ(moved.front()->GetTimeUnrounded(), seconds);
        } else {
            EXPECT_TRUE(moved.empty());
        }
    }
    std::vector<std::shared_ptr<Session>> sessionsOf(const std::shared_ptr<Project>& p) {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->myProject() == p)
                out.push_back(s);
        return out;
    }
};

TEST_F(AwayAnswersCountedByHand, EachAnswerTakesTheMinutesThatPassed) {
    using S = Step;
    const struct {
        const char* id;
        const char* zone;
        const char* start;  // the timer starts, with nothing stored
        std::vector<Step> steps;
        qint64 askedMinutes;  // what the window offers
        Answer answer;
        qint64 timedAfter;  // seconds on the timed session after the answer
        const char* movedStart;  // the moved session's start, "" for none
        qint64 movedSeconds;
    } rows[] = {
        // 60 min run, 10 min paused, 30 min run, away 23:40 to 00:25.
        {"c01", "Europe/Berlin", "2026-06-10 22:00:00 +02:00",
         {{S::Work, 3600}, {S::Pause}, {S::Work, 600}, {S::Resume}, {S::Work, 1800}, {S::Away, 2700}},
         45, Answer::Subtract, 5400, "", 0},
        {"c04", "Europe/Berlin", "2026-06-10 22:00:00 +02:00",
         {{S::Work, 3600}, {S::Pause}, {S::Work, 600}, {S::Resume}, {S::Work, 1800}, {S::Away, 2700}},
         45, Answer::Move, 5400, "2026-06-10 23:40:00 +02:00", 2700},
        {"c06", "Europe/Berlin", "2026-06-10 22:00:00 +02:00",
         {{S::Work, 3600}, {S::Pause}, {S::Work, 600}, {S::Resume}, {S::Work, 1800}, {S::Away, 2700}},
         45, Answer::Keep, 8100, "", 0},
        // Away from the first 02:30 to the second: an hour.
        {"c02", "Europe/Berlin", "2026-10-25 01:00:00 +02:00", {{S::Work, 5400}, {S::Away, 3600}},
         60, Answer::Subtract, 5400, "", 0},
        {"c05", "Europe/Berlin", "2026-10-25 01:00:00 +02:00", {{S::Work, 5400}, {S::Away, 3600}},
         60, Answer::Move, 5400, "2026-10-25 02:30:00 +02:00", 3600},
        // Away 01:50 to 03:10 over the missing hour: twenty minutes.
        {"c03", "Europe/Berlin", "2026-03-29 01:00:00 +01:00", {{S::Work, 3000}, {S::Away, 1200}},
         20, Answer::Subtract, 3000, "", 0},
        {"c03m", "Europe/Berlin", "2026-03-29 01:00:00 +01:00", {{S::Work, 3000}, {S::Away, 1200}},
         20, Answer::Move, 3000, "2026-03-29 01:50:00 +01:00", 1200},
        // Active to 10:05, asleep 10:05 to 11:00, back 11:01: 56 minutes.
        {"c17", "America/New_York", "2026-06-10 10:00:00 -04:00", {{S::Work, 300}, {S::Sleep, 3300}},
         56, Answer::Subtract, 300, "", 0},
        {"c17m", "America/New_York", "2026-06-10 10:00:00 -04:00", {{S::Work, 300}, {S::Sleep, 3300}},
         56, Answer::Move, 300, "2026-06-10 10:05:00 -04:00", 3360},
        // Paused through a 30-minute absence (nothing asked), resumed, then
        // 10 min of work and away 11:00 to 11:15.
        {"c08", "Asia/Kolkata", "2026-06-10 10:00:00 +05:30",
         {{S::Work, 1200}, {S::Pause}, {S::Away, 1800}, {S::Resume}, {S::Work, 600}, {S::Away, 900}},
         15, Answer::Subtract, 1800, "", 0},
        {"c08m", "Asia/Kolkata", "2026-06-10 10:00:00 +05:30",
         {{S::Work, 1200}, {S::Pause}, {S::Away, 1800}, {S::Resume}, {S::Work, 600}, {S::Away, 900}},
         15, Answer::Move, 1800, "2026-06-10 11:00:00 +05:30", 900},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedTZ tz(row.zone);
        clock->setNow(localTextMs(QString::fromLatin1(row.start)));
        auto design = project(QStringLiteral("Design %1").arg(QLatin1String(row.id)));
        auto s = timing(web, 0);
        deliver();
        run(s, row.steps);
        Away_win* w = onlyWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->myMinutes, row.askedMinutes);
        answer(w, row.answer, design);
        EXPECT_TRUE(awayWindows().isEmpty());
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(s->GetTimeUnrounded(), row.timedAfter);
        expectMoved(design, row.movedStart, row.movedSeconds);
        s->StopTiming(true, true);
        deliver();
        deleteAwayWindows();
    }
}

// A window left open counts on through what happens next: a sleep, or the
// user working a little and leaving again (the count goes on from the first
// moment away, and the same window comes back to the front).
TEST_F(AwayAnswersCountedByHand, AnOpenWindowCountsOnThroughASleepOrASecondAbsence) {
    const struct {
        const char* id;
        bool sleep;  // else a second absence
        qint64 askedMinutes;
        qint64 timedAfter;
    } rows[] = {
        // 30 min run, away 30 min (asked), the window open; asleep 60 min,
        // a minute still away after the wake: 91 minutes from the first moment.
        {"c17w", true, 91, 1800},
        // 30 min run, away 30, the window open; 5 min at work, away 20 more:
        // 55 minutes.
        {"c09", false, 55, 1800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = timedThenAway(1800, 1800);
        deliver();
        Away_win* first = onlyWindow();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->myMinutes, 30);
        if (row.sleep) {
            sleepAway(3600, 60);
        } else {
            work(300);
            absence(1200);
        }
        deliver();
        ASSERT_EQ(onlyWindow(), first);
        first->Timer1_Action();
        EXPECT_EQ(first->myMinutes, row.askedMinutes);
        first->SubtractRadio->click();
        first->OK->click();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        // The 30 minutes of work before the first absence are what stays.
        EXPECT_EQ(s->GetTimeUnrounded(), row.timedAfter);
        s->StopTiming(true, true);
        deliver();
        deleteAwayWindows();
    }
}

// c23: the other computer corrects this computer's running timer while the
// user is away from it (its row sets the time run to two minutes at 10:35,
// the timer running on). Back at 10:40 the timer holds 7 minutes, so the
// question can offer no more than those 7: Subtract leaves nothing, and Move
// books 7 minutes, not the 100 since the session's start at 09:00.
TEST_F(AwayAnswersCountedByHand, AQuestionNeverOffersMoreThanTheTimerHolds) {
    const struct {
        const char* id;
        Answer answer;
        qint64 timedAfter;
        const char* movedStart;
        qint64 movedSeconds;
    } rows[] = {
        {"c23", Answer::Subtract, 0, "", 0},
        {"c23m", Answer::Move, 0, "2026-06-10 10:33:00 +02:00", 420},
        {"c23k", Answer::Keep, 420, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedTZ tz("Europe/Berlin");
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 09:00:00 +02:00")));
        auto design = project(QStringLiteral("Design %1").arg(QLatin1String(row.id)));
        auto s = timing(web, 0);
        deliver();
        work(3600);
        tick(0, 0);
        tick(2100, 2100);  // 10:35, away
        cutThere(s, 120);
        ASSERT_TRUE(s->IsTiming());
        ASSERT_EQ(s->GetTimeUnrounded(), 120);
        tick(2400, 300);  // 10:40
        tick(0, 0);       // back
        deliver();
        Away_win* w = onlyWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(s->GetTimeUnrounded(), 420);
        EXPECT_EQ(w->myMinutes, 7);
        answer(w, row.answer, design);
        EXPECT_EQ(s->GetTimeUnrounded(), row.timedAfter);
        expectMoved(design, row.movedStart, row.movedSeconds);
        s->StopTiming(true, true);
        deliver();
        deleteAwayWindows();
    }
}

// c24: the same cut arriving while the window is open. Shown at 10:40 for
// 40 minutes away, the timer cut to two minutes there at 10:41 and the
// answer at 10:42: the timer holds 3 minutes, and the answer takes or moves
// those 3, so the hours over both sessions stay what the timer held.
TEST_F(AwayAnswersCountedByHand, ATimerCutWhileTheWindowIsOpenIsAnsweredForWhatItHolds) {
    const struct {
        const char* id;
        Answer answer;
        qint64 timedAfter;
        const char* movedStart;
        qint64 movedSeconds;
    } rows[] = {
        {"c24", Answer::Subtract, 0, "", 0},
        {"c24m", Answer::Move, 0, "2026-06-10 10:39:00 +02:00", 180},
        {"c24k", Answer::Keep, 180, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedTZ tz("Europe/Berlin");
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 09:00:00 +02:00")));
        auto design = project(QStringLiteral("Design %1").arg(QLatin1String(row.id)));
        auto s = timing(web, 0);
        deliver();
        work(3600);
        absence(2400);  // back at 10:40
        QPointer<Away_win> w = onlyWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->myMinutes, 40);
        advance(60);
        cutThere(s, 120);
        ASSERT_TRUE(w) << "a timer still running keeps its question";
        ASSERT_EQ(s->GetTimeUnrounded(), 120);
        advance(60);
        w->Timer1_Action();
        EXPECT_EQ(w->myMinutes, 3);
        EXPECT_TRUE(w->SubtractRadio->text().contains(QStringLiteral("3 minutes"))) << w->SubtractRadio->text().toStdString();
        answer(w, row.answer, design);
        EXPECT_EQ(s->GetTimeUnrounded(), row.timedAfter);
        expectMoved(design, row.movedStart, row.movedSeconds);
        s->StopTiming(true, true);
        deliver();
        deleteAwayWindows();
    }
}

// c14, c15: the threshold at its edges, read back from the preferences file
// first, and an absence of just that many seconds (the idle time growing
// between two polls) asked about or not.
TEST_F(AwayAnswersCountedByHand, TheThresholdAtItsEdgesAfterThePreferencesAreReadBack) {
    const struct {
        const char* id;
        qint64 ticks;
        bool warnMe;
        double away;
        bool asked;
    } rows[] = {
        {"c14 0 ticks, a second: one poll's own second", 0, true, 1, false},
        {"c14 0 ticks, two seconds", 0, true, 2, true},
        {"c14 a minute, 60 s", 3600, true, 60, false},
        {"c14 a minute, 61 s", 3600, true, 61, true},
        {"c14 default, 300 s", 18000, true, 300, false},
        {"c14 default, 301 s", 18000, true, 301, true},
        {"c14 a hair over 300 s, 300 s", 18001, true, 300, false},
        {"c14 a hair over 300 s, 301 s", 18001, true, 301, true},
        {"c14 a year, 3 hours", 31622400LL * 60, true, 3 * 3600, false},
        {"c15 WarnMe off, 2 hours", 18000, false, 7200, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->Prefs->WarnIdleTicks = row.ticks;
        app->Prefs->WarnMe = row.warnMe;
        ASSERT_TRUE(app->Prefs->Write());
        app->Prefs->WarnIdleTicks = 7;
        app->Prefs->WarnMe = !row.warnMe;
        app->Prefs->Read();
        ASSERT_EQ(app->Prefs->WarnIdleTicks.load(), row.ticks);
        ASSERT_EQ(app->Prefs->WarnMe.load(), row.warnMe);
        auto s = timing(web, 0);
        for (int i = 0; i < 30; ++i)
            tick(0, 1);  // at work, seen by every poll
        absence(row.away);
        deliver();
        EXPECT_EQ(awayWindows().size(), row.asked ? 1 : 0);
        s->StopTiming(true, true);
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        deleteAwayWindows();
    }
}

// c19: the program killed with the question open (the timer comes back
// from the journal at the next start) and started again later the same
// night, over the autumn change, in another zone or past the missing spring
// hour: the question counts from the moment the user left, by the time that
// passed.
TEST_F(AwayAnswersCountedByHand, AQuestionOpenAtAKillCountsOnOverTheNightAndAZone) {
    const struct {
        const char* id;
        const char* zone;
        const char* start;  // the timer starts, 20 minutes before the user leaves
        const char* nextZone;
        qint64 laterSeconds;  // from the kill to the next start
        qint64 askedMinutes;
    } rows[] = {
        // Leaves 01:50 CEST, shown 02:25 CEST, killed 02:30 CEST; starts
        // again 02:10 CET: 80 minutes from 01:50 CEST.
        {"c19 autumn", "Europe/Berlin", "2026-10-25 01:30:00 +02:00", "Europe/Berlin", 2400, 80},
        // Leaves 10:20 in Berlin, shown 10:55, killed 11:00; starts again in
        // New York at 05:30 EDT: 70 minutes.
        {"c19 zone", "Europe/Berlin", "2026-06-10 10:00:00 +02:00", "America/New_York", 1800, 70},
        // Leaves 01:50 CET, shown 03:25 CEST, killed 03:30; starts again
        // 03:40: 50 minutes.
        {"c19 spring", "Europe/Berlin", "2026-03-29 01:30:00 +01:00", "Europe/Berlin", 600, 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        TearDown();
        SetUp();
        std::optional<ScopedTZ> tz;
        tz.emplace(row.zone);
        clock->setNow(localTextMs(QString::fromLatin1(row.start)));
        auto s = timing(web, 0);
        const QString uid = s->UID;
        deliver();
        work(1200);
        absence(2100);
        ASSERT_EQ(awayWindows().size(), 1);
        work(300);
        ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
        // Killed: the windows go without their close handling.
        for (Away_win* w : awayWindows())
            w->Closed = true;
        deleteAwayWindows();
        s.reset();
        tz.reset();
        tz.emplace(row.nextZone);
        advance(double(row.laterSeconds));
        startNewShell();
        app->Prefs->Read();
        app->Prefs->FilePath = FolderItem(dataPath());
        reinstallKeeper();
        dialogs.answers = {UserDialogs::Answer::Action};  // the timer goes on timing
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        deliver();
        auto again = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(again);
        ASSERT_TRUE(again->IsTiming());
        Away_win* w = onlyWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->myMinutes, row.askedMinutes);
        EXPECT_EQ(again->GetTimeUnrounded(), 1200 + row.askedMinutes * 60);
        w->SubtractRadio->click();
        w->OK->click();
        deliver();
        EXPECT_EQ(again->GetTimeUnrounded(), 1200);
        again->StopTiming(true, true);
        deliver();
        deleteAwayWindows();
    }
}

// c13: two timers through one absence (10:00 to 10:40), one of them cut to
// two minutes on the other computer at 10:35: each window asks for its own
// timer (7 and 40 minutes), and the moment kept for a restart is still
// 10:00, the moment the user left.
TEST_F(AwayAnswersCountedByHand, OfTwoTimersACutOneShortensOnlyItsOwnQuestion) {
    for (const bool cutFirst : {true, false}) {
        SCOPED_TRACE(cutFirst ? "c13 the first timer cut" : "c13 the second timer cut");
        TearDown();
        SetUp();
        ScopedTZ tz("Europe/Berlin");
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 09:00:00 +02:00")));
        auto a = timing(web, 0);
        auto b = timing(project(QStringLiteral("Docs")), 0);
        const auto cut = cutFirst ? a : b;
        const auto whole = cutFirst ? b : a;
        deliver();
        work(3600);
        tick(0, 0);
        tick(2100, 2100);  // 10:35
        cutThere(cut, 120);
        tick(2400, 300);  // 10:40
        tick(0, 0);
        deliver();
        ASSERT_EQ(awayWindows().size(), 2);
        for (Away_win* w : awayWindows())
            EXPECT_EQ(w->myMinutes, w->mySession() == cut ? 7 : 40);
        const auto kept = app->Prefs->DateWentIdle();
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(qint64(kept->UnixSeconds()) * 1000, localTextMs(QStringLiteral("2026-06-10 10:00:00 +02:00")));
        for (Away_win* w : awayWindows()) {
            w->SubtractRadio->click();
            w->OK->click();
        }
        deliver();
        EXPECT_EQ(cut->GetTimeUnrounded(), 0);
        EXPECT_EQ(whole->GetTimeUnrounded(), 3600);
        a->StopTiming(true, true);
        b->StopTiming(true, true);
        deliver();
        deleteAwayWindows();
    }
}
