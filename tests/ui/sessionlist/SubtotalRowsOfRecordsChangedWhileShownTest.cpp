// A record a subtotal row stands for changes while the list shows the row:
// a category or a team member renamed, a project moved to another client,
// a client deleted, a project given another place in the menu order, a
// session moved out of the projects the list shows. The rows read the
// records as they are now, as a list built afresh does, and a drill-down
// into the changed row lists that row's sessions.

#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/WaitUntil.h"

#include "model/category/CatKeeper_o.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "ui/main/ProjectDisplayWin.h"

#include <functional>

namespace {

// The list's window, as far as a freeze is concerned: what the list was
// asked while frozen it performs when the freeze ends, and a full refresh
// reloads it, as the program's windows do with theirs.
class ListWindow : public ProjectDisplayWin {
public:
    explicit ListWindow(SessionBox_o* list) : mList(list) {
        App::instance()->OnFullRefresh(this, [this] { mList->UpdateSessions(); });
    }
    void ReplayFrozenUpdates() override { mList->CatchUpAfterFreeze(); }

private:
    SessionBox_o* mList;
};

class SubtotalRowsOfRecordsChangedWhileShown : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        made.clear();
        // The invisible session each project holds makes no row.
        view().ShowZeroDurationSubtotals = false;
        // Set up as a window does, so that it hears the stores.
        list = makeList(true);
        window = std::make_unique<ListWindow>(list.get());
        window->show();
        acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        bolt = app->ClientKeeper->CreateClient(QStringLiteral("Bolt"));
        cato = app->ClientKeeper->CreateClient(QStringLiteral("Cato"));
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        alpha->SetMenuOrder(1);
        beta->SetMenuOrder(2);
        alpha->SetClient(acme);
        beta->SetClient(bolt);
        layout = newCategory(QStringLiteral("Layout"), Currency());
        calls = newCategory(QStringLiteral("Calls"), Currency());
        calls->SetMenuOrder(1);
        layout->SetMenuOrder(2);
        dana = cEmployee::makeLocal(QStringLiteral("Dana"), QStringLiteral("D"));
        sam = cEmployee::makeLocal(QStringLiteral("Sam Roe"), QStringLiteral("SR"));
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(dana));
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(sam));
        alphaOne = at(alpha, 2, 3600, QStringLiteral("alpha one"), layout, dana);
        alphaTwo = at(alpha, 3, 1800, QStringLiteral("alpha two"), layout, dana);
        at(beta, 4, 7200, QStringLiteral("beta"), calls, sam);
        flush();
    }
    void TearDown() override {
        window.reset();
        SessionListFixture::TearDown();
    }
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int day, int64_t seconds, const QString& notes,
                                const std::shared_ptr<Category>& cat, const std::shared_ptr<cEmployee>& member) {
        auto s = sessionAt(p, 2026, 3, day, 9, seconds, notes, cat, member);
        made.push_back(s);
        return s;
    }
    // The first-level row shown with this label.
    std::shared_ptr<RowSubtotal> topRow(const QString& label) const {
        const ColumnList& c = *list->ColumnList;
        for (int i = 0; i < list->ListCount(); ++i) {
            auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
            if (row && row->Level() == 1 && list->Cell(i, int(c.Project)).trimmed() == label)
                return row;
        }
        return nullptr;
    }

    std::shared_ptr<Client> acme, bolt, cato;
    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Category> layout, calls;
    std::shared_ptr<cEmployee> dana, sam;
    std::shared_ptr<Session> alphaOne, alphaTwo;
    std::vector<std::shared_ptr<Session>> made;
    std::unique_ptr<ListWindow> window;
};

struct ChangedCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    bool details;
    std::function<void(SubtotalRowsOfRecordsChangedWhileShown&)> narrow;  // before the list is built
    std::function<void(SubtotalRowsOfRecordsChangedWhileShown&)> change;  // while it is shown
    QStringList lines;       // the list's lines afterwards
    int64_t total;           // the list's total time afterwards, in seconds
    const char* drillLabel;  // none: no drill-down
    QStringList drilled;     // the notes the back view shows, sorted
};

