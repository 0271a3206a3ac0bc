// A team project a member's phone deletes: only the project's owner deletes
// a team project (the project window refuses the member, who may archive it
// instead), so the member's phone cannot delete it for the whole team
// either. The project and its work stay here.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/sync/model/SharingDatabase.h"

class PhoneDeletionsOfTeamProjects : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        app->Dravik->AccountEmail = QStringLiteral("ann@example.org");
        me()->Email = QStringLiteral("ann@example.org");
    }
    void TearDown() override {
        db.reset();
        DeviceSyncFixture::TearDown();
    }
    std::optional<SharingDatabase> db;
};

// T6: Ann's 1 h session in the team project (Bob's, shared with her) and in
// her own project; her phone deletes both projects, dated after every change
// here. Her own project goes with its session; the team project stays with
// its session of 1 h.
TEST_F(PhoneDeletionsOfTeamProjects, TheTeamProjectAndItsWorkStay) {
    auto team = std::make_shared<Project>(QStringLiteral("Team work"), QStringLiteral("P-team"));
    app->ProjectKeeper->AddNewProject(team, true, false);
    auto own = newProject(QStringLiteral("Own work"));
    db.emplace(*app->Dravik);
    db->exec("INSERT INTO proj2emp VALUES ('P-team', 'ann@example.org', 5, '1', '1', NULL),"
             " ('P-team', 'bob@example.org', 5, '1', '1', NULL);");
    ASSERT_TRUE(team->IsShared());
    ASSERT_FALSE(team->AmProjectOwner());
    ASSERT_FALSE(own->IsShared());
    auto teamWork = newSession(team, 3600, QStringLiteral("team work"));
    auto ownWork = newSession(own, 3600, QStringLiteral("own work"));
    flush();

    const QByteArray deleted = QByteArray::number(nowUnix(600));
    apply(doc({}, {}, {}, {},
              "<o uid=\"P-team\" date=\"" + deleted + "\"/><o uid=\"" + own->UID().toUtf8() + "\" date=\"" +
                  deleted + "\"/>"));
    flush();

    EXPECT_TRUE(own->Deleted()) << "a project of her own goes";
    EXPECT_TRUE(ownWork->Deleted());
    EXPECT_FALSE(team->Deleted());
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-team")), team);
    EXPECT_FALSE(teamWork->Deleted());
    EXPECT_TRUE(team->HaveSession(teamWork));
    EXPECT_EQ(teamWork->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_FALSE(app->DeletedItems->HaveUID(QStringLiteral("P-team")));
    // It goes back to the phone, which dropped it, with its session.
    const QByteArray next = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-1), 0), QStringLiteral("x")).ToXML();
    EXPECT_TRUE(next.contains("<project uid=\"P-team\">")) << next.toStdString();
    EXPECT_TRUE(next.contains("<s uid=\"" + teamWork->UID.toUtf8() + "\">")) << next.toStdString();
}
