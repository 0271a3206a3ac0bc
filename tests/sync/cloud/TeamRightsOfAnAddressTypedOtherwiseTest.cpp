// The team's owner adds a member by the address as they type it ("Ann@Example.ORG"),
// while the member signs in with it in lower case, as the sign-in dialog hands
// it over. The member's rights row is still hers: a withdrawn right holds for
// her, a restored one reaches her, and the row of another person whose address
// merely begins like hers is not taken for hers.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"
#include "tests/support/QtPrinters.h"

namespace {

struct AddressRow {
    const char* name;
    const char* stored;  // the address in the member's rights row
};
void PrintTo(const AddressRow& r, std::ostream* os) { *os << r.name; }

class TeamRightsOfAnAddressTypedOtherwise : public CloudFixture, public ::testing::WithParamInterface<AddressRow> {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        if (HasFatalFailure())
            return;
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        peek->exec("INSERT INTO employee (guid, first, email, zuser_id) VALUES (501, 'Bo', 'bo@x.org', 501), "
                   "(77, 'Ann', 'ann@example.org', 77), (78, 'Ann Other', 'ann@example.org.uk', 78)");
        peek->exec("INSERT INTO project (guid, name, zuser_id, zgroup_id) VALUES ('P-shared', 'Shared', 501, 9)");
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        CloudFixture::TearDown();
    }
    void setRights(const char* others, const char* rates) {
        peek->exec(QStringLiteral("UPDATE proj2emp SET allowed_to_see_others = '%1', allowed_to_see_rates = '%2' "
                                  "WHERE email = '%3'")
                       .arg(QString::fromLatin1(others), QString::fromLatin1(rates),
                            QString::fromLatin1(GetParam().stored)));
    }
};

// Cases C3, C4.
TEST_P(TeamRightsOfAnAddressTypedOtherwise, TheRowIsTheMembersOwn) {
    // Ann may see neither rates nor the others' sessions; the other Ann may.
    peek->exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                              "allowed_to_see_rates) VALUES ('P-shared', 'ann@example.org.uk', 9, '1', '1'), "
                              "('P-shared', '%1', 9, '0', '0')")
                   .arg(QString::fromLatin1(GetParam().stored)));
    dravik->ReSyncFlag = true;
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    ASSERT_TRUE(sync());
    auto project = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-shared"));
    ASSERT_TRUE(project) << "the team's project reaches its member";
    EXPECT_FALSE(project->AllowedToSeeMoney) << "rates withdrawn from Ann";
    EXPECT_FALSE(project->AllowedToSeeOthers);

    // Restored.
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    setRights("1", "1");
    EXPECT_TRUE(sync());
    EXPECT_TRUE(project->AllowedToSeeMoney);
    EXPECT_TRUE(project->AllowedToSeeOthers);

    // Withdrawn again, rates only.
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    setRights("1", "0");
    EXPECT_TRUE(sync());
    EXPECT_FALSE(project->AllowedToSeeMoney);
    EXPECT_TRUE(project->AllowedToSeeOthers);
}

const AddressRow kAddresses[] = {
    {"AsSignedIn", "ann@example.org"},
    {"CapitalsOfTheTeamWindow", "Ann@Example.ORG"},
    {"AllCapitals", "ANN@EXAMPLE.ORG"},
};
INSTANTIATE_TEST_SUITE_P(Addresses, TeamRightsOfAnAddressTypedOtherwise, ::testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
