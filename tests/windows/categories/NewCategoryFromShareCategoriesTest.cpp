// "New Category..." of the Share Categories window uses the application's one
// new category dialog. That dialog may already be open for another chooser:
// the session list's category menu leaves it open, and hands each category
// saved there to the sessions it was opened on. A category made from Share
// Categories must only be listed there, never given to those sessions.
#include "tests/windows/categories/ProjectCategoriesFixture.h"

#include "model/session/Session.h"
#include "ui/controls/CatPopup.h"

namespace {

class NewCategoryFromShareCategories : public ProjectCategoriesFixture {};

TEST_F(NewCategoryFromShareCategories, ReachesNoChooserLeftOpenElsewhere) {
    auto design = newCategory("Design", Currency());
    auto elsewhere = newProject("Elsewhere");
    auto session = newSession(elsewhere, 3600, QStringLiteral("work"), design);
    ASSERT_EQ(session->TheCategory(), design);

    // The session list's menu: "New Category..." for this session, and the
    // dialog left open.
    {
        auto menu = CatPopup::Create();
        menu->mySessions = {session};
        menu->MenuAction(QStringLiteral("NEW"));
    }
    QPointer<NewCategoryDialog> open = NewCategoryDialog::Current();
    ASSERT_TRUE(open);
    ASSERT_TRUE(open->isVisible());

    // Share Categories, New Category..., "Review", OK.
    AddEditProjectCategories w;
    w.Init(project);
    modal->then([](QWidget* d) { fillNewCategory(d, "Review", "", "OK"); });
    w.pbNewCategory_Action();
    EXPECT_EQ(modal->pending(), 0u);

    auto review = app->CatKeeper->FindCategory("Review", true);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(session->TheCategory(), design)
        << "the session the menu was opened on took " << session->TheCategory()->Name().toStdString();
    EXPECT_NE(rowOfCat(w, review), -1);
    EXPECT_FALSE(ticked(w, review));
}

}  // namespace
