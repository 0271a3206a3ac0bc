// Answers given to an away window some while after the user came back: the
// minutes that pass while the window stays open, a sleep of the machine with
// the window open, and a Move whose project changes (deleted, merged,
// archived) or has a case twin while the window waits.
#include "tests/app/away/AwayFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/SyncRowValues.h"
#include "model/category/Category.h"
#include "model/session/BilledPart.h"
#include "model/category/CatKeeper_o.h"
#include "model/employee/cEmployee.h"
#include "model/stores/ProjectKeeper_o.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

// The seconds of the visible sessions of a project, running timers included.
int64_t secondsOf(const std::shared_ptr<Project>& p) {
    int64_t total = 0;
    for (const auto& s : p->GetAllSessions())
        if (!s->Invisible())
            total += s->GetTimeUnrounded();
    return total;
}

// The visible sessions of a project other than `except`.
std::vector<std::shared_ptr<Session>> othersOf(const std::shared_ptr<Project>& p,
                                               const std::shared_ptr<Session>& except = nullptr) {
    std::vector<std::shared_ptr<Session>> list;
    for (const auto& s : p->GetAllSessions())
        if (!s->Invisible() && s != except)
            list.push_back(s);
    return list;
}

// The seconds of every visible session of every project the store holds.
int64_t secondsOfAll(App& app) {
    int64_t total = 0;
    for (const auto& p : app.ProjectKeeper->GetAllProjects())
        total += secondsOf(p);
    return total;
}

}  // namespace

// The window keeps counting while it stays open: an answer given twenty
// minutes after the return applies the minutes the window shows then, from
// the moment the user left, and a Move books them as one span that ends at
// the click.
struct LateAnswer {
    const char* id;
    bool move;
    qint64 worked;
    qint64 away;
    qint64 openFor;           // the window open, refreshed each minute
    int64_t minutesApplied;   // what the captions show at the click
    int64_t sessionAfter;     // the timed session's seconds after the answer
    qint64 movedStartsBefore; // the moved span starts that long before the click
};

class AwayLateAnswer : public AwayFixture, public ::testing::WithParamInterface<LateAnswer> {};

TEST_P(AwayLateAnswer, AppliesTheMinutesShownAtTheClick) {
    const auto& c = GetParam();
    auto other = project(QStringLiteral("Admin"));
    auto s = timedThenAway(c.worked, double(c.away));
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    for (qint64 left = c.openFor; left > 0; left -= 60) {
        advance(60);
        w->Timer1_Action();
    }
    EXPECT_EQ(w->myMinutes, c.minutesApplied);
    EXPECT_TRUE(w->SubtractRadio->text().contains(QString::number(c.minutesApplied % 60))) << c.id;
    if (c.move)
        w->SetCurrentProject(other);
    const Date click = Date::now();
    w->OK_Action();
    deliver();

    EXPECT_TRUE(awayWindows().isEmpty()) << c.id;
    EXPECT_EQ(s->GetTimeUnrounded(), c.sessionAfter) << c.id;
    const auto moved = othersOf(other);
    if (!c.move) {
        EXPECT_TRUE(moved.empty()) << c.id;
        return;
    }
    ASSERT_EQ(moved.size(), 1u) << c.id;
    EXPECT_EQ(moved.front()->GetTimeUnrounded(), c.minutesApplied * 60) << c.id;
    EXPECT_EQ(qint64(moved.front()->TheDate().TotalSeconds()), qint64(click.TotalSeconds()) - c.movedStartsBefore)
        << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwayLateAnswer,
    ::testing::Values(
        // 30 min worked, 30 away, answered 20 min later: 50 min taken, the
        // 30 worked remain.
        LateAnswer{"c01", false, 1800, 1800, 1200, 50, 1800, 3000},
        LateAnswer{"c02", true, 1800, 1800, 1200, 50, 1800, 3000},
        // 10 min worked, 61 away (1 hour and 1 minute), answered 5 min later.
        LateAnswer{"c02b", true, 600, 3660, 300, 66, 600, 3960}),
    [](const auto& info) { return std::string(info.param.id); });