TEST_F(SubtotalRowsOfRecordsChangedWhileShown, TheRowsReadTheRecordsAsTheyAreNow) {
    const auto none = [](SubtotalRowsOfRecordsChangedWhileShown&) {};
    const ChangedCase cases[] = {
        {"H2a category Layout renamed Typesetting",
         {2, 3},
         false,
         none,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) { t.layout->SetName(QStringLiteral("Typesetting")); },
         {QStringLiteral("S1 k3 Calls | 2:00 | "), QStringLiteral("-"), QStringLiteral("S1 k3 Typesetting | 1:30 | ")},
         12600,
         "Typesetting",
         {QStringLiteral("alpha one"), QStringLiteral("alpha two")}},
        {"H2b team member Dana renamed Dana Lee",
         {2, 7},
         false,
         none,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) {
             t.dana->Rename(QStringLiteral("Dana Lee"), QStringLiteral("DL"), true);
         },
         {QStringLiteral("S1 k7 Dana Lee | 1:30 | "), QStringLiteral("-"), QStringLiteral("S1 k7 Sam Roe | 2:00 | ")},
         12600,
         "Dana Lee",
         {QStringLiteral("alpha one"), QStringLiteral("alpha two")}},
        {"H2c project Alpha moved from client Acme to client Cato",
         {2, 12},
         false,
         none,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) { t.alpha->SetClient(t.cato); },
         {QStringLiteral("S1 k12 Bolt | 2:00 | "), QStringLiteral("-"), QStringLiteral("S1 k12 Cato | 1:30 | ")},
         12600,
         "Cato",
         {QStringLiteral("alpha one"), QStringLiteral("alpha two")}},
        {"H2d client Acme deleted",
         {2, 12},
         false,
         none,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) { t.app->ClientKeeper->Delete(t.acme); },
         {QStringLiteral("S1 k12 Bolt | 2:00 | "), QStringLiteral("-"), QStringLiteral("S1 k12 No client | 1:30 | ")},
         12600,
         "No client",
         {QStringLiteral("alpha one"), QStringLiteral("alpha two")}},
        {"H3 project Beta moved before Alpha in the menu order",
         {2, 1},
         false,
         none,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) { t.beta->SetMenuOrder(0); },
         {QStringLiteral("S1 k1 Beta | 2:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Alpha | 1:30 | ")},
         12600,
         nullptr,
         {}},
        {"H5 project Alpha merged into Beta",
         {2, 1},
         true,
         none,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) { t.app->ProjectKeeper->MergeProjects(t.beta, t.alpha); },
         {QStringLiteral("S1 k1 Beta | 3:30 | "), QStringLiteral("D1    Beta | 2:00 |  | beta"),
          QStringLiteral("D1    Beta | 0:30 |  | alpha two"), QStringLiteral("D1    Beta | 1:00 |  | alpha one")},
         12600,
         "Beta",
         {QStringLiteral("alpha one"), QStringLiteral("alpha two"), QStringLiteral("beta")}},
        {"H5 Alpha merged into Beta, then Beta into a new Gamma",
         {2, 1},
         true,
         none,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) {
             t.app->ProjectKeeper->MergeProjects(t.beta, t.alpha);
             t.deliver(t.made);
             auto gamma = t.newProject(QStringLiteral("Gamma"));
             t.app->ProjectKeeper->MergeProjects(gamma, t.beta);
         },
         {QStringLiteral("S1 k1 Gamma | 3:30 | "), QStringLiteral("D1    Gamma | 2:00 |  | beta"),
          QStringLiteral("D1    Gamma | 0:30 |  | alpha two"), QStringLiteral("D1    Gamma | 1:00 |  | alpha one")},
         12600,
         "Gamma",
         {QStringLiteral("alpha one"), QStringLiteral("alpha two"), QStringLiteral("beta")}},
        {"H6 category Layout deleted, its sessions moved to Calls",
         {2, 3},
         false,
         none,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) {
             EXPECT_TRUE(t.app->CatKeeper->DeleteCategory(t.layout, t.calls));
         },
         {QStringLiteral("S1 k3 Calls | 3:30 | ")},
         12600,
         "Calls",
         {QStringLiteral("alpha one"), QStringLiteral("alpha two"), QStringLiteral("beta")}},
        {"H6 team member Dana removed with her sessions",
         {2, 7},
         false,
         none,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) { t.app->EmployeeKeeper->Remove(t.dana, true); },
         {QStringLiteral("S1 k7 Sam Roe | 2:00 | ")},
         7200,
         "Sam Roe",
         {QStringLiteral("beta")}},
        {"B5 a session moved out of the one project shown",
         {2, 1},
         true,
         [](SubtotalRowsOfRecordsChangedWhileShown& t) {
             t.list->ShowAllProjects = false;
             t.list->myProjects = {nullptr, t.alpha};
         },
         [](SubtotalRowsOfRecordsChangedWhileShown& t) { t.alphaTwo->SetProject(t.beta, false); },
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("D1    Alpha | 1:00 |  | alpha one")},
         3600,
         nullptr,
         {}},
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.narrow(*this);
        list->SubtotalList = c.kinds;
        list->SubTotalShowDetails = c.details;
        list->UpdateSessions();
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        c.change(*this);
        // A command that holds the windows back lets them go a moment later.
        EXPECT_TRUE(waitUntil([&] { return !app->Freeze.load(); }));
        deliver(made);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(listing(*list), c.lines);
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
        EXPECT_EQ(list->GetTotalTime(true, false), c.total);
        if (!c.drillLabel)
            continue;
        auto row = topRow(QString::fromUtf8(c.drillLabel));
        if (!row) {
            ADD_FAILURE() << "no row " << c.drillLabel;
            continue;
        }
        EXPECT_EQ(backViewNotes(row), c.drilled);
    }
}

