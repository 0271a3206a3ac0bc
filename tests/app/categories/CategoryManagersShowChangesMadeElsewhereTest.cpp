// The category managers open while a sync, a phone or the project's category
// window changes the categories of their rows, announced on the category
// store's bus as a sync's rows announce them: the lists show each category as
// it now stands (its name, the list it belongs in, whether it is there at
// all), whether or not the user has edited the lists, and OK writes what the
// window showed.
#include "tests/windows/categories/CategoryFixture.h"
#include "tests/app/WithShell.h"

#include "app/menubar/MenuBar1.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QApplication>

namespace {

class CategoryManagersFollowTheStore : public WithShell<CategoryFixture> {
public:
    CatKeeper_o& cats() { return *app->CatKeeper; }
    std::shared_ptr<Category> named(const QString& name) const {
        for (const auto& c : app->CatKeeper->GetAll())
            if (c && !c->Deleted() && c->Name() == name)
                return c;
        return nullptr;
    }
    // The rows as the user sees them, "No Category" left out; the archived
    // list after "|".
    static QString shown(const CategoryListBox* list) {
        QStringList out;
        for (const QString& text : rowTexts(list))
            if (text != QLatin1String("No Category"))
                out << text;
        return out.join(' ');
    }
    static QString shown(const CategoryManager_w& w) {
        return (shown(w.CatBox) + " | " + shown(w.ArchiveBox)).trimmed();
    }
    // The store as a manager opened now would show it.
    QString shownAfresh() {
        CategoryManager_w again;
        return shown(again);
    }
    void make() {
        for (const char* name : {"A", "B", "C", "D"})
            newCategory(QString::fromLatin1(name), Currency::fromUnits(10));
        named("D")->SetArchived(true);
        flush();
    }
    // A change that reaches the store from outside: the store announces it
    // on its bus, as it does for a row a sync or a phone brings, and no
    // window is refreshed as a whole.
    void announce() {
        app->CatKeeper->Update();
        flush();
    }
};

struct Elsewhere {
    const char* id;
    std::function<void(CategoryManagersFollowTheStore&)> change;
    const char* untouched;  // the rows afterwards, lists as opened
    const char* edited;     // the same with a divider the user added below A
};

// M1 to M5 (added after the first cases ran).
TEST_F(CategoryManagersFollowTheStore, TheManagersRowsShowTheCategoriesAsTheyNowStand) {
    const std::vector<Elsewhere> cases = {
        {"M1 renamed", [](auto& f) { f.named("C")->SetName("Cee"); }, "A B Cee | D", "A --- B Cee | D"},
        {"M2 archived", [](auto& f) { f.named("C")->SetArchived(true); }, "A B | C D", "A --- B | D C"},
        {"M3 brought back", [](auto& f) { f.named("D")->SetArchived(false); }, "A B C D |", "A --- B C D |"},
        {"M4 added",
         [](auto& f) {
             auto e = Category::make("E", Currency::fromUnits(5), 0x112233, QString());
             f.cats().AddNewCategory(e, true);
         },
         "A B C E | D", "A --- B C E | D"},
        {"M5 deleted",
         [](auto& f) { f.cats().DeleteCategory(f.named("C"), f.cats().GetNoCategory()); },
         "A B | D", "A --- B | D"},
    };
    for (const Elsewhere& c : cases)
        for (const bool edited : {false, true}) {
            SCOPED_TRACE(std::string(c.id) + (edited ? ", lists edited" : ", lists as opened"));
            app->CatKeeper->EraseAll();
            make();
            CategoryManager_w w;
            ASSERT_EQ(shown(w).toStdString(), "A B C | D");
            if (edited) {
                giveFocus(w.CatBox);
                selectRows(w.CatBox, {rowOf(w.CatBox, named("A"))});
                w.AddSeparatorBut->click();
            }
            c.change(*this);
            announce();
            const QString rows = shown(w);
            EXPECT_EQ(rows.toStdString(), edited ? c.edited : c.untouched);
            w.OKBut->click();
            flush();
            EXPECT_EQ(shownAfresh().toStdString(), rows.toStdString()) << "a window opened after OK";
            expectIntegrity();
        }
}

// M6, M7 (added after the first cases ran): the simple manager, one list.
TEST_F(CategoryManagersFollowTheStore, TheSimpleManagersRowsShowTheCategoriesAsTheyNowStand) {
    const std::vector<Elsewhere> cases = {
        {"M6 renamed", [](auto& f) { f.named("C")->SetName("Cee"); }, "A B Cee D", "A --- B Cee D"},
        {"M7 added",
         [](auto& f) {
             auto e = Category::make("E", Currency::fromUnits(5), 0x112233, QString());
             f.cats().AddNewCategory(e, true);
         },
         "A B C D E", "A --- B C D E"},
        {"M8 deleted",
         [](auto& f) { f.cats().DeleteCategory(f.named("C"), f.cats().GetNoCategory()); },
         "A B D", "A --- B D"},
    };
    for (const Elsewhere& c : cases)
        for (const bool edited : {false, true}) {
            SCOPED_TRACE(std::string(c.id) + (edited ? ", list edited" : ", list as opened"));
            app->CatKeeper->EraseAll();
            make();
            CategoryManager_old w;
            ASSERT_EQ(shown(w.CatBox).toStdString(), "A B C D");
            if (edited) {
                selectRows(w.CatBox, {rowOf(w.CatBox, named("A"))});
                w.CatBox->AddDivider(false);
            }
            c.change(*this);
            announce();
            EXPECT_EQ(shown(w.CatBox).toStdString(), edited ? c.edited : c.untouched);
            w.OK();
            flush();
            expectIntegrity();
        }
}

QList<QDialog*> openManagers() {
    QList<QDialog*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((qobject_cast<CategoryManager_w*>(w) || qobject_cast<CategoryManager_old*>(w)) && w->isVisible())
            open << qobject_cast<QDialog*>(w);
    return open;
}

// M9 (added after the first cases ran): Edit Categories chosen again while a
// manager is open brings no second one, whose OK would stand beside the
// first one's queued deletion.
TEST_F(CategoryManagersFollowTheStore, AnotherEditCategoriesOpensNoSecondManager) {
    make();
    int seen = 0;
    modal->then([&](QWidget* first) {
        seen = openManagers().size();
        auto* w = qobject_cast<CategoryManager_w*>(first);
        ASSERT_NE(w, nullptr);
        giveFocus(w->CatBox);
        selectRows(w->CatBox, {rowOf(w->CatBox, named("B"))});
        w->DeleteBut->click();
        // The second command, as a menu still within reach would give it.
        modal->then([&](QWidget* second) {
            seen = std::max(seen, int(openManagers().size()));
            qobject_cast<QDialog*>(second)->reject();
        });
        MenuBar1::Route(QStringLiteral("EditEditCategories"), -1, nullptr, nullptr);
        seen = std::max(seen, int(openManagers().size()));
        modal->clear();
        w->OKBut->click();
    });
    ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditEditCategories"), -1, nullptr, nullptr));
    EXPECT_EQ(seen, 1);
    flush();
    EXPECT_EQ(named("B"), nullptr) << "the first window's deletion";
    EXPECT_TRUE(openManagers().isEmpty());
}

}  // namespace