// c11: the machine sleeps an hour while the window is open. The window goes
// on counting through the sleep, the return after the wake opens no second
// window for the session, and Subtract takes the whole span.
TEST_F(AwayFixture, c11_ASleepWithTheWindowOpenIsCountedOnceInTheSameWindow) {
    auto s = timedThenAway(1800, 1800);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);

    keeper().mSleepNotifier->GoingToSleep();
    advance(3600);
    keeper().mSleepNotifier->WakeUp(3600);
    tick(0, 0);  // the user at the keyboard again
    deliver();

    ASSERT_EQ(awayWindows().size(), 1);
    EXPECT_EQ(awayWindows().first(), w);
    w->Timer1_Action();
    EXPECT_EQ(w->myMinutes, 90);
    w->OK_Action();
    deliver();
    EXPECT_EQ(s->GetTimeUnrounded(), 1800);
    EXPECT_TRUE(awayWindows().isEmpty());
}

// The project chosen for Move changes while the window is open. Whatever the
// window then does, no minute is lost and none is counted twice: the hours of
// all projects together stay what they were, and a Move that can't be booked
// leaves the session as it was.
enum class Meanwhile { Deleted, MergedAway, Archived, CaseTwin };
struct MoveTargetChange {
    const char* id;
    Meanwhile what;
};

class AwayMoveTargetChangesWhileOpen : public AwayFixture,
                                       public ::testing::WithParamInterface<MoveTargetChange> {};

