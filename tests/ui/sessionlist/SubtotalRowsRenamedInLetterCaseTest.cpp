// A project, category or client renamed only in letter case while the list
// shows its row: the row reads the new name, keeps its sessions and totals,
// and the list reads as one built afresh.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

namespace {

// Runs one scenario three times, renaming a project, then a category, then a client. Each pass
// fills a new fixture with the same three sessions, builds the list with that case's kinds,
// renames through the keeper, delivers the change and compares the listing with fixed lines and
// with a new build.
class SubtotalRowsRenamedInLetterCase : public SessionListFixture {};

}  // namespace

// Case D3.
TEST_F(SubtotalRowsRenamedInLetterCase, TheRowReadsTheNewNameWithItsSessions) {
    const struct {
        const char* name;
        std::vector<int> kinds;
        // Takes the fixture as an argument and finds its object by name when called, because the
        // table is built before any pass has created the records.
        std::function<void(SubtotalRowsRenamedInLetterCase&)> rename;
        QStringList lines;
    } rows[] = {
        {"a project",
         {2, 1},
         [](SubtotalRowsRenamedInLetterCase& t) {
             t.app->ProjectKeeper->FindProject(QStringLiteral("design"))->SetName(QStringLiteral("Design"));
         },
         {QStringLiteral("S1 k1 Design | 1:30 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Web | 2:00 | ")}},
        {"a category",
         {2, 3},
         [](SubtotalRowsRenamedInLetterCase& t) {
             t.app->CatKeeper->FindCategory(QStringLiteral("travel"), false, nullptr)->SetName(QStringLiteral("Travel"));
         },
         {QStringLiteral("S1 k3 No Category | 2:00 | "), QStringLiteral("-"), QStringLiteral("S1 k3 Travel | 1:30 | ")}},
        {"a client",
         {2, 12},
         [](SubtotalRowsRenamedInLetterCase& t) {
             t.app->ClientKeeper->GetByName(QStringLiteral("acme"))->SetName(QStringLiteral("ACME"));
         },
         {QStringLiteral("S1 k12 ACME | 1:30 | "), QStringLiteral("-"), QStringLiteral("S1 k12 No client | 2:00 | ")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework has already run SetUp once and runs TearDown after the body, so tearing
        // down first keeps the calls paired in each pass.
        TearDown();
        SetUp();
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
        auto design = newProject(QStringLiteral("design"));
        auto web = newProject(QStringLiteral("Web"));
        design->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("acme")));
        auto travel = newCategory(QStringLiteral("travel"), Currency());
        // Both design sessions share the project, category and client under test, so their row
        // reads 3600 + 1800 s = 1:30 in every case; web has no category or client and gives the
        // other row its 2:00.
        std::vector<std::shared_ptr<Session>> made{sessionAt(design, 2026, 3, 2, 9, 3600, QStringLiteral("one"), travel),
                                                   sessionAt(design, 2026, 3, 3, 9, 1800, QStringLiteral("two"), travel),
                                                   sessionAt(web, 2026, 3, 4, 9, 7200, QStringLiteral("web"))};
        flush();
        list->SubtotalList = row.kinds;
        list->SubTotalShowDetails = false;
        list->SetSessions(made);
        list->CreateMasterSubtotal();
        // Must follow CreateMasterSubtotal, so that the row already exists under the old name.
        row.rename(*this);
        deliver(made);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        // The fixed lines catch an error that the list and a fresh build would share.
        EXPECT_EQ(listing(*list), row.lines);
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
    }
}
