// In the category manager a divider row directly after a category is that
// category's divider. When the user has already changed the lists and a
// category is deleted or archived elsewhere (a sync, a phone), its row leaves
// the list it stood in: its divider must go with it, not stay behind and
// become the divider of the category above.
#include "tests/windows/categories/CategoryFixture.h"
#include "tests/app/WithShell.h"

#include "model/category/CatKeeper_o.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QCoreApplication>

namespace {

class DividersGoWithTheirCategory : public WithShell<CategoryFixture> {
public:
    // As an incoming sync applies it: the records change, then every window
    // is refreshed.
    void elsewhere(const std::function<void()>& change) {
        change();
        app->UpdateAllWindows();
        flush();
        QCoreApplication::processEvents();
    }
    static QString rows(const CategoryListBox* list) {
        QStringList texts = rowTexts(list);
        texts.removeAll(QStringLiteral("No Category"));
        return texts.join(", ");
    }
};

TEST_F(DividersGoWithTheirCategory, WhenItsCategoryLeavesTheList) {
    struct Case {
        const char* id;
        bool archive;  // archived elsewhere, else deleted elsewhere
        const char* activeAfter;
        const char* archivedAfter;
        bool adminDivider, billingDivider;  // after OK
    };
    const Case cases[] = {
        {"V1 deleted elsewhere", false, "Coding, Admin", "", false, false},
        {"V2 archived elsewhere", true, "Coding, Admin", "Billing, ---", false, true},
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c != app->CatKeeper->GetNoCategory())
                app->CatKeeper->DeleteCategory(c, app->CatKeeper->GetNoCategory());
        app->CatKeeper->GetNoCategory()->SetArchived(true);
        ++round;
        auto admin = newCategory("Admin", Currency::fromUnits(10));
        auto billing = newCategory("Billing", Currency::fromUnits(10));
        auto coding = newCategory("Coding", Currency::fromUnits(10));
        admin->SetMenuOrder(1);
        billing->SetMenuOrder(2);
        billing->SetDividerFollows(true);
        coding->SetMenuOrder(3);
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
        CategoryManager_w w;
        ASSERT_EQ(rows(w.CatBox), QStringLiteral("Admin, Billing, ---, Coding"));
        // The user puts Coding at the top.
        giveFocus(w.CatBox);
        selectRows(w.CatBox, {3});
        w.MoveTop->click();
        ASSERT_EQ(rows(w.CatBox), QStringLiteral("Coding, Admin, Billing, ---"));
        elsewhere([&] {
            if (k.archive)
                billing->SetArchived(true);
            else
                app->CatKeeper->DeleteCategory(billing, nullptr);
        });
        EXPECT_EQ(rows(w.CatBox), QString::fromLatin1(k.activeAfter));
        EXPECT_EQ(rows(w.ArchiveBox), QString::fromLatin1(k.archivedAfter));
        w.OKBut->click();
        EXPECT_EQ(admin->DividerFollows(), k.adminDivider);
        EXPECT_FALSE(coding->DividerFollows());
        if (k.archive) {
            EXPECT_TRUE(billing->Archived());
            EXPECT_EQ(billing->DividerFollows(), k.billingDivider);
        }
    }
}

}  // namespace
