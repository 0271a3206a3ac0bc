// The sync controller's small lookups over the local sync database, at the
// edges of what their callers hand them: a project UID with white space
// around it, an address with a space in front, an unknown client, a column
// named in other letter case.
#include "tests/sync/cloud/CloudFixture.h"

namespace {

using LookupsAtTheirEdges = CloudFixture;

TEST_F(LookupsAtTheirEdges, AnswersForOddArguments) {
    peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (91, 'Bo', 'Lee', "
               "'bo@example.org', 91)");
    peek->exec("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates) "
               "VALUES ('P-1', 'bo@example.org', 5, '1', '0')");
    peek->exec("INSERT INTO client (guid, name) VALUES ('C-1', 'Acme & Sons')");

    // c12: the project's UID with white space around it finds its rows.
    for (const char* uid : {"P-1", "  P-1\t"}) {
        SCOPED_TRACE(uid);
        bool failed = true;
        const auto rows = dravik->GetEmailsForProject(QString::fromLatin1(uid), &failed);
        EXPECT_FALSE(failed);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].email, QStringLiteral("bo@example.org"));
        EXPECT_EQ(rows[0].groupId, 5);
        EXPECT_TRUE(rows[0].seeOthers);
        EXPECT_FALSE(rows[0].seeRates);
    }

    const struct {
        const char* name;
        const char* email;
        int64_t id;
    } emails[] = {
        // c13: the address is taken as given: a space in front finds no one.
        {"c13 exact", "bo@example.org", 91},
        {"c13 space in front", " bo@example.org", 0},
        {"c13 unknown", "cy@example.org", 0},
    };
    for (const auto& c : emails) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dravik->GetEmpByEmail(QString::fromLatin1(c.email)), c.id);
    }

    // c14: a client's name, and nothing for a UID no client row has.
    EXPECT_EQ(dravik->GetClientName(QStringLiteral("C-1")), QStringLiteral("Acme & Sons"));
    EXPECT_EQ(dravik->GetClientName(QStringLiteral("C-2")), QString());
    EXPECT_EQ(dravik->GetClientName(QStringLiteral("c-1")), QString());

    // c15: the column is found whatever its letter case, and no other.
    const struct {
        const char* column;
        bool exists;
    } columns[] = {{"rate", true}, {"RATE", true}, {"Zgroup_Id", true}, {"rates", false}, {"", false}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(dravik->CheckColumnExists(QStringLiteral("proj2emp"), QString::fromLatin1(c.column)), c.exists);
    }
}

}  // namespace
