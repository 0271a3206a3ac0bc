// A drill-down view shows one row's sessions. When the row's record goes
// while the view is shown (a project, a category or a client deleted, a team
// member removed with his sessions kept, here or by a sync), the view under "BACK"
// must not turn into a view of every other record: the user would read the
// other projects', members' or clients' hours as the drilled row's.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/ReportsContainer.h"

#include <set>

namespace {

class ABackViewWhoseRecordGoes : public ViewWorld {
public:
    using ViewWorld::app;
    using ViewWorld::window;
    using ViewWorld::design;
    using ViewWorld::internal;
    std::shared_ptr<Project> Build() const { return build; }
    std::shared_ptr<Client> Acme() const { return acme; }
    std::shared_ptr<cEmployee> ben;
    std::shared_ptr<Category> review, admin;
    std::shared_ptr<Project> kiln, loom;

protected:
    int subtotalRow(const QString& name) {
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == name)
                return i;
        return -1;
    }
    // The project names of the sessions listed.
    std::set<QString> listedProjects() {
        std::set<QString> names;
        for (const auto& s : list()->GetActiveSessions())
            names.insert(s->myProject() ? s->myProject()->Name() : QStringLiteral("none"));
        return names;
    }
};

struct GoneRow {
    const char* id;
    int64_t segment;           // of the timesheet mode the row is drilled from
    const char* row;           // the row's name
    int64_t seconds;           // the back view's total before
    std::function<void(ABackViewWhoseRecordGoes&)> go;
    std::set<QString> allowed;  // projects the view may still list afterwards
    bool timerAreaMoves = false;  // the window's timer area leaves the record for another project
};

TEST_F(ABackViewWhoseRecordGoes, ItListsNoOtherRecordsSessions) {
    ben = cEmployee::makeLocal(QStringLiteral("Ben Ode"), QStringLiteral("BO"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(ben));
    session(internal, 2026, 12, 14, 9, 0, 7200, nullptr, ben);
    review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(review, true);
    session(audit, 2026, 12, 14, 13, 0, 1800, review);
    flush();
    const GoneRow rows[] = {
        {"a category row, the category deleted with no replacement", 4, "Review", 1800,
         [](ABackViewWhoseRecordGoes& t) { t.app->CatKeeper->DeleteCategory(t.review, nullptr); }, {"Audit"}},
        {"a client row, the client deleted", 2, "Acme", 6 * 3600,
         [](ABackViewWhoseRecordGoes& t) { t.app->ClientKeeper->Delete(t.Acme()); }, {"Design", "Build"}},
        {"a team member's row, the member removed with his sessions kept", 5, "Ben Ode", 7200,
         [](ABackViewWhoseRecordGoes& t) { t.app->EmployeeKeeper->Remove(t.ben); }, {"Internal"}},
        {"a project row, the project deleted", 3, "Build", 3 * 3600,
         [](ABackViewWhoseRecordGoes& t) { t.app->ProjectKeeper->Delete(t.Build()); }, {}, true},
    };
    // Each row's record goes for good: the rows run in an order in which no
    // row's figures depend on one gone before.
    for (const GoneRow& row : rows) {
        SCOPED_TRACE(row.id);
        open(row.segment);
        if (row.segment == 5) {
            auto* subtotals = window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"));
            PopupChoices::pick(subtotals->Popup1, QStringLiteral("Team"));
            PopupChoices::pick(subtotals->Popup2, QStringLiteral("None"));
            settle();
        }
        const int r = subtotalRow(QString::fromLatin1(row.row));
        ASSERT_GE(r, 0) << described();
        list()->ClickSubtotal(r);
        settle();
        ASSERT_TRUE(window->TheUIState()->IsShowingBackMode());
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();

        row.go(*this);
        flush();
        window->TheUIState()->Update(true);
        settle();
        ASSERT_TRUE(window->TheUIState()->IsShowingBackMode());
        // The window's timer area leaves a deleted project for another, and
        // a project the timer area takes joins whatever view is shown, so
        // that its session is seen: that one project may be listed too.
        std::set<QString> allowed = row.allowed;
        if (row.timerAreaMoves && window->CurrentProject && !window->CurrentProject->Deleted())
            allowed.insert(window->CurrentProject->Name());
        for (const QString& p : listedProjects())
            EXPECT_TRUE(allowed.count(p)) << p.toStdString() << " listed: " << described();
        if (row.segment == 5)
            for (const auto& s : list()->GetActiveSessions())
                EXPECT_EQ(s->Employee(), ben) << described();
        EXPECT_LE(listedSeconds(), row.seconds) << described();
        delete window.data();
    }
}

}  // namespace

