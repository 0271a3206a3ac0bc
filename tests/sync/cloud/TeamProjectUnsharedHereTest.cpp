// The signed-in member is taken off a team's project (or the owner stops
// sharing it) while the member has worked on it here. The next sync no
// longer brings the project's rows: the project, the team's rows and the
// other members' sessions leave the database, and the server may take the
// member's own session rows with them. The hours the member worked here
// must not go with them: they stay in the records, whole, in a project
// the member can still see, and they stay in the next cycles too.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class TeamProjectUnsharedHere : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        dravik->MyBroadcaster->Register(app->SessionKeeper);
        peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                   "(501, 'Bo', 'Ek', 'bo@x.org', 501)");
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
            QStringLiteral("('P-shared', 'ann@example.org', 9, '1', '1'), ('P-shared', 'bo@x.org', 9, '1', '1')"),
            project));
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->SessionKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        project.reset();
        RecordsOnCloud::TearDown();
    }
    std::shared_ptr<Project> project;
};

// Cases B1, B3.
TEST_F(TeamProjectUnsharedHere, TheMembersOwnHoursStay) {
    auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(ann);
    const QString notes = QStringLiteral("worked here");
    // 1:30 of Ann's own work on the team's project.
    auto mine = project->AddSession(Date::now(), 5400, notes, nullptr, Currency(), Currency(), QString(), true, false,
                                    ann, false, QString(), true, false);
    ASSERT_TRUE(mine);
    auto own = newProject("Own work");
    app->RecentProjects->AddProject(own);
    app->RecentProjects->AddProject(project);
    ASSERT_EQ(app->RecentProjects->GetRecent(20).size(), 2u);
    written();
    ASSERT_EQ(peek->rows("SELECT count(*) FROM session WHERE guid = '" + mine->UID + "'"), QStringList{"1"});

    // The next cycle: Ann is no longer on the team of "Shared"; the project,
    // its team rows and the others' sessions leave her database.
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    peek->exec("DELETE FROM proj2emp WHERE project_guid = 'P-shared'");
    peek->exec("DELETE FROM session WHERE project_guid = 'P-shared' AND guid <> '" + mine->UID + "'");
    peek->exec("DELETE FROM project WHERE guid = 'P-shared'");
    sync();
    // And one more with nothing new.
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    sync();

    std::shared_ptr<Session> found;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->Comment() == notes)
            found = s;
    ASSERT_TRUE(found) << "the member's hours left the records";
    EXPECT_FALSE(found->Deleted());
    EXPECT_EQ(found->DurationNotIncludingRunningTimer(), 5400);
    ASSERT_TRUE(found->myProject());
    EXPECT_FALSE(found->myProject()->Deleted());
    EXPECT_EQ(found->Employee(), ann);
    // Case B2: the recent projects menu offers no project that is gone
    // from the records (a timer started on it would be work nowhere).
    const auto recent = app->RecentProjects->GetRecent(20);
    EXPECT_FALSE(recent.empty()) << "the member's own project stays offered";
    for (const auto& p : recent) {
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->Deleted()) << p->Name().toStdString();
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(p->UID()), p) << p->Name().toStdString();
    }
}


// Case T1: a timer runs here on the team's project when the member is taken
// off it. The timer goes on counting in a project the member can still see,
// and when stopped holds the 10 minutes made before plus the 25 timed.
// Case T2 rides along: a personal project "shared" (the team's name in other
// letter case) must not become the timed session's home.
TEST_F(TeamProjectUnsharedHere, ARunningTimerKeepsItsTime) {
    auto ann = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(ann);
    auto twin = newProject("shared");
    const QString notes = QStringLiteral("timed here");
    auto timed = project->AddSession(Date::now(), 600, notes, nullptr, Currency(), Currency(), QString(), true,
                                     false, ann, false, QString(), true, false);
    ASSERT_TRUE(timed);
    timed->StartTiming(false);
    clock->advanceMSecs(5 * 60 * 1000);
    written();

    ASSERT_TRUE(dravik->CreateDBSnapShot());
    peek->exec("DELETE FROM proj2emp WHERE project_guid = 'P-shared'");
    peek->exec("DELETE FROM session WHERE project_guid = 'P-shared'");
    peek->exec("DELETE FROM project WHERE guid = 'P-shared'");
    sync();
    clock->advanceMSecs(20 * 60 * 1000);
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    sync();

    std::shared_ptr<Session> found;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->Comment() == notes)
            found = s;
    ASSERT_TRUE(found) << "the timed session left the records";
    EXPECT_FALSE(found->Deleted());
    EXPECT_TRUE(found->IsTiming());
    EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(), std::vector<std::shared_ptr<Session>>{found});
    ASSERT_TRUE(found->myProject());
    EXPECT_FALSE(found->myProject()->Deleted());
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(found->myProject()->UID()), found->myProject());
    EXPECT_NE(found->myProject(), twin) << "moved onto the personal project of the same name";
    for (const auto& s : twin->GetAllSessions())
        EXPECT_TRUE(s->Invisible()) << "work landed on the personal twin: " << s->Comment().toStdString();
    found->StopTiming(true, true);
    written();
    EXPECT_EQ(found->GetTimeUnrounded(), 600 + 25 * 60);
    EXPECT_EQ(peek->rows("SELECT count(*) FROM session WHERE guid = '" + found->UID + "'"),
              QStringList{"1"})
        << "the stopped work goes up again";
}

}  // namespace
