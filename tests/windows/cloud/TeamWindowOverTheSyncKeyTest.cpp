// The team window of a project on which one person is listed twice (her
// address in two letter cases), over a team table keyed as the sync helper
// keys it, on project and address: the window shows her once, with the rate
// and boxes of the row written later, whichever address sorts first.
#include "tests/windows/cloud/TeamWindowFixture.h"

namespace {

class TeamWindowOverTheSyncKey : public TeamWindow {
protected:
    void SetUp() override {
        TeamWindow::SetUp();
        peek->exec("DROP TABLE proj2emp");
        peek->exec("CREATE TABLE proj2emp (z_rv INTEGER NULL UNIQUE, project_guid TEXT, email TEXT,"
                   " zgroup_id INTEGER, allowed_to_see_others TEXT, allowed_to_see_rates TEXT, rate TEXT,"
                   " PRIMARY KEY (project_guid, email))");
    }
};

TEST_F(TeamWindowOverTheSyncKey, ShowsHerLaterRow) {
    struct Case {
        const char* id;
        std::tuple<QString, int, int, QString> earlier;
        std::tuple<QString, int, int, QString> later;
        const char* shown;  // "rate seeTeam seeRates" of her one row
    };
    const Case cases[] = {
        {"c01w", {"bo@example.org", 1, 1, "5000"}, {"Bo@Example.org", 0, 0, "7000"}, "$70 0 0"},
        {"c02w", {"Bo@Example.org", 1, 0, "7000"}, {"bo@example.org", 0, 1, "5000"}, "$50 0 1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = newProject(QStringLiteral("Harbour %1").arg(++n));
        peek->exec(QStringLiteral("INSERT INTO project (guid, name, zuser_id, zgroup_id) VALUES ('%1', 'Harbour', 77, 9)")
                       .arg(p->UID()));
        shareRows(p, 9, {c.earlier});
        shareRows(p, 9, {c.later});
        open({p});
        QStringList hers;
        for (const QString& row : listRows())
            if (row.startsWith(QLatin1String("bo@"), Qt::CaseInsensitive))
                hers << row.section(QLatin1Char(' '), 2);
        EXPECT_EQ(hers, QStringList{QString::fromLatin1(c.shown)}) << listRows().join(QLatin1String("; ")).toStdString();
        window.reset();
    }
}

}  // namespace
