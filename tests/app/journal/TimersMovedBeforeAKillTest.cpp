// A timer whose project was merged into another or archived while it ran,
// and then the program killed: the next start offers it back under the
// project it runs in now, it is the one timer the program knows, and the
// user's next start with "Stop Other Timers" stops it there, the time it
// counted kept.
#include "tests/app/journal/ProgramRuns.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

using namespace ProgramRuns;

std::shared_ptr<Project> project(App& app, const char* name) {
    return app.ProjectKeeper->FindProject(QString::fromUtf8(name), true);
}

struct Move {
    const char* name;
    bool paused;               // paused before the move
    std::function<void(App&)> move;
    const char* home;          // the project the timer is in afterwards
    bool homeArchived;
};

void PrintTo(const Move& m, std::ostream* os) {
    *os << m.name;
}

const std::vector<Move>& moves() {
    static const std::vector<Move> all = {
        {"MergedIntoOffice", false,
         [](App& a) { a.ProjectKeeper->MergeProjects(project(a, "Office"), project(a, "Online Shop")); }, "Office",
         false},
        {"PausedAndMergedTwice", true,
         [](App& a) {
             a.ProjectKeeper->MergeProjects(project(a, "Office"), project(a, "Online Shop"));
             a.ProjectKeeper->MergeProjects(project(a, "Garden Shed"), project(a, "Office"));
         },
         "Garden Shed", false},
        {"Archived", false, [](App& a) { project(a, "Online Shop")->SetArchived(true); }, "Online Shop", true},
    };
    return all;
}

const QString kNotes = QStringLiteral("Timed before the kill");

// ---- the child's side ----

TEST(TimerMovedBeforeAKillChild, StartsMovesAndWorksOn) {
    const QString folder = qEnvironmentVariable("BELLWICK_KILL_FOLDER");
    const QString moveName = qEnvironmentVariable("BELLWICK_KILL_MOVE");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by TimerMovedBeforeAKill.OfferedAndStoppedWhereItRunsNow";
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    auto app = start(folder);
    ASSERT_TRUE(File::FileLoaded);
    app->Prefs->StopOthers = 2;
    auto s = project(*app, "Online Shop")
                 ->AddSession(Date::now(), 0, kNotes, nullptr, Currency(), Currency(), QString(), true, false,
                              nullptr, false, QString(), true, false);
    s->StartTiming(false);
    for (const Move& m : moves())
        if (moveName == QLatin1String(m.name)) {
            if (m.paused)
                s->Pause(true, true);
            m.move(*app);
        }
    say("changed");
    workUntilKilled();
}

// ---- the parent's side ----

class TimerMovedBeforeAKill : public ::testing::TestWithParam<Move> {};

// A5 with A1 and A2: each move of the timer's project, a kill past the
// journal's promise, the next start (keep timing), then a start elsewhere.
TEST_P(TimerMovedBeforeAKill, OfferedAndStoppedWhereItRunsNow) {
    const Move& m = GetParam();
    QTemporaryDir dir(TestHome::path() + QStringLiteral("/killed-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    makeWorld(dir.path());

    ASSERT_NO_FATAL_FAILURE(runChildUntilKilledAfterItsChange(
        QStringLiteral("TimerMovedBeforeAKillChild.StartsMovesAndWorksOn"),
        {{QStringLiteral("BELLWICK_KILL_FOLDER"), dir.path()},
         {QStringLiteral("BELLWICK_KILL_MOVE"), QString::fromUtf8(m.name)}}));

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    dialogs.answers = {UserDialogs::Answer::Action};  // keep timing
    auto app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_FALSE(dialogs.asked.isEmpty());
    if (!m.paused) {
        EXPECT_TRUE(dialogs.asked.first().contains(QStringLiteral("You were timing ") + QString::fromUtf8(m.home) +
                                                   QStringLiteral(" since ")))
            << dialogs.asked.first().toStdString();
    }

    auto timer = sessionNoted(*app, kNotes);
    ASSERT_NE(timer, nullptr);
    const auto home = project(*app, m.home);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(timer->myProject(), home);
    EXPECT_EQ(home->Archived(), m.homeArchived);
    EXPECT_EQ(timer->IsTiming(), !m.paused);
    EXPECT_EQ(timer->IsPaused(), m.paused);
    EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{timer});
    if (!m.homeArchived)
        EXPECT_FALSE(project(*app, "Online Shop")) << "the merged project stays merged";

    app->Prefs->StopOthers = 2;
    auto next = project(*app, "No Project")
                    ->AddSession(Date::now(), 0, QStringLiteral("Next"), nullptr, Currency(), Currency(), QString(),
                                 true, false, nullptr, false, QString(), true, false);
    next->StartTiming(false);
    EXPECT_TRUE(next->IsTiming());
    EXPECT_FALSE(timer->IsTiming());
    EXPECT_FALSE(timer->IsPaused());
    EXPECT_EQ(timer->myProject(), home);
    EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{next});
    next->StopTiming(true, true);

    // The stopped work is kept where it ran, in the file too.
    const QString uid = timer->UID;
    ASSERT_TRUE(File::SaveAndClose(false));
    app.reset();
    dialogs.asked.clear();
    app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->myProject(), project(*app, m.home));
    EXPECT_TRUE(back->isStopped());
    EXPECT_TRUE(app->SessionKeeper->GetTimingAndPausedSessions().empty());
    ASSERT_TRUE(File::SaveAndClose(false));
}

INSTANTIATE_TEST_SUITE_P(EachMove, TimerMovedBeforeAKill, ::testing::ValuesIn(moves()),
                         [](const ::testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

}  // namespace
