// A member's rights on a shared project follow the team row at the next
// sync, also when only the team row changed, and also when the member's own
// copy of the project is newer than its row.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"
#include "tests/support/QtPrinters.h"

namespace {

class TeamRights : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        // Bo (501) owns the project and shares it with Ann, the member
        // signed in here, seeing rates and the others' sessions.
        peek->exec("INSERT INTO employee (guid, first, email, zuser_id) VALUES (501, 'Bo', 'bo@x.org', 501), "
                   "(77, 'Ann', 'ann@example.org', 77)");
        // The first download brings the project.
        ASSERT_NO_FATAL_FAILURE(
            downloadBosSharedProject(QStringLiteral("('P-shared', 'ann@example.org', 9, '1', '1')"), project));
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        project.reset();
        CloudFixture::TearDown();
    }
    std::shared_ptr<Project> project;
};

TEST_F(TeamRights, ChangingOnlyTheTeamRowAppliesTheMembersRightsAtTheNextSync) {
    EXPECT_TRUE(project->AllowedToSeeMoney);
    EXPECT_TRUE(project->AllowedToSeeOthers);
    struct Step {
        const char* what;
        const char* others;
        const char* rates;
        bool localEditFirst;  // the member's own copy is newer than the row
    } steps[] = {{"rates withdrawn", "1", "0", false},    {"read-only", "0", "0", false},
                 {"rates restored", "0", "1", false},     {"everything restored", "1", "1", false},
                 {"withdrawn over a newer local copy", "0", "0", true},
                 {"restored over a newer local copy", "1", "1", true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.localEditFirst) {
            advance(60);
            project->SetNotes(QStringLiteral("mine"));
        }
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        peek->exec(QStringLiteral("UPDATE proj2emp SET allowed_to_see_others = '%1', allowed_to_see_rates = '%2' "
                                  "WHERE project_guid = 'P-shared'")
                       .arg(QString::fromLatin1(s.others), QString::fromLatin1(s.rates)));
        EXPECT_TRUE(sync());
        EXPECT_EQ(project->AllowedToSeeOthers, QByteArray(s.others) == "1");
        EXPECT_EQ(project->AllowedToSeeMoney, QByteArray(s.rates) == "1");
    }
    // Another member's team row leaves Ann's rights alone and brings nothing.
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    peek->exec("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates) "
               "VALUES ('P-shared', 'cy@x.org', 9, '0', '0')");
    EXPECT_FALSE(dravik->GatherChanges().has_value());
    EXPECT_TRUE(project->AllowedToSeeMoney);
}

}  // namespace
