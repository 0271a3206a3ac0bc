// A category whose name is the divider's text, "---", as a phone, the cloud
// or an old data file can bring one: in both category managers its row is a
// category's row. It moves, deletes, edits and keeps its place like any
// other, and no divider appears beside it.
#include "tests/windows/categories/CategoryFixture.h"
#include "tests/windows/categories/ProjectCategoriesFixture.h"

#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

class CategoryNamedLikeADivider : public CategoryFixture {
protected:
    void SetUp() override {
        CategoryFixture::SetUp();
        coding = newCategory(QStringLiteral("Coding"), Currency::fromUnits(10));
        dashes = newCategory(QStringLiteral("---"), Currency::fromUnits(20));
        admin = newCategory(QStringLiteral("Admin"), Currency::fromUnits(30));
        int order = 0;
        for (const auto& c : {coding, dashes, admin}) {
            c->SetMenuOrder(order++);
            c->SetDividerFollows(false);
        }
        app->CatKeeper->ReorderCategoriesByMenuOrder();
    }
    // Renames the category in whichever edit dialog opens.
    ModalScript::Step rename(const QString& name) {
        return [name](QWidget* d) {
            auto* edit = qobject_cast<EditCategoryDialogBase*>(d);
            ASSERT_NE(edit, nullptr) << d->windowTitle().toStdString();
            edit->Name_f->setText(name);
            edit->OK->click();
        };
    }
    // No category gains a divider after it that the user never added.
    void expectNoDividerFlags() {
        for (const auto& c : {coding, dashes, admin})
            EXPECT_FALSE(c->DividerFollows()) << c->Name().toStdString();
    }
    std::shared_ptr<Category> coding, dashes, admin;
};

