// A member listed twice on one project (her address in two letter cases,
// as two computers can write it) holds the rights of her later row, the one
// her team window shows: also when the program decides whether a client of
// the project may come to her.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/model/SharingDatabase.h"

#include "model/client/ClientKeeper.h"

namespace {

class TeamRightsOfAPersonListedTwice : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->Dravik->AccountEmail = QStringLiteral("ann@example.org");
        app->Dravik->mCurrentUserName = QStringLiteral("ann@example.org");
        db.emplace(*app->Dravik);
    }
    void TearDown() override {
        db.reset();
        CloudRecordsFixture::TearDown();
    }
    std::optional<SharingDatabase> db;
};

TEST_F(TeamRightsOfAPersonListedTwice, AClientOfTheProjectFollowsHerLaterRow) {
    db->exec("INSERT INTO proj2emp VALUES"
             " ('P-up', 'Ann@Example.org', 5, '1', '0', NULL), ('P-up', 'ann@example.org', 5, '1', '1', NULL),"
             " ('P-down', 'ann@example.org', 6, '1', '1', NULL), ('P-down', 'ANN@example.org', 6, '1', '0', NULL),"
             " ('P-no', 'ann@example.org', 7, '1', '0', NULL);"
             "INSERT INTO project_available_clients VALUES"
             " ('P-up', 'CL-up'), ('P-down', 'CL-down'), ('P-up', 'CL-both'), ('P-no', 'CL-both');");
    const struct {
        const char* id;
        const char* client;
        bool allowed;
        bool seeRates;  // what her own rights on the client's first project say
        const char* project;
    } cases[] = {
        {"c03 refused, then allowed", "CL-up", true, true, "P-up"},
        {"c03 allowed, then refused", "CL-down", false, false, "P-down"},
        {"c03 allowed by her later row, refused on another project", "CL-both", false, true, "P-up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto rights = app->Dravik->GetProjectPermissions(QString::fromUtf8(c.project));
        ASSERT_TRUE(rights);
        EXPECT_EQ(rights->seeRates, c.seeRates);
        EXPECT_EQ(app->ClientKeeper->GetClientProjectViewPermission(QString::fromUtf8(c.client)), c.allowed)
            << "the client comes to her exactly when every project of it lets her see rates";
    }
}

}  // namespace
