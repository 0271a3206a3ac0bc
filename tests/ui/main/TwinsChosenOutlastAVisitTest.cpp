// Records that share a name to the letter (two projects "Web" of two
// clients, two clients "North", two members "Dana Lee", two categories
// "Review"): the face names both alike, so only the view can tell which one
// is chosen. A later post of the view, a popup opened and left with Escape
// or with a click elsewhere, must leave the filter on the record the user
// ticked, and the list on its sessions.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/ReportsContainer.h"

namespace {

class TwinsChosenOutlastAVisit : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    // Ticks exactly the row whose record is `record`.
    template <class T>
    void tickRecord(ccCustomPopup* popup, const std::shared_ptr<T>& record) {
        PopupChoices::tick(bar(), popup, [&](const PopupMenuItem& r) { return r.Tag.value<std::shared_ptr<T>>() == record; });
        flush();
        settle();
    }
    // The records whose rows are ticked when the popup opens.
    template <class T>
    std::vector<std::shared_ptr<T>> ticked(ccCustomPopup* popup) {
        PopupChoices::open(bar(), popup);
        std::vector<std::shared_ptr<T>> out;
        for (const auto& r : popup->PopUpValues)
            if (r->Selected)
                if (auto rec = r->Tag.value<std::shared_ptr<T>>())
                    out.push_back(rec);
        return out;
    }
    void leave(ccCustomPopup* popup, Qt::Key key) {
        EXPECT_TRUE(PopupChoices::whileOpen(popup, QString(), [&](PopUpWindow* w) {
            if (key == Qt::Key_unknown)
                w->hide();  // a click elsewhere closes the list
            else
                QTest::keyClick(w->lbPopupList, key);
        }));
        settle();
        flush();
        settle();
    }
};

// Added case A5 (after the first cases ran): each kind of record with an
// exact twin; the second twin is ticked, so a name looked up from the top
// of the list would land on the first.
TEST_F(TwinsChosenOutlastAVisit, TheSecondTwinStaysChosenThroughPostsAndVisits) {
    auto north1 = app->ClientKeeper->CreateClient(QStringLiteral("North"));
    auto north2 = app->ClientKeeper->CreateClient(QStringLiteral("North"));
    auto webOfNorth1 = projectOf(QStringLiteral("Web"), north1);
    auto webOfNorth2 = projectOf(QStringLiteral("Web"), north2);
    auto review1 = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
    auto review2 = Category::make(QStringLiteral("Review"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(review1, true);
    app->CatKeeper->AddNewCategory(review2, true);
    auto dana1 = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto dana2 = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    app->EmployeeKeeper->AddEmployee(dana1);
    app->EmployeeKeeper->AddEmployee(dana2);
    // North 1: 1:00; North 2: 2:00 of Review 2 by Dana 2 and 0:30 of Review 1
    // by Dana 1.
    session(webOfNorth1, 2026, 12, 14, 9, 0, 3600);
    session(webOfNorth2, 2026, 12, 14, 11, 0, 7200, review2, dana2);
    session(webOfNorth2, 2026, 12, 14, 14, 0, 1800, review1, dana1);
    flush();
    open(5);

    struct Row {
        const char* name;
        std::function<void()> choose;
        ccCustomPopup* popup;
        std::function<bool()> stillChosen;  // the view and the reopened rows
        int64_t seconds;
        std::function<void()> undo;
    };
    const Row rows[] = {
        {"client North 2", [&] { tickRecord(bar()->Popup1, north2); }, bar()->Popup1,
         [&] {
             return view().GetClients() == ViewData::ClientList{north2} &&
                    ticked<Client>(bar()->Popup1) == ViewData::ClientList{north2};
         },
         2 * 3600 + 1800, [&] { PopupChoices::tick(bar(), bar()->Popup1, QStringList{}); }},
        {"project Web of North 2", [&] { tickRecord(bar()->Popup2, webOfNorth2); }, bar()->Popup2,
         [&] {
             return view().GetProjects() == ViewData::ProjectList{webOfNorth2} &&
                    ticked<Project>(bar()->Popup2) == ViewData::ProjectList{webOfNorth2};
         },
         2 * 3600 + 1800, [&] { PopupChoices::tick(bar(), bar()->Popup2, QStringList{}); }},
        {"category Review 2", [&] { tickRecord(bar()->Popup3, review2); }, bar()->Popup3,
         [&] {
             return view().GetCategories() == ViewData::CategoryList{review2} &&
                    ticked<Category>(bar()->Popup3) == ViewData::CategoryList{review2};
         },
         2 * 3600, [&] { PopupChoices::tick(bar(), bar()->Popup3, QStringList{}); }},
        {"member Dana Lee 2", [&] { tickRecord(bar()->Popup4, dana2); }, bar()->Popup4,
         [&] {
             return view().GetEmployees() == ViewData::EmployeeList{dana2} &&
                    ticked<cEmployee>(bar()->Popup4) == ViewData::EmployeeList{dana2};
         },
         2 * 3600, [&] { PopupChoices::tick(bar(), bar()->Popup4, QStringList{}); }},
    };
    for (const Row& row : rows) {
        row.choose();
        ASSERT_TRUE(showsSeconds(row.seconds)) << row.name << "\n" << described();
        window->TheUIState()->Update(true);
        settle();
        EXPECT_TRUE(row.stillChosen()) << row.name << " after a post";
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_unknown}) {
            leave(row.popup, key);
            EXPECT_TRUE(row.stillChosen()) << row.name << " after the list was left by " << int(key);
            EXPECT_TRUE(showsSeconds(row.seconds)) << row.name << " " << int(key) << "\n" << described();
        }
        row.undo();
        flush();
        settle();
        ASSERT_TRUE(showsSeconds(12 * 3600 + 3 * 3600 + 1800)) << row.name << " undone\n" << described();
    }
}

}  // namespace

