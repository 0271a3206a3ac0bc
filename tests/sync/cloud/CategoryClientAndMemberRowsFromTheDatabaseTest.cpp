// Category, client and team-member rows as a cycle brings them through the
// local sync database: columns left without a value (NULL, as a copy that
// never wrote them leaves them, or as a column the database gained later
// holds for every earlier row) keep what this copy holds; and a client held
// back while the member may not see its project's rates arrives once the
// member may.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

namespace {

class CategoryClientAndMemberRowsFromTheDatabase : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        peek->exec("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) "
                   "VALUES (77, 'Ann', 'Cloud', 'AC', 'ann@example.org', 77, 0)");
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        CloudFixture::TearDown();
    }
    // What changed in the database since the last snapshot reaches the
    // records, as the inbound half of a cycle.
    void arrive() {
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value());
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
        flush();
    }
    void change(const QStringList& sql) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        for (const QString& s : sql)
            peek->exec(s);
        arrive();
    }
};

}  // namespace

// N1, N4 through the database: the category's colour, rate and archived
// state, the member's last name and address, after a row changes only the
// names and leaves the rest NULL.
TEST_F(CategoryClientAndMemberRowsFromTheDatabase, NullColumnsKeepWhatIsHere) {
    ASSERT_NO_FATAL_FAILURE(change({
        "INSERT INTO category (guid, name, color, rate, archived, last_modified, zuser_id) "
        "VALUES ('C-n', 'Design', '&h0012AB34', 8550, 1, 1773000000, 77)",
        "INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) "
        "VALUES (78, 'Bo', 'Lund', 'BL', 'bo@example.org', 78, 0)",
    }));
    const auto cat = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-n"));
    const auto bo = app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("78"));
    ASSERT_TRUE(cat);
    ASSERT_TRUE(bo);
    ASSERT_EQ(cat->Rate(), Currency::fromCents(8550));
    ASSERT_TRUE(cat->Archived());
    ASSERT_EQ(bo->Email, "bo@example.org");

    ASSERT_NO_FATAL_FAILURE(change({
        "UPDATE category SET name = 'Design work', color = NULL, rate = NULL, archived = NULL, "
        "last_modified = 1773000100 WHERE guid = 'C-n'",
        "UPDATE employee SET first = 'Bob', last = NULL, initials = NULL, email = NULL WHERE guid = 78",
    }));
    EXPECT_EQ(cat->Name(), "Design work");
    EXPECT_EQ(cat->Rate(), Currency::fromCents(8550));
    EXPECT_EQ(cat->theColor(), 0x12AB34u);
    EXPECT_TRUE(cat->Archived());
    EXPECT_EQ(bo->GetName(), "Bob Lund");
    EXPECT_EQ(bo->Email, "bo@example.org");
    EXPECT_EQ(bo->Initials(), "BL");
}

