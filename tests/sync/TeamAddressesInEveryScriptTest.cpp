// Team members' addresses are compared without regard to letter case, and
// an address is not only ASCII: "Émile@example.fr" in a team row is the
// person the team window and the sign-in call "émile@example.fr". A member's
// rate and rights must reach the row that holds the address in whatever case
// it was stored, and must not reach the row of another person whose address
// differs by more than letter case.
#include "sync/cloud/DravikBase.h"

#include "tests/sync/SyncDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TeamAddressesInEveryScript : public ::testing::Test {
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
    QString rateOf(const QString& project, const QString& email) {
        return peek->one(QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE project_guid = '%1' "
                                        "AND email = '%2'")
                             .arg(project, email));
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<syncdb::Peek> peek;
    std::shared_ptr<DravikBase> dravikPtr = DravikBase::GetInstance();
    DravikBase& dravik = *dravikPtr;
};

struct AddressCase {
    const char* id;
    const char* stored;  // the address as the team row holds it
    const char* given;   // as the team window or the sign-in gives it
    bool same;           // one person
};

const AddressCase kAddresses[] = {
    {"T1 ascii capitals", "Bo@Example.org", "bo@example.org", true},
    {"T2 accented capital", "\u00c9mile@example.fr", "\u00e9mile@example.fr", true},
    {"T3 all capitals beyond ascii", "\u00c5SA.\u00d6BERG@EXAMPLE.SE", "\u00e5sa.\u00f6berg@example.se", true},
    {"T4 greek", "\u039d\u0399\u039a\u039f\u03a3@example.gr", "\u03bd\u03b9\u03ba\u03bf\u03c3@example.gr", true},
    {"T5 cyrillic domain", "ivan@\u041f\u0420\u0418\u041c\u0415\u0420.\u0440\u0444",
     "ivan@\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444", true},
    {"T6 accent is another person", "\u00e9mile@example.fr", "emile@example.fr", false},
    {"T7 another letter is another person", "\u00e5sa@example.se", "\u00e4sa@example.se", false},
};

}  // namespace

// A rate set for a member reaches the member's row and no one else's.
TEST_F(TeamAddressesInEveryScript, ARateReachesTheRowOfTheSamePersonOnly) {
    int k = 0;
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(c.id);
        const QString project = QStringLiteral("P-rate-%1").arg(++k);
        const QString stored = QString::fromUtf8(c.stored);
        store(project, stored, 1, 1);
        dravik.SetProjectEmployeeRate(project, QString::fromUtf8(c.given), Currency::fromCents(6000));
        EXPECT_EQ(rateOf(project, stored).toStdString(), c.same ? "6000" : "NULL");
        dravik.SetProjectEmployeeRate(project, QString::fromUtf8(c.given), std::nullopt);
        EXPECT_EQ(rateOf(project, stored).toStdString(), "NULL");
    }
}

// The signed-in user's rights on a project come from her own row.
TEST_F(TeamAddressesInEveryScript, TheSignedInUsersRightsComeFromHerRow) {
    int k = 0;
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(c.id);
        const QString project = QStringLiteral("P-rights-%1").arg(++k);
        store(project, QString::fromUtf8(c.stored), 1, 1);
        dravik.mCurrentUserName = QString::fromUtf8(c.given);
        const auto rights = dravik.GetProjectPermissions(project);
        ASSERT_TRUE(rights.has_value());
        EXPECT_EQ(rights->seeOthers, c.same);
        EXPECT_EQ(rights->seeRates, c.same);
    }
}

// A member's address finds her cloud user id (the team notification goes to
// that id's status object).
TEST_F(TeamAddressesInEveryScript, AnAddressFindsItsMember) {
    int k = 0;
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(c.id);
        peek->exec(QStringLiteral("DELETE FROM employee"));
        peek->exec(QStringLiteral("INSERT INTO employee (guid, email, zuser_id) VALUES (%1, '%2', %1)")
                       .arg(500 + ++k)
                       .arg(QString::fromUtf8(c.stored)));
        EXPECT_EQ(dravik.GetEmpByEmail(QString::fromUtf8(c.given)), c.same ? 500 + k : 0);
    }
}
