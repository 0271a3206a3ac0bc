// Keeping the current member's running timers in order: pausing or stopping
// the others, the moment of the last stop, and handing a timer started
// elsewhere to a main window that shows nothing.

#include "tests/model/RecordsFixture.h"

#include "tests/support/WaitUntil.h"

#include <QTest>

#include <functional>

class RunningTimers : public RecordsFixture {
public:
    void SetUp() override {
        RecordsFixture::SetUp();
        mate = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QString());
        project = newProject(QStringLiteral("Acme"));
    }
    std::shared_ptr<Session> sessionOf(const std::shared_ptr<cEmployee>& who) {
        return project->AddSession(Date::now(), 0, QStringLiteral("s"), nullptr, Currency(), Currency(),
                                   QString(), true, false, who, false, QString(), true, false);
    }
    cSessionKeeper& store() { return *app->SessionKeeper; }

    std::shared_ptr<cEmployee> mate;
    std::shared_ptr<Project> project;
};

TEST_F(RunningTimers, TheLastStopMomentIsTheCurrentMembersOnly) {
    enum Op { Pause, Stop };
    struct Row {
        const char* row;
        bool mine;
        Op op;
        bool moves;
    };
    const Row rows[] = {
        {"my pause", true, Pause, true},
        {"my stop", true, Stop, true},
        {"a team mate's pause", false, Pause, false},
        {"a team mate's stop", false, Stop, false},
    };
    app->Prefs->StopOthers = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // What the rows before left remembered (a first moment before any):
        // the end of the user's last timer, so the user's own entries agree.
        advance(60);
        if (!store().DateLastSessionStopped)
            store().DateLastSessionStopped = Date::now();
        const Date remembered = *store().DateLastSessionStopped;
        auto s = sessionOf(r.mine ? me() : mate);
        s->StartTiming(false);
        advance(30);
        if (r.op == Pause)
            s->Pause(true, true);
        else
            s->StopTiming(true, true);
        EXPECT_EQ(store().DateLastSessionStopped, r.moves ? Date::now() : remembered);
        EXPECT_EQ(store().GetDateLastSessionStopped(), store().DateLastSessionStopped);
        s->StopTiming(true, true);
    }
}

