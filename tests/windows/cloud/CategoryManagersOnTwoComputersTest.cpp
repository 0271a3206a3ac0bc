// Either category manager on one of the owner's two computers while the
// other works on the same categories: there the category chosen here as the
// replacement is deleted into a third one, which is then renamed, new work
// is booked to the category deleted here, and a new category is made. The
// other computer's changes arrive by a sync while the window is open. Once
// both have synced, both copies hold the same categories and every session
// is on the category its hours went to, at that category's rate; the new
// category is kept, and the order set in the window is the order on both.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/windows/categories/CategoryFixture.h"

#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QRadioButton>

namespace {

class CategoryManagersOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
        modal.emplace();
    }
    void TearDown() override {
        modal.reset();
        scoped.reset();
        TwoComputers::TearDown();
    }
    // The categories whose names start with the prefix, in the store's order
    // (the menus' order), the prefix left out.
    // Both copies, once B has synced, hold the records of the prefix as
    // described (sorted), the prefix left out.
    void expectBothHold(const QString& prefix, const QStringList& want) {
        EXPECT_EQ(onThis({"describe|" + prefix}).join('\n').toStdString(), want.join('\n').toStdString()) << "on A";
        EXPECT_EQ(onOther({"sync", "describe|" + prefix}).join('\n').toStdString(),
                  (QStringList{"synced"} + want).join('\n').toStdString())
            << "on B";
    }
    QStringList menu(const QString& prefix) {
        QStringList out;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name().startsWith(prefix))
                out << c->Name().mid(prefix.size());
        return out;
    }
    // The archived categories whose names start with the prefix, the prefix
    // left out, in name order.
    QString archivedOf(const QString& prefix) {
        QStringList out;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name().startsWith(prefix) && c->Archived())
                out << c->Name().mid(prefix.size());
        out.sort();
        return out.join(',');
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
    std::optional<ModalScript> modal;
};

TEST_F(CategoryManagersOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by CategoryManagersOnTwoComputers.BothCopiesEndWithTheHoursWhereTheyWent and "
                        "CategoryManagersOnTwoComputers.AnEditorOnACategoryDeletedThereSavesNothing and "
                        "CategoryManagersOnTwoComputers.TheOrderSetHereAndTheChangesMadeThereBothStand";
    // "menu|<prefix>" besides the common commands.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "menu")
            return {menu(f.value(1)).join(',')};
        if (f[0] == "archive-category") {
            const auto c = categoryNamed(f.value(1));
            if (!c)
                return {"failed: " + line};
            c->SetArchived(true);
            flush();
            return {};
        }
        if (f[0] == "archived")
            return {archivedOf(f.value(1))};
        return carryOut(line);
    });
}

