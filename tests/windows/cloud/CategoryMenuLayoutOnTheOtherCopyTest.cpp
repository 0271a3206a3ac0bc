// The category menu as the user lays it out in a category manager (the order,
// the dividers, which categories are archived) is the menu on the owner's
// other computer once both have synced, and stays so when either program
// starts again: the other computer's own manager shows the same rows.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/windows/categories/CategoryFixture.h"

#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

class CategoryMenuLayoutOnTheOtherCopy : public TwoComputers {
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
    // The active categories of the prefix in the store's order, then the
    // archived ones, each with a "/" when a divider follows it, the prefix
    // left out.
    QString layout(const QString& prefix) {
        QStringList active, archived;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name().startsWith(prefix))
                (c->Archived() ? archived : active) << c->Name().mid(prefix.size()) + (c->DividerFollows() ? "/" : "");
        return active.join(',') + " | " + archived.join(',');
    }
    // A list's rows of the prefix and the divider rows straight after them.
    static QString rowsOf(const CategoryListBox* list, const QString& prefix) {
        QStringList out;
        bool after = false;
        for (int i = 0; i < list->RowCount(); ++i) {
            const QString text = list->RowText(i);
            if (list->IsDividerRow(i)) {
                if (after)
                    out << "---";
                continue;
            }
            after = text.startsWith(prefix);
            if (after)
                out << text.mid(prefix.size());
        }
        return out.join(',');
    }
    // What the managers show when they open now: the full one's active and
    // archived lists, and the simple one's list when asked for.
    QString managersShow(const QString& prefix, bool simple) {
        CategoryManager_w w;
        QString shown = rowsOf(w.CatBox, prefix) + " | " + rowsOf(w.ArchiveBox, prefix);
        if (simple) {
            CategoryManager_old s;
            shown += " | " + rowsOf(s.CatBox, prefix);
        }
        return shown;
    }
    // The program quits and starts again, signed in, on what its database
    // holds; once the data is there a start puts the categories in menu
    // order, as the shell's start does.
    void restart() {
        quit();
        startAgain();
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
    std::optional<ModalScript> modal;
};

TEST_F(CategoryMenuLayoutOnTheOtherCopy, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by CategoryMenuLayoutOnTheOtherCopy.OrderDividersAndArchiveReachTheOtherCopy";
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "layout")
            return {layout(f.value(1))};
        if (f[0] == "managers")
            return {managersShow(f.value(1), f.value(2) == "simple")};
        if (f[0] == "restart") {
            restart();
            return {};
        }
        if (f[0] == "manager-ok") {
            CategoryManager_w w;
            w.OKBut->click();
            flush();
            return {};
        }
        return carryOut(line);
    });
}

