// A deletion in a category manager asks its questions (where the hours go,
// whether to delete a team's category) in windows of their own, and while
// they wait the store can change: a sync, a phone or another window deletes
// or adds a category, and the manager's lists follow it. The rows the user
// chose must still be the rows taken out and queued.
#include "tests/windows/categories/CategoryFixture.h"
#include "tests/app/WithShell.h"

#include "model/category/CatKeeper_o.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QCoreApplication>
#include <QDialog>

namespace {

using Cats = std::vector<std::shared_ptr<Category>>;

class DeletionsAskedWhileTheStoreChanges : public WithShell<CategoryFixture> {
public:
    void SetUp() override {
        CategoryFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
        fourCategories();
    }
    // Store order, and so row order: Admin, Billing, Coding, Drafting.
    void fourCategories() {
        cats.clear();
        int order = 0;
        for (const char* name : {"Admin", "Billing", "Coding", "Drafting"}) {
            cats.push_back(newCategory(QString::fromLatin1(name), Currency::fromUnits(10)));
            cats.back()->SetMenuOrder(++order);
        }
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
    }
    std::shared_ptr<Category> named(const char* name) const {
        for (const auto& c : cats)
            if (c->Name() == QLatin1String(name))
                return c;
        return nullptr;
    }
    // What arrives from elsewhere while the question waits, delivered as
    // the event loop of the question's window delivers it.
    void elsewhere(const std::function<void()>& change) {
        change();
        flush();
        QCoreApplication::processEvents();
    }
    // A question the run should not ask again: answered Cancel, and noted.
    void noSecondQuestion() {
        modal->then([this](QWidget* dialog) {
            askedAgain << dialog->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->reject();
        });
    }
    std::shared_ptr<Project> acme;
    Cats cats;
    QStringList askedAgain;
};

// M1-M4: the full manager. Drafting (in use) is deleted; while the
// replacement question waits, a category above it is deleted or one is
// added elsewhere.
TEST_F(DeletionsAskedWhileTheStoreChanges, TheManagerTakesOutTheRowsChosen) {
    struct Case {
        const char* id;
        std::function<void(DeletionsAskedWhileTheStoreChanges&)> change;
        QStringList rowsAfter;  // the active list once Delete is done
    };
    const Case cases[] = {
        {"M1 a row above deleted elsewhere",
         [](DeletionsAskedWhileTheStoreChanges& t) {
             t.app->CatKeeper->DeleteCategory(t.named("Admin"), nullptr);
         },
         {"Billing", "Coding"}},
        {"M2 a category added elsewhere",
         [](DeletionsAskedWhileTheStoreChanges& t) {
             auto c = t.newCategory(QStringLiteral("Aardvark"), Currency::fromUnits(5));
             c->SetMenuOrder(0);
             t.app->CatKeeper->ReorderCategoriesByMenuOrder();
         },
         // The user has changed the list: a new category joins its end.
         {"Admin", "Billing", "Coding", "Aardvark"}},
        {"M3 nothing elsewhere", [](DeletionsAskedWhileTheStoreChanges&) {}, {"Admin", "Billing", "Coding"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        const auto drafting = named("Drafting"), billing = named("Billing");
        newSession(acme, 3600, QStringLiteral("drafting hour"), drafting);
        CategoryManager_w w;
        giveFocus(w.CatBox);
        selectRows(w.CatBox, {rowOf(w.CatBox, drafting)});
        modal->then([this, &k, billing](QWidget* dialog) {
            elsewhere([this, &k] { k.change(*this); });
            chooseReplacement(billing)(dialog);
        });
        noSecondQuestion();
        w.DeleteBut->click();
        EXPECT_EQ(modal->pending(), 1u);
        modal->clear();
        EXPECT_EQ(askedAgain.join(", "), QString()) << "asked again";
        askedAgain.clear();
        EXPECT_EQ(w.DeletedCategories, (Cats{drafting}));
        EXPECT_EQ(w.ReplacementCategories, (Cats{billing}));
        QStringList active = rowTexts(w.CatBox);
        active.removeAll(QStringLiteral("No Category"));
        EXPECT_EQ(active.join(", "), k.rowsAfter.join(", "));
        w.OKBut->click();
        EXPECT_FALSE(CategoryWindows::StoreHolds(drafting));
        expectIntegrity();
        // Each case starts again from the four categories.
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c != app->CatKeeper->GetNoCategory())
                app->CatKeeper->DeleteCategory(c, app->CatKeeper->GetNoCategory());
        fourCategories();
    }
}

// S1: the simple manager, a row above deleted elsewhere while the
// replacement question waits.
TEST_F(DeletionsAskedWhileTheStoreChanges, TheSimpleManagerTakesOutTheRowsChosen) {
    const auto drafting = named("Drafting"), billing = named("Billing"), admin = named("Admin");
    newSession(acme, 3600, QStringLiteral("drafting hour"), drafting);
    CategoryManager_old w;
    selectRows(w.CatBox, {rowOf(w.CatBox, drafting)});
    modal->then([this, admin, billing](QWidget* dialog) {
        elsewhere([this, admin] { app->CatKeeper->DeleteCategory(admin, nullptr); });
        chooseReplacement(billing)(dialog);
    });
    noSecondQuestion();
    w.DeleteBut->click();
    EXPECT_EQ(modal->pending(), 1u);
    modal->clear();
    EXPECT_EQ(askedAgain.join(", "), QString()) << "asked again";
    EXPECT_EQ(w.DeletedCategories, (Cats{drafting}));
    QStringList rows = rowTexts(w.CatBox);
    rows.removeAll(QStringLiteral("No Category"));
    EXPECT_EQ(rows.join(", "), QStringLiteral("Billing, Coding"));
    w.OKBut->click();
    EXPECT_FALSE(CategoryWindows::StoreHolds(drafting));
    expectIntegrity();
}

}  // namespace
