// A shared project's team rows name members by address as they were
// invited; the members' records carry the address in their own letter case,
// the signed-in user's record may carry none, another member's may carry
// none at all, and an invited person may have no record yet. Each member's
// work on the project bills the rate of her own team row, and only hers.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/employee/cEmployee.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"

#include <functional>

namespace {

using TeamRatesOfEveryKindOfMember = CloudFixture;

std::shared_ptr<cEmployee> addMember(App& app, const char* uid, const char* name, const char* email) {
    auto m = std::make_shared<cEmployee>();
    m->UID = QString::fromLatin1(uid);
    m->FullName = QString::fromLatin1(name);
    m->Email = QString::fromLatin1(email);
    app.EmployeeKeeper->AddEmployee(m);
    return m;
}

// Cases C8 (and C1's lookup): the rows arrive with Bo's project; each
// member's hour on it, at a category of 20.00, bills what the rows give her.
TEST_F(TeamRatesOfEveryKindOfMember, EachMembersHourBillsHerOwnTeamRow) {
    auto dana = addMember(*app, "81", "Dana Lee", "Dana.Lee@Example.org");
    auto sam = addMember(*app, "82", "Sam Roe", "sam@example.org");
    auto nia = addMember(*app, "83", "Nia Poe", "");
    // The signed-in user's row, as a new account's comes: no address.
    peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (77, 'Ann', 'Cloud', NULL, 77)");
    std::shared_ptr<Project> shared;
    ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
        "('P-shared', 'ANN@example.org', 9, '1', '1', '7000'), "
        "('P-shared', 'dana.lee@example.org', 9, '1', '1', '9000'), "
        "('P-shared', 'sam@example.org', 9, '1', '1', NULL), "
        "('P-shared', 'cy@example.org', 9, '1', '1', '6000')",
        shared, "project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate"));
    ASSERT_TRUE(shared->AllowedToSeeMoney);
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(20));

    const struct {
        const char* who;
        std::function<std::shared_ptr<cEmployee>()> member;
        int64_t own;   // her rate on the project, whole units; -1: none
        int64_t rate;  // what her hour bills at
    } cases[] = {
        {"the signed-in user, her record without an address", [this] { return me(); }, 70, 70},
        {"Dana, her record's address in other letter case", [&] { return dana; }, 90, 90},
        {"Sam, whose row sets no rate", [&] { return sam; }, -1, 20},
        {"Nia, without an address", [&] { return nia; }, -1, 20},
        // Cy was invited before the team-member store knew her: her record
        // arrives later, with the address as she signed up with it.
        {"Cy, her record made after the rows came",
         [this] { return addMember(*app, "84", "Cy Dee", "Cy@Example.org"); }, 60, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        const auto member = c.member();
        ASSERT_TRUE(member);
        auto hour = newSession(shared, 3600, QString::fromLatin1(c.who), design);
        hour->SetEmployee(member);
        hour->UpdateRate();
        EXPECT_EQ(hour->Rate(), Currency::fromUnits(c.rate));
        EXPECT_EQ(hour->GetMoney(true, true), Currency::fromUnits(c.rate));
        EXPECT_EQ(shared->GetEmployeeRate(member), Currency::fromUnits(c.own));
    }
}

// Case C20, as this copy meets it: the team rows change on the other copy
// (which re-rated the member's work there) and the project is read in again.
// The member's hours made here bill her new rate, or the category's once her
// rate is gone; the others' hours keep theirs, and so does an hour whose rate
// was set by hand.
TEST_F(TeamRatesOfEveryKindOfMember, ARateChangedElsewhereReratesHerHoursHere) {
    peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (77, 'Ann', 'Cloud', NULL, 77)");
    auto dana = addMember(*app, "81", "Dana Lee", "Dana.Lee@Example.org");
    auto sam = addMember(*app, "82", "Sam Roe", "sam@example.org");
    std::shared_ptr<Project> shared;
    ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
        "('P-shared', 'ann@example.org', 9, '1', '1', NULL), "
        "('P-shared', 'dana.lee@example.org', 9, '1', '1', '9000'), "
        "('P-shared', 'sam@example.org', 9, '1', '1', NULL)",
        shared, "project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate"));
    ASSERT_TRUE(shared->AllowedToSeeMoney);
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(20));
    const struct {
        const char* what;
        const char* dana;  // SQL literal of her row's rate
        const char* sam;
        int64_t danaBills;
        int64_t samBills;
    } cases[] = {
        {"Dana raised", "'9500'", "NULL", 95, 20},
        {"Dana's rate removed", "NULL", "NULL", 20, 20},
        {"Dana given one again, Sam one of his own", "'8000'", "'3000'", 80, 30},
        {"nothing changed", "'8000'", "'3000'", 80, 30},
        {"Dana raised again", "'8500'", "'3000'", 85, 30},
    };
    // Dana's second hour is billed at 42.00, set by hand on it.
    auto handRated = newSession(shared, 3600, QStringLiteral("Dana's hand-rated hour"), design);
    handRated->SetEmployee(dana);
    handRated->SetRate(Currency::fromUnits(42));
    auto danas = newSession(shared, 3600, QStringLiteral("Dana's hour"), design);
    danas->SetEmployee(dana);
    danas->UpdateRate();
    auto sams = newSession(shared, 3600, QStringLiteral("Sam's hour"), design);
    sams->SetEmployee(sam);
    sams->UpdateRate();
    ASSERT_EQ(danas->Rate(), Currency::fromUnits(90));
    ASSERT_EQ(sams->Rate(), Currency::fromUnits(20));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peek->exec(QStringLiteral("UPDATE proj2emp SET rate = %1 WHERE email = 'dana.lee@example.org'").arg(c.dana));
        peek->exec(QStringLiteral("UPDATE proj2emp SET rate = %1 WHERE email = 'sam@example.org'").arg(c.sam));
        shared->SyncImportEmployeeRates();
        flush();
        EXPECT_EQ(danas->Rate(), Currency::fromUnits(c.danaBills));
        EXPECT_EQ(sams->Rate(), Currency::fromUnits(c.samBills));
        EXPECT_EQ(handRated->Rate(), Currency::fromUnits(42));
    }
}

}  // namespace
