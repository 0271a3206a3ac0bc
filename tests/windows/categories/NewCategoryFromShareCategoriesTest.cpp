// The application's one new category dialog may already be open for another
// chooser when a second caller takes it: the session list's category menu
// leaves it open, and hands each category saved there to the sessions it was
// opened on. What a second caller makes is that caller's alone: a category
// made from Share Categories is only listed there, and a category popup that
// waits for the dialog gives its session only a category made while it
// waited.
#include "tests/windows/categories/ProjectCategoriesFixture.h"

#include "model/session/Session.h"
#include "ui/controls/CatPopup.h"
#include "ui/main/CatChanger_o.h"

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

// The session menu's visit saved "Alpha" with Save, Add Another (for its own
// session) and left the dialog open; the current session's category popup
// then asks for a new category and the user cancels: that session keeps its
// category.
TEST_F(NewCategoryFromShareCategories, AWaitingPopupTakesOnlyWhatWasMadeWhileItWaited) {
    auto design = newCategory("Design", Currency());
    auto elsewhere = newProject("Elsewhere");
    auto menuSession = newSession(elsewhere, 3600, QStringLiteral("menu"), design);
    auto current = newSession(elsewhere, 600, QStringLiteral("current"), design);
    {
        auto menu = CatPopup::Create();
        menu->mySessions = {menuSession};
        menu->MenuAction(QStringLiteral("NEW"));
    }
    QPointer<NewCategoryDialog> open = NewCategoryDialog::Current();
    ASSERT_TRUE(open);
    fillNewCategory(open, "Alpha", "", "Save, Add Another");
    ASSERT_EQ(menuSession->TheCategory()->Name(), QStringLiteral("Alpha"));
    ASSERT_TRUE(open && open->isVisible());

    for (const char* button : {"Cancel", "OK"}) {
        SCOPED_TRACE(button);
        const bool ok = QLatin1String(button) == QLatin1String("OK");
        CatChanger_o popup;
        popup.Init(true);
        popup.SetSession(current);
        modal->then([ok](QWidget* d) {
            if (ok)
                fillNewCategory(d, "Beta", "", "OK");
            else
                press(d, "Cancel");
        });
        const int row = popup.findText(CatChanger_o::kNewCategory);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(popup.Choose(row));
        EXPECT_EQ(modal->pending(), 0u);
        EXPECT_EQ(current->TheCategory()->Name(), QString::fromLatin1(ok ? "Beta" : "Design"));
        EXPECT_EQ(menuSession->TheCategory()->Name(), QStringLiteral("Alpha"));
    }
}

}  // namespace
