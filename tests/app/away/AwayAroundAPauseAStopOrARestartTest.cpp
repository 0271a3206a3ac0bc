// The away window around what the user does to the timer while it is open (a
// pause and a resume, a stop and a new timer of the same project), the
// question a start asks again for two timers one of which was answered, and
// what a timer bills once it stops after a Subtract. Every figure is worked
// out by hand from a timer of 60 minutes and 40 minutes away.
#include "tests/app/away/AwayFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "storage/journal/RecoveryJournal.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr qint64 kMin = 60;

class AwayAroundTheTimer : public AwayFixture {
public:
    Away_win* windowOf(const std::shared_ptr<Session>& s) {
        for (Away_win* w : awayWindows())
            if (w->mySession() == s)
                return w;
        return nullptr;
    }
    // The user at the computer for that long, the window refreshed once a
    // minute.
    void keepOpen(Away_win* w, qint64 seconds) {
        for (; seconds > 0; seconds -= 60) {
            work(std::min<qint64>(60, seconds));
            if (!awayWindows().contains(w))
                return;
            w->Timer1_Action();
        }
    }
    std::vector<std::shared_ptr<Session>> othersOf(const std::shared_ptr<Project>& p,
                                                   const std::shared_ptr<Session>& except) {
        std::vector<std::shared_ptr<Session>> list;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && s != except)
                list.push_back(s);
        return list;
    }
};

// c01, c03: 60 minutes worked, 40 away, the window shown; 2 minutes later the
// timer is paused and, 8 minutes after, resumed before the window hears of
// either; answered 2 minutes after the resume. The timer ran 44 of the 52
// minutes counted since the user left: an answer takes those 44, so the hour
// worked before the absence stays, and a Move books what the timer lost.
TEST_F(AwayAroundTheTimer, APauseAndResumeWhileTheWindowIsOpenKeepsTheWorkBeforeTheAbsence) {
    const struct {
        const char* id;
        bool move;
    } rows[] = {{"c01", false}, {"c03", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        deleteAwayWindows();
        auto admin = project(QStringLiteral("Admin %1").arg(QLatin1String(row.id)));
        auto s = timedThenAway(60 * kMin, 40 * kMin);
        Away_win* w = windowOf(s);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->myMinutes, 40);
        keepOpen(w, 2 * kMin);
        s->Pause(true, true);
        work(8 * kMin);
        s->Resume(true, true);
        work(2 * kMin);
        deliver();  // both posts heard at once: the timer runs again
        ASSERT_TRUE(awayWindows().contains(w));
        w->Timer1_Action();
        const int64_t heldBefore = s->GetTimeUnrounded();
        ASSERT_EQ(heldBefore, 104 * kMin);
        if (row.move)
            w->SetCurrentProject(admin);
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        EXPECT_EQ(s->GetTimeUnrounded(), 60 * kMin);
        const auto moved = othersOf(admin, s);
        if (row.move) {
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(moved.front()->GetTimeUnrounded(), 44 * kMin);
        } else {
            EXPECT_TRUE(moved.empty());
        }
        s->StopTiming(true, true);
        deliver();
    }
}

// c01b: a pause the window hears closes it with the time kept on the timer;
// resumed, the next minutes at work ask nothing, and the next absence is
// counted on its own, never from the first one.
TEST_F(AwayAroundTheTimer, APauseHeardClosesTheQuestionAndTheNextAbsenceStandsAlone) {
    auto s = timedThenAway(60 * kMin, 40 * kMin);
    Away_win* w = windowOf(s);
    ASSERT_NE(w, nullptr);
    work(2 * kMin);
    s->Pause(true, true);
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty());
    EXPECT_EQ(s->GetTimeUnrounded(), 102 * kMin);
    EXPECT_FALSE(app->Prefs->DateWentIdle().has_value());
    work(8 * kMin);
    s->Resume(true, true);
    deliver();
    work(5 * kMin);
    EXPECT_TRUE(awayWindows().isEmpty());
    absence(double(10 * kMin));
    Away_win* next = windowOf(s);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->myMinutes, 10);
    next->OK_Action();
    deliver();
    EXPECT_EQ(s->GetTimeUnrounded(), 107 * kMin);
}

// c04, c05: the window of the first timer open, the timer stopped and a new
// one started on the same project, with the preference to stop the others
// on (one command: the start stops the first). The first window goes with
// its timer, which keeps its time; the new timer is never answered for by
// it, and a later absence asks about the new timer alone, from its start.
TEST_F(AwayAroundTheTimer, ANewTimerOfTheSameProjectIsNotAnsweredForByTheOldWindow) {
    app->Prefs->StopOthers = 1;
    auto s = timedThenAway(60 * kMin, 40 * kMin);
    Away_win* w = windowOf(s);
    ASSERT_NE(w, nullptr);
    work(1 * kMin);
    auto next = timing(web, 0);
    ASSERT_FALSE(s->IsTiming());
    deliver();
    EXPECT_EQ(windowOf(s), nullptr);
    EXPECT_EQ(s->GetTimeUnrounded(), 101 * kMin);
    work(3 * kMin);
    EXPECT_EQ(next->GetTimeUnrounded(), 3 * kMin);
    EXPECT_TRUE(awayWindows().isEmpty());
    absence(double(10 * kMin));
    ASSERT_EQ(awayWindows().size(), 1);
    Away_win* later = windowOf(next);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->myMinutes, 10);
    later->OK_Action();
    deliver();
    EXPECT_EQ(next->GetTimeUnrounded(), 3 * kMin);
    EXPECT_EQ(s->GetTimeUnrounded(), 101 * kMin);
}