namespace {

// Added case E4 (after the first cases ran): records whose names are equal
// to the letter, each level chosen alone over Monday 14 December only: each
// twin has its own subtotal row with its own time.
TEST_F(TwinsChosenOutlastAVisit, ExactTwinsHaveASubtotalRowEach) {
    auto north1 = app->ClientKeeper->CreateClient(QStringLiteral("North"));
    auto north2 = app->ClientKeeper->CreateClient(QStringLiteral("North"));
    auto web1 = projectOf(QStringLiteral("Web"), north1);
    auto web2 = projectOf(QStringLiteral("Web"), north2);
    auto review1 = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
    auto review2 = Category::make(QStringLiteral("Review"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(review1, true);
    app->CatKeeper->AddNewCategory(review2, true);
    session(web1, 2026, 12, 14, 9, 0, 3600, review1);   // 1:00
    session(web2, 2026, 12, 14, 11, 0, 7200, review2);  // 2:00
    flush();
    open(5);
    view().SetLowDate(Date::fromLocalFields(2026, 12, 14, 0, 0));
    view().SetHighDate(Date::fromLocalFields(2026, 12, 14, 23, 59, 59));
    view().SetShowDetails(true);
    window->TheUIState()->SetReportSubtotals({});
    window->TheUIState()->Update(true);
    settle();
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();

    const struct {
        const char* level;
        const char* name;
    } rows[] = {{"Client", "North"}, {"Project", "Web"}, {"Category", "Review"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        PopupChoices::pick(subtotals()->Popup1, QLatin1String(row.level));
        settle();
        QStringList shown;
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == QLatin1String(row.name))
                shown << list()->Cell(i, 7).trimmed();
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"1h 0m", "2h 0m"})) << described();
        EXPECT_TRUE(showsSeconds(3 * 3600)) << described();
    }
}

}  // namespace
namespace {

// Added case B3 (after the first cases ran): with the client Zeta chosen its
// one project Audit is all the project popup lists, and its face names it
// while the list is up; a second project of Zeta made meanwhile joins the
// list, and the face, the list and the view all still say "every project of
// Zeta" (Audit 3:00 and Audit Two 0:30).
TEST_F(TwinsChosenOutlastAVisit, TheOneListedProjectIsNoChoiceOnceAnotherJoins) {
    open(5);
    PopupChoices::tick(bar(), bar()->Popup1, QStringList{"Zeta"});
    settle();
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    PopupChoices::open(bar(), bar()->Popup2);
    EXPECT_EQ(PopupChoices::face(bar()->Popup2), QStringLiteral("Audit"));
    leave(bar()->Popup2, Qt::Key_Escape);
    EXPECT_EQ(PopupChoices::face(bar()->Popup2), QStringLiteral("All Projects"));

    auto auditTwo = projectOf(QStringLiteral("Audit Two"), zeta);
    session(auditTwo, 2026, 12, 14, 9, 0, 1800);
    flush();
    bar()->Update();  // as after "New Project..."
    window->TheUIState()->Update(true);
    settle();
    leave(bar()->Popup2, Qt::Key_Escape);
    EXPECT_EQ(PopupChoices::face(bar()->Popup2), QStringLiteral("All Projects"));
    EXPECT_TRUE(view().ProjectsFollowClients());
    EXPECT_TRUE(showsSeconds(3 * 3600 + 1800)) << described();
}

// Added case A6 (after the first cases ran): the sessions and expenses the
// user made carry no member of their own and are the current member's; a
// member filter on them, on another member, and with expenses only. The
// totals label under the list says what the list holds.
TEST_F(TwinsChosenOutlastAVisit, AMemberFilterOnTheCurrentMembersOwnRecords) {
    auto other = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    app->EmployeeKeeper->AddEmployee(other);
    auto travel = projectOf(QStringLiteral("Travel"), acme);
    expense(travel, 15, 12);
    session(audit, 2026, 12, 14, 9, 0, 1800, nullptr, other);
    flush();
    open(5);
    auto* label = window->ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"));
    ASSERT_NE(label, nullptr);
    auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);