// A1, A3, A4, A5, D1: Alpha, Beta, Gamma, Delta in that order
// and Old archived, synced to both. In the full manager on A: Gamma to the
// top with a divider under it, Alpha, Beta with a divider under it (the last
// of these rows), Delta moved to the archive, a divider under Old there. In
// the simple manager: Gamma, a divider, Alpha, the archived Old, a divider,
// Beta, Delta, then a divider closing the list. After OK and both syncs, and
// again after each program starts again or reads its database again, both
// stores hold that layout and both managers open showing it.
TEST_F(CategoryMenuLayoutOnTheOtherCopy, OrderDividersAndArchiveReachTheOtherCopy) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    startOther(QStringLiteral("CategoryMenuLayoutOnTheOtherCopy.OtherComputer"));
    struct Case {
        const char* prefix;
        bool simple;
        const char* layout;    // the store after OK, on both
        const char* managers;  // full manager's active | archived (| the simple manager's list)
    };
    const Case cases[] = {
        {"F ", false, "Gamma/,Alpha,Beta/ | Old/,Delta", "Gamma,---,Alpha,Beta,--- | Old,---,Delta"},
        {"S ", true, "Gamma/,Alpha,Beta,Delta/ | Old/",
         "Gamma,---,Alpha,Beta,Delta,--- | Old,--- | Gamma,---,Alpha,Old,---,Beta,Delta,---"},
    };
    int clock = 100;
    for (const Case& k : cases) {
        const QString p = QString::fromLatin1(k.prefix);
        SCOPED_TRACE(k.simple ? "simple manager" : "category manager");
        at(clock);
        QStringList setup;
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Old"})
            setup << "category|" + p + QString::fromLatin1(name) + "|3000";
        EXPECT_EQ(onThis(setup), QStringList());
        int order = 0;
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Old"})
            categoryNamed(p + QString::fromLatin1(name))->SetMenuOrder(order++);
        categoryNamed(p + "Old")->SetArchived(true);
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
        ASSERT_EQ(onThis({"sync"}), QStringList{"synced"});
        ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

        at(clock + 100);
        if (!k.simple) {
            CategoryManager_w w;
            w.setAttribute(Qt::WA_DontShowOnScreen);
            w.show();
            flush();
            putRowAt(w.CatBox, p + "Gamma", 0);
            putRowAt(w.CatBox, p + "Alpha", 1);
            putRowAt(w.CatBox, p + "Beta", 2);
            giveFocus(w.CatBox);
            selectRowNamed(w.CatBox, p + "Gamma");
            w.CatBox->AddDivider(false);
            selectRowNamed(w.CatBox, p + "Beta");
            w.CatBox->AddDivider(false);
            selectRowNamed(w.CatBox, p + "Delta");
            w.MoveBut->click();
            giveFocus(w.ArchiveBox);
            selectRowNamed(w.ArchiveBox, p + "Old");
            w.ArchiveBox->AddDivider(false);
            ASSERT_EQ(rowsOf(w.CatBox, p).toStdString(), "Gamma,---,Alpha,Beta,---");
            ASSERT_EQ(rowsOf(w.ArchiveBox, p).toStdString(), "Old,---,Delta");
            w.OKBut->click();
        } else {
            CategoryManager_old w;
            w.setAttribute(Qt::WA_DontShowOnScreen);
            w.show();
            flush();
            int place = 0;
            for (const char* name : {"Gamma", "Alpha", "Old", "Beta", "Delta"})
                putRowAt(w.CatBox, p + QString::fromLatin1(name), place++);
            for (const char* name : {"Delta", "Old", "Gamma"}) {
                selectRowNamed(w.CatBox, p + QString::fromLatin1(name));
                w.CatBox->AddDivider(false);
            }
            ASSERT_EQ(rowsOf(w.CatBox, p).toStdString(), "Gamma,---,Alpha,Old,---,Beta,Delta,---");
            w.OKBut->click();
        }
        flush();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_EQ(layout(p).toStdString(), k.layout) << "on A";
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_EQ(onOther({"sync", "layout|" + p, "managers|" + p + (k.simple ? "|simple" : "")}).join('\n').toStdString(),
                  QStringList({"synced", k.layout, k.managers}).join('\n').toStdString())
            << "on B";
        EXPECT_EQ(managersShow(p, k.simple).toStdString(), k.managers) << "on A";

        EXPECT_EQ(onOther({"restart", "layout|" + p, "managers|" + p + (k.simple ? "|simple" : "")}).join('\n').toStdString(),
                  QStringList({k.layout, k.managers}).join('\n').toStdString())
            << "on B, started again";
        restart();
        EXPECT_EQ(layout(p).toStdString(), k.layout) << "on A, started again";
        EXPECT_EQ(managersShow(p, k.simple).toStdString(), k.managers) << "on A, started again";
        // The local database emptied and read again while the program runs
        // (as after a refused package): the menus keep the layout.
        ASSERT_TRUE(dravik->ClearAndReload());
        flush();
        EXPECT_EQ(layout(p).toStdString(), k.layout) << "on A, read again from its database";
        EXPECT_EQ(managersShow(p, k.simple).toStdString(), k.managers) << "on A, read again from its database";
        clock += 1000;
    }
    stopOther();
}

