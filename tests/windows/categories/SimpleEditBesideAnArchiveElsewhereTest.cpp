// The simple edit category dialog open while the category is archived or
// brought back elsewhere (the other manager, a sync, a phone): the tick
// follows the change while the user has not touched it, and OK after an edit
// of the name or the rate leaves the change made elsewhere standing. A tick
// the user did set is what OK keeps.
#include "tests/windows/categories/CategoryFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/EditCategoryDialog.h"
#include "ui/main/CatChanger_o.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class SimpleEditBesideAnArchive : public CategoryFixture {};

// B1, B2 and the user's own tick against a change elsewhere.
TEST_F(SimpleEditBesideAnArchive, OkKeepsTheArchiveMadeElsewhereUnlessTheUserTicked) {
    struct Row {
        const char* id;
        bool archivedAtOpen;
        bool archivedElsewhere;
        std::function<void(EditCategoryDialog_old&)> edit;
        bool archived;     // after OK
        const char* name;  // after OK
        int64_t rate;      // whole units, after OK
    };
    const Row rows[] = {
        {"B1 archived elsewhere, rate edited", false, true,
         [](auto& d) { d.Rate_f->setText(QStringLiteral("35")); }, true, "Admin", 35},
        {"B2 brought back elsewhere, renamed", true, false,
         [](auto& d) { d.Name_f->setText(QStringLiteral("Trips")); }, false, "Trips", 30},
        {"B2b brought back elsewhere, tick set again by the user", true, false,
         [](auto& d) {
             d.ShowinReports->setChecked(false);
             d.ShowinReports->setChecked(true);
         },
         true, "Admin", 30},
        {"B1b archived elsewhere, the user unticks", false, true,
         [](auto& d) { d.ShowinReports->setChecked(false); }, false, "Admin", 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        app->CatKeeper->EraseAll();
        newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
        auto admin = newCategory(QStringLiteral("Admin"), Currency::fromUnits(30));
        admin->SetArchived(row.archivedAtOpen);
        flush();

        CategoryManager_old manager;
        EditCategoryDialog_old d;
        d.Init(&manager, admin);
        d.show();
        EXPECT_EQ(d.ShowinReports->isChecked(), row.archivedAtOpen);
        admin->SetArchived(row.archivedElsewhere);
        app->CatKeeper->Update();
        flush();
        // An open window looks at its record again within a moment.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.ShowinReports->isChecked() == row.archivedElsewhere; }, 3000))
            << "the tick shows the change";
        row.edit(d);
        d.OK->click();
        flush();
        EXPECT_EQ(admin->Archived(), row.archived);
        EXPECT_EQ(admin->Name().toStdString(), row.name);
        EXPECT_EQ(admin->Rate(), Currency::fromUnits(row.rate));
        EXPECT_EQ(rowTexts(manager.CatBox).contains(QString::fromLatin1(row.name)), true);
        expectIntegrity();
    }
}

// A4: a cloud row that says "not on the regular menu" in the older column
// only, as an older copy sends it, leaves the category on the timing menus
// (they follow the archived flag). The tick says what the menus do: clear,
// and OK untouched keeps the category where it is; ticked by the user, it
// goes off the menus.
TEST_F(SimpleEditBesideAnArchive, TheTickSaysWhatTheMenusDoAfterAnOlderRow) {
    const auto offered = [] {
        CatChanger_o menu;
        menu.Init(false);
        QStringList out;
        for (int i = 0; i < menu.count(); ++i)
            if (menu.CategoryAt(i))
                out << menu.itemText(i);
        return out;
    };
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "ticked by the user" : "OK untouched");
        app->CatKeeper->EraseAll();
        newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
        auto admin = newCategory(QStringLiteral("Admin"), Currency::fromUnits(30));
        flush();
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Category"), false);
        row->AddDataPublic(QStringLiteral("guid"), admin->UID());
        row->AddDataPublic(QStringLiteral("on_regular_menu"), QStringLiteral("0"));
        admin->SyncImport(row);
        flush();
        ASSERT_TRUE(offered().contains(QStringLiteral("Admin")));

        CategoryManager_old manager;
        EditCategoryDialog_old d;
        d.Init(&manager, admin);
        EXPECT_FALSE(d.ShowinReports->isChecked()) << "the category is on the menus";
        if (tick)
            d.ShowinReports->setChecked(true);
        d.OK->click();
        flush();
        EXPECT_EQ(admin->Archived(), tick);
        EXPECT_EQ(offered().contains(QStringLiteral("Admin")), !tick);
    }
}

}  // namespace