TEST_P(AwayMoveTargetChangesWhileOpen, NoMinuteIsLostOrCountedTwice) {
    const auto& c = GetParam();
    // Whatever else the file holds besides the projects of this case.
    const int64_t before = secondsOfAll(*app);
    auto target = project(c.what == Meanwhile::CaseTwin ? QStringLiteral("design") : QStringLiteral("Design"));
    auto keep = project(c.what == Meanwhile::CaseTwin ? QStringLiteral("Design") : QStringLiteral("Site"));
    addSession(keep, 600);
    auto s = timedThenAway(1800, 1800);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    w->SetCurrentProject(target);
    ASSERT_TRUE(w->PutRadio->isChecked());

    switch (c.what) {
    case Meanwhile::Deleted:
        app->ProjectKeeper->Delete(target);
        break;
    case Meanwhile::MergedAway:
        app->ProjectKeeper->MergeProjects(keep, target);
        break;
    case Meanwhile::Archived:
        target->SetArchived(true);
        break;
    case Meanwhile::CaseTwin:
        break;
    }
    deliver();
    // 30 min worked and 30 away on the timer, 10 min on the other project.
    const int64_t held = before + 3600 + 600;
    ASSERT_EQ(secondsOfAll(*app), held) << c.id;

    if (!awayWindows().isEmpty())
        w->OK_Action();
    deliver();
    EXPECT_EQ(secondsOfAll(*app), held) << c.id;
    if (!awayWindows().isEmpty()) {
        // Not booked: the session keeps its minutes, and a second OK adds
        // nothing and takes nothing.
        EXPECT_EQ(s->GetTimeUnrounded(), 3600) << c.id;
        w->OK_Action();
        deliver();
        EXPECT_EQ(s->GetTimeUnrounded(), 3600) << c.id;
        EXPECT_EQ(secondsOfAll(*app), held) << c.id;
        return;
    }
    EXPECT_EQ(s->GetTimeUnrounded(), 1800) << c.id;
    switch (c.what) {
    case Meanwhile::Deleted:
        break;  // booked elsewhere is fine, as long as nothing was lost
    case Meanwhile::MergedAway:
        // The merge's survivor holds its own 10 min and the 30 moved.
        EXPECT_EQ(secondsOf(keep), 600 + 1800) << c.id;
        break;
    case Meanwhile::Archived:
        EXPECT_EQ(secondsOf(target), 1800) << c.id;
        break;
    case Meanwhile::CaseTwin:
        EXPECT_EQ(secondsOf(target), 1800) << c.id;
        EXPECT_EQ(secondsOf(keep), 600) << c.id;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AwayMoveTargetChangesWhileOpen,
                         ::testing::Values(MoveTargetChange{"c08", Meanwhile::Deleted},
                                           MoveTargetChange{"c07", Meanwhile::MergedAway},
                                           MoveTargetChange{"c06", Meanwhile::Archived},
                                           MoveTargetChange{"c09", Meanwhile::CaseTwin}),
                         [](const auto& info) { return std::string(info.param.id); });

// What an answer bills, worked out by hand: Move books the minutes at the rate
// the rules give the timer's member in the project moved to (her own rate
// there when she has one, else the category's), and Subtract leaves a session
// that is billed for exactly the minutes that remain, unrounded.
struct AnswerBilled {
    const char* id;
    bool move;
    bool danasTimer;        // the timer is Dana's, who has 80/h in the project moved to
    const char* rounding;   // rounding of the program ("up" to 15 minutes, or "down" to 1)
    qint64 worked;
    qint64 away;
    int64_t sessionCents;   // the timed session's amount afterwards (it bills 60/h)
    int64_t movedCents;     // the moved session's amount (-1: none)
};

class AwayAnswerBilled : public AwayFixture, public ::testing::WithParamInterface<AnswerBilled> {};

TEST_P(AwayAnswerBilled, AsWorkedOutByHand) {
    const auto& c = GetParam();
    app->Prefs->Rounding = QString::fromLatin1(c.rounding);
    app->Prefs->RoundIncr = QLatin1String(c.rounding) == QLatin1String("up") ? 15 : 1;
    auto admin = Category::make(QStringLiteral("Admin"), Currency::fromUnits(90), 0x336699, QString());
    app->CatKeeper->AddNewCategory(admin, true);
    auto office = project(QStringLiteral("Office"));
    office->SetDefaultCategory(admin);
    std::shared_ptr<cEmployee> dana;
    if (c.danasTimer) {
        dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(dana));
        dana->Email = QStringLiteral("dana@x.org");
        ASSERT_TRUE(office->SetEmployeeRateByEmail(QStringLiteral("dana@x.org"), Currency::fromUnits(80), false));
    }
    auto s = timing(web, 0);
    if (dana)
        s->SetEmployee(dana);
    s->SetRate(Currency::fromUnits(60));
    work(c.worked);
    absence(double(c.away));
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    if (c.move)
        w->SetCurrentProject(office);
    w->OK_Action();
    deliver();

    // The timer still runs (a stop later rounds it as any stopped timer).
    EXPECT_EQ(s->GetMoney(true, false), Currency::fromCents(c.sessionCents)) << c.id;
    const auto moved = othersOf(office);
    if (c.movedCents < 0) {
        EXPECT_TRUE(moved.empty()) << c.id;
        return;
    }
    ASSERT_EQ(moved.size(), 1u) << c.id;
    EXPECT_EQ(moved.front()->GetMoney(true, false), Currency::fromCents(c.movedCents)) << c.id;
    EXPECT_EQ(moved.front()->Employee(), s->Employee()) << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwayAnswerBilled,
    ::testing::Values(
        // 40 min moved at the category's 90/h: 60.00; 20 min left at 60/h: 20.00.
        AnswerBilled{"c13", true, false, "down", 1200, 2400, 2000, 6000},
        // Dana's 30 min moved at her 80/h in Office: 40.00; her 30 left: 30.00.
        AnswerBilled{"c15", true, true, "down", 1800, 1800, 3000, 4000},
        // 32 min worked, 30 away, rounding up to 15 min: Subtract leaves 32
        // minutes billed as 32 (32.00) while it runs on, not rounded up to 45.
        AnswerBilled{"c14", false, false, "up", 1920, 1800, 3200, -1},
        // The same with Move: 32.00 stay, the 30 min moved bill 45.00.
        AnswerBilled{"c14b", true, false, "up", 1920, 1800, 3200, 4500}),
    [](const auto& info) { return std::string(info.param.id); });

