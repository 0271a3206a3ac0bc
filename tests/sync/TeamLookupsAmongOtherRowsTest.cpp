// The team lookups and writes that find their rows by a few columns, in a
// database that also holds rows of other members, other projects, other
// groups and addresses that merely look alike: each lookup answers, and each
// write touches, the one row it means.
#include "sync/cloud/DravikBase.h"

#include "tests/support/LogCapture.h"
#include "tests/sync/SyncDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TeamLookupsAmongOtherRows : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        // Two shared projects (groups 1000 and 1001) with look-alike members,
        // and an unshared project of the user's own (group 0).
        peek->exec("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                   "allowed_to_see_rates, rate) VALUES "
                   "('P', 'ann@example.org', 1000, '1', '1', NULL), "
                   "('P', 'anna@example.org', 1000, '0', '1', NULL), "
                   "('P', 'ann@example.org.uk', 1000, '1', '0', NULL), "
                   "('P', 'me@example.org', 1000, '0', '1', NULL), "
                   "('Q', 'ann@example.org', 1001, '1', '1', '5000'), "
                   "('Q', 'me@example.org', 1001, '1', '0', NULL)");
        peek->exec("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) VALUES "
                   "(17, 'Seven', 'Teen', 'ST', 'xbob@example.org', 17, 1000), "
                   "(7, 'Bob', 'Baker', 'BB', 'bob@example.org', 7, 1000), "
                   "(70, 'Seventy', 'Zero', 'SZ', 'bob@example.org.uk', 70, 1001), "
                   "(7, 'Bob', 'Baker', 'BB', ' bob@example.org ', 7, 1001), "
                   "(21, 'Ann', 'Able', 'AA', 'ann@example.org', 21, 1000), "
                   "(22, 'Anna', 'Ames', 'AM', 'anna@example.org', 22, 1000), "
                   "(99, 'Me', 'Myself', 'MM', 'me@example.org', 99, 0)");
    }
    void TearDown() override {
        dravik.CloseDB();
        dravik.mCurrentUserName.clear();
    }
    void open() { ASSERT_TRUE(dravik.DB.open(path, nullptr, 10000)); }
    QStringList rates() {
        return peek->rows("SELECT project_guid || ' ' || email || ' ' || ifnull(rate, 'NULL') FROM proj2emp "
                          "ORDER BY project_guid, email");
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    std::shared_ptr<DravikBase> dravikPtr = DravikBase::GetInstance();
    DravikBase& dravik = *dravikPtr;
};

}  // namespace

// C2, C3, C4: a member's rate on one project lands on that member's row of
// that project alone, never on the same address in another project nor on an
// address that only starts or ends like it.
TEST_F(TeamLookupsAmongOtherRows, ARateLandsOnTheOneMembersRowOfTheOneProject) {
    open();
    struct Step {
        const char* what;
        QString project;
        QString email;
        std::optional<Currency> rate;
        QStringList expected;
    };
    const std::vector<Step> steps{
        {"80.00 for Ann on P", "P", "ann@example.org", Currency::fromCents(8000),
         {"P ann@example.org 8000", "P ann@example.org.uk NULL", "P anna@example.org NULL",
          "P me@example.org NULL", "Q ann@example.org 5000", "Q me@example.org NULL"}},
        {"7.50 for Ann on P, typed in capitals", "P", "ANN@Example.org", Currency::fromCents(750),
         {"P ann@example.org 750", "P ann@example.org.uk NULL", "P anna@example.org NULL",
          "P me@example.org NULL", "Q ann@example.org 5000", "Q me@example.org NULL"}},
        {"a rate of zero for Anna on P stays a rate", "P", "anna@example.org", Currency::fromCents(0),
         {"P ann@example.org 750", "P ann@example.org.uk NULL", "P anna@example.org 0",
          "P me@example.org NULL", "Q ann@example.org 5000", "Q me@example.org NULL"}},
        {"Ann's rate on Q cleared", "Q", "ann@example.org", std::nullopt,
         {"P ann@example.org 750", "P ann@example.org.uk NULL", "P anna@example.org 0",
          "P me@example.org NULL", "Q ann@example.org NULL", "Q me@example.org NULL"}},
        {"a rate for someone not on P changes nothing", "P", "nobody@example.org", Currency::fromCents(100),
         {"P ann@example.org 750", "P ann@example.org.uk NULL", "P anna@example.org 0",
          "P me@example.org NULL", "Q ann@example.org NULL", "Q me@example.org NULL"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        dravik.SetProjectEmployeeRate(s.project, s.email, s.rate);
        EXPECT_EQ(rates(), s.expected);
    }

    // C4: an address invited with spaces around it is stored bare, and its
    // rate reaches it by the bare address.
    EXPECT_TRUE(dravik.InsertEmailAddressForProject("R", "  cy@example.org \t", 99, 1002, true, false));
    dravik.SetProjectEmployeeRate("R", "cy@example.org", Currency::fromCents(1234));
    EXPECT_EQ(peek->rows("SELECT email || '|' || allowed_to_see_others || '|' || allowed_to_see_rates || '|' || "
                         "ifnull(rate, 'NULL') FROM proj2emp WHERE project_guid = 'R'"),
              QStringList{"cy@example.org|1|0|1234"});
}

// C6, C7: the signed-in member's rights on a project are that member's row of
// that project: not a team mate's row of it, not the member's own row of
// another project, whatever letter case the owner typed the address in.
TEST_F(TeamLookupsAmongOtherRows, RightsAreTheSignedInMembersRowOfThatProject) {
    open();
    struct Case {
        const char* signedInAs;
        const char* project;
        bool seeOthers;
        bool seeRates;
    };
    const Case cases[] = {
        {"me@example.org", "P", false, true},   // Ann's (1,1) on P and my own (1,0) on Q are not mine on P
        {"me@example.org", "Q", true, false},
        {"Me@Example.ORG", "P", false, true},   // one member whatever the case of the sign-in
        {"ann@example.org", "P", true, true},   // not anna's (0,1) nor ann@...uk's (1,0)
        {"anna@example.org", "Q", false, false}, // no row on Q
        {"me@example.org", "Z", false, false},  // a project without a team
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signedInAs) + " on " + c.project);
        dravik.mCurrentUserName = QString::fromLatin1(c.signedInAs);
        const auto p = dravik.GetProjectPermissions(QString::fromLatin1(c.project));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->seeOthers, c.seeOthers);
        EXPECT_EQ(p->seeRates, c.seeRates);
    }
}