// A5 on a copy that has not seen the categories yet: Gamma, Alpha and Beta
// are made on A and laid out in its manager as Gamma, a divider, Alpha, Beta
// before any sync. B's first sync brings them as new categories: its menu and
// its manager show A's layout, and OK in B's manager, touching nothing, leaves
// that layout on both copies.
TEST_F(CategoryMenuLayoutOnTheOtherCopy, NewCategoriesArriveInTheLayoutMadeForThem) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    startOther(QStringLiteral("CategoryMenuLayoutOnTheOtherCopy.OtherComputer"));
    const QString p = QStringLiteral("N ");
    at(100);
    EXPECT_EQ(onThis({"category|" + p + "Alpha|3000", "category|" + p + "Beta|3000", "category|" + p + "Gamma|3000"}),
              QStringList());
    flush();
    {
        CategoryManager_w w;
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.show();
        flush();
        putRowAt(w.CatBox, p + "Gamma", 0);
        putRowAt(w.CatBox, p + "Alpha", 1);
        putRowAt(w.CatBox, p + "Beta", 2);
        giveFocus(w.CatBox);
        selectRowNamed(w.CatBox, p + "Gamma");
        w.CatBox->AddDivider(false);
        w.OKBut->click();
    }
    flush();
    const QString want = "Gamma/,Alpha,Beta | ";
    const QString shown = "Gamma,---,Alpha,Beta | ";
    ASSERT_EQ(layout(p).toStdString(), want.toStdString());
    ASSERT_EQ(onThis({"sync"}), QStringList{"synced"});
    EXPECT_EQ(onOther({"sync", "layout|" + p, "managers|" + p}).join('\n').toStdString(),
              QStringList({"synced", want, shown}).join('\n').toStdString())
        << "on B";
    at(200);
    EXPECT_EQ(onOther({"at|200", "manager-ok", "sync", "layout|" + p}).join('\n').toStdString(),
              QStringList({"synced", want}).join('\n').toStdString())
        << "on B after its manager's OK";
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    flush();
    EXPECT_EQ(layout(p).toStdString(), want.toStdString()) << "on A";
    EXPECT_EQ(managersShow(p, false).toStdString(), shown.toStdString()) << "on A";
    stopOther();
}

// The project menus beside them: projects made as Ant, Zed, Mid and laid
// out Zed (a divider under it), Mid, Ant offer that menu, divider included,
// after the local database is read again.
TEST_F(CategoryMenuLayoutOnTheOtherCopy, ProjectMenusKeepTheirOrderThroughAReload) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    at(100);
    EXPECT_EQ(onThis({"project|J Ant", "project|J Zed", "project|J Mid"}), QStringList());
    int order = 0;
    for (const char* name : {"J Zed", "J Mid", "J Ant"})
        projectNamed(QString::fromLatin1(name))->SetMenuOrder(order++);
    projectNamed(QStringLiteral("J Zed"))->SetdividerFollows(true);
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    flush();
    const auto menuOf = [this] {
        QStringList all, ours;
        app->ProjectKeeper->GetMenu(all);
        for (const QString& entry : all)
            if (entry.startsWith(QLatin1String("J ")) || (entry == QLatin1String("---") && !ours.isEmpty() &&
                                                           ours.back() != QLatin1String("---")))
                ours << entry;
        while (!ours.isEmpty() && ours.back() == QLatin1String("---"))
            ours.removeLast();
        return ours.join(',');
    };
    ASSERT_EQ(menuOf().toStdString(), "J Zed,---,J Mid,J Ant");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(dravik->ClearAndReload());
    flush();
    EXPECT_EQ(menuOf().toStdString(), "J Zed,---,J Mid,J Ant");
}

}  // namespace
