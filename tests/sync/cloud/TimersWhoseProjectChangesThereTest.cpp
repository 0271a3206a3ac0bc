// A timer running (or paused) on this computer while the other computer
// merges, archives, renames or deletes its project, or moves the session to
// another project: once this computer has synced the timer still runs here
// with the time it counted, it is the one timer this computer knows, and the
// user's next start with "Stop Other Timers" stops it where it is now. The
// stopped work then reaches the other computer in that project.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

using TimersWhoseProjectChangesThere = TwoComputers;

TEST_F(TimersWhoseProjectChangesThere, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of TimersWhoseProjectChangesThere";
    serveAsOther();
}

// A1, A2, A3 across two computers: one row a project of its
// own, "T<k> Work" timed here from 10 s (a session of 600 s made at 0 s,
// carried on), the change made there at 100 s.
TEST_F(TimersWhoseProjectChangesThere, TheTimerRunsOnAndIsStoppedWhereItIsNow) {
    if (isOther())
        GTEST_SKIP();
    struct Row {
        const char* name;
        bool paused;           // paused here at 60 s
        QStringList there;     // B's commands, "<k>" for the row's number
        const char* home;      // the timer's project afterwards, "<k>" likewise
        bool archived;
    };
    const Row rows[] = {
        {"merged there", false, {"merge-project|T<k> Work|T<k> Kept"}, "T<k> Kept", false},
        {"paused, merged there twice", true,
         {"merge-project|T<k> Work|T<k> Kept", "merge-project|T<k> Kept|T<k> Last"}, "T<k> Last", false},
        {"archived there", false, {"archive|T<k> Work"}, "T<k> Work", true},
        {"renamed in letter case there", false, {"rename-project|T<k> Work|T<k> WORK"}, "T<k> WORK", false},
        {"moved there", true, {"move|T<k> timed|T<k> Kept"}, "T<k> Kept", false},
        {"deleted there", false, {"delete-project|T<k> Work"}, "T<k> Work", false},
    };
    const int n = int(std::size(rows));
    const auto put = [](const QString& text, int k) { return QString(text).replace("<k>", QString::number(k)); };

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    app->Prefs->StopOthers = 0;  // every row's timer at once
    QStringList setup{"category|T Dev|6000"};
    for (int k = 0; k < n; ++k)
        setup << put("project|T<k> Work", k) << put("project|T<k> Kept", k) << put("project|T<k> Last", k)
              << put("session|T<k> timed|T<k> Work|T Dev", k);
    onThis(setup);
    at(10);
    std::vector<std::shared_ptr<Session>> timers;
    for (int k = 0; k < n; ++k) {
        auto s = sessionWithNotes(put("T<k> timed", k));
        ASSERT_TRUE(s);
        s->StartTiming(false);
        timers.push_back(s);
    }
    at(60);
    for (int k = 0; k < n; ++k)
        if (rows[k].paused)
            timers[k]->Pause(true, true);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("TimersWhoseProjectChangesThere.OtherComputer"));
    ASSERT_EQ(onOther({"at|80", "sync"}).value(0), "synced");
    QStringList changes{"at|100"};
    for (int k = 0; k < n; ++k)
        for (const QString& c : rows[k].there)
            changes << put(c, k);
    changes << "sync";
    ASSERT_EQ(onOther(changes).value(0), "synced");

    at(200);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    for (int k = 0; k < n; ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(r.name);
        const auto& s = timers[k];
        const auto home = projectNamed(put(r.home, k));
        ASSERT_TRUE(home);
        EXPECT_EQ(s->myProject(), home);
        EXPECT_FALSE(s->Deleted());
        EXPECT_EQ(home->Archived(), r.archived);
        EXPECT_EQ(s->IsTiming(), !r.paused);
        EXPECT_EQ(s->IsPaused(), r.paused);
        // 600 s made, then timed from 10 s: to 60 s when paused, to 200 s not.
        EXPECT_EQ(s->DurationNotIncludingRunningTimer() + s->GetActiveTimerDuration(), r.paused ? 650 : 790);
    }
    const auto listed = app->SessionKeeper->GetTimingAndPausedSessions();
    EXPECT_EQ(listed.size(), size_t(n)) << "each timer once";
    for (const auto& s : timers)
        EXPECT_EQ(std::count(listed.begin(), listed.end(), s), 1) << s->Comment().toStdString();

    // The user's next start stops them all, each where it is now.
    app->Prefs->StopOthers = 2;
    onThis({"project|T Next", "session|T next|T Next|T Dev"});
    auto next = sessionWithNotes("T next");
    ASSERT_TRUE(next);
    next->StartTiming(false);
    flush();
    EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{next});
    next->StopTiming(true, true);
    flush();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList describing{"at|300", "sync"};
    for (int k = 0; k < n; ++k)
        describing << put("describe|T<k> timed", k);
    const QStringList there = onOther(describing);
    ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
    for (int k = 0; k < n; ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(r.name);
        const auto& s = timers[k];
        EXPECT_TRUE(s->isStopped());
        EXPECT_EQ(s->myProject(), projectNamed(put(r.home, k)));
        EXPECT_EQ(s->GetTimeUnrounded(), r.paused ? 650 : 790);
        EXPECT_EQ(there.value(k + 1).toStdString(), ("session |" + put(r.home, k) + "|T Dev|6000|open").toStdString())
            << "the stopped work is in that project there too";
    }
    stopOther();
}

}  // namespace
