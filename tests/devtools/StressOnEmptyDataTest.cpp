// A bulk stress run over data that has nothing of one kind or of any kind
// makes all its passes and leaves no record that belongs nowhere.
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "devtools/StressThreads.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/devtools/StressSeed.h"

namespace {

class StressOnEmptyData : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        seed.emplace(13);
    }
    void TearDown() override {
        seed.reset();
        CloudRecordsFixture::TearDown();
    }
    std::optional<ScopedStressSeed> seed;
};

// S10: no project, no category, no client, no session; then only projects
// that are archived. 200 passes each, to "All done!", and every visible
// session the run made has a project it is listed in.
TEST_F(StressOnEmptyData, ARunOverEmptyStoresEndsAndLeavesNoSessionWithoutAProject) {
    for (const bool archivedOnly : {false, true}) {
        SCOPED_TRACE(archivedOnly ? "only archived projects" : "empty stores");
        app->SessionKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        if (archivedOnly)
            newProject("Old")->SetArchived(true);
        auto run = std::make_shared<BulkChangeThread>();
        run->MaxChanges = 200;
        ASSERT_TRUE(run->Start());
        ASSERT_TRUE(waitUntil([&] { return !run->IsRunning(); }, 30000));
        EXPECT_EQ(run->StepCount.load(), 200);
        EXPECT_EQ(run->CurrentTask(), "All done!");
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            ASSERT_TRUE(s->myProject()) << s->GetUID().toStdString();
            const auto& listed = s->myProject()->Sessions;
            EXPECT_NE(std::find(listed.begin(), listed.end(), s), listed.end()) << s->GetUID().toStdString();
        }
    }
}

}  // namespace
