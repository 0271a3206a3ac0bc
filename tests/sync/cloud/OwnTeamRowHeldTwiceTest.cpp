// The signed-in member held twice on a project's team (two computers added
// her in two letter cases before they synced): the money and the team's time
// that her lists, reports, exports and invoices show follow her later row,
// the one her team window shows; once that row is removed on another
// computer, her earlier row stands.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"
#include "tests/support/QtPrinters.h"

namespace {

class OwnTeamRowHeldTwice : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        peek->exec("INSERT INTO employee (guid, first, email, zuser_id) VALUES (501, 'Bo', 'bo@x.org', 501), "
                   "(77, 'Ann', 'ann@example.org', 77)");
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        CloudFixture::TearDown();
    }
};

TEST_F(OwnTeamRowHeldTwice, HerRightsFollowHerLaterRow) {
    struct Case {
        const char* id;
        const char* earlier;  // others, rates
        const char* later;
    } cases[] = {
        {"c21 later withdraws", "'1', '1'", "'0', '0'"},
        {"c22 later grants", "'0', '0'", "'1', '1'"},
        {"c23 later grants the team only", "'0', '1'", "'1', '0'"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString uid = QStringLiteral("P-twice-%1").arg(++k);
        peek->exec(QStringLiteral("INSERT INTO project (guid, name, zuser_id, zgroup_id) VALUES ('%1', 'Shared %2', "
                                  "501, 9)")
                       .arg(uid)
                       .arg(k));
        peek->exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                                  "allowed_to_see_rates) VALUES ('%1', 'ann@example.org', 9, %2), "
                                  "('%1', 'Ann@Example.ORG', 9, %3)")
                       .arg(uid, QString::fromLatin1(c.earlier), QString::fromLatin1(c.later)));
        dravik->ReSyncFlag = true;
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        ASSERT_TRUE(sync());
        auto project = app->ProjectKeeper->FindProjectByUID(uid);
        ASSERT_TRUE(project);
        const auto flag = [](const char* pair, int i) {
            return QString::fromLatin1(pair).split(',')[i].trimmed() == "'1'";
        };
        EXPECT_EQ(project->AllowedToSeeOthers, flag(c.later, 0));
        EXPECT_EQ(project->AllowedToSeeMoney, flag(c.later, 1));

        // The other computer removes her later row.
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        peek->exec(QStringLiteral("DELETE FROM proj2emp WHERE project_guid = '%1' AND email = 'Ann@Example.ORG'")
                       .arg(uid));
        dravik->ReSyncFlag = true;
        ASSERT_TRUE(sync());
        EXPECT_EQ(project->AllowedToSeeOthers, flag(c.earlier, 0));
        EXPECT_EQ(project->AllowedToSeeMoney, flag(c.earlier, 1));
    }
}

}  // namespace