    tickRecord(bar()->Popup4, me);
    EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
    EXPECT_EQ(list()->GetActiveSessions().size(), 13u) << "twelve sessions and the expense\n" << described();
    EXPECT_EQ(label->text(), QStringLiteral("Total 12h 0m / $12.00"));
    tickRecord(bar()->Popup4, other);
    EXPECT_TRUE(showsSeconds(1800)) << described();
    EXPECT_EQ(label->text(), QStringLiteral("Total 30m / $0"));
    PopupChoices::tick(bar(), bar()->Popup5, QStringList{"Expenses"});
    settle();
    EXPECT_EQ(list()->GetActiveSessions().size(), 0u) << described();
    tickRecord(bar()->Popup4, me);
    EXPECT_EQ(list()->GetActiveSessions().size(), 1u) << described();
    EXPECT_EQ(label->text(), QStringLiteral("Total 0m / $12.00"));
}

}  // namespace
namespace {

// Added case F4 (after the first cases ran): of two chosen members,
// categories or projects one goes; the face names the one left and the list
// holds its sessions alone (Dana 0:10 of Review, Bo 0:20 of Edit, both of
// Internal; Audit and Build 3:00 each).
TEST_F(TwinsChosenOutlastAVisit, OneOfTwoChosenGoneLeavesTheOtherNamed) {
    auto review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
    auto edit = Category::make(QStringLiteral("Edit"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(review, true);
    app->CatKeeper->AddNewCategory(edit, true);
    auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto bo = cEmployee::makeLocal(QStringLiteral("Bo Lund"), QStringLiteral("BL"));
    app->EmployeeKeeper->AddEmployee(dana);
    app->EmployeeKeeper->AddEmployee(bo);
    session(internal, 2026, 12, 14, 9, 0, 600, review, dana);
    session(internal, 2026, 12, 14, 11, 0, 1200, edit, bo);
    flush();
    open(5);
    struct Row {
        const char* name;
        ccCustomPopup* popup;
        QStringList ticked;
        const char* bothFace;
        int64_t bothSeconds;
        std::function<void()> remove;
        const char* face;
        int64_t seconds;
    };
    const Row rows[] = {
        {"members", bar()->Popup4, {"Dana Lee", "Bo Lund"}, "People...", 1800,
         [&] { app->EmployeeKeeper->Remove(bo); }, "Dana Lee", 600},
        {"categories", bar()->Popup3, {"Review", "Edit"}, "Categories...", 1800,
         [&] { app->CatKeeper->DeleteCategory(edit, nullptr); }, "Review", 600},
        {"projects", bar()->Popup2, {"Audit", "Build"}, "Projects...", 6 * 3600,
         [&] { app->ProjectKeeper->Delete(build); }, "Audit", 3 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PopupChoices::tick(bar(), row.popup, row.ticked);
        settle();
        EXPECT_EQ(PopupChoices::face(row.popup).toStdString(), row.bothFace);
        EXPECT_TRUE(showsSeconds(row.bothSeconds)) << described();
        row.remove();
        flush();
        settle();
        window->TheUIState()->Update(true);
        settle();
        EXPECT_EQ(PopupChoices::face(row.popup).toStdString(), row.face);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        PopupChoices::tick(bar(), row.popup, QStringList{});
        settle();
    }
}

}  // namespace
