// A filter popup's list is up (its rows built from the records of that
// moment) when the records behind some rows go: a client deleted, a team
// member removed, a project merged twice over (A into B, B into C), a
// category deleted into another that is then deleted into a third. The user
// then closes the list with the gone row ticked beside a live one, or alone.
// The view chooses only records that still exist (a merge's or a deletion's
// end where the sessions went), the face names them, and the list shows
// their sessions, worked out by hand.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class FilterRowsWhoseRecordsGoWhileTheListIsUp : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    std::shared_ptr<Category> category(const QString& name, int colour) {
        auto c = Category::make(name, Currency(), colour, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    // The names of the records the view chooses in that popup; "(all)" while
    // it shows every record of the kind.
    QStringList chosen(int popup) {
        QStringList out;
        const bool all[] = {view().ShowAllClients(), view().ShowAllProjects(), view().ShowAllCategories(),
                            view().ShowAllEmployees()};
        if (all[popup - 1])
            return {QStringLiteral("(all)")};
        switch (popup) {
        case 1:
            for (const auto& c : view().GetClients())
                out << c->Name();
            break;
        case 2:
            for (const auto& p : view().GetProjects())
                out << p->Name();
            break;
        case 3:
            for (const auto& c : view().GetCategories())
                out << c->Name();
            break;
        case 4:
            for (const auto& e : view().GetEmployees())
                out << e->GetName();
            break;
        }
        return out;
    }
};

// F33.
TEST_F(FilterRowsWhoseRecordsGoWhileTheListIsUp, OnlyRecordsThatStillExistAreChosen) {
    // Categories: Review 1:00, Edit 2:00, Plan 0:30 on Internal.
    auto review = category(QStringLiteral("Review"), 0x112233);
    auto edit = category(QStringLiteral("Edit"), 0x445566);
    auto plan = category(QStringLiteral("Plan"), 0x778899);
    session(internal, 2026, 12, 14, 9, 0, 3600, review);
    session(internal, 2026, 12, 14, 11, 0, 7200, edit);
    session(internal, 2026, 12, 14, 14, 0, 1800, plan);
    // Members: Dana 2:00 on Audit, Eli 1:00 on Build.
    auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto eli = cEmployee::makeLocal(QStringLiteral("Eli Moss"), QStringLiteral("EM"));
    app->EmployeeKeeper->AddEmployee(dana);
    app->EmployeeKeeper->AddEmployee(eli);
    session(audit, 2026, 12, 14, 9, 0, 7200, nullptr, dana);
    session(build, 2026, 12, 14, 9, 0, 3600, nullptr, eli);
    // Spare 0:30, and a client Lone without projects: both go while ticked
    // alone.
    auto spare = projectOf(QStringLiteral("Spare"), nullptr);
    session(spare, 2026, 12, 14, 9, 0, 1800);
    auto lone = app->ClientKeeper->CreateClient(QStringLiteral("Lone"));
    flush();
    // Every session: 12:00 of the world, 3:30 of categories, Dana's 2:00
    // and Eli's 1:00.
    const int64_t every = 12 * 3600 + 3 * 3600 + 1800 + 7200 + 3600;

    struct Row {
        const char* name;
        int popup;
        QStringList ticked;
        std::function<void()> away;
        QStringList chosen;
        const char* face;
        int64_t seconds;
    };
    const Row rows[] = {
        {"a project deleted, ticked alone", 2, {"Spare"}, [&] { ASSERT_TRUE(app->ProjectKeeper->Delete(spare)); },
         {"(all)"}, "All Projects", every},
        {"a client deleted, ticked alone", 1, {"Lone"}, [&] { app->ClientKeeper->Delete(lone); }, {"(all)"}, "All Clients",
         every},
        {"a client deleted beside a live one", 1, {"Acme", "Zeta"}, [&] { app->ClientKeeper->Delete(acme); },
         {"Zeta"}, "Zeta", 3 * 3600 + 7200},
        {"a project merged twice over", 2, {"Build"},
         [&] {
             app->ProjectKeeper->MergeProjects(audit, build);
             flush();
             app->ProjectKeeper->MergeProjects(internal, audit);
         },
         {"Internal"}, "Internal",
         // Internal 3:00 + 3:30 of categories, Audit 3:00 + Dana's 2:00,
         // Build 3:00 + Eli's 1:00.
         6 * 3600 + 1800 + 5 * 3600 + 4 * 3600},
        {"a category deleted into one deleted in turn", 3, {"Review"},
         [&] {
             ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, edit));
             flush();
             ASSERT_TRUE(app->CatKeeper->DeleteCategory(edit, plan));
         },
         {"Plan"}, "Plan", 3600 + 7200 + 1800},
        // Last, so that whatever a removal does to the member's sessions
        // touches no other row's figures.
        {"a member removed beside a live one", 4, {"Dana Lee", "Eli Moss"},
         [&] { app->EmployeeKeeper->Remove(dana); }, {"Eli Moss"}, "Eli Moss", 3600},
    };
    // The rows run in turn on one data set, each change staying for the rows
    // after it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(5);
        ccCustomPopup* popup = bar()->PopupAt(row.popup - 1);
        PopupChoices::open(bar(), popup);
        row.away();
        flush();
        PopupChoices::tickOpened(popup, [&](const PopupMenuItem& r) { return row.ticked.contains(r.DisplayText); });
        EXPECT_EQ(chosen(row.popup).join(QLatin1Char('|')).toStdString(), row.chosen.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.face);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        delete window.data();
        clearViews();
    }
}

}  // namespace
