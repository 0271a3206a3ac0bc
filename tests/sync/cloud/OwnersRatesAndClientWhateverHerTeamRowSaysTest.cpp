// A category offered by a shared project shows its rate, and the project's
// client arrives, for the project's owner whatever the project's team rows
// say of her (no row at all, after a member's save left her out, or a row
// that withholds rates, from another copy or an older program); a member
// still sees what her own row allows.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

namespace {

class OwnersCategoryRates : public CloudFixture {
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
    void change(const QStringList& sql) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        for (const QString& s : sql)
            peek->exec(s);
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value());
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
        flush();
    }
};

// B6 (added after reading the code): the category's 90.00 shown or
// hidden, and the client arrived or held back, on Ann's copy, for each owner
// and team.
TEST_F(OwnersCategoryRates, TheOwnerSeesHerCategorysRateAndClientWhateverHerTeamRowSays) {
    const struct {
        const char* id;
        int owner;          // the project's owner: Ann is 77
        const char* team;   // the project's team rows
        bool shown;
    } cases[] = {
        {"Ann's project, her row left out", 77, "('P-%1', 'bo@example.org', 5, '1', '1')", true},
        {"Ann's project, her row withholds rates", 77,
         "('P-%1', 'ann@example.org', 5, '1', '0'), ('P-%1', 'bo@example.org', 5, '1', '1')", true},
        {"Bo's project, Ann's row withholds rates", 78,
         "('P-%1', 'ann@example.org', 5, '1', '0'), ('P-%1', 'bo@example.org', 5, '1', '1')", false},
        {"Bo's project, Ann's row allows rates", 78,
         "('P-%1', 'ann@example.org', 5, '1', '1'), ('P-%1', 'bo@example.org', 5, '1', '1')", true},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString n = QString::number(++k);
        ASSERT_NO_FATAL_FAILURE(change({
            QStringLiteral("INSERT INTO project (guid, name, zuser_id, last_modified, zgroup_id) "
                           "VALUES ('P-%1', 'Team work %1', %2, 1773000000, 5)")
                .arg(n)
                .arg(c.owner),
            QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                           "allowed_to_see_rates) VALUES ") +
                QString::fromLatin1(c.team).arg(n),
            QStringLiteral("INSERT INTO project_available_categories (project_guid, category_guid) "
                           "VALUES ('P-%1', 'C-%1')")
                .arg(n),
            QStringLiteral("INSERT INTO category (guid, name, rate, last_modified, zuser_id) "
                           "VALUES ('C-%1', 'Team category %1', 9000, 1773000000, %2)")
                .arg(n)
                .arg(c.owner),
            QStringLiteral("INSERT INTO project_available_clients (project_guid, client_guid) VALUES ('P-%1', 'CL-%1')")
                .arg(n),
            QStringLiteral("INSERT INTO client (guid, name, zuser_id) VALUES ('CL-%1', 'Team client %1', %2)")
                .arg(n)
                .arg(c.owner),
        }));
        const auto cat = app->CatKeeper->FindCategoryByUID("C-" + n);
        ASSERT_TRUE(cat);
        EXPECT_EQ(cat->AllowedToShowRates, c.shown);
        EXPECT_EQ(cat->Rate(), Currency::fromCents(9000));
        EXPECT_EQ(app->ClientKeeper->Get("CL-" + n) != nullptr, c.shown) << "the project's client";
    }
}

}  // namespace