// Case D1-D5: the manager with the active and the archived lists.
TEST_F(CategoryNamedLikeADivider, TheManagerActsOnItsRowAsOnACategory) {
    enum class Act { Nothing, Move, Delete, Edit };
    struct Case {
        const char* row;
        Act act;
        bool held, archived;
        const char* name;
    };
    const Case cases[] = {
        {"OK alone keeps it where it is, without a divider", Act::Nothing, true, false, "---"},
        {"moved to the archive it is archived, not turned into a divider", Act::Move, true, true, "---"},
        {"edited, it is renamed", Act::Edit, true, false, "Dashes"},
        // Last: the deleted record does not come back.
        {"deleted, it is deleted on OK", Act::Delete, false, false, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        dashes->SetName(QStringLiteral("---"));
        dashes->SetArchived(false);
        CategoryManager_w w;
        ASSERT_NE(rowOf(w.CatBox, dashes), -1);
        giveFocus(w.CatBox);
        selectRows(w.CatBox, {rowOf(w.CatBox, dashes)});
        switch (c.act) {
        case Act::Nothing:
            break;
        case Act::Move:
            w.MoveBut->click();
            EXPECT_EQ(w.ArchiveBox->CategoryAt(0), dashes) << "the archive list shows the category";
            break;
        case Act::Delete:
            w.DeleteBut->click();
            EXPECT_EQ(w.DeletedCategories, std::vector<std::shared_ptr<Category>>{dashes});
            break;
        case Act::Edit:
            modal->then(rename(QStringLiteral("Dashes")));
            w.EditBut->click();
            EXPECT_EQ(modal->pending(), 0u) << "the edit dialog opened";
            EXPECT_EQ(dialogs.beeps, 0);
            break;
        }
        w.OKBut->click();
        EXPECT_EQ(CategoryWindows::StoreHolds(dashes), c.held);
        EXPECT_EQ(dashes->Archived(), c.archived);
        EXPECT_EQ(dashes->Name(), QLatin1String(c.name));
        EXPECT_TRUE(CategoryWindows::StoreHolds(coding));
        EXPECT_TRUE(CategoryWindows::StoreHolds(admin));
        expectNoDividerFlags();
        // Coding, "---", Admin is not in name order: the rows' places stand.
        if (c.held && !c.archived) {
            EXPECT_EQ(coding->MenuOrder(), rowOf(w.CatBox, coding));
            EXPECT_EQ(dashes->MenuOrder(), rowOf(w.CatBox, dashes));
        }
        // Opened again it shows no divider row.
        CategoryManager_w again;
        for (const CategoryListBox* list : {static_cast<CategoryListBox*>(again.CatBox),
                                            static_cast<CategoryListBox*>(again.ArchiveBox)})
            for (int i = 0; i < list->RowCount(); ++i)
                EXPECT_NE(list->CategoryAt(i), nullptr) << "row " << i << " " << list->RowText(i).toStdString();
    }
}

// Case D7: the simple manager with its one list.
TEST_F(CategoryNamedLikeADivider, TheSimpleManagerActsOnItsRowAsOnACategory) {
    // OK keeps its place in the store's list and adds no divider.
    {
        CategoryManager_old w;
        w.OKBut->click();
        const QStringList names = storeNames();
        ASSERT_TRUE(names.contains("Coding") && names.contains("---") && names.contains("Admin"));
        EXPECT_EQ(names.indexOf("---"), names.indexOf("Coding") + 1) << names.join(',').toStdString();
        EXPECT_EQ(names.indexOf("Admin"), names.indexOf("---") + 1) << names.join(',').toStdString();
        EXPECT_EQ(dashes->MenuOrder(), coding->MenuOrder() + 1);
        expectNoDividerFlags();
    }
    // Edit opens the dialog for it.
    {
        CategoryManager_old w;
        selectRows(w.CatBox, {rowOf(w.CatBox, dashes)});
        modal->then(rename(QStringLiteral("Dashes")));
        w.Edit();
        EXPECT_EQ(modal->pending(), 0u);
        EXPECT_EQ(dialogs.beeps, 0);
        EXPECT_EQ(dashes->Name(), QStringLiteral("Dashes"));
        w.Cancel->click();
        dashes->SetName(QStringLiteral("---"));
    }
    // Every other category selected: "---" is the one kept, so the rest go.
    {
        CategoryManager_old w;
        std::vector<int> others;
        w.CatBox->clearSelection();
        for (int i = 0; i < w.CatBox->RowCount(); ++i)
            if (w.CatBox->CategoryAt(i) != dashes)
                w.CatBox->topLevelItem(i)->setSelected(true);
        w.Delete();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        EXPECT_EQ(w.CatBox->RowCount(), 1);
        w.Cancel->click();
    }
    // Deleted, it is deleted on OK.
    {
        CategoryManager_old w;
        selectRows(w.CatBox, {rowOf(w.CatBox, dashes)});
        w.Delete();
        w.OK();
        EXPECT_FALSE(CategoryWindows::StoreHolds(dashes));
        EXPECT_TRUE(CategoryWindows::StoreHolds(coding));
        EXPECT_TRUE(CategoryWindows::StoreHolds(admin));
        expectNoDividerFlags();
    }
}

// Case D6: the team's categories window gives it a tick box and a link.
class ShareCategoryNamedLikeADivider : public ProjectCategoriesFixture {};

TEST_F(ShareCategoryNamedLikeADivider, ItIsTickedAndShared) {
    auto dashes = newCategory(QStringLiteral("---"), Currency());
    AddEditProjectCategories w;
    w.Init(project);
    const int row = rowOfCat(w, dashes);
    ASSERT_NE(row, -1);
    EXPECT_TRUE(w.lbCategories->topLevelItem(row)->data(0, Qt::CheckStateRole).isValid()) << "a tick box";
    w.SetTicked(row, true);
    EXPECT_TRUE(ticked(w, dashes));
    w.pbOK_Action();
    const auto links = linked(w);
    EXPECT_NE(std::find(links.begin(), links.end(), dashes), links.end());
    EXPECT_EQ(std::find(links.begin(), links.end(), free), links.end()) << "left unticked";
}

}  // namespace