// P1, P2 (added after reading the code): a client of a team project on
// which the member may not see rates is held back, and the project's
// category hides its rate; once the team lets the member see rates, the
// client arrives and the category's rate shows, without either row
// changing. Withheld again, the category hides its rate again.
TEST_F(CategoryClientAndMemberRowsFromTheDatabase, RatesGrantedLaterBringTheClientAndTheCategorysRate) {
    ASSERT_NO_FATAL_FAILURE(change({
        "INSERT INTO project (guid, name, zuser_id, last_modified, zgroup_id) "
        "VALUES ('P-team', 'Team work', 78, 1773000000, 5)",
        "INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates) "
        "VALUES ('P-team', 'ann@example.org', 5, '1', '0')",
        "INSERT INTO project_available_clients (project_guid, client_guid) VALUES ('P-team', 'CL-team')",
        "INSERT INTO project_available_categories (project_guid, category_guid) VALUES ('P-team', 'C-team')",
        "INSERT INTO client (guid, name, zuser_id) VALUES ('CL-team', 'Team client', 78)",
        "INSERT INTO category (guid, name, rate, last_modified, zuser_id) "
        "VALUES ('C-team', 'Team category', 9000, 1773000000, 78)",
    }));
    ASSERT_FALSE(app->ClientKeeper->Get(QStringLiteral("CL-team"))) << "held back while rates are withheld";
    const auto cat = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-team"));
    ASSERT_TRUE(cat);
    ASSERT_FALSE(cat->AllowedToShowRates);

    ASSERT_NO_FATAL_FAILURE(change({
        "UPDATE proj2emp SET allowed_to_see_rates = '1' WHERE project_guid = 'P-team'",
    }));
    const auto client = app->ClientKeeper->Get(QStringLiteral("CL-team"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Name(), "Team client");
    EXPECT_TRUE(cat->AllowedToShowRates);
    EXPECT_EQ(cat->Rate(), Currency::fromCents(9000));

    ASSERT_NO_FATAL_FAILURE(change({
        "UPDATE proj2emp SET allowed_to_see_rates = '0' WHERE project_guid = 'P-team'",
    }));
    EXPECT_FALSE(cat->AllowedToShowRates);
}

// P3 (added after reading the code): a team project that withholds rates
// from the member starts offering a category the member already holds: the
// category hides its rate from then on, though neither its row nor the team
// rows changed; once the project stops offering it, the rate shows again.
TEST_F(CategoryClientAndMemberRowsFromTheDatabase, ACategoryNewlyOfferedByAProjectWithholdingRatesHidesIt) {
    ASSERT_NO_FATAL_FAILURE(change({
        "INSERT INTO project (guid, name, zuser_id, last_modified, zgroup_id) "
        "VALUES ('P-team', 'Team work', 78, 1773000000, 5)",
        "INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates) "
        "VALUES ('P-team', 'ann@example.org', 5, '1', '0')",
        "INSERT INTO category (guid, name, rate, last_modified, zuser_id) "
        "VALUES ('C-later', 'Later category', 9000, 1773000000, 78)",
    }));
    const auto cat = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-later"));
    ASSERT_TRUE(cat);
    ASSERT_TRUE(cat->AllowedToShowRates);

    ASSERT_NO_FATAL_FAILURE(change({
        "INSERT INTO project_available_categories (project_guid, category_guid) VALUES ('P-team', 'C-later')",
    }));
    EXPECT_FALSE(cat->AllowedToShowRates) << "offered alone, the project row unchanged";

    ASSERT_NO_FATAL_FAILURE(change({
        "DELETE FROM project_available_categories WHERE project_guid = 'P-team'",
    }));
    EXPECT_TRUE(cat->AllowedToShowRates) << "no longer offered there";
    EXPECT_EQ(cat->Rate(), Currency::fromCents(9000));
}

// P4 (added after reading the code): a client held back while the only
// project offering it withholds rates arrives once the project offers it no
// longer and a project that lets the member see rates offers it instead,
// though the client's row never changed.
TEST_F(CategoryClientAndMemberRowsFromTheDatabase, AClientOfferedElsewhereArrives) {
    ASSERT_NO_FATAL_FAILURE(change({
        "INSERT INTO project (guid, name, zuser_id, last_modified, zgroup_id) "
        "VALUES ('P-team', 'Team work', 78, 1773000000, 5)",
        "INSERT INTO project (guid, name, zuser_id, last_modified, zgroup_id) "
        "VALUES ('P-open', 'Open work', 78, 1773000000, 5)",
        "INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates) "
        "VALUES ('P-team', 'ann@example.org', 5, '1', '0')",
        "INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates) "
        "VALUES ('P-open', 'ann@example.org', 5, '1', '1')",
        "INSERT INTO project_available_clients (project_guid, client_guid) VALUES ('P-team', 'CL-moved')",
        "INSERT INTO client (guid, name, zuser_id) VALUES ('CL-moved', 'Moved client', 78)",
    }));
    ASSERT_FALSE(app->ClientKeeper->Get(QStringLiteral("CL-moved"))) << "held back while rates are withheld";

    ASSERT_NO_FATAL_FAILURE(change({
        "UPDATE project_available_clients SET project_guid = 'P-open' WHERE client_guid = 'CL-moved'",
    }));
    const auto client = app->ClientKeeper->Get(QStringLiteral("CL-moved"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Name(), "Moved client");
}
