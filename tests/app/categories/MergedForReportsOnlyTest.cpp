// Categories that a merge brings in "for reports only" are off the timing
// menus, and every window says so alike: the category menus, the manager's
// two lists and the simple edit dialog's tick; a saved file opened again
// keeps them there. A plain merge puts them on the menus. The open file's
// own categories are left as they were by either merge.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/windows/categories/CategoryFixture.h"

#include "model/category/Category.h"
#include "ui/main/CatChanger_o.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

class MergedForReportsOnly : public LifeCycleFixture {
protected:
    std::shared_ptr<Category> named(const QString& name) const {
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c && !c->Deleted() && c->Name() == name)
                return c;
        return nullptr;
    }
    static QStringList offered() {
        CatChanger_o menu;
        menu.Init(false);
        QStringList out;
        for (int i = 0; i < menu.count(); ++i)
            if (menu.CategoryAt(i))
                out << menu.itemText(i);
        return out;
    }
    // "active" or "archived": the manager's list that holds the name, or
    // "both" / "none".
    static QString listOf(const QString& name) {
        CategoryManager_w w;
        const bool active = rowTexts(w.CatBox).contains(name);
        const bool archived = rowTexts(w.ArchiveBox).contains(name);
        return active && archived ? "both" : active ? "active" : archived ? "archived" : "none";
    }
    // Whether the simple edit dialog shows the tick; it is then confirmed
    // untouched.
    static bool ticked(const std::shared_ptr<Category>& c) {
        EditCategoryDialog_old d;
        d.Init(nullptr, c);
        const bool shown = d.ShowinReports->isChecked();
        d.OK->click();
        return shown;
    }
    // Another person's file holding "Legacy" and "design" (written in this
    // program's own format, so their archived fields say "not archived"), and
    // a fresh open file with its own "Design", which the merge finds by name.
    QString prepare() {
        loadNewFile();
        auto legacy = Category::make(QStringLiteral("Legacy"), Currency::fromUnits(10), 0, QString());
        app->CatKeeper->AddNewCategory(legacy, true);
        app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("design"), Currency::fromUnits(99), 0, QString()),
                                       true);
        const QString other = dir->path() + QStringLiteral("/Theirs.bwd");
        app->Prefs->FilePath = FolderItem(other);
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        File::FileLoaded = false;
        app->Prefs->FilePath = FolderItem(dataPath());
        loadNewFile();
        app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Design"), Currency::fromUnits(40), 0, QString()),
                                       true);
        EXPECT_TRUE(File::SaveFile());
        return other;
    }
};

// A1, A2, A3: a merge for reports only and a plain merge, each through every
// window, then a save and an open.
TEST_F(MergedForReportsOnly, EveryWindowShowsWhereTheMergedCategoryStands) {
    struct Row {
        const char* id;
        int style;
        bool archived;
        const char* list;
    } rows[] = {
        {"A1 merged for reports only", 1, true, "archived"},
        {"A1 merged onto the menus", 2, false, "active"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        startNewShell();
        File::FileLoaded = false;
        app->Prefs->FilePath = FolderItem(dataPath());
        const QString other = prepare();
        ImportStyle merge;
        merge.Style = row.style;
        merge.DisableiCalIntegration = true;
        ASSERT_TRUE(File::ReadFile(other, merge, false));

        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "after a save and an open" : "as merged");
            if (reopened)
                ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
            auto legacy = named(QStringLiteral("Legacy"));
            ASSERT_NE(legacy, nullptr);
            EXPECT_EQ(legacy->Archived(), row.archived);
            EXPECT_EQ(offered().contains(QStringLiteral("Legacy")), !row.archived);
            EXPECT_EQ(listOf(QStringLiteral("Legacy")).toStdString(), row.list);
            EXPECT_EQ(ticked(legacy), row.archived) << "the tick says what the menus do";
            EXPECT_EQ(legacy->Archived(), row.archived) << "OK untouched changes nothing";

            auto design = named(QStringLiteral("Design"));
            ASSERT_NE(design, nullptr);
            EXPECT_FALSE(design->Archived()) << "the open file's own category";
            EXPECT_EQ(design->Rate(), Currency::fromUnits(40));
            EXPECT_EQ(named(QStringLiteral("design")), nullptr) << "no second one beside it";
            EXPECT_TRUE(offered().contains(QStringLiteral("Design")));
            EXPECT_EQ(listOf(QStringLiteral("Design")).toStdString(), "active");
            EXPECT_FALSE(ticked(design));
        }
    }
}

}  // namespace
