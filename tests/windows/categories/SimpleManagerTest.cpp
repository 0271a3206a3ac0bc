// The simple category manager: one list of every category, its height rule,
// deleting, and OK replacing the store's list and resetting the main
// windows' category sort.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "tests/sync/model/SharingDatabase.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/MainWindow.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"

#include <variant>

namespace {

using Answer = UserDialogs::Answer;
using Cats = std::vector<std::shared_ptr<Category>>;

class SimpleManager : public CategoryFixture {
protected:
    std::shared_ptr<Category> cat(const QString& name, bool archived = false) {
        auto c = newCategory(name, Currency::fromUnits(10));
        c->SetArchived(archived);
        return c;
    }
    static void setRows(CategoryListBox* list, const std::vector<std::variant<QString, std::shared_ptr<Category>>>& rows) {
        list->clear();
        for (const auto& r : rows) {
            if (std::holds_alternative<QString>(r))
                list->AddDivider(true);
            else
                list->InsertCurrent(std::get<std::shared_ptr<Category>>(r), true);
        }
    }
};

TEST_F(SimpleManager, HeightListAndEdit) {
    EXPECT_EQ(CategoryManager_old::OpeningHeight(19, 900), 416);
    EXPECT_EQ(CategoryManager_old::OpeningHeight(30, 900), 550);
    EXPECT_EQ(CategoryManager_old::OpeningHeight(40, 600), 450);

    auto admin = cat("Admin"), travel = cat("Travel", true), design = cat("Design");
    design->SetMenuOrder(0);
    travel->SetMenuOrder(1);
    travel->SetDividerFollows(true);
    admin->SetMenuOrder(2);
    admin->SetDividerFollows(true);
    CategoryManager_old w;
    QStringList rows = rowTexts(w.CatBox);
    rows.removeAll(QStringLiteral("No Category"));
    EXPECT_EQ(rows, (QStringList{"Design", "Travel", "---", "Admin", "---"})) << "archived among the others";

    // Edit: a divider beeps; a category opens the simple dialog within.
    selectRows(w.CatBox, {2});
    w.EditBut->setEnabled(true);
    w.EditBut->click();
    EXPECT_EQ(dialogs.beeps, 1);
    selectRows(w.CatBox, {rowOf(w.CatBox, travel)});
    modal->then([](QWidget* d) {
        auto* edit = qobject_cast<EditCategoryDialog_old*>(d);
        ASSERT_NE(edit, nullptr);
        edit->Name_f->setText("Trips");
        edit->OK->click();
    });
    w.EditBut->click();
    EXPECT_EQ(travel->Name(), QStringLiteral("Trips"));
    EXPECT_EQ(w.CatBox->RowText(rowOf(w.CatBox, travel)), QStringLiteral("Trips"));
    // With no row selected nothing happens.
    w.CatBox->clearSelection();
    w.Edit();
    EXPECT_EQ(modal->pending(), 0u);
}

// E6 through the manager: "Show category only in reports" ticked in the
// dialog its Edit opens, then the manager's OK (or Cancel): the category is
// archived either way, as the dialog's OK applies at once, and keeps its row
// and place; unticked again it is back on the menus.
TEST_F(SimpleManager, ShownOnlyInReportsThroughTheManagersEdit) {
    auto admin = cat("Admin"), legacy = cat("Legacy");
    for (const bool managerOk : {true, false}) {
        for (const bool tick : {true, false}) {
            SCOPED_TRACE(std::string(tick ? "ticked, " : "unticked, ") + (managerOk ? "OK" : "Cancel"));
            CategoryManager_old w;
            const int row = rowOf(w.CatBox, legacy);
            ASSERT_GE(row, 0);
            selectRows(w.CatBox, {row});
            modal->then([tick](QWidget* d) {
                auto* edit = qobject_cast<EditCategoryDialog_old*>(d);
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->ShowinReports->isChecked(), !tick) << "shows the choice kept";
                edit->ShowinReports->setChecked(tick);
                edit->OK->click();
            });
            w.EditBut->click();
            EXPECT_EQ(modal->pending(), 0u);
            EXPECT_EQ(legacy->Archived(), tick);
            EXPECT_EQ(rowOf(w.CatBox, legacy), row) << "archived among the others";
            (managerOk ? w.OKBut : w.Cancel)->click();
            flush();
            EXPECT_EQ(legacy->Archived(), tick);
            EXPECT_FALSE(admin->Archived());
            EXPECT_TRUE(CategoryWindows::StoreHolds(legacy));
        }
    }
}

