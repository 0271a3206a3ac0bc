// A person can be held twice in one project's team, once per letter case of
// her address (two computers each wrote her row before they synced). The team
// window keeps the later of the two rows; the signed-in user's own rights, a
// rate set for her and the removal of a team must agree with that and reach
// both rows where they write.
#include "sync/cloud/DravikBase.h"

#include "tests/sync/SyncDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TeamMemberStoredTwice : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("sync.db");
        syncdb::make(path);
        peek = std::make_unique<syncdb::Peek>(path);
        ASSERT_TRUE(dravik.DB.open(path, nullptr, 10000));
    }
    void TearDown() override {
        dravik.CloseDB();
        dravik.mCurrentUserName.clear();
    }
    void store(const QString& project, const QString& email, int others, int rates) {
        peek->exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                                  "allowed_to_see_rates) VALUES ('%1', '%2', 9, %3, %4)")
                       .arg(project, email)
                       .arg(others)
                       .arg(rates));
    }
    QString rates(const QString& project) {
        return peek->one(QStringLiteral("SELECT group_concat(ifnull(rate, 'NULL'), ',') FROM "
                                        "(SELECT rate FROM proj2emp WHERE project_guid = '%1' ORDER BY rowid)")
                             .arg(project));
    }
    QString count(const QString& project) {
        return peek->one(QStringLiteral("SELECT count(*) FROM proj2emp WHERE project_guid = '%1'").arg(project));
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    std::shared_ptr<DravikBase> dravikPtr = DravikBase::GetInstance();
    DravikBase& dravik = *dravikPtr;
};

struct TwinRow {
    const char* email;
    int others;
    int rates;
};

struct RightsCase {
    const char* id;
    std::vector<TwinRow> rows;  // in the order they were stored
    bool seeOthers;
    bool seeRates;
};

}  // namespace

// The signed-in user's rights come from her later row, both rights from the
// same row, as the team window shows them.
TEST_F(TeamMemberStoredTwice, OwnRightsComeFromTheLaterRow) {
    const RightsCase cases[] = {
        {"c01 later allows", {{"ann@x.org", 0, 0}, {"Ann@X.org", 1, 1}}, true, true},
        {"c02 later denies", {{"Ann@X.org", 1, 1}, {"ann@x.org", 0, 0}}, false, false},
        {"c03 rights from one row", {{"ann@x.org", 1, 0}, {"ANN@x.org", 0, 1}}, false, true},
        {"c04 one row in another form", {{"ANN@X.ORG", 1, 1}}, true, true},
    };
    int k = 0;
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.id);
        const QString project = QStringLiteral("P-own-%1").arg(++k);
        for (const TwinRow& r : c.rows)
            store(project, QString::fromUtf8(r.email), r.others, r.rates);
        // c05: another project where she is held once is not swayed
        store(project + "-other", QStringLiteral("ann@x.org"), 0, 0);
        dravik.mCurrentUserName = QStringLiteral("ann@x.org");
        const auto rights = dravik.GetProjectPermissions(project);
        ASSERT_TRUE(rights.has_value());
        EXPECT_EQ(rights->seeOthers, c.seeOthers);
        EXPECT_EQ(rights->seeRates, c.seeRates);
        const auto other = dravik.GetProjectPermissions(project + "-other");
        ASSERT_TRUE(other.has_value());
        EXPECT_FALSE(other->seeOthers);
        EXPECT_FALSE(other->seeRates);
    }
}

struct RateCase {
    const char* id;
    std::optional<int64_t> cents;  // none: the field left empty
    const char* expected;          // both of her rows on P, in stored order
};

// A rate set or cleared for a person held twice reaches both of her rows, and
// no row of another project.
TEST_F(TeamMemberStoredTwice, ARateReachesBothOfHerRows) {
    const RateCase cases[] = {
        {"c06 set", 750, "750,750"},
        {"c07 cleared", std::nullopt, "NULL,NULL"},
        {"c08 zero is a rate", 0, "0,0"},
    };
    int k = 0;
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.id);
        const QString p = QStringLiteral("P-rate-%1").arg(++k);
        const QString q = p + "-q";
        store(p, QStringLiteral("bob@x.org"), 1, 1);
        store(p, QStringLiteral("Bob@X.org"), 1, 1);
        store(q, QStringLiteral("bob@x.org"), 1, 1);
        peek->exec(QStringLiteral("UPDATE proj2emp SET rate = '300' WHERE project_guid = '%1'").arg(p));
        dravik.SetProjectEmployeeRate(p, QStringLiteral("bob@x.org"),
                                      c.cents ? std::optional(Currency::fromCents(*c.cents)) : std::nullopt);
        EXPECT_EQ(rates(p).toStdString(), c.expected);
        EXPECT_EQ(rates(q).toStdString(), "NULL");  // c09
    }
}

// c13, c14, c15: removing and reading a team that holds a person twice.
TEST_F(TeamMemberStoredTwice, RemovingAndReadingTheTeam) {
    store("P", "dan@x.org", 1, 1);
    store("P", "DAN@x.org", 1, 1);
    store("Q", "dan@x.org", 1, 1);
    EXPECT_EQ(dravik.GetEmailsForProject(QStringLiteral("  P  ")).size(), 2u);  // c14

    dravik.SetProjectEmployeeRate("P", "dan@x.org", Currency::fromCents(500));
    EXPECT_TRUE(dravik.GetHaveProjectRates());
    dravik.SetProjectEmployeeRate("P", "Dan@X.org", std::nullopt);
    EXPECT_FALSE(dravik.GetHaveProjectRates());  // c15

    EXPECT_TRUE(dravik.RemoveProj2EmpRowsForGUID("P"));  // c13
    EXPECT_EQ(count("P").toStdString(), "0");
    EXPECT_EQ(count("Q").toStdString(), "1");
}