TEST_F(RunningTimers, StartingOrResumingStopsOrPausesTheOthersByPreference) {
    struct Row {
        const char* row;
        int64_t preference;
        bool resume;            // the starting session was paused
        bool otherTimingAfter;  // my other running timer
        bool otherPausedAfter;  // ... or paused
        bool momentMoves;
    };
    const Row rows[] = {
        {"leave", 0, false, true, false, false},
        {"pause", 1, false, false, true, true},
        {"stop", 2, false, false, false, true},
        {"stop on resume skips the resumed one", 2, true, false, false, true},
        {"below 0 does nothing", -1, false, true, false, false},
        {"above 2 does nothing", 3, false, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        app->Prefs->StopOthers = 0;
        auto other = sessionOf(me());
        auto theirs = sessionOf(mate);
        auto starting = sessionOf(me());
        other->StartTiming(false);
        theirs->StartTiming(false);
        if (r.resume) {
            starting->StartTiming(false);
            starting->Pause(true, true);
        }
        store().DateLastSessionStopped.reset();
        advance(10);

        app->Prefs->StopOthers = r.preference;
        if (r.resume)
            starting->Resume(true, true);
        else
            starting->StartTiming(false);

        EXPECT_TRUE(starting->IsTiming());
        EXPECT_EQ(other->IsTiming(), r.otherTimingAfter);
        EXPECT_EQ(other->IsPaused(), r.otherPausedAfter);
        EXPECT_TRUE(theirs->IsTiming()) << "a team mate's timer is never touched";
        EXPECT_EQ(store().DateLastSessionStopped.has_value(), r.momentMoves);
        for (auto& s : {other, theirs, starting})
            s->StopTiming(true, true);
    }
}

TEST_F(RunningTimers, ATimerInAnArchivedProjectIsStoppedToo) {
    app->Prefs->StopOthers = 2;
    auto old = sessionOf(me());
    old->StartTiming(false);
    project->SetArchived(true);
    auto elsewhere = newProject(QStringLiteral("Beta"));
    auto s = newSession(elsewhere, 0);
    s->StartTiming(false);
    EXPECT_FALSE(old->IsTiming());
    EXPECT_TRUE(s->IsTiming());
    s->StopTiming(true, true);
}

namespace {
struct FakeWindow : cSessionKeeper::TimerHost {
    std::shared_ptr<Session> current;
    bool showingNothing = true;
    std::shared_ptr<Session> CurrentSession() const override { return current; }
    bool MainAreaShowingNothingTiming() const override { return showingNothing; }
    void StartTiming(const std::shared_ptr<Session>& session) override {
        current = session;
        showingNothing = false;
    }
};
}  // namespace

TEST_F(RunningTimers, AStartedTimerGoesToTheFrontmostWindowShowingNothing) {
    app->Prefs->StopOthers = 0;
    FakeWindow front, back;
    store().SetTimerHosts([&] { return std::vector<cSessionKeeper::TimerHost*>{&front, &back}; });

    auto mine = sessionOf(me());
    mine->StartTiming(true);  // a start that arrived from the cloud
    EXPECT_EQ(front.current, nullptr) << "not before the delay";
    EXPECT_TRUE(waitUntil([&] { return front.current == mine; }));
    EXPECT_EQ(back.current, nullptr) << "one window takes it";

    // A window holding the session already: nobody else takes it.
    front.showingNothing = false;
    back.showingNothing = true;
    store().SessionStarted(mine);
    EXPECT_EQ(back.current, nullptr);

    // A team mate's timer is never adopted.
    front.current.reset();
    front.showingNothing = true;
    auto theirs = sessionOf(mate);
    store().SessionStarted(theirs);
    EXPECT_EQ(front.current, nullptr);
    EXPECT_EQ(back.current, nullptr);

    LogCapture log;
    store().SessionStarted(nullptr);
    EXPECT_TRUE(log.debugLog().join('\n').contains("cSessionKeeper.SessionStarted"));
    mine->StopTiming(true, true);
    store().SetTimerHosts(nullptr);
}

// The hand-over waits a moment after the start; a session stopped, paused or
// deleted meanwhile, or one whose project was deleted, is no running timer
// any more and no window takes it. One whose project was merged into another
// still runs there and is handed over.
TEST_F(RunningTimers, TheHandOverSkipsASessionThatStoppedOrWentAwayMeanwhile) {
    app->Prefs->StopOthers = 0;
    struct Row {
        const char* name;
        std::function<void(const std::shared_ptr<Session>&)> meanwhile;
        bool handedOver;
    };
    const Row rows[] = {
        {"nothing happens", [](const auto&) {}, true},
        {"stopped", [](const auto& s) { s->StopTiming(false, true); }, false},
        {"paused", [](const auto& s) { s->Pause(false, true); }, false},
        {"deleted", [](const auto& s) { s->Delete(false, nullptr, false, false); }, false},
        {"its project deleted", [&](const auto& s) { app->ProjectKeeper->Delete(s->myProject()); }, false},
        {"its project merged into another",
         [&](const auto& s) { app->ProjectKeeper->MergeProjects(newProject(QStringLiteral("Kept")), s->myProject()); },
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FakeWindow front;
        store().SetTimerHosts([&] { return std::vector<cSessionKeeper::TimerHost*>{&front}; });
        project = newProject(QStringLiteral("Acme"));
        auto mine = sessionOf(me());
        mine->StartTiming(true);  // a start that arrived from the cloud
        r.meanwhile(mine);
        QTest::qWait(cSessionKeeper::kSessionStartedDelayMs + 100);
        EXPECT_EQ(front.current, r.handedOver ? mine : nullptr);
        mine->StopTiming(true, true);
        store().SetTimerHosts(nullptr);
    }
}
