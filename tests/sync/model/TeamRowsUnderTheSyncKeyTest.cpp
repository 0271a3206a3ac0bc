// A person listed twice on one project (her address in two letter cases)
// holds what her later team row says, in a team table made as the sync
// helper makes it: keyed on project and address, so that a lookup by
// project walks the key, in the addresses' byte order, and not in the order
// the rows were written. Her rights on the project, the rights of a
// category the project offers, her project rate, the rate her session
// shows and the project's client must all come from the row written later,
// whichever of the two addresses sorts first.
#include "model/client/ClientKeeper.h"
#include "model/session/Session.h"
#include "model/stores/MemberAddress.h"
#include "tests/sync/model/SignedInMemberFixture.h"

namespace {

class TeamRowsUnderTheSyncKey : public SignedInMemberFixture {
protected:
    void SetUp() override {
        SignedInMemberFixture::SetUp();
        app->Dravik->mCurrentUserName = QStringLiteral("ann@example.org");
        db->exec("DROP TABLE proj2emp; DROP TABLE project;"
                 "CREATE TABLE proj2emp (z_rv INTEGER NULL UNIQUE, project_guid TEXT, email TEXT,"
                 " zgroup_id INTEGER, allowed_to_see_others TEXT, allowed_to_see_rates TEXT, rate TEXT,"
                 " PRIMARY KEY (project_guid, email));"
                 "CREATE TABLE project (guid TEXT, zuser_id INTEGER, zgroup_id INTEGER);");
        project = newProject(QStringLiteral("Harbour"));
        category = newCategory(QStringLiteral("Survey"), Currency::fromUnits(40));
        // Bob (7) owns the project; Ann is a member of its group 5.
        exec(QStringLiteral("INSERT INTO project VALUES ('%1', 7, 5);"
                            "INSERT INTO project_available_categories VALUES ('%1', '%2');"
                            "INSERT INTO project_available_clients VALUES ('%1', 'client-harbour');")
                 .arg(project->UID(), category->UID()));
        me()->Email = QStringLiteral("ann@example.org");
        session = newSession(project, 3600, QStringLiteral("soundings"), category);
    }
    void exec(const QString& sql) { db->exec(sql.toUtf8().constData()); }

    struct TeamRow {
        const char* email;
        const char* others;
        const char* rates;
        const char* rate;  // nullptr: NULL
    };
    void write(const TeamRow& r) {
        exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others,"
                            " allowed_to_see_rates, rate) VALUES ('%1', '%2', 5, '%3', '%4', %5)")
                 .arg(project->UID(), QString::fromLatin1(r.email), QString::fromLatin1(r.others),
                      QString::fromLatin1(r.rates),
                      r.rate ? QStringLiteral("'%1'").arg(QString::fromLatin1(r.rate)) : QStringLiteral("NULL")));
    }
    std::optional<Currency> annsRate() const {
        if (!project->EmployeeRates)
            return std::nullopt;
        const QString key = MemberAddress::Key(QStringLiteral("ann@example.org"));
        if (!project->EmployeeRates->contains(key))
            return std::nullopt;
        return project->EmployeeRates->value(key);
    }

    std::shared_ptr<Project> project;
    std::shared_ptr<Category> category;
    std::shared_ptr<Session> session;
};

TEST_F(TeamRowsUnderTheSyncKey, HerLaterRowDecidesWhicheverAddressSortsFirst) {
    struct Case {
        const char* id;
        TeamRow earlier;
        TeamRow later;
        // The earlier row is deleted and written again after the later one,
        // as a team saved again on the owner's computer does: it is then the
        // later row.
        bool earlierWrittenAgain;
        bool seeOthers;
        bool seeMoney;
        std::optional<Currency> rate;
        Currency sessionRate;  // what her hour on the project shows
    };
    const Case cases[] = {
        {"c01", {"ann@example.org", "1", "1", "5000"}, {"Ann@Example.org", "1", "0", "7000"}, false, true, false,
         Currency::fromUnits(70), Currency()},
        {"c02", {"ann@example.org", "0", "0", "5000"}, {"ANN@example.org", "0", "1", "7000"}, false, false, true,
         Currency::fromUnits(70), Currency::fromUnits(70)},
        {"c03", {"ann@example.org", "1", "1", nullptr}, {"Ann@Example.org", "0", "1", nullptr}, false, false, true,
         std::nullopt, Currency::fromUnits(40)},
        {"c04", {"Ann@Example.org", "0", "0", "5000"}, {"ann@example.org", "1", "1", "7000"}, false, true, true,
         Currency::fromUnits(70), Currency::fromUnits(70)},
        {"c10", {"Ann@Example.org", "1", "1", "5000"}, {"ann@example.org", "0", "0", "7000"}, true, true, true,
         Currency::fromUnits(50), Currency::fromUnits(50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        exec(QStringLiteral("DELETE FROM proj2emp"));
        write(c.earlier);
        write(c.later);
        if (c.earlierWrittenAgain) {
            exec(QStringLiteral("DELETE FROM proj2emp WHERE email = '%1'").arg(QString::fromLatin1(c.earlier.email)));
            write(c.earlier);
        }
        project->ReadTeamRights(*app->Dravik, project->UID());
        EXPECT_EQ(project->AllowedToSeeOthers, c.seeOthers) << "see-team right on the project";
        EXPECT_EQ(project->AllowedToSeeMoney, c.seeMoney) << "see-rates right on the project";
        category->SetPermissions();
        EXPECT_EQ(category->AllowedToShowRates, c.seeMoney) << "the category's rates follow the project's right";
        project->SyncImportEmployeeRates();
        EXPECT_EQ(annsRate(), c.rate) << "her project rate";
        EXPECT_EQ(session->Rate(), c.sessionRate) << "the rate her session shows";
        EXPECT_EQ(app->ClientKeeper->GetClientProjectViewPermission(QStringLiteral("client-harbour")), c.seeMoney)
            << "the project's client comes to her by the same right";
    }
}

}  // namespace