TEST_F(SimpleManager, DeleteKeepsOneCategoryAndStopsUpwards) {
    SharingDatabase db(*app->Dravik);
    auto keep = cat("Keep"), used1 = cat("Used one"), used2 = cat("Used two"), shared = cat("Shared"),
         free1 = cat("Free");
    auto p = newProject("Acme");
    newSession(p, 60, "w", used1);
    newSession(p, 60, "w", used2);
    db.exec(("INSERT INTO proj2emp (project_guid, email) VALUES ('P-1', 'bo@example.org');"
             "INSERT INTO project_available_categories VALUES ('P-1', '" + shared->UID() + "');")
                .toUtf8()
                .constData());
    // The store's notices of the categories just made are delivered before
    // the window opens: the list follows the store, and a notice arriving
    // while a step below runs a dialog would bring back rows the step left out.
    flush();
    CategoryManager_old w;
    const QString d = "---";

    // Every category row selected: refused, dividers too stay.
    setRows(w.CatBox, {keep, d, free1});
    selectRows(w.CatBox, {0, 1, 2});
    w.Delete();
    EXPECT_EQ(dialogs.asked, QStringList{"You must keep at least one category."});
    EXPECT_EQ(w.CatBox->RowCount(), 3);
    // Only dividers: gone at once.
    setRows(w.CatBox, {keep, d, free1, d});
    selectRows(w.CatBox, {1, 3});
    w.Delete();
    EXPECT_EQ(rowTexts(w.CatBox), (QStringList{"Keep", "Free"}));
    EXPECT_TRUE(w.DeletedCategories.empty());

    struct Case {
        const char* row;
        QList<Answer> alerts;
        std::vector<ModalScript::Step> replacements;
        QStringList left;
        Cats queued, with;
    };
    std::shared_ptr<Category> offered;
    const Case cases[] = {
        {"no keeps the shared row, the run goes on; the choice carries over",
         {Answer::Alternate},
         {chooseReplacement(keep), chooseReplacement(keep, &offered)},
         {"Keep", "Shared"},
         {free1, used2, used1},
         {nullptr, keep, keep}},
        {"cancel at the shared row stops; rows below stay handled",
         {Answer::Cancel},
         {chooseReplacement(keep)},
         {"Keep", "Used one", "Shared"},
         {free1, used2},
         {nullptr, keep}},
        {"cancelling a replacement stops the same way",
         {},
         {chooseReplacement(nullptr)},
         {"Keep", "Used one", "Shared", "Used two"},
         {free1},
         {nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        w.DeletedCategories.clear();
        w.ReplacementCategories.clear();
        dialogs.answers = c.alerts;
        for (const auto& step : c.replacements)
            modal->then(step);
        setRows(w.CatBox, {keep, used1, shared, used2, free1});
        selectRows(w.CatBox, {1, 2, 3, 4});
        w.Delete();
        EXPECT_EQ(modal->pending(), 0u);
        EXPECT_EQ(rowTexts(w.CatBox), c.left);
        EXPECT_EQ(w.DeletedCategories, c.queued);
        EXPECT_EQ(w.ReplacementCategories, c.with);
    }
    EXPECT_EQ(offered, keep) << "the second in-use category is offered the first one's choice";

    // The row of a category deleted elsewhere goes once the store says so.
    w.DeletedCategories.clear();
    w.ReplacementCategories.clear();
    auto gone = cat("Gone");
    flush();
    setRows(w.CatBox, {keep, gone, free1});
    app->CatKeeper->DeleteCategory(gone, keep);
    flush();
    EXPECT_FALSE(rowTexts(w.CatBox).contains("Gone"));
    // A row still left for it (the notice not yet delivered) is only
    // logged; the key deletes.
    setRows(w.CatBox, {keep, gone, free1});
    selectRows(w.CatBox, {1});
    QTest::keyClick(w.CatBox, Qt::Key_Delete);
    EXPECT_EQ(rowTexts(w.CatBox), (QStringList{"Keep", "Gone", "Free"}));
    EXPECT_TRUE(log.debugLog().join('\n').contains("CategoryManager_old.Delete found no category to delete"));
    selectRows(w.CatBox, {2});
    QTest::keyClick(w.CatBox, Qt::Key_Backspace);
    EXPECT_EQ(w.DeletedCategories, Cats{free1});
    app->Dravik->DB.close();
}

TEST_F(SimpleManager, OkReplacesTheStoreListAndResetsTheMainWindowsSort) {
    auto none = app->CatKeeper->GetNoCategory();
    auto admin = cat("Admin"), design = cat("Design"), travel = cat("Travel"), gone = cat("Gone");
    auto p = newProject("Acme");
    auto s = newSession(p, 60, "w", none);
    const QString d = "---";
    auto* main = new MainWindow(p);
    ViewData* view = main->TheUIState()->GetCurrentState()->GetSegment(4);
    view->SortColumnSubtotals = 3;
    view->ReverseSortSubtotals = true;
    view->SortNeeded = false;

    struct Case {
        const char* row;
        std::vector<std::variant<QString, std::shared_ptr<Category>>> rows;
        bool alphabetical;
        std::vector<int64_t> orders;  // admin, design, travel
        std::vector<bool> dividers;   // admin, design, travel
    };
    const Case cases[] = {
        {"alphabetical, a divider at the top and at the end",
         {d, admin, d, design, none, travel, d},
         true,
         {99999, 99999, 99999},
         {true, false, true}},
        {"manual, two dividers in a row",
         {design, d, d, admin, travel, none},
         false,
         {3, 0, 4},
         {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CategoryManager_old w;
        setRows(w.CatBox, c.rows);
        // A category that arrives while the window is open (as from a sync).
        auto arrived = cat(QStringLiteral("Arrived %1").arg(c.alphabetical));
        w.OKBut->click();
        EXPECT_EQ(admin->MenuOrder(), c.orders[0]);
        EXPECT_EQ(design->MenuOrder(), c.orders[1]);
        EXPECT_EQ(travel->MenuOrder(), c.orders[2]);
        EXPECT_EQ(admin->DividerFollows(), c.dividers[0]);
        EXPECT_EQ(design->DividerFollows(), c.dividers[1]);
        EXPECT_EQ(travel->DividerFollows(), c.dividers[2]);
        EXPECT_EQ(app->CatKeeper->CatListIsUserSorted, !c.alphabetical);
        QStringList expected;
        for (const auto& r : c.rows)
            if (std::holds_alternative<std::shared_ptr<Category>>(r))
                expected << std::get<std::shared_ptr<Category>>(r)->Name();
        // The listed categories in row order, then those without a row (one
        // that arrived meanwhile, one whose row was left out) in store order.
        const QStringList names = storeNames();
        EXPECT_EQ(names.mid(0, expected.size()), expected);
        EXPECT_TRUE(names.mid(expected.size()).contains(arrived->Name()));
        EXPECT_TRUE(names.mid(expected.size()).contains(gone->Name()));
        EXPECT_EQ(names.size(), app->CatKeeper->CountCats());
        EXPECT_EQ(view->SortColumnSubtotals, 0);
        EXPECT_FALSE(view->ReverseSortSubtotals);
        EXPECT_TRUE(view->SortNeeded);
        view->SortNeeded = false;
    }

    // "No Category" is deleted like any other, and made afresh when asked.
    {
        CategoryManager_old w;
        auto noneNow = app->CatKeeper->GetNoCategory();
        selectRows(w.CatBox, {rowOf(w.CatBox, noneNow)});
        modal->then(chooseReplacement(design));
        w.Delete();
        w.OK();
        EXPECT_FALSE(CategoryWindows::StoreHolds(noneNow));
        EXPECT_EQ(s->TheCategory(), design);
        auto fresh = app->CatKeeper->GetNoCategory();
        EXPECT_NE(fresh, noneNow);
        EXPECT_TRUE(CategoryWindows::StoreHolds(fresh));
    }
    expectIntegrity();
    delete main;
}

// A category deleted or merged away elsewhere (a sync, a project's category
// window) while the manager is open and edited: OK does not put it back
// into the store's list.
TEST_F(SimpleManager, OkLeavesOutACategoryDeletedMeanwhile) {
    auto admin = cat("Admin"), billing = cat("Billing"), coding = cat("Coding");
    CategoryManager_old w;
    selectRows(w.CatBox, {0});
    w.CatBox->AddDivider(false);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(billing, coding));
    w.OK();
    QStringList names = storeNames();
    names.removeAll(QStringLiteral("No Category"));
    names.removeAll(QStringLiteral("---"));
    EXPECT_EQ(names, (QStringList{"Admin", "Coding"}));
    EXPECT_TRUE(billing->Deleted());
    expectIntegrity();
}

}  // namespace
