// A sort in either category manager rearranges the rows once; the rows then
// move, take dividers and new categories where the user puts them, as
// before the sort. OK applies the order shown; Cancel after the sort and the
// changes leaves the store as it was.
#include "tests/windows/categories/CategoryFixture.h"

#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QRegularExpression>

namespace {

class ChangesAfterASort : public CategoryFixture {
protected:
    void SetUp() override {
        CategoryFixture::SetUp();
        int order = 0;
        for (const char* name : {"Zeta", "Mid", "Alpha"}) {
            auto c = newCategory(QString::fromLatin1(name), Currency::fromUnits(10));
            c->SetMenuOrder(order++);
            mine.push_back(c);
        }
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
    }
    // The three categories' names, in the store's order.
    QStringList storeOrder() const {
        QStringList out;
        for (const auto& c : app->CatKeeper->GetAll(true))
            for (const auto& m : mine)
                if (c == m)
                    out << c->Name();
        return out;
    }
    // The list's rows without "No Category", which either manager may show
    // anywhere.
    QStringList shown(const CategoryListBox* list) const {
        QStringList out = rowTexts(list);
        if (app->CatKeeper->NoCategory)
            out.removeAll(app->CatKeeper->NoCategory->Name());
        return out;
    }
    std::shared_ptr<Category> byName(const char* name) const {
        for (const auto& m : mine)
            if (m->Name() == QLatin1String(name))
                return m;
        return nullptr;
    }
    std::vector<std::shared_ptr<Category>> mine;
};

// M1 with Sort: Sort, Top on Zeta, a divider under it, a new category at
// Mid's row. OK: the menus follow that order, Zeta has its divider. Cancel
// after the same staging: the store's order and dividers as they were; the
// category made with New... stays, as made at once.
TEST_F(ChangesAfterASort, RowsMovedAfterASortStayWhereTheUserPutThem) {
    int round = 0;
    for (const bool simple : {false, true}) {
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(simple ? "simple manager, " : "manager, ") + (ok ? "OK" : "Cancel"));
            ASSERT_EQ(storeOrder(), (QStringList{"Zeta", "Mid", "Alpha"}));
            std::unique_ptr<QDialog> w;
            CategoryListBox* list = nullptr;
            QPushButton *sort = nullptr, *top = nullptr, *divider = nullptr, *add = nullptr, *okBut = nullptr,
                        *cancel = nullptr;
            if (simple) {
                auto* m = new CategoryManager_old;
                w.reset(m);
                list = m->CatBox;
                sort = m->pbAlphabetize, top = m->MoveTop, divider = m->AddSeparatorBut, add = m->AddCatBut;
                okBut = m->OKBut, cancel = m->Cancel;
            } else {
                auto* m = new CategoryManager_w;
                w.reset(m);
                list = m->CatBox;
                sort = m->pbAlphabetize, top = m->MoveTop, divider = m->AddSeparatorBut, add = m->AddCatBut;
                okBut = m->OKBut, cancel = m->Cancel;
            }
            w->show();
            giveFocus(list);
            list->clearSelection();
            sort->click();
            QStringList sorted = shown(list);
            sorted.removeAll(QStringLiteral("---"));
            ASSERT_EQ(sorted.filter(QRegularExpression("^(Zeta|Mid|Alpha)$")), (QStringList{"Alpha", "Mid", "Zeta"}));

            selectRows(list, {rowOf(list, byName("Zeta"))});
            top->click();
            selectRows(list, {rowOf(list, byName("Zeta"))});
            divider->click();
            selectRows(list, {rowOf(list, byName("Mid"))});
            const QString made = QStringLiteral("Made %1").arg(++round);
            list->setCurrentItem(list->topLevelItem(rowOf(list, byName("Mid"))));
            add->click();
            NewCategoryDialog* d = NewCategoryDialog::Current();
            ASSERT_NE(d, nullptr);
            fillNewCategory(d, made, QStringLiteral("$5"), QStringLiteral("OK"));
            QApplication::processEvents();
            QStringList expected{"Zeta", "---", "Alpha", made, "Mid"};
            QStringList got = shown(list);
            EXPECT_EQ(got.mid(0, 5).join('|').toStdString(), expected.join('|').toStdString());

            (ok ? okBut : cancel)->click();
            EXPECT_FALSE(w->isVisible());
            w.reset();
            flush();
            if (ok) {
                EXPECT_EQ(storeOrder(), (QStringList{"Zeta", "Alpha", "Mid"}));
                EXPECT_TRUE(byName("Zeta")->DividerFollows());
                EXPECT_FALSE(byName("Alpha")->DividerFollows());
                EXPECT_FALSE(byName("Mid")->DividerFollows());
            } else {
                EXPECT_EQ(storeOrder(), (QStringList{"Zeta", "Mid", "Alpha"}));
                for (const auto& m : mine)
                    EXPECT_FALSE(m->DividerFollows()) << m->Name().toStdString();
            }
            std::shared_ptr<Category> kept;
            for (const auto& c : app->CatKeeper->GetAll(true))
                if (c->Name() == made)
                    kept = c;
            ASSERT_NE(kept, nullptr) << "made at once";
            app->CatKeeper->DeleteCategory(kept, app->CatKeeper->GetNoCategory());
            // The next round starts from the same order.
            int order = 0;
            for (const char* name : {"Zeta", "Mid", "Alpha"}) {
                byName(name)->SetMenuOrder(order++);
                byName(name)->SetDividerFollows(false);
            }
            app->CatKeeper->ReorderCategoriesByMenuOrder();
            flush();
        }
    }
}

}  // namespace
