// Which project the single-shot tests and the one-project run work on: the
// usable project for "Session Test", and one and the same project named
// "Test" for every tool when the data holds two of that name.
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/DevThreadKeeper.h"
#include "devtools/StressRandom.h"
#include "devtools/wCloudStressTest.h"
#include "platform/desktop/UserDialogs.h"

#include <QPushButton>
#include <QTimer>

namespace {

class StressSingleShotProjects : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        StressRandom::SetSeedForTests(21);
        window = std::make_unique<wCloudStressTest>();
        window->UpdateThreadStatusTimer->stop();
    }
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 20000));
        DevThreadKeeper::ResetForTests();
        StressRandom::SetSeedForTests(std::nullopt);
        CloudRecordsFixture::TearDown();
    }
    std::unique_ptr<wCloudStressTest> window;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

}  // namespace

// E2: "Session Test" puts its session in the first project neither deleted
// nor archived, else the first not deleted, else "No Project"; never in a
// deleted one. (Deleting the last project that is not archived makes "No
// Project", so that there is always one to time against.)
TEST_F(StressSingleShotProjects, SessionTestUsesAUsableProject) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, char>> projects;  // 'd' deleted, 'a' archived, ' ' plain
        QString expected;
    };
    const Case cases[] = {
        {"an archived one first", {{"Old", 'a'}, {"Live", ' '}}, "Live"},
        {"deleted and archived before a plain one", {{"Gone", 'd'}, {"Old", 'a'}, {"Live", ' '}}, "Live"},
        {"only archived ones", {{"Able", 'a'}, {"Baker", 'a'}}, "Able"},
        {"the last plain one deleted", {{"Gone", 'd'}, {"Kept", 'a'}}, "No Project"},
        {"only deleted ones", {{"Gone", 'd'}}, "No Project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        std::vector<std::shared_ptr<Project>> made;
        for (const auto& entry : c.projects)
            made.push_back(newProject(entry.first));
        for (size_t i = 0; i < made.size(); ++i)
            if (c.projects[i].second == 'a')
                made[i]->SetArchived(true);
        for (size_t i = 0; i < made.size(); ++i)
            if (c.projects[i].second == 'd')
                ASSERT_TRUE(app->ProjectKeeper->Delete(made[i], std::nullopt, true));
        QFile::remove(syncLogPath);
        window->PushButton1->click();
        const auto all = app->SessionKeeper->GetAllSessions();
        std::shared_ptr<Session> session;
        int visible = 0;
        for (const auto& s : all)
            if (s && !s->Invisible()) {
                session = s;
                ++visible;
            }
        ASSERT_EQ(visible, 1);
        ASSERT_TRUE(session->myProject());
        EXPECT_EQ(session->myProject()->Name(), c.expected);
        EXPECT_FALSE(session->myProject()->Deleted());
        EXPECT_TRUE(syncLogText().contains("New session: " + c.expected + " " + session->GetUID()));
    }
}

// D3: with two projects named "Test", the archive button, the divider button,
// the client button and the one-project run all work on the same one, and
// the other is never changed.
TEST_F(StressSingleShotProjects, TwoProjectsNamedTestOnlyOneIsEverChanged) {
    const auto first = newProject("Test");
    const auto second = newProject(" Test");
    const auto acme = app->ClientKeeper->CreateClient("Acme");
    window->PushButton3->click();
    ASSERT_NE(first->Archived(), second->Archived()) << "exactly one is archived";
    const auto chosen = first->Archived() ? first : second;
    const auto other = chosen == first ? second : first;
    window->PushButton4->click();
    window->PushButton5->click();
    EXPECT_TRUE(chosen->dividerFollows());
    EXPECT_EQ(chosen->Client(), acme);

    auto run = std::make_shared<BulkChangeThreadForOneProject>();
    run->MaxChanges = 0;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(waitUntil([&] { return !run->IsRunning(); }, 20000));
    EXPECT_EQ(run->SingleProject(), chosen);

    window->PushButton3->click();
    EXPECT_FALSE(chosen->Archived()) << "the second click flips the same one back";
    EXPECT_FALSE(other->Archived());
    EXPECT_FALSE(other->dividerFollows());
    EXPECT_EQ(other->Client(), nullptr);
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), 2u) << "no third project made";
}
