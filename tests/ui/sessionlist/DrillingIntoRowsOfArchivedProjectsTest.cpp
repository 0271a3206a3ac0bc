// A drill-down into a timer row, or into the row of projects without a
// client, in a view that includes archived projects: the back view lists the
// row's own projects (an archived one without a client among those without
// a client), never every archived project of every client beside them.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

namespace {

class DrillingIntoRowsOfArchivedProjects : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
        acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        old = newProject(QStringLiteral("Old"));
        current = newProject(QStringLiteral("Current"));
        acmeOld = newProject(QStringLiteral("Acme old"));
        acmeOld->SetClient(acme);
        sessionAt(old, 2026, 3, 2, 9, 3600, QStringLiteral("old work"));
        sessionAt(current, 2026, 3, 3, 9, 1800, QStringLiteral("current work"));
        sessionAt(acmeOld, 2026, 3, 4, 9, 1200, QStringLiteral("acme old work"));
        old->SetArchived(true);
        acmeOld->SetArchived(true);
        flush();
    }
    std::shared_ptr<Client> acme;
    std::shared_ptr<Project> old, current, acmeOld;
};

TEST_F(DrillingIntoRowsOfArchivedProjects, TheBackViewListsTheRowsOwnSessions) {
    const struct {
        const char* name;  // with its case id
        bool archivedShown;  // whether the view includes archived projects
        std::vector<int> kinds;
        const char* label;
        QStringList drilled;  // notes the back view admits, sorted
    } cases[] = {
        {"R8-24 the timer row of Current", true, {2, 10}, "Current", {QStringLiteral("current work")}},
        {"R8-24 Current's row of a timer on one line", true, {2, 11}, "Current", {QStringLiteral("current work")}},
        {"R8-24 the row of projects without a client, the archived Old among them",
         true,
         {2, 12},
         "No client",
         {QStringLiteral("current work"), QStringLiteral("old work")}},
        {"R8-24 the timer row of Current, archived projects left out", false, {2, 10}, "Current",
         {QStringLiteral("current work")}},
        {"R8-24 the row of projects without a client, archived projects left out",
         false,
         {2, 12},
         "No client",
         {QStringLiteral("current work")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        view().SetShowArchived(c.archivedShown);
        list->SubtotalList = c.kinds;
        list->SubTotalShowDetails = false;
        list->UpdateSessions();
        auto row = rowLabelled(QString::fromUtf8(c.label));
        if (!row) {
            ADD_FAILURE() << "no row " << c.label << "\n" << listing(*list).join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(backViewNotes(row), c.drilled);
    }
}

}  // namespace
