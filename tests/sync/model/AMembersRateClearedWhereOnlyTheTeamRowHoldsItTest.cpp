// A member's rate cleared on a shared project leaves the team row without a
// rate, also when the project held no copy of it yet (the row came from the
// other computer and was not read into the project before the team window
// wrote its rates): the window shows the row's rate, and a cleared cell that
// leaves the row alone keeps billing every copy of the team at that rate.

#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/model/SharingDatabase.h"

class AMembersRateCleared : public CloudRecordsFixture {
public:
    void TearDown() override {
        db.reset();
        CloudRecordsFixture::TearDown();
    }
    QString storedRate(const QString& project) {
        sqlite3* c = nullptr;
        EXPECT_EQ(sqlite3_open(db->path.toUtf8().constData(), &c), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE project_guid = '%1' AND "
                                              "email = 'bob@example.org'")
                                   .arg(project)
                                   .toUtf8();
        sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr);
        QString out = sqlite3_step(st) == SQLITE_ROW
                          ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                          : QStringLiteral("no row");
        sqlite3_finalize(st);
        sqlite3_close(c);
        return out;
    }
    std::optional<SharingDatabase> db;
};

// C17: the project held the rate / held none / held another member's only.
// A stored rate the window cannot show (no amount) is not cleared through
// here: the window leaves a cell that showed nothing and was not touched.
TEST_F(AMembersRateCleared, TheTeamRowLosesItsRate) {
    const struct {
        const char* what;
        const char* uid;
        bool heldHere;
        bool otherMemberHeld;
    } cases[] = {
        {"the project held Bob's rate", "P-1", true, false},
        {"the project held no rate at all", "P-2", false, false},
        {"the project held only Ann's rate", "P-3", false, true},
    };
    db.emplace(*app->Dravik);
    auto bob = cEmployee::makeLocal(QStringLiteral("Bob Baker"), QStringLiteral("BB"));
    bob->Email = QStringLiteral("bob@example.org");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString uid = QString::fromLatin1(c.uid);
        const QByteArray rows = QStringLiteral("INSERT INTO proj2emp VALUES ('%1', 'bob@example.org', 5, '1', '1', "
                                               "'8000'), ('%1', 'ann@example.org', 5, '1', '1', '6000');")
                                    .arg(uid)
                                    .toUtf8();
        db->exec(rows.constData());
        auto team = std::make_shared<Project>(QStringLiteral("Team work ") + uid, uid);
        app->ProjectKeeper->AddNewProject(team, true, false);
        if (c.heldHere)
            ASSERT_TRUE(team->SetEmployeeRateByEmail(QStringLiteral("bob@example.org"), Currency::fromUnits(80), false));
        if (c.otherMemberHeld)
            ASSERT_TRUE(team->SetEmployeeRateByEmail(QStringLiteral("ann@example.org"), Currency::fromUnits(60), false));
        team->SetEmployeeRateByEmailToNULL(QStringLiteral("bob@example.org"));
        EXPECT_EQ(storedRate(uid), "NULL");
        EXPECT_EQ(team->GetEmployeeRate(bob), Currency::fromUnits(-1)) << "no rate of Bob's own is left here";
    }
}
