// Rebuilding the records from the local sync database keeps the edits that
// had not reached that database yet, and never runs under a sync cycle.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "core/changes/ChangeKeeper.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"

namespace {

// The records wired to the controller as a sign-in leaves them.
using Reload = RecordsOnCloud;

TEST_F(Reload, EditsNotYetInTheDatabaseSurviveTheReload) {
    auto p = newProject("Apollo");
    auto written = newSession(p, 3600, "first");
    flush();
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    ASSERT_EQ(peek->one("SELECT count(*) FROM session"), "1") << newWarnings().toStdString();

    // An edit held in the outbound queue (a cycle was running when it came)...
    dravik->SyncInProgress = true;
    auto queued = newSession(p, 600, "queued");
    flush();
    dravik->SyncInProgress = false;
    ASSERT_EQ(dravik->QueueSnapshot().size(), 1u);
    // ...and one still waiting in the change keeper.
    written->SetComment("edited");
    ASSERT_FALSE(app->ChangeKeeper->GetBroadcaster()->QueuedKeys().isEmpty());

    ASSERT_TRUE(dravik->ClearAndReload());
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_TRUE(dravik->QueueSnapshot().empty());
    auto reloaded = app->SessionKeeper->GetSession(written->UID);
    ASSERT_TRUE(reloaded) << newWarnings().toStdString();
    EXPECT_NE(reloaded, written) << "the records are rebuilt";
    EXPECT_EQ(reloaded->Comment(), "edited");
    auto reloadedQueued = app->SessionKeeper->GetSession(queued->UID);
    ASSERT_TRUE(reloadedQueued);
    EXPECT_EQ(reloadedQueued->Comment(), "queued");
    ASSERT_TRUE(reloaded->myProject());
    EXPECT_EQ(reloaded->myProject()->Name(), "Apollo");
    EXPECT_TRUE(syncLogText().contains("DravikBase.ClearAndReload - Resetting data"));
}

TEST_F(Reload, WaitsForTheRunningCycle) {
    auto p = newProject("Apollo");
    auto s = newSession(p, 3600, "first");
    flush();
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    helperSays("BWSYNCOK\n", 0, 2);
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(dravik->SyncThreadRunning());
    EXPECT_FALSE(dravik->ClearAndReload());
    EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s) << "nothing emptied under the cycle";
    EXPECT_TRUE(File::FileLoaded);
    // Once the cycle has ended, the reload asked for runs.
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !dravik->ReloadAfterCycle; }, 5000));
    auto reloaded = app->SessionKeeper->GetSession(s->UID);
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded, s);
    EXPECT_EQ(reloaded->Comment(), "first");
}

TEST_F(Reload, NothingHappensWhileQuitting) {
    auto p = newProject("Apollo");
    auto s = newSession(p, 3600);
    flush();
    app->SetQuiting();
    EXPECT_FALSE(dravik->ClearAndReload());
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s) << "no store emptied";
}

// The default category and project are the same records after the reload,
// not "No Category" (a new project's sessions billed at no rate) nor the
// twin of either whose name differs only in letter case; and the
// preferences file names them for the next start.
TEST_F(Reload, TheDefaultCategoryAndProjectStayTheSameRecords) {
    newCategory("Design", Currency::fromUnits(100));
    auto lower = newCategory("design", Currency::fromUnits(60));
    newProject("Acme");
    auto acme = newProject("acme");
    app->Prefs->SetDefaultCat(lower);
    app->Prefs->SetDefaultProject(acme);
    written();

    ASSERT_TRUE(dravik->ClearAndReload()) << newWarnings().toStdString();
    const auto cat = app->Prefs->GetDefaultCat();
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->Name().toStdString(), "design");
    EXPECT_EQ(cat->UID().toStdString(), lower->UID().toStdString());
    EXPECT_TRUE(cat->Rate() == Currency::fromUnits(60));
    const auto project = app->Prefs->GetDefaultProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->GetUID().toStdString(), acme->GetUID().toStdString());
    const QString xml = app->Prefs->Write_GetXML();
    EXPECT_TRUE(xml.contains("<key>DefaultCategory</key><string>design</string>")) << xml.toStdString();
}

// The recent projects of the quick-start menus, used since the start, are
// the same after the reload, in their order.
TEST_F(Reload, TheRecentProjectsStay) {
    auto apollo = newProject("Apollo");
    auto gemini = newProject("Gemini");
    newProject("apollo");
    written();
    app->RecentProjects->AddProject(apollo);
    app->RecentProjects->AddProject(gemini);
    ASSERT_EQ(app->RecentProjects->GetRecent(-1).size(), 2u);

    ASSERT_TRUE(dravik->ClearAndReload()) << newWarnings().toStdString();
    const auto recent = app->RecentProjects->GetRecent(-1);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0]->GetUID().toStdString(), gemini->GetUID().toStdString());
    EXPECT_EQ(recent[1]->GetUID().toStdString(), apollo->GetUID().toStdString());
}

}  // namespace