// E1, E2, E3, C4: A deletes Design into Print in its
// manager; B meanwhile deletes Print into Admin, renames Admin to Office,
// books new work to Design and makes Late. After A's OK and both syncs:
// Design and Print are gone on both, all four sessions are Office's at
// Office's $60.00, Late stays, and Late leads the menu as A put it there.
TEST_F(CategoryManagersOnTwoComputers, BothCopiesEndWithTheHoursWhereTheyWent) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    startOther(QStringLiteral("CategoryManagersOnTwoComputers.OtherComputer"));
    int clock = 100;
    for (const bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple manager" : "category manager");
        const QString p = simple ? QStringLiteral("L ") : QStringLiteral("K ");
        at(clock);
        EXPECT_EQ(onThis({"category|" + p + "Design|10000", "category|" + p + "Print|3000",
                          "category|" + p + "Admin|6000", "project|" + p + "Site",
                          "session|" + p + "d1|" + p + "Site|" + p + "Design",
                          "session|" + p + "p1|" + p + "Site|" + p + "Print",
                          "session|" + p + "a1|" + p + "Site|" + p + "Admin"}),
                  QStringList());
        int order = 0;
        for (const char* name : {"Design", "Print", "Admin"})
            categoryNamed(p + QString::fromLatin1(name))->SetMenuOrder(order++);
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
        ASSERT_EQ(onThis({"sync"}), QStringList{"synced"});

        EXPECT_EQ(onOther({"sync", QStringLiteral("at|%1").arg(clock + 100), "delete-category|" + p + "Print|" + p + "Admin",
                           "rename-category|" + p + "Admin|" + p + "Office", "category|" + p + "Late|4000",
                           "session|" + p + "d2|" + p + "Site|" + p + "Design", "sync"}),
                  QStringList({"synced", "synced"}));

        at(clock + 200);
        const auto print = categoryNamed(p + "Print");
        ASSERT_TRUE(print);
        dialogs.asked.clear();
        if (!simple) {
            CategoryManager_w w;
            w.setAttribute(Qt::WA_DontShowOnScreen);
            w.show();
            flush();
            giveFocus(w.CatBox);
            selectRowNamed(w.CatBox, p + "Design");
            modal->then(chooseReplacement(print));
            w.DeleteBut->click();
            EXPECT_EQ(modal->pending(), 0u);
            ASSERT_EQ(w.DeletedCategories.size(), 1u);
            // B's changes arrive while the window is open.
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            flush();
            EXPECT_FALSE(rowTexts(w.CatBox).contains(p + "Print"));
            putRowAt(w.CatBox, p + "Late", 0);
            w.OKBut->click();
        } else {
            CategoryManager_old w;
            w.setAttribute(Qt::WA_DontShowOnScreen);
            w.show();
            flush();
            selectRowNamed(w.CatBox, p + "Design");
            modal->then(chooseReplacement(print));
            w.DeleteBut->click();
            EXPECT_EQ(modal->pending(), 0u);
            ASSERT_EQ(w.DeletedCategories.size(), 1u);
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            flush();
            EXPECT_FALSE(rowTexts(w.CatBox).contains(p + "Print"));
            putRowAt(w.CatBox, p + "Late", 0);
            w.OKBut->click();
        }
        flush();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

        QStringList want = {"category Late 4000",
                            "category Office 6000",
                            "project Site",
                            "session a1|Site|Office|6000|open",
                            "session d1|Site|Office|6000|open",
                            "session d2|Site|Office|6000|open",
                            "session p1|Site|Office|6000|open"};
        want.sort();
        expectBothHold(p, want);
        EXPECT_EQ(menu(p).join(',').toStdString(), "Late,Office") << "on A";
        EXPECT_EQ(onOther({"menu|" + p}).join(',').toStdString(), "Late,Office") << "on B";
        clock += 1000;
    }
    stopOther();
}

// E4 on two computers: an edit dialog is open on A on Gable ($100, one
// session) while B deletes Gable into Roof ($60), or Gable into Roof and Roof
// into House ($45), and syncs; A's cycle brings the deletion while the dialog
// is open. OK saves nothing and names the category that has Gable's session;
// after both sync, both copies hold the receiver at its own name and rate and
// the session on it at that rate.
TEST_F(CategoryManagersOnTwoComputers, AnEditorOnACategoryDeletedThereSavesNothing) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    startOther(QStringLiteral("CategoryManagersOnTwoComputers.OtherComputer"));
    int clock = 100;
    int round = 0;
    // The edit dialog after one deletion, the simple one after two.
    for (const auto& [simple, twice] : {std::pair{false, false}, std::pair{true, true}}) {
        {
            SCOPED_TRACE(std::string(simple ? "simple dialog" : "edit dialog") + (twice ? ", twice" : ", once"));
            const QString p = QStringLiteral("G%1 ").arg(++round);
            at(clock);
            EXPECT_EQ(onThis({"category|" + p + "Gable|10000", "category|" + p + "Roof|6000",
                              "category|" + p + "House|4500", "project|" + p + "Barn",
                              "session|" + p + "g1|" + p + "Barn|" + p + "Gable", "sync"}),
                      QStringList{"synced"});
            QStringList onB{"sync", QStringLiteral("at|%1").arg(clock + 100),
                            "delete-category|" + p + "Gable|" + p + "Roof"};
            if (twice)
                onB << "delete-category|" + p + "Roof|" + p + "House";
            onB << "sync";
            EXPECT_EQ(onOther(onB), QStringList({"synced", "synced"}));

            at(clock + 200);
            const auto gable = categoryNamed(p + "Gable");
            ASSERT_TRUE(gable);
            auto d = editDialogFor(simple, gable);
            d->setAttribute(Qt::WA_DontShowOnScreen);
            d->show();
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            flush();
            d->Name_f->setText(p + "Gable renamed");
            d->Rate_f->setText(QStringLiteral("$130"));
            d->ApplyAll->setChecked(true);
            dialogs.asked.clear();
            EXPECT_FALSE(d->ChangeCategory());
            flush();
            const QString receiver = p + (twice ? "House" : "Roof");
            EXPECT_EQ(dialogs.asked.join(" | ").toStdString(),
                      (QStringLiteral("\u201C") + p + QStringLiteral("Gable\u201D was merged into \u201C") + receiver +
                       QStringLiteral("\u201D while you were editing it. Your changes were not saved."))
                          .toStdString());
            d->close();
            d.reset();
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            QStringList want = twice ? QStringList{"category House 4500", "project Barn", "session g1|Barn|House|4500|open"}
                                     : QStringList{"category House 4500", "category Roof 6000", "project Barn",
                                                   "session g1|Barn|Roof|6000|open"};
            want.sort();
            expectBothHold(p, want);
            clock += 1000;
        }
    }
    stopOther();
}

