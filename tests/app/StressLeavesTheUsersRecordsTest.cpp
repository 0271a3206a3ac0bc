// The stress tools change only what they were meant for: the project named
// "Test" (not the user's own "test" or "TEST"), and the data file the run
// was started on (not a file the user opens while it runs).
#include "tests/app/datafile/LifeCycleFixture.h"

#include "devtools/StressThreads.h"
#include "devtools/wCloudStressTest.h"
#include "tests/devtools/StressSeed.h"
#include "tests/support/WaitUntil.h"

#include <QPushButton>

#include <functional>
#include <QTimer>

namespace {

class StressLeavesUsersRecords : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        seed.emplace(5);
    }
    void TearDown() override {
        seed.reset();
        LifeCycleFixture::TearDown();
    }
    std::shared_ptr<Project> add(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    // Every project's name, archived state and divider, and every visible
    // session's project, notes and seconds: what a stress step may change.
    QStringList records() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p)
                out << QStringLiteral("P %1 %2 %3").arg(p->Name()).arg(p->Archived()).arg(p->dividerFollows());
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                out << QStringLiteral("S %1 %2 %3")
                           .arg(s->myProject() ? s->myProject()->Name() : QStringLiteral("-"), s->Comment())
                           .arg(s->GetTimeUnrounded());
        out.sort();
        return out;
    }
    std::optional<ScopedStressSeed> seed;
};

// S11, S17: the user's project whose name is "test" in another letter case
// is never the stress tools' project: the one-project run, "Project Archive
// Change" and "Project Divider Change" make and change a project "Test" of
// their own and leave the user's alone.
TEST_F(StressLeavesUsersRecords, TheTestProjectIsNeverTheUsersTestInAnotherCase) {
    loadNewFile();
    const QString names[] = {QStringLiteral("test"), QStringLiteral("TEST"), QStringLiteral(" tEsT ")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        if (auto made = app->ProjectKeeper->FindProject(QStringLiteral("Test"), true))
            app->ProjectKeeper->Delete(made);
        const auto users = add(name);
        const auto found = BulkChangeThreadForOneProject::FindOrMakeTestProject();
        ASSERT_TRUE(found);
        EXPECT_NE(found, users);
        EXPECT_EQ(found->Name(), "Test");

        wCloudStressTest window;
        window.UpdateThreadStatusTimer->stop();
        window.PushButton3->click();
        window.PushButton4->click();
        EXPECT_FALSE(users->Archived()) << "the user's project is not archived";
        EXPECT_FALSE(users->dividerFollows());
        EXPECT_EQ(users->Name(), name);
        EXPECT_TRUE(found->Archived()) << "the tools' own project is";

        auto one = std::make_shared<BulkChangeThreadForOneProject>();
        one->MaxChanges = 30;
        const bool archived = users->Archived();
        ASSERT_TRUE(one->Start());
        ASSERT_TRUE(waitUntil([&] { return !one->IsRunning(); }, 20000));
        EXPECT_EQ(one->SingleProject(), found);
        EXPECT_EQ(users->Archived(), archived);
        app->ProjectKeeper->Delete(users);
    }
}

// S13: a file opened while a stress run goes on is the user's, not the
// run's: neither run changes anything of it, also where it holds the run's
// own project under the same UID (a copy of the file the run started on).
TEST_F(StressLeavesUsersRecords, AFileOpenedDuringARunIsLeftAlone) {
    using Make = std::function<std::shared_ptr<StressThread>()>;
    const std::pair<const char*, Make> runs[] = {
        {"bulk", [] { return std::make_shared<BulkChangeThread>(); }},
        {"one project", [] { return std::make_shared<BulkChangeThreadForOneProject>(); }},
    };
    for (const auto& [name, make] : runs) {
        SCOPED_TRACE(name);
        startNewShell();
        File::FileLoaded = false;
        loadNewFile();
        BulkChangeThreadForOneProject::FindOrMakeTestProject();
        const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("the user's own notes"));
        const std::shared_ptr<StressThread> run = make();
        run->MaxChanges = 100000;
        run->SleepMilliseconds = 2;
        ASSERT_TRUE(run->Start());
        ASSERT_TRUE(waitUntil([&] { return run->StepCount.load() >= 5; }, 20000));
        ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
        const QStringList opened = records();
        ASSERT_TRUE(opened.join('|').contains("the user's own notes")) << opened.join('|').toStdString();
        const int64_t at = run->StepCount.load();
        // Time for many more steps, were the run still making them.
        waitUntil([&] { return !run->IsRunning() || run->StepCount.load() >= at + 40; }, 5000);
        run->Stop();
        ASSERT_TRUE(waitUntil([&] { return !run->IsRunning(); }, 20000));
        EXPECT_EQ(records(), opened);
    }
}

}  // namespace