// c08: two timers, each asked about 40 minutes away; the first answered with
// Subtract, the second left open; 5 minutes later the program is killed and
// starts again at once. The second is asked again from when the user left
// (45 minutes); the first, answered, is not asked again, nor are the minutes
// worked since its answer offered as time away.
TEST_F(AwayAroundTheTimer, AStartAfterAKillAsksAgainOnlyTheQuestionLeftOpen) {
    auto support = project(QStringLiteral("Support"));
    auto s = timing(web, 0);
    auto t = timing(support, 0);
    work(60 * kMin);
    absence(double(40 * kMin));
    ASSERT_EQ(awayWindows().size(), 2);
    Away_win* first = windowOf(s);
    ASSERT_NE(first, nullptr);
    first->OK_Action();
    deliver();
    ASSERT_EQ(s->GetTimeUnrounded(), 60 * kMin);
    work(5 * kMin);
    const QString su = s->UID, tu = t->UID;
    s.reset();
    t.reset();
    ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
    for (Away_win* w : awayWindows())
        w->Closed = true;  // killed: no close handling
    deleteAwayWindows();
    startNewShell();
    app->Prefs->Read();
    app->Prefs->FilePath = FolderItem(dataPath());
    reinstallKeeper();
    dialogs.asked.clear();
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};  // both time on
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));

    auto s2 = app->SessionKeeper->GetSession(su);
    auto t2 = app->SessionKeeper->GetSession(tu);
    ASSERT_TRUE(s2 && t2);
    ASSERT_TRUE(s2->IsTiming() && t2->IsTiming()) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(windowOf(s2), nullptr) << "asked again: " << (windowOf(s2) ? windowOf(s2)->myMinutes : 0);
    Away_win* open = windowOf(t2);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->myMinutes, 45);
    open->OK_Action();
    deliver();
    EXPECT_EQ(t2->GetTimeUnrounded(), 60 * kMin);
    for (Away_win* w : awayWindows())
        w->OK_Action();
    deliver();
    EXPECT_EQ(s2->GetTimeUnrounded(), 65 * kMin);
}

// c08b: the answer noted for one absence is not carried to the next: the
// first timer answered while the second's question stays open, then the
// second answered; a new absence of 20 minutes asks both, and after a kill
// the next start asks both again.
TEST_F(AwayAroundTheTimer, AnAnswerNotedForOneAbsenceIsNotCarriedToTheNext) {
    auto support = project(QStringLiteral("Support"));
    auto s = timing(web, 0);
    auto t = timing(support, 0);
    work(60 * kMin);
    absence(double(40 * kMin));
    ASSERT_EQ(awayWindows().size(), 2);
    windowOf(s)->OK_Action();
    deliver();
    ASSERT_NE(windowOf(t), nullptr);
    windowOf(t)->OK_Action();
    deliver();
    ASSERT_TRUE(awayWindows().isEmpty());
    work(10 * kMin);
    absence(double(20 * kMin));
    ASSERT_EQ(awayWindows().size(), 2);
    const QString su = s->UID, tu = t->UID;
    s.reset();
    t.reset();
    ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
    for (Away_win* w : awayWindows())
        w->Closed = true;  // killed: no close handling
    deleteAwayWindows();
    startNewShell();
    app->Prefs->Read();
    app->Prefs->FilePath = FolderItem(dataPath());
    reinstallKeeper();
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};  // both time on
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    auto s2 = app->SessionKeeper->GetSession(su);
    auto t2 = app->SessionKeeper->GetSession(tu);
    ASSERT_TRUE(s2 && t2);
    for (const auto& session : {s2, t2}) {
        Away_win* w = windowOf(session);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->myMinutes, 20);
        w->OK_Action();
        deliver();
        EXPECT_EQ(session->GetTimeUnrounded(), 70 * kMin);
    }
}

// c11: the moment a window asks about is on disk as it opens: the
// preferences file read back holds it before anything is saved.
TEST_F(AwayAroundTheTimer, TheMomentAskedAboutIsOnDiskAsTheWindowOpens) {
    auto s = timing(web, 0);
    work(60 * kMin);
    const Date left = Date::now();
    absence(double(40 * kMin));
    ASSERT_NE(windowOf(s), nullptr);
    app->Prefs->SetDateWentIdle(std::nullopt);  // what memory holds is not what the file holds
    app->Prefs->Read();
    ASSERT_TRUE(app->Prefs->DateWentIdle().has_value());
    EXPECT_EQ(qint64(app->Prefs->DateWentIdle()->UnixSeconds()), qint64(left.UnixSeconds()));
}

// c12: rounding up to 15 minutes; 52 minutes timed, of which 20 away, taken
// by Subtract: the timer stopped then bills as a timer of the 32 minutes
// kept does (45), never as one of the 52 it held before the answer (60).
TEST_F(AwayAroundTheTimer, ATimerStoppedAfterSubtractBillsTheMinutesKept) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundIncrMinimum = 0;
    auto s = timedThenAway(32 * kMin, 20 * kMin);
    Away_win* w = windowOf(s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->myMinutes, 20);
    w->OK_Action();
    deliver();
    ASSERT_EQ(s->GetTimeUnrounded(), 32 * kMin);
    s->StopTiming(true, true);
    deliver();
    EXPECT_EQ(s->GetTimeUnrounded(), 32 * kMin);
    EXPECT_EQ(s->GetTimeRounded(), 45 * kMin);
    saveAndReopen();
    auto again = app->SessionKeeper->GetSession(s->UID);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetTimeRounded(), 45 * kMin);
}

}  // namespace