// E6: before A has synced them, B archives Old, gives Rate a
// new rate ($45.00 for $30.00) and syncs. A, not synced since, puts Rate
// first and Old second in its manager, archives Mid there, and presses OK;
// then both sync. Both copies: Old and Mid archived, Rate at $45.00 with its
// session re-rated on B, and the active menu Rate, Keep as A left it (Old,
// archived on B, no longer offered).
TEST_F(CategoryManagersOnTwoComputers, TheOrderSetHereAndTheChangesMadeThereBothStand) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    startOther(QStringLiteral("CategoryManagersOnTwoComputers.OtherComputer"));
    int clock = 100;
    for (const bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple manager" : "category manager");
        const QString p = simple ? QStringLiteral("S ") : QStringLiteral("R ");
        at(clock);
        QStringList setup;
        for (const char* name : {"Keep", "Old", "Mid", "Rate"})
            setup << "category|" + p + QString::fromLatin1(name) + "|3000";
        setup << "project|" + p + "Site"
              << "session|" + p + "r1|" + p + "Site|" + p + "Rate";
        EXPECT_EQ(onThis(setup), QStringList());
        int order = 0;
        for (const char* name : {"Keep", "Old", "Mid", "Rate"})
            categoryNamed(p + QString::fromLatin1(name))->SetMenuOrder(order++);
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
        ASSERT_EQ(onThis({"sync"}), QStringList{"synced"});
        EXPECT_EQ(onOther({"sync", QStringLiteral("at|%1").arg(clock + 100), "archive-category|" + p + "Old",
                           "category-rate|" + p + "Rate|4500", "sync"}),
                  QStringList({"synced", "synced"}));

        at(clock + 200);
        dialogs.asked.clear();
        if (!simple) {
            CategoryManager_w w;
            w.setAttribute(Qt::WA_DontShowOnScreen);
            w.show();
            flush();
            putRowAt(w.CatBox, p + "Old", 0);
            putRowAt(w.CatBox, p + "Rate", 0);
            giveFocus(w.CatBox);
            selectRowNamed(w.CatBox, p + "Mid");
            w.MoveBut->click();
            EXPECT_TRUE(rowTexts(w.ArchiveBox).contains(p + "Mid"));
            w.OKBut->click();
        } else {
            // One list: Mid is archived from its edit dialog's menu choice
            // elsewhere, so here only the order changes.
            categoryNamed(p + "Mid")->SetArchived(true);
            flush();
            CategoryManager_old w;
            w.setAttribute(Qt::WA_DontShowOnScreen);
            w.show();
            flush();
            putRowAt(w.CatBox, p + "Old", 0);
            putRowAt(w.CatBox, p + "Rate", 0);
            w.OKBut->click();
        }
        flush();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

        QStringList want = {"category Keep 3000", "category Mid 3000", "category Old 3000", "category Rate 4500",
                            "project Site", "session r1|Site|Rate|4500|open"};
        want.sort();
        expectBothHold(p, want);
        EXPECT_EQ(archivedOf(p).toStdString(), "Mid,Old") << "on A";
        EXPECT_EQ(onOther({"archived|" + p}).join(',').toStdString(), "Mid,Old") << "on B";
        // The menus' order: Rate before Keep on both.
        const auto activeOrder = [&](const QStringList& all, const QString& archived) {
            QStringList out;
            for (const QString& n : all)
                if (!archived.split(',').contains(n))
                    out << n;
            return out.join(',').toStdString();
        };
        EXPECT_EQ(activeOrder(menu(p), archivedOf(p)), "Rate,Keep") << "on A";
        EXPECT_EQ(activeOrder(onOther({"menu|" + p}).value(0).split(','), "Mid,Old"), "Rate,Keep") << "on B";
        clock += 1000;
    }
    stopOther();
}

}  // namespace