namespace {

// A team member's drill-down while "Hide other team members" is turned on or
// off in the preferences: the view stays that member's, it never shows the
// current member's hours, or everyone's, under the other member's "BACK";
// so does a drill-down below it (a client row under the member, then a
// project row of that client).
TEST_F(ABackViewWhoseRecordGoes, AMembersViewKeepsItsMemberWhenThePreferenceTurns) {
    ben = cEmployee::makeLocal(QStringLiteral("Ben Ode"), QStringLiteral("BO"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(ben));
    session(internal, 2026, 12, 14, 9, 0, 7200, nullptr, ben);
    session(design, 2026, 12, 14, 13, 0, 3600, nullptr, ben);
    flush();
    struct Row {
        const char* id;
        const char* second;  // the subtotal level below the team member's
        QStringList path;    // the rows drilled into, the member's first
        int64_t seconds;
    };
    const Row rows[] = {
        {"the member's row", "None", {"Ben Ode"}, 3 * 3600},
        {"a project row of a client row under the member", "Client", {"Ben Ode", "Acme", "Design"}, 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        open(5);
        auto* subtotals = window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"));
        PopupChoices::pick(subtotals->Popup1, QStringLiteral("Team"));
        PopupChoices::pick(subtotals->Popup2, QString::fromLatin1(row.second));
        settle();
        ASSERT_TRUE(showsSeconds(15 * 3600)) << described();
        // The member's row; below it, the first row of the next name after
        // it (the one under the member), then a row of the view that opens.
        const int member = subtotalRow(row.path.front());
        ASSERT_GE(member, 0) << described();
        int r = member;
        if (row.path.size() == 3) {
            r = -1;
            for (int i = member + 1; i < list()->RowCount() && r < 0; ++i)
                if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == row.path[1])
                    r = i;
            ASSERT_GE(r, 0) << described();
            list()->ClickSubtotal(r);
            settle();
            ASSERT_EQ(window->TheUIState()->GetCurrentState()->SegmentedLabelState(), 22);
            r = subtotalRow(row.path[2]);
            ASSERT_GE(r, 0) << described();
        }
        list()->ClickSubtotal(r);
        settle();
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();

        for (const bool hideOthers : {true, false}) {
            SCOPED_TRACE(hideOthers ? "hide other team members turned on" : "and off again");
            // As the preferences window does for every open main window.
            app->Prefs->ShowAllEmployeesInProjectWindow = !hideOthers;
            window->TheUIState()->ResetShowShowAllEmployees();
            settle();
            ASSERT_TRUE(window->TheUIState()->IsShowingBackMode());
            EXPECT_TRUE(showsSeconds(row.seconds)) << described();
            for (const auto& s : list()->GetActiveSessions())
                EXPECT_EQ(s->Employee(), ben) << described();
        }
        // The view drilled from follows the preference: with other team
        // members hidden it shows the current member's 12 hours.
        app->Prefs->ShowAllEmployeesInProjectWindow = false;
        window->TheUIState()->ResetShowShowAllEmployees();
        while (window->TheUIState()->IsShowingBackMode())
            window->TheUIState()->LeaveBackMode(true);
        settle();
        EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
        for (const auto& s : list()->GetActiveSessions())
            EXPECT_NE(s->Employee(), ben) << described();
        delete window.data();
    }
}

}  // namespace

namespace {

// A drill-down whose record is merged into another while the view shows it,
// once or twice: the row's record now lives on as the merge's target, so the
// view under "BACK" follows it, as a saved filter does, and shows the target
// under its own name: all of its sessions, none of any other record, and a
// total equal to its lines. It never turns into every record's view and
// never keeps a row for the record that went.
TEST_F(ABackViewWhoseRecordGoes, AMergedRecordsViewFollowsItToItsTarget) {
    struct MergedRow {
        const char* id;
        int64_t segment;
        const char* row;
        int64_t seconds;       // the row's, before the merge
        const char* target;    // the record the row's record became
        int64_t targetSeconds;  // the target's, after the merge, by hand
        std::function<void(ABackViewWhoseRecordGoes&)> merge;
    };
    // Each row drills into a record of its own, made below: Kiln (2:00) and
    // Loom (1:30) of Acme, and the category Review (0:30 on Audit); Admin
    // holds 2:00 on Internal. Design, Build and Internal hold 3:00 each.
    const MergedRow rows[] = {
        {"a project row, Kiln merged into Design", 3, "Kiln", 7200, "Design", 5 * 3600,
         [](ABackViewWhoseRecordGoes& t) { t.app->ProjectKeeper->MergeProjects(t.design, t.kiln); }},
        // Internal: its 3:00 and Admin's 2:00, Build's 3:00 and Loom's 1:30.
        {"a project row, Loom merged into Build, then Build into Internal", 3, "Loom", 5400, "Internal", 34200,
         [](ABackViewWhoseRecordGoes& t) {
             t.app->ProjectKeeper->MergeProjects(t.Build(), t.loom);
             t.app->ProjectKeeper->MergeProjects(t.internal, t.Build());
         }},
        {"a category row, Review merged into Admin", 4, "Review", 1800, "Admin", 9000,
         [](ABackViewWhoseRecordGoes& t) { t.app->CatKeeper->DeleteCategory(t.review, t.admin); }},
    };
    kiln = projectOf(QStringLiteral("Kiln"), Acme());
    session(kiln, 2026, 12, 10, 9, 0, 7200);
    loom = projectOf(QStringLiteral("Loom"), Acme());
    session(loom, 2026, 12, 11, 9, 0, 5400);
    review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(review, true);
    admin = Category::make(QStringLiteral("Admin"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(admin, true);
    session(audit, 2026, 12, 14, 13, 0, 1800, review);
    session(internal, 2026, 12, 14, 15, 0, 7200, admin);
    flush();
    for (const MergedRow& row : rows) {
        SCOPED_TRACE(row.id);
        open(row.segment);
        const int r = subtotalRow(QString::fromLatin1(row.row));
        ASSERT_GE(r, 0) << described();
        list()->ClickSubtotal(r);
        settle();
        ASSERT_TRUE(window->TheUIState()->IsShowingBackMode());
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();
        row.merge(*this);
        flush();
        window->TheUIState()->Update(true);
        settle();
        ASSERT_TRUE(window->TheUIState()->IsShowingBackMode());
        EXPECT_TRUE(showsSeconds(row.targetSeconds)) << described();
        const QString target = QString::fromLatin1(row.target);
        for (const auto& s : list()->GetActiveSessions()) {
            const QString of = row.segment == 4 ? (s->TheCategory() ? s->TheCategory()->Name() : QString())
                                                : (s->myProject() ? s->myProject()->Name() : QString());
            EXPECT_EQ(of, target) << s->Comment().toStdString() << " listed: " << described();
        }
        EXPECT_EQ(subtotalRow(QString::fromLatin1(row.row)), -1) << described();
        delete window.data();
    }
}

}  // namespace
