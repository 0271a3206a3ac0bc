// "No Category" does not count against a list in name order, and so it may
// stand anywhere in one: at the top with a divider under it, at the end, or
// where its name falls. The place the manager shows it in when OK is pressed
// is the place the category menus offer it in, with its divider, in this run
// and after the file is read again; both managers. Namesakes in other
// letter case keep the order they are shown in too.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/support/QtPrinters.h"
#include "windows/categories/CategoryListBox.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QPushButton>

namespace {

class NoCategoryPlace : public ClientWindowsFixture {
protected:
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        addSession(add("Web"), 600);
    }
    // The active categories in menu order, "---" after one whose divider
    // follows (what a category menu offers).
    std::string offered() const {
        QStringList names;
        for (const auto& c : app->CatKeeper->GetCatListByCategory(false)) {
            if (!c)
                continue;
            names << c->Name();
            if (c->DividerFollows())
                names << QStringLiteral("---");
        }
        return names.join(QStringLiteral(", ")).toStdString();
    }
    // Makes the store hold exactly these active categories, in this menu
    // order, "---" marking a divider after the one before it.
    void arrange(const QStringList& rows) {
        for (const auto& x : app->CatKeeper->GetAll(true))
            if (x != app->CatKeeper->GetNoCategory())
                app->CatKeeper->DeleteCategory(x, nullptr);
        auto none = app->CatKeeper->GetNoCategory();
        none->SetDividerFollows(false);
        std::shared_ptr<Category> last;
        int order = 0;
        for (const QString& r : rows) {
            if (r == QLatin1String("---")) {
                last->SetDividerFollows(true);
                continue;
            }
            last = r == QLatin1String("No Category") ? none
                                                     : Category::make(r, Currency::fromUnits(10), 0x112233, QString());
            if (last != none)
                app->CatKeeper->AddNewCategory(last, true);
            last->SetMenuOrder(order++);
        }
        app->CatKeeper->CatListIsUserSorted = true;
        app->CatKeeper->ReorderCategoriesByMenuOrder();
    }
};

// P1: at the top with a divider under it; P2: at the end; P3: where its
// name falls (stays so, and the list stays one in name order); P4: amid the
// others out of its name's place.
TEST_F(NoCategoryPlace, TheManagersOkKeepsItWhereItIsShown) {
    struct Case {
        const char* what;
        QStringList rows;
    };
    const Case cases[] = {
        {"P1 at the top, a divider under it", {"No Category", "---", "Admin", "Zeta"}},
        {"P2 at the end", {"Admin", "Zeta", "No Category"}},
        {"P3 where its name falls", {"Admin", "No Category", "Zeta"}},
        {"P4 out of its name's place", {"Admin", "No Category", "Bob"}},
    };
    for (const bool simple : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(simple ? "simple manager, " : "manager, ") + k.what);
            arrange(k.rows);
            ASSERT_EQ(offered(), k.rows.join(", ").toStdString());
            if (simple) {
                CategoryManager_old w;
                w.OKBut->click();
            } else {
                CategoryManager_w w;
                w.OKBut->click();
            }
            EXPECT_EQ(offered(), k.rows.join(", ").toStdString()) << "in this run";
            flush();
            ASSERT_TRUE(File::SaveFile());
            reopen();
            EXPECT_EQ(offered(), k.rows.join(", ").toStdString()) << "after a reopen";
            // A new category still takes its place by name in a list in name
            // order: behind Admin, ahead of Zeta.
            if (k.rows.contains(QStringLiteral("Zeta"))) {
                auto fresh = Category::make(QStringLiteral("Mid"), Currency::fromUnits(10), 0, QString());
                app->CatKeeper->AddNewCategory(fresh, true);
                app->CatKeeper->ReorderCategoriesByMenuOrder();
                const QStringList now = QString::fromStdString(offered()).split(QStringLiteral(", "));
                EXPECT_EQ(now.indexOf("Mid"), now.indexOf("Admin") + 1) << now.join(", ").toStdString();
            }
        }
    }
}

}  // namespace

namespace {

// P5: two categories of one name in other letter case, the lower one moved
// to the top: the list is still in name order, and the menus offer the two
// in the order the user gave them, in this run and after a reopen.
TEST_F(NoCategoryPlace, NamesakesKeepTheOrderTheyAreShownIn) {
    for (const bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple manager" : "manager");
        arrange({"Admin", "design", "Design", "Zeta", "No Category"});
        if (simple) {
            CategoryManager_old w;
            w.CatBox->clearSelection();
            for (int i = 0; i < w.CatBox->RowCount(); ++i)
                w.CatBox->topLevelItem(i)->setSelected(w.CatBox->RowText(i) == QLatin1String("Design"));
            w.MoveUp->click();
            w.OKBut->click();
        } else {
            CategoryManager_w w;
            w.ActiveBoxFocus = true;
            w.CatBox->clearSelection();
            for (int i = 0; i < w.CatBox->RowCount(); ++i)
                w.CatBox->topLevelItem(i)->setSelected(w.CatBox->RowText(i) == QLatin1String("Design"));
            w.MoveUp->click();
            w.OKBut->click();
        }
        const std::string expected = "Admin, Design, design, Zeta, No Category";
        EXPECT_EQ(offered(), expected) << "in this run";
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
        EXPECT_EQ(offered(), expected) << "after a reopen";
    }
}

}  // namespace