// The timer is stopped (not cut) or paused five minutes after the return, before the
// stop's post reaches the open window, and the user answers fifteen minutes
// later. The window went on counting (50 minutes by then), but only the
// absence up to the stop is on the timer: 35 minutes. An answer takes those,
// never the minutes worked before the user left.
enum class Answer { Keep, Subtract, Move };
struct StoppedBeforeTheAnswer {
    const char* id;
    Answer answer;
    bool paused;            // paused instead of stopped
    int64_t sessionAfter;   // 30 worked + 30 away + 5 before the stop = 65 min held
    int64_t movedSeconds;   // -1: nothing moved
};

class AwayTimerStoppedBeforeTheAnswer : public AwayFixture,
                                        public ::testing::WithParamInterface<StoppedBeforeTheAnswer> {};

TEST_P(AwayTimerStoppedBeforeTheAnswer, TakesOnlyTheAbsenceTheTimerHolds) {
    const auto& c = GetParam();
    auto other = project(QStringLiteral("Admin"));
    auto s = timedThenAway(1800, 1800);
    const Date left = Date::fromUnixSeconds(Date::now().UnixSeconds() - 1800, Date::now().GMTOffset());
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    advance(300);
    // Its post not delivered yet.
    if (c.paused)
        s->Pause(true, true);
    else
        s->StopTiming(true, true);
    ASSERT_EQ(s->GetTimeUnrounded(), 3900);
    for (int minute = 0; minute < 15; ++minute) {
        advance(60);
        w->Timer1_Action();
    }
    switch (c.answer) {
    case Answer::Keep:
        w->pbKeep->click();
        break;
    case Answer::Subtract:
        w->SubtractRadio->click();
        w->OK_Action();
        break;
    case Answer::Move:
        w->SetCurrentProject(other);
        w->OK_Action();
        break;
    }
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty()) << c.id;
    EXPECT_EQ(s->GetTimeUnrounded(), c.sessionAfter) << c.id;
    const auto moved = othersOf(other);
    if (c.movedSeconds < 0) {
        EXPECT_TRUE(moved.empty()) << c.id;
        return;
    }
    ASSERT_EQ(moved.size(), 1u) << c.id;
    EXPECT_EQ(moved.front()->GetTimeUnrounded(), c.movedSeconds) << c.id;
    EXPECT_EQ(qint64(moved.front()->TheDate().UnixSeconds()), qint64(left.UnixSeconds())) << c.id;
}

INSTANTIATE_TEST_SUITE_P(Cases, AwayTimerStoppedBeforeTheAnswer,
                         ::testing::Values(StoppedBeforeTheAnswer{"c05keep", Answer::Keep, false, 3900, -1},
                                           StoppedBeforeTheAnswer{"c05subtract", Answer::Subtract, false, 1800, -1},
                                           StoppedBeforeTheAnswer{"c05move", Answer::Move, false, 1800, 2100},
                                           StoppedBeforeTheAnswer{"c05pausedSubtract", Answer::Subtract, true, 1800, -1},
                                           StoppedBeforeTheAnswer{"c05pausedMove", Answer::Move, true, 1800, 2100}),
                         [](const auto& info) { return std::string(info.param.id); });

// c10: while the window is open an invoice bills the timer's minutes so far
// (30 worked, 30 away and 2 since the return): they become a done session of
// their own and the timer runs on from there. The answer a minute later has
// only that minute on the timer: the billed minutes stay as billed, and
// neither answer offers or books more than the minute.
class AwayTimerBilledWhileAsked : public AwayFixture, public ::testing::WithParamInterface<Answer> {};

