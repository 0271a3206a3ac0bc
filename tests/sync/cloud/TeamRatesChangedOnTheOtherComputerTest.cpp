// Team rates changed on the other computer reach the rates this copy bills
// at: a person listed twice on the project (her address in two letter
// cases) by her later row that holds a rate, through rows added, removed
// and changed there; and a rate changed there while this copy holds a newer
// change of the project itself.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"

namespace {

class TeamRatesChangedOnTheOtherComputer : public CloudFixture {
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
        // A change that moves no rate may bring nothing to apply.
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        if (set)
            ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
        flush();
    }
    // Bo's rate on the project in cents; none when he has none.
    std::optional<int64_t> bosRate(const std::shared_ptr<Project>& p) const {
        if (!p->EmployeeRates || !p->EmployeeRates->contains(QStringLiteral("bo@example.org")))
            return std::nullopt;
        return p->EmployeeRates->value(QStringLiteral("bo@example.org")).toCentsRounded();
    }
};

TEST_F(TeamRatesChangedOnTheOtherComputer, BosRateFollowsHisLaterRow) {
    ASSERT_NO_FATAL_FAILURE(change({
        QStringLiteral("INSERT INTO project (guid, name, zuser_id, last_modified, zgroup_id) "
                       "VALUES ('P-1', 'Team work', 77, 1000000000, 5)"),
        QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                       "allowed_to_see_rates, rate) VALUES ('P-1', 'ann@example.org', 5, '1', '1', NULL),"
                       " ('P-1', 'Bo@Example.org', 5, '1', '1', '6000'), ('P-1', 'bo@example.org', 5, '1', '1', NULL)"),
    }));
    const auto p = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-1"));
    ASSERT_TRUE(p);
    EXPECT_EQ(bosRate(p), 6000) << "c02 his later row holds no rate: the earlier one's stands";

    const struct {
        const char* id;
        const char* sql;
        std::optional<int64_t> cents;
    } steps[] = {
        {"c05 his later row, without a rate, removed there", "DELETE FROM proj2emp WHERE email = 'bo@example.org'",
         6000},
        {"c07 a row without a rate re-added there", "INSERT INTO proj2emp (project_guid, email, zgroup_id, "
         "allowed_to_see_others, allowed_to_see_rates, rate) VALUES ('P-1', 'BO@example.org', 5, '1', '1', NULL)",
         6000},
        {"c06 his later row given a rate there", "UPDATE proj2emp SET rate = '8000' WHERE email = 'BO@example.org'",
         8000},
        {"c06 the earlier row's rate changed there: the later one's stands",
         "UPDATE proj2emp SET rate = '6500' WHERE email = 'Bo@Example.org'", 8000},
        {"c05 his later rated row removed there: the earlier one's bills",
         "DELETE FROM proj2emp WHERE email = 'BO@example.org'", 6500},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.id);
        ASSERT_NO_FATAL_FAILURE(change({QString::fromLatin1(s.sql)}));
        EXPECT_EQ(bosRate(p), s.cents);
    }
}

TEST_F(TeamRatesChangedOnTheOtherComputer, ARateChangedThereReachesAProjectChangedHere) {
    ASSERT_NO_FATAL_FAILURE(change({
        QStringLiteral("INSERT INTO project (guid, name, zuser_id, last_modified, zgroup_id) "
                       "VALUES ('P-2', 'Team work', 77, 1000000000, 5)"),
        QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                       "allowed_to_see_rates, rate) VALUES ('P-2', 'bo@example.org', 5, '1', '1', '6000')"),
    }));
    const auto p = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-2"));
    ASSERT_TRUE(p);
    ASSERT_EQ(bosRate(p), 6000);
    // A change of the project here, not yet synced: this copy's project is
    // newer than the row the next cycle brings back.
    p->JustModified(true);
    ASSERT_GT(p->LastModified.UnixSeconds(), 1000000000.0);
    ASSERT_NO_FATAL_FAILURE(change({QStringLiteral("UPDATE proj2emp SET rate = '7500' WHERE email = 'bo@example.org'")}));
    EXPECT_EQ(bosRate(p), 7500) << "c06 the rate changed there bills here";
}

}  // namespace