// A batch of moves held back by a freeze of 1, 21,
// 22 and 60 rows (over 21 the end of the freeze reloads the windows
// instead of replaying the rows); the list ends as a fresh build, every
// moved session under its new project.
TEST_F(SubtotalRowsOfRecordsChangedWhileShown, MovesHeldByAFreezeEndAsAFreshBuild) {
    const struct {
        int moved;
        const char* betaRow;  // Beta's row afterwards: its own session and the moved ones of 10 minutes
    } batches[] = {{1, "S1 k1 Beta | 2:10 | "},
                   {21, "S1 k1 Beta | 5:30 | "},
                   {22, "S1 k1 Beta | 5:40 | "},
                   {60, "S1 k1 Beta | 12:00 | "}};
    for (const auto& b : batches) {
        SCOPED_TRACE(b.moved);
        TearDown();
        SetUp();
        auto gamma = newProject(QStringLiteral("Gamma"));
        std::vector<std::shared_ptr<Session>> moving;
        for (int i = 0; i < b.moved; ++i)
            moving.push_back(sessionAt(gamma, 2026, 2, 1 + i % 28, 8 + i / 28, 600,
                                       QStringLiteral("moved %1").arg(i), layout, dana));
        made.insert(made.end(), moving.begin(), moving.end());
        flush();
        list->SubtotalList = {2, 1, 4};
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
        app->Freeze = true;
        for (const auto& s : moving) {
            s->SetProject(beta, false);
            deliver(made);
        }
        app->Unfreeze(0);
        deliver(made);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        QStringList top;
        for (const QString& line : listing(*list))
            if (line.startsWith(QLatin1String("S1 ")))
                top << line;
        EXPECT_EQ(top, (QStringList{QStringLiteral("S1 k1 Alpha | 1:30 | "), QString::fromUtf8(b.betaRow)}));
        EXPECT_EQ(list->GetTotalTime(true, false), 12600 + 600 * b.moved);
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
    }
}

}  // namespace