TEST_P(AwayTimerBilledWhileAsked, TheBilledMinutesStayAsBilled) {
    auto other = project(QStringLiteral("Admin"));
    auto s = timedThenAway(1800, 1800);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    advance(120);
    const auto billed = SplitOffBilledTime(s, s->GetTimeDisplay());
    ASSERT_TRUE(billed);
    billed->SetTicked(true);
    deliver();
    ASSERT_EQ(awayWindows().size(), 1) << "the timer still runs";
    advance(60);
    w->Timer1_Action();
    EXPECT_EQ(w->myMinutes, 1);
    if (GetParam() == Answer::Move)
        w->SetCurrentProject(other);
    w->OK_Action();
    deliver();

    EXPECT_EQ(billed->GetTimeUnrounded(), 3720);
    EXPECT_EQ(s->GetTimeUnrounded(), 0);
    const auto moved = othersOf(other);
    if (GetParam() == Answer::Move) {
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved.front()->GetTimeUnrounded(), 60);
    } else {
        EXPECT_TRUE(moved.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AwayTimerBilledWhileAsked, ::testing::Values(Answer::Subtract, Answer::Move),
                         [](const auto& info) {
                             return std::string(info.param == Answer::Move ? "c10move" : "c10subtract");
                         });

// c03: the other computer moves the timer's start on to 20 minutes into the
// absence (its row sets the timer running from there, nothing stored) and
// the row's post has not reached the open window when the user answers. The
// timer holds 10 minutes, all of them inside the absence: the answer takes
// those 10, and a Move books them from the moved start.
class AwayStartMovedElsewhereUnheard : public AwayFixture, public ::testing::WithParamInterface<Answer> {};

TEST_P(AwayStartMovedElsewhereUnheard, TheAnswerTakesOnlyWhatTheTimerHolds) {
    auto other = project(QStringLiteral("Admin"));
    auto s = timedThenAway(1800, 1800);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->myMinutes, 30);
    const Date movedStart = Date::fromUnixSeconds(Date::now().UnixSeconds() - 600, Date::now().GMTOffset());
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    row->AddDataPublic(QStringLiteral("guid"), s->GetUID());
    row->AddDataPublic(QStringLiteral("project_guid"), web->GetUID());
    row->AddDataPublic(QStringLiteral("notes"), s->Comment());
    row->AddDataPublic(QStringLiteral("date"), SyncRowValues::momentValue(movedStart));
    row->AddDataPublic(QStringLiteral("duration"), QVariant());
    row->AddDataPublic(QStringLiteral("timer_start"), SyncRowValues::momentValue(movedStart));
    row->AddDataPublic(QStringLiteral("paused"), false);
    row->AddDataPublic(QStringLiteral("last_modified"), SyncRowValues::momentValue(Date::now()));
    app->Freeze = true;
    s->SyncImport(row);
    app->Freeze = false;  // the posts stay queued: the window hears nothing
    ASSERT_EQ(awayWindows().size(), 1);
    ASSERT_TRUE(s->IsTiming());
    ASSERT_EQ(s->GetTimeUnrounded(), 600);

    if (GetParam() == Answer::Move)
        w->SetCurrentProject(other);
    w->OK_Action();
    deliver();
    EXPECT_EQ(s->GetTimeUnrounded(), 0);
    const auto moved = othersOf(other);
    if (GetParam() != Answer::Move) {
        EXPECT_TRUE(moved.empty());
        return;
    }
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.front()->GetTimeUnrounded(), 600);
    EXPECT_EQ(qint64(moved.front()->TheDate().UnixSeconds()), qint64(movedStart.UnixSeconds()));
}

INSTANTIATE_TEST_SUITE_P(Cases, AwayStartMovedElsewhereUnheard, ::testing::Values(Answer::Subtract, Answer::Move),
                         [](const auto& info) {
                             return std::string(info.param == Answer::Move ? "c03move" : "c03subtract");
                         });