// C8, C11, C12: member lookups by id, by address and by group take the
// member meant, not one whose id or address only contains it.
TEST_F(TeamLookupsAmongOtherRows, MemberLookupsTakeTheMemberMeant) {
    open();
    LogCapture log;
    EXPECT_EQ(dravik.GetProjectOwnerEmailByEmpGUID(7), "bob@example.org");
    EXPECT_EQ(dravik.GetProjectOwnerEmailByEmpGUID(70), "bob@example.org.uk");
    EXPECT_EQ(dravik.GetProjectOwnerEmailByEmpGUID(700), "");
    EXPECT_EQ(dravik.GetEmpFullNameByGUID("7"), "Bob Baker");
    EXPECT_EQ(dravik.GetEmpFullNameByGUID("70"), "Seventy Zero");
    EXPECT_EQ(dravik.GetEmpInitialsByGUID("17"), "ST");
    EXPECT_EQ(dravik.GetEmpByEmail("bob@example.org"), 7);
    EXPECT_EQ(dravik.GetEmpByEmail("anna@example.org"), 22);
    EXPECT_EQ(dravik.GetEmpByEmail("ann@example.org"), 21);
    EXPECT_EQ(dravik.GetEmpByEmail("ann@example.org "), 0) << "an address is taken as given";
    EXPECT_EQ(dravik.GetEmployeesForGroupID(1000), (QStringList{"17", "7", "21", "22"}));
    EXPECT_EQ(dravik.GetEmployeesForGroupID(1001), (QStringList{"70", "7"}));
    EXPECT_EQ(dravik.GetEmployeesForGroupID(0), (QStringList{"99"}));
    EXPECT_EQ(log.debugLog().filter("Warning").size(), 0) << log.debugLog().join("\n").toStdString();
}

// The team mates told of a change in a shared project are the members of that
// project's group, each by their own id: the see-team right limits a session's
// notice, and another group's members are never told.
TEST_F(TeamLookupsAmongOtherRows, TeamMatesToldAreThoseOfTheProjectsGroup) {
    open();
    struct Case {
        const char* what;
        int64_t group;
        bool allMembers;
        std::vector<int64_t> expected;
    };
    const std::vector<Case> cases{
        {"every member of P", 1000, true, {21, 22, 99}},
        {"P's members who may see the team", 1000, false, {21}},
        {"every member of Q", 1001, true, {21, 99}},
        {"no group", 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)dravik.TakeEmployeesToNotify();
        dravik.WroteChangesToSharedProject(c.group, c.allMembers);
        std::vector<int64_t> told = dravik.TakeEmployeesToNotify();
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, c.expected);
    }
}
