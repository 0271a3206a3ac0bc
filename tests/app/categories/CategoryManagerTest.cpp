// The category manager window: its height at opening, the alphabetical
// test, the two lists' commands, and what OK applies (and Cancel drops).
#include "tests/windows/categories/CategoryFixture.h"
#include "tests/app/WithShell.h"

#include "app/menubar/MenuBar1.h"
#include "core/utils/UtilsWindows.h"
#include "model/project/Project.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QLabel>
#include <QScreen>

#include <variant>

#include "core/text/Globals.h"

namespace {

using Answer = UserDialogs::Answer;
using Cats = std::vector<std::shared_ptr<Category>>;

class CategoryManager : public WithShell<CategoryFixture> {
protected:
    void SetUp() override {
        CategoryFixture::SetUp();
        none = app->CatKeeper->GetNoCategory();
    }
    std::shared_ptr<Category> cat(const QString& name, bool archived = false) {
        auto c = newCategory(name, Currency::fromUnits(10));
        c->SetArchived(archived);
        return c;
    }
    // Puts the list's rows in this order ("---" for a divider).
    static void setRows(ManagerBoxCat* list, const std::vector<std::variant<QString, std::shared_ptr<Category>>>& rows) {
        list->clear();
        for (const auto& r : rows) {
            if (std::holds_alternative<QString>(r))
                list->AddDivider(true);
            else
                list->InsertCurrent(std::get<std::shared_ptr<Category>>(r), true);
        }
    }
    std::shared_ptr<Category> none;
};

TEST_F(CategoryManager, OpensAsHighAsItsActiveRowsAllow) {
    EXPECT_EQ(CategoryManager_w::OpeningHeight(10, 900), 730);
    EXPECT_EQ(CategoryManager_w::OpeningHeight(400, 900), 750);
    EXPECT_EQ(CategoryManager_w::OpeningHeight(0, 500), 416);

    CategoryManager_w w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Edit Category Menu"));
    EXPECT_EQ(w.minimumSize(), QSize(638, 416));
    EXPECT_EQ(w.width(), 933);
    const QRect available = Utils::GetMyScreen(&w, false)->availableGeometry();
    EXPECT_EQ(w.height(), CategoryManager_w::OpeningHeight(w.CatBox->RowCount(), available.height()));
    // Too low on the screen: moved to 25 below its available top.
    w.move(40, available.bottom() - 100);
    w.Init();
    EXPECT_EQ(w.y(), available.top() + 25);
    EXPECT_EQ(w.x(), 40);
    // Room enough: it stays.
    w.move(40, available.top() + 30);
    w.resize(w.width(), 416);
    w.Init();
    if (available.height() >= 30 + w.height() + 50)
        EXPECT_EQ(w.y(), available.top() + 30);
}

TEST_F(CategoryManager, AlphabeticalTest) {
    CategoryManager_w w;
    auto design = cat("Design"), billing = cat("billing"), apple = cat("apple"), banana = cat("Banana"),
         cherry = cat("cherry");
    const QString d = "---";
    setRows(w.CatBox, {design, d, none, billing});
    EXPECT_FALSE(w.IsCategoryBoxAlphabetical());
    setRows(w.CatBox, {apple, d, banana, none, cherry});
    EXPECT_TRUE(w.IsCategoryBoxAlphabetical());
    // The heading sort leaves a list the test calls alphabetical.
    setRows(w.CatBox, {cherry, banana, d, apple, design, billing});
    w.CatBox->SortByHeading();
    EXPECT_TRUE(w.IsCategoryBoxAlphabetical());
    setRows(w.CatBox, {d, none});
    EXPECT_TRUE(w.IsCategoryBoxAlphabetical());
}

TEST_F(CategoryManager, OkAppliesOrderArchiveAndDividers) {
    auto a = cat("Admin"), b = cat("Billing"), c = cat("Coding"), old = cat("Old", true), older = cat("Older", true);
    const QString d = "---";
    struct Case {
        const char* row;
        std::vector<std::variant<QString, std::shared_ptr<Category>>> active;
        bool alphabetical;
        std::vector<int64_t> orders;  // a, b, c
    };
    const Case cases[] = {
        {"alphabetical", {a, d, b, c}, true, {99999, 99999, 99999}},
        {"manual, with gaps at dividers", {c, d, a, b}, false, {2, 3, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        app->CatKeeper->CatListIsUserSorted = k.alphabetical;
        // Store order before: a, b, c, ..., none somewhere.
        for (const auto& x : {a, b, c})
            x->SetMenuOrder(99999);
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        CategoryManager_w w;
        setRows(w.CatBox, k.active);
        setRows(w.ArchiveBox, {d, older, old});
        w.OK();
        EXPECT_EQ(a->MenuOrder(), k.orders[0]);
        EXPECT_EQ(b->MenuOrder(), k.orders[1]);
        EXPECT_EQ(c->MenuOrder(), k.orders[2]);
        EXPECT_EQ(older->MenuOrder(), 1) << "archived rows: their row index";
        EXPECT_EQ(old->MenuOrder(), 2);
        EXPECT_TRUE(old->Archived() && older->Archived());
        EXPECT_EQ(app->CatKeeper->CatListIsUserSorted, !k.alphabetical);
        if (k.alphabetical) {
            // In name order, as the menus offer it and the next start reads it.
            const QStringList names = storeNames();
            EXPECT_LT(names.indexOf("Admin"), names.indexOf("Billing"));
            EXPECT_LT(names.indexOf("Billing"), names.indexOf("Coding"));
            EXPECT_TRUE(a->DividerFollows());
        } else {
            const QStringList names = storeNames();
            EXPECT_LT(names.indexOf("Coding"), names.indexOf("Admin"));
            EXPECT_LT(names.indexOf("Admin"), names.indexOf("Billing"));
            EXPECT_TRUE(c->DividerFollows());
            EXPECT_FALSE(a->DividerFollows());
        }
        EXPECT_FALSE(b->DividerFollows());
        expectIntegrity();
    }
}

TEST_F(CategoryManager, MovesAndDeletionsWaitForOk) {
    auto a = cat("Admin"), b = cat("Billing"), keep = cat("Keep");
    auto p = newProject("Acme");
    auto sa = newSession(p, 60, "w", a);
    for (const char* ending : {"Cancel", "Close item", "OK"}) {
        SCOPED_TRACE(ending);
        const bool ok = QLatin1String(ending) == QLatin1String("OK");
        CategoryManager_w w;
        // Moved to the archived list with a divider.
        w.CatBox->clearSelection();
        w.CatBox->topLevelItem(rowOf(w.CatBox, b))->setSelected(true);
        w.CatBox->AddDivider(false);
        w.CatBox->topLevelItem(rowOf(w.CatBox, b) + 1)->setSelected(true);
        giveFocus(w.CatBox);
        w.MoveBut->click();
        EXPECT_EQ(rowOf(w.CatBox, b), -1);
        EXPECT_EQ(rowTexts(w.ArchiveBox).count("---"), 1);
        EXPECT_NE(rowOf(w.ArchiveBox, b), -1);
        // Admin deleted, replaced by Keep.
        selectRows(w.CatBox, {rowOf(w.CatBox, a)});
        modal->then(chooseReplacement(keep));
        w.DeleteBut->click();
        EXPECT_EQ(w.DeletedCategories, Cats{a});
        EXPECT_TRUE(CategoryWindows::StoreHolds(a));
        // A new category stays whatever the window's end.
        w.AddCatBut->click();
        const QString made = QStringLiteral("New on ") + ending;
        fillNewCategory(NewCategoryDialog::Current(), made, "", "OK");
        w.show();
        if (ok)
            w.OKBut->click();
        else if (QLatin1String(ending) == QLatin1String("Cancel"))
            w.Cancel->click();
        else
            EXPECT_TRUE(MenuBar1::Route(QStringLiteral("Close"), -1, nullptr, &w));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(b->Archived(), ok);
        EXPECT_EQ(CategoryWindows::StoreHolds(a), !ok);
        EXPECT_EQ(sa->TheCategory(), ok ? keep : a);
        EXPECT_TRUE(storeNames().contains(made));
        expectIntegrity();
    }
}

// The manager open, its lists edited (a divider added), while a category of
// a row is archived, brought back or deleted elsewhere (a sync, a project's
// category window): OK does not undo that change for a row the user left
// where it was.
TEST_F(CategoryManager, CategoriesChangedElsewhereWhileTheManagerIsOpen) {
    struct Case {
        const char* what;
        std::function<void(const Cats&)> elsewhere;  // on Admin, Billing, Old
        bool adminArchived, billingArchived, oldArchived;
        bool billingHeld;  // the store still holds Billing
    };
    const Case cases[] = {
        {"Admin archived", [](const Cats& c) { c[0]->SetArchived(true); }, true, false, true, true},
        {"Old brought back", [](const Cats& c) { c[2]->SetArchived(false); }, false, false, false, true},
        {"Billing deleted",
         [this](const Cats& c) { app->CatKeeper->DeleteCategory(c[1], app->CatKeeper->GetNoCategory()); }, false,
         false, true, false},
        {"nothing elsewhere", [](const Cats&) {}, false, false, true, true},
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString tag = QString::number(++round);
        const Cats c = {cat("Admin " + tag), cat("Billing " + tag), cat("Old " + tag, true)};
        CategoryManager_w w;
        w.CatBox->clearSelection();
        w.CatBox->topLevelItem(rowOf(w.CatBox, c[0]))->setSelected(true);
        w.CatBox->AddDivider(false);
        k.elsewhere(c);
        w.OK();
        EXPECT_EQ(c[0]->Archived(), k.adminArchived);
        EXPECT_EQ(c[1]->Archived(), k.billingArchived);
        EXPECT_EQ(c[2]->Archived(), k.oldArchived);
        EXPECT_EQ(CategoryWindows::StoreHolds(c[1]), k.billingHeld);
        EXPECT_EQ(c[1]->Deleted(), !k.billingHeld);
        expectIntegrity();
    }
}

TEST_F(CategoryManager, AReplacementDeletedEarlierInTheSamePassIsFollowed) {
    auto a = cat("A"), b = cat("B"), c = cat("C");
    auto p = newProject("Acme");
    p->SetDefaultCategory(b);
    auto sa = newSession(p, 60, "w", a), sb = newSession(p, 60, "w", b);
    CategoryManager_w w;
    // Queue "B, replaced by C", then "A, replaced by B".
    selectRows(w.CatBox, {rowOf(w.CatBox, b)});
    modal->then(chooseReplacement(c));
    w.CatBox->Delete();
    selectRows(w.CatBox, {rowOf(w.CatBox, a)});
    modal->then(chooseReplacement(b));
    w.CatBox->Delete();
    EXPECT_EQ(w.DeletedCategories, (Cats{b, a}));
    EXPECT_EQ(w.ReplacementCategories, (Cats{c, b}));
    w.OK();
    EXPECT_FALSE(CategoryWindows::StoreHolds(a));
    EXPECT_FALSE(CategoryWindows::StoreHolds(b));
    EXPECT_EQ(sa->TheCategory(), c);
    EXPECT_EQ(sb->TheCategory(), c);
    EXPECT_EQ(p->DefaultCategoryField(), c);
    expectIntegrity();

    // A chain that comes back to the category being deleted leaves it no
    // replacement: OK asks for one, and a Cancel there keeps it.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "replaced");
        auto x = cat(cancel ? "X1" : "X2"), y = cat(cancel ? "Y1" : "Y2"), z = cat(cancel ? "Z1" : "Z2");
        auto sx = newSession(p, 60, "w", x);
        CategoryManager_w again;
        again.DeletedCategories = {y, x};
        again.ReplacementCategories = {x, y};
        modal->then(chooseReplacement(cancel ? nullptr : z));
        again.OK();
        EXPECT_EQ(modal->pending(), 0u) << "its replacement was not asked";
        EXPECT_FALSE(CategoryWindows::StoreHolds(y));
        EXPECT_EQ(CategoryWindows::StoreHolds(x), cancel);
        if (cancel)
            EXPECT_TRUE(log.debugLog().join('\n').contains("CategoryManager_w.OK failed to delete category"));
        EXPECT_EQ(sx->TheCategory(), cancel ? x : z);
        expectIntegrity();
    }
}

TEST_F(CategoryManager, CommandsGoToTheFocusedList) {
    auto a = cat("Admin"), b = cat("Billing"), old = cat("Old", true), older = cat("Older", true);
    CategoryManager_w w;
    EXPECT_EQ(w.MoveBut->text(), QStringLiteral("&Move ->"));
    giveFocus(w.ArchiveBox);
    EXPECT_EQ(w.MoveBut->text(), QStringLiteral("<-&Move"));
    EXPECT_FALSE(w.ActiveBoxFocus);
    // Up moves the archived row; the active list is untouched.
    const QStringList active = rowTexts(w.CatBox);
    selectRows(w.CatBox, {0});
    selectRows(w.ArchiveBox, {1});
    w.MoveUp->click();
    EXPECT_EQ(rowTexts(w.ArchiveBox), (QStringList{"Older", "Old"}));
    EXPECT_EQ(rowTexts(w.CatBox), active);
    // New Divider into the focused list, below its selected row.
    w.AddSeparatorBut->click();
    EXPECT_EQ(rowTexts(w.ArchiveBox), (QStringList{"Older", "---", "Old"}));
    giveFocus(w.CatBox);
    EXPECT_EQ(w.MoveBut->text(), QStringLiteral("&Move->"));
    selectRows(w.CatBox, {rowOf(w.CatBox, a)});
    w.AddSeparatorBut->click();
    EXPECT_EQ(w.CatBox->RowText(rowOf(w.CatBox, a) + 1), QStringLiteral("---"));
    // New... always into the active list, even with the archived one focused.
    giveFocus(w.ArchiveBox);
    w.AddCatBut->click();
    fillNewCategory(NewCategoryDialog::Current(), "Fresh", "", "OK");
    EXPECT_EQ(rowTexts(w.CatBox).count("Fresh"), 1);
    EXPECT_EQ(rowTexts(w.ArchiveBox).count("Fresh"), 0);
    // Share... explains.
    w.pbShare->click();
    EXPECT_EQ(dialogs.asked.last(), CategoryWindows::ShareNote());
    EXPECT_TRUE(CategoryWindows::ShareNote().startsWith(
        "Categories are automatically shared to the team when used in a shared project.\n\nYou can share"));
    // The help text follows the mouse into a list.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w.ArchiveBox, &enter);
    EXPECT_TRUE(w.lHelpText->text().startsWith("Archiving:"));
    QApplication::sendEvent(w.CatBox, &enter);
    EXPECT_TRUE(w.lHelpText->text().startsWith("Drag to reorder."));
    (void)b;
    (void)old;
    (void)older;
}

TEST_F(CategoryManager, TheEditCategoriesCommandOpensItModally) {
    cat("Admin");
    modal->then([](QWidget* w) {
        EXPECT_NE(qobject_cast<CategoryManager_w*>(w), nullptr);
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        qobject_cast<QDialog*>(w)->reject();
    });
    shellApp().mEditCategoriesMenu();
    EXPECT_EQ(modal->pending(), 0u) << "returns once the window has closed";

    // With the bonus features on, the simple manager.
    Globals::gShowBonusFeatures = true;
    modal->then([](QWidget* w) {
        EXPECT_EQ(w->metaObject()->className(), QByteArray("CategoryManager_old"));
        qobject_cast<QDialog*>(w)->reject();
    });
    shellApp().mEditCategoriesMenu();
    Globals::gShowBonusFeatures = false;
    EXPECT_EQ(modal->pending(), 0u);
}

// Rows moved to the other list arrive there together, in the order they
// stood, at the target's selected row (at its end when none is selected):
// a divider moved with the category above it still follows that category,
// and no category of the target gains or loses a divider it had.
TEST_F(CategoryManager, MovedRowsArriveTogetherWithTheirDividers) {
    const QString d = QStringLiteral("---");
    struct Case {
        const char* row;
        bool fromActive;
        bool targetSelected;  // the target's first row selected
        QStringList target;   // the target's rows after the move (no "No Category")
    };
    const Case cases[] = {
        {"to the archive, nothing selected there", true, false, {"Xeno", "Yule", "Alpha", d, "Beta"}},
        {"to the archive, its first row selected", true, true, {"Alpha", d, "Beta", "Xeno", "Yule"}},
        {"back to the active list, nothing selected there", false, false, {"Gamma", "Xeno", d, "Yule"}},
        {"back to the active list, its first row selected", false, true, {"Xeno", d, "Yule", "Gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        for (const auto& x : app->CatKeeper->GetAll(true))
            if (x != none)
                app->CatKeeper->DeleteCategory(x, nullptr);
        auto alpha = cat("Alpha"), beta = cat("Beta"), gamma = cat("Gamma");
        auto xeno = cat("Xeno", true), yule = cat("Yule", true);
        CategoryManager_w w;
        // Alpha, its divider and Beta (active), or Xeno, its divider and Yule
        // (archived), are moved; the other list holds the rest.
        setRows(w.CatBox, {alpha, d, beta, gamma});
        setRows(w.ArchiveBox, {xeno, d, yule});
        ManagerBoxCat* source = c.fromActive ? w.CatBox : w.ArchiveBox;
        ManagerBoxCat* target = c.fromActive ? w.ArchiveBox : w.CatBox;
        if (!c.fromActive)
            setRows(w.CatBox, {gamma});
        else
            setRows(w.ArchiveBox, {xeno, yule});
        target->clearSelection();
        if (c.targetSelected)
            target->topLevelItem(0)->setSelected(true);
        selectRows(source, {0, 1, 2});
        giveFocus(source);
        w.MoveBut->click();
        EXPECT_EQ(rowTexts(target), c.target);
        w.OKBut->click();
        // The moved category above the divider keeps its divider; the others
        // have none.
        const auto& moved = c.fromActive ? alpha : xeno;
        for (const auto& k : {alpha, beta, gamma, xeno, yule})
            EXPECT_EQ(k->DividerFollows(), k == moved) << k->Name().toStdString();
        EXPECT_EQ(alpha->Archived(), c.fromActive);
        EXPECT_EQ(xeno->Archived(), c.fromActive);
    }
}

}  // namespace
