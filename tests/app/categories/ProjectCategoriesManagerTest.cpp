// The project categories window around the category windows the shell
// opens for it: the ticks the user left survive a new category and the
// edits made in the category manager, which the shell chooses and runs
// modally.
#include "tests/app/WithShell.h"
#include "tests/windows/categories/ProjectCategoriesFixture.h"

#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

class ProjectCategories : public WithShell<ProjectCategoriesFixture> {};

TEST_F(ProjectCategories, TicksSurviveNewCategoryAndEditCategories) {
    auto other = newCategory("Other", Currency());
    auto doomed = newCategory("Doomed", Currency());
    AddEditProjectCategories w;
    w.Init(project);
    w.SetTicked(rowOfCat(w, free), true);
    w.SetTicked(rowOfCat(w, other), true);
    w.SetTicked(rowOfCat(w, doomed), true);

    modal->then([](QWidget* d) { fillNewCategory(d, "Brand new", "", "OK"); });
    w.pbNewCategory_Action();
    EXPECT_EQ(modal->pending(), 0u);
    auto brandNew = app->CatKeeper->FindCategory("Brand new", true);
    ASSERT_NE(brandNew, nullptr);
    EXPECT_FALSE(ticked(w, brandNew));
    EXPECT_TRUE(ticked(w, free) && ticked(w, other) && ticked(w, doomed));

    // In the manager: Other renamed, Doomed deleted, Free archived.
    modal->then([&](QWidget* m) {
        auto* manager = qobject_cast<CategoryManager_w*>(m);
        ASSERT_NE(manager, nullptr);
        other->SetName("Other renamed");
        manager->CatBox->ChangeCatName("Other", "Other renamed", other);
        selectRows(manager->CatBox, {rowOf(manager->CatBox, doomed)});
        manager->CatBox->Delete();
        selectRows(manager->CatBox, {rowOf(manager->CatBox, free)});
        giveFocus(manager->CatBox);
        manager->MoveBut->click();
        manager->OKBut->click();
    });
    w.pbEditCategories_Action();
    EXPECT_EQ(modal->pending(), 0u);
    EXPECT_TRUE(ticked(w, other)) << "renamed: kept";
    EXPECT_EQ(rowOfCat(w, doomed), -1) << "deleted: gone";
    EXPECT_EQ(rowOfCat(w, free), -1) << "archived: gone";
    w.pbOK_Action();
    const auto cats = linked(w);
    EXPECT_NE(std::find(cats.begin(), cats.end(), other), cats.end());
    EXPECT_EQ(std::find(cats.begin(), cats.end(), free), cats.end());
    EXPECT_EQ(std::find(cats.begin(), cats.end(), brandNew), cats.end());
}

}  // namespace
