// The order the category manager shows when its OK is pressed is the order
// the category menus offer from then on, in this run and after the file is
// read again: a list the user sorts by name is offered by name.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "windows/categories/CategoryListBox.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QPushButton>

#include <functional>

namespace {

class MenusFollowTheManager : public ClientWindowsFixture {
protected:
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        addSession(add("Web"), 600);
    }
    std::shared_ptr<Category> cat(const QString& name, int64_t order) {
        auto c = Category::make(name, Currency::fromUnits(10), 0x112233, QString());
        app->CatKeeper->AddNewCategory(c, true);
        c->SetMenuOrder(order);
        return c;
    }
    // What a category menu offers, "No Category" aside.
    QStringList offered() const {
        QStringList names;
        for (const auto& c : app->CatKeeper->GetCatListByCategory(false))
            if (c && c != app->CatKeeper->GetNoCategory())
                names << c->Name();
        return names;
    }
    static QStringList rowTexts(const CategoryListBox* list) {
        QStringList texts;
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->CategoryAt(i) && list->RowText(i) != QLatin1String("No Category"))
                texts << list->RowText(i);
        return texts;
    }
};

// M1: a hand-made order Zeta, Mid, Alpha, sorted in the manager with Sort
// and OK'd: the menus offer Alpha, Mid, Zeta at once and after a reopen.
// M2: the same rows put in name order by moving them (Top), no Sort: the
// same. M3: a hand-made order left as it is stays as it is.
TEST_F(MenusFollowTheManager, TheOrderShownAtOkIsTheOrderOffered) {
    struct Case {
        const char* what;
        std::function<void(CategoryManager_w&)> arrange;
        QStringList expected;
    };
    const Case cases[] = {
        {"M1 sorted with Sort", [](CategoryManager_w& w) {
             w.CatBox->clearSelection();
             w.pbAlphabetize->click();
         },
         {"Alpha", "Mid", "Zeta"}},
        {"M2 put in name order by hand", [](CategoryManager_w& w) {
             for (const QString name : {"Mid", "Alpha"}) {
                 w.CatBox->clearSelection();
                 for (int i = 0; i < w.CatBox->RowCount(); ++i)
                     if (w.CatBox->RowText(i) == name)
                         w.CatBox->topLevelItem(i)->setSelected(true);
                 w.MoveTop->click();
             }
         },
         {"Alpha", "Mid", "Zeta"}},
        {"M3 left as it was", [](CategoryManager_w&) {}, {"Zeta", "Mid", "Alpha"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const auto& x : app->CatKeeper->GetAll(true))
            if (x != app->CatKeeper->GetNoCategory())
                app->CatKeeper->DeleteCategory(x, nullptr);
        cat("Zeta", 1);
        cat("Mid", 2);
        cat("Alpha", 3);
        app->CatKeeper->GetNoCategory()->SetMenuOrder(4);
        app->CatKeeper->CatListIsUserSorted = true;
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        ASSERT_EQ(offered(), (QStringList{"Zeta", "Mid", "Alpha"}));
        {
            CategoryManager_w w;
            w.ActiveBoxFocus = true;
            k.arrange(w);
            ASSERT_EQ(rowTexts(w.CatBox), k.expected);
            w.OKBut->click();
        }
        EXPECT_EQ(offered(), k.expected) << "in this run";
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
        EXPECT_EQ(offered(), k.expected) << "after a reopen";
    }
}


// M4 (added after reading the tests): names whose order depends on how
// texts are compared (accents, digits, punctuation, a sharp s), arranged by
// hand and OK'd untouched in either manager: the menus offer them as shown.
TEST_F(MenusFollowTheManager, NamesOfAnyAlphabetKeepTheOrderShown) {
    const QList<QStringList> orders = {
        {"Zebra", QString::fromUtf8("\u00C9clair")},  {QString::fromUtf8("\u00C9clair"), "Zebra"},
        {"ab", "a-c"},                                 {"a-c", "ab"},
        {"Design 10", "Design 9"},                     {"Design 9", "Design 10"},
        {QString::fromUtf8("Stra\u00DFe"), "Strasse2"}, {QString::fromUtf8("\u00C4rger"), "Apfel"},
        {QString::fromUtf8("\u05D0\u05D1"), "Zulu"},   {"Zulu", QString::fromUtf8("\U0001F600 Fun")},
    };
    for (const bool simple : {false, true}) {
        for (const QStringList& names : orders) {
            SCOPED_TRACE(std::string(simple ? "simple: " : "manager: ") + names.join(", ").toStdString());
            for (const auto& x : app->CatKeeper->GetAll(true))
                if (x != app->CatKeeper->GetNoCategory())
                    app->CatKeeper->DeleteCategory(x, nullptr);
            int order = 0;
            for (const QString& n : names)
                cat(n, ++order);
            app->CatKeeper->GetNoCategory()->SetMenuOrder(++order);
            app->CatKeeper->CatListIsUserSorted = true;
            app->CatKeeper->ReorderCategoriesByMenuOrder();
            ASSERT_EQ(offered(), names);
            if (simple) {
                CategoryManager_old w;
                w.OKBut->click();
            } else {
                CategoryManager_w w;
                ASSERT_EQ(rowTexts(w.CatBox), names);
                w.OKBut->click();
            }
            EXPECT_EQ(offered(), names) << "in this run";
            flush();
            ASSERT_TRUE(File::SaveFile());
            reopen();
            EXPECT_EQ(offered(), names) << "after a reopen";
        }
    }
}

// M5 (added after reading the tests): the same names put in order with Sort:
// the menus offer the order the sorted list showed at OK.
TEST_F(MenusFollowTheManager, NamesOfAnyAlphabetSortedAreOfferedAsShown) {
    const QList<QStringList> sets = {
        {"Zebra", QString::fromUtf8("\u00C9clair"), "apple", "Banana"},
        {"ab", "a-c", "a c", "a_b"},
        {"Design 10", "Design 9", "design 1"},
        {QString::fromUtf8("Stra\u00DFe"), "Strasse2", "strasse1"},
        {QString::fromUtf8("\u00C4rger"), "Apfel", "Zulu", QString::fromUtf8("\u00E4rmel")},
        {QString::fromUtf8("\u05D0\u05D1"), "Zulu", QString::fromUtf8("\U0001F600 Fun"), "123"},
    };
    for (const bool simple : {false, true}) {
        for (const QStringList& names : sets) {
            SCOPED_TRACE(std::string(simple ? "simple: " : "manager: ") + names.join(", ").toStdString());
            for (const auto& x : app->CatKeeper->GetAll(true))
                if (x != app->CatKeeper->GetNoCategory())
                    app->CatKeeper->DeleteCategory(x, nullptr);
            int order = 0;
            for (const QString& n : names)
                cat(n, ++order);
            app->CatKeeper->GetNoCategory()->SetMenuOrder(++order);
            app->CatKeeper->CatListIsUserSorted = true;
            app->CatKeeper->ReorderCategoriesByMenuOrder();
            QStringList shown;
            if (simple) {
                CategoryManager_old w;
                w.CatBox->clearSelection();
                w.pbAlphabetize->click();
                shown = rowTexts(w.CatBox);
                w.OKBut->click();
            } else {
                CategoryManager_w w;
                w.ActiveBoxFocus = true;
                w.CatBox->clearSelection();
                w.pbAlphabetize->click();
                shown = rowTexts(w.CatBox);
                w.OKBut->click();
            }
            ASSERT_EQ(shown.size(), names.size());
            EXPECT_EQ(offered(), shown) << "in this run";
            flush();
            ASSERT_TRUE(File::SaveFile());
            reopen();
            EXPECT_EQ(offered(), shown) << "after a reopen";
        }
    }
}

// C5: in the user's language, Sort in the category manager puts names where
// its readers look for them, and the menus offer that order; a list the
// user left in that order untouched is offered as it stands.
TEST_F(MenusFollowTheManager, SortedNamesInTheUsersLanguageAreOfferedAsShown) {
    const struct {
        const char* locale;
        QStringList sorted;
    } cases[] = {
        {"en_US", {"alpha", "\u00c9mile", "\u00d6l", "Zeta"}},
        {"sv_SE", {"alpha", "\u00c9mile", "Zeta", "\u00d6l"}},
    };
    for (const auto& c : cases) {
        ScopedLocale locale(QString::fromLatin1(c.locale));
        for (const bool sortIt : {true, false}) {
            SCOPED_TRACE(std::string(c.locale) + (sortIt ? " sorted" : " left as it stands"));
            for (const auto& x : app->CatKeeper->GetAll(true))
                if (x != app->CatKeeper->GetNoCategory())
                    app->CatKeeper->DeleteCategory(x, nullptr);
            const QStringList made = sortIt ? QStringList{"Zeta", "\u00d6l", "\u00c9mile", "alpha"} : c.sorted;
            int order = 0;
            for (const QString& n : made)
                cat(n, ++order);
            app->CatKeeper->GetNoCategory()->SetMenuOrder(++order);
            app->CatKeeper->CatListIsUserSorted = true;
            app->CatKeeper->ReorderCategoriesByMenuOrder();
            {
                CategoryManager_w w;
                w.ActiveBoxFocus = true;
                if (sortIt) {
                    w.CatBox->clearSelection();
                    w.pbAlphabetize->click();
                }
                ASSERT_EQ(rowTexts(w.CatBox), c.sorted);
                w.OKBut->click();
            }
            EXPECT_EQ(offered(), c.sorted) << "in this run";
            flush();
            ASSERT_TRUE(File::SaveFile());
            reopen();
            EXPECT_EQ(offered(), c.sorted) << "after a reopen";
        }
    }
}

}  // namespace
