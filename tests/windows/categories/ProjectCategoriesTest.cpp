// The project-category link (its cloud row, its UID, its import that only
// logs, and its way through the outbound writer) and the project categories
// window over a local sync database.
#include "tests/windows/categories/ProjectCategoriesFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/ProjectAvailableCategory.h"
#include "model/project/Project.h"
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/model/SharingDatabase.h"
#include "windows/categories/AddEditProjectCategories.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

using Links = std::vector<std::shared_ptr<ProjectAvailableCategory>>;

// Accepts a null project or category, so tests can build incomplete links. Each call gives a new
// object, even for the same pair.
std::shared_ptr<ProjectAvailableCategory> link(const std::shared_ptr<Project>& p, const std::shared_ptr<Category>& c,
                                               bool withdrawn = false) {
    auto l = std::make_shared<ProjectAvailableCategory>();
    l->Project = p;
    l->Category = c;
    l->Deleted = withdrawn;
    return l;
}

class ProjectLink : public CategoryFixture {};

// A live link exports only when its project and category both exist and neither is deleted. A
// withdrawn link needs only a category, deleted or not, because the row has to tell the cloud
// which pair is gone.
TEST_F(ProjectLink, ExportRowsKeyByKey) {
    auto live = newProject("Live");
    auto gone = newProject("Gone");
    auto design = newCategory("Design", Currency());
    auto dropped = newCategory("Dropped", Currency());
    gone->DeleteMe(true);
    dropped->WillBeDeleted();
    struct Case {
        const char* row;
        std::shared_ptr<Project> project;
        std::shared_ptr<Category> category;
        bool withdrawn;
        bool exported;
        // Whether project_guid is among the keys. A withdrawn link without a project still
        // exports, with category_guid alone.
        bool withProject;
    };
    // For example, gone with dropped exports once withdrawn, although either of them being deleted
    // stops a live link.
    const Case cases[] = {
        {"project and category", live, design, false, true, true},
        {"no project", nullptr, design, false, false, false},
        {"deleted project", gone, design, false, false, false},
        {"no category", live, nullptr, false, false, false},
        {"deleted category", live, dropped, false, false, false},
        {"withdrawn with a project", live, design, true, true, true},
        {"withdrawn, project deleted", gone, dropped, true, true, true},
        {"withdrawn without a project", nullptr, design, true, true, false},
        {"withdrawn without a category", live, nullptr, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto l = link(c.project, c.category, c.withdrawn);
        const auto row = l->SyncExport();
        // Fatal on a mismatch, since the checks below dereference the row.
        ASSERT_EQ(row != nullptr, c.exported);
        if (!row)
            continue;
        EXPECT_EQ(row->Kind, QStringLiteral("PROJECT_AVAILABLE_CATEGORIES"));
        EXPECT_EQ(row->Deleted, c.withdrawn);
        EXPECT_TRUE(row->ForCloud);
        EXPECT_FALSE(row->WriteToDBButSyncNotRequired);
        // The row refers back to the very link that made it, not to a copy.
        EXPECT_EQ(row->OriginalObject, l);
        EXPECT_TRUE(row->GetPrivateData()->isEmpty());
        QStringList keys = row->GetPublicData()->keys();
        // Sorted so that the comparison does not depend on the order in which the container
        // returns its keys.
        keys.sort();
        EXPECT_EQ(keys, c.withProject ? QStringList({"category_guid", "project_guid"}) : QStringList{"category_guid"});
        EXPECT_EQ(row->GetPublicDataElement("category_guid").toString(), c.category->UID());
        if (c.withProject)
            EXPECT_EQ(row->GetPublicDataElement("project_guid").toString(), c.project->UID());
    }
    // Read once after the loop, so it shows that the warning was logged during the run, not which
    // case logged it.
    EXPECT_TRUE(log.debugLog().join('\n').contains("WARNING: ProjectAvailableCategory.SyncExport"))
        << "the withdrawn link without a category";
}

TEST_F(ProjectLink, UidFormsAndAnImportThatOnlyLogs) {
    auto p = newProject("Live");
    auto c = newCategory("Design", Currency());
    // The UID is the project's UID followed directly by the category's. A missing project is
    // replaced by fixed text, but a missing category throws.
    EXPECT_EQ(link(p, c)->GetUID(), p->UID() + c->UID());
    EXPECT_EQ(link(nullptr, c)->GetUID(), QStringLiteral("No Project ") + c->UID());
    EXPECT_THROW(link(p, nullptr)->GetUID(), NilObjectException);

    // The row carries valid guids for both sides, so the fields staying null shows that the import
    // ignores its data, not that a lookup failed.
    auto empty = std::make_shared<ProjectAvailableCategory>();
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("PROJECT_AVAILABLE_CATEGORIES"), true);
    row->AddDataPublic("project_guid", p->UID());
    row->AddDataPublic("category_guid", c->UID());
    empty->SyncImport(row);
    EXPECT_EQ(empty->Project, nullptr);
    EXPECT_EQ(empty->Category, nullptr);
    EXPECT_FALSE(empty->Deleted);
    EXPECT_TRUE(log.debugLog().join('\n').contains("EVENT: ProjectAvailableCategory.SyncImport Not used!"));
}

// The outbound writer over a local sync database made from the schema.
class ProjectLinkWriter : public CategoryFixture {
protected:
    // The order matters: the file is made from the schema first, and only then do the reader and
    // the writer open it.
    void SetUp() override {
        CategoryFixture::SetUp();
        path = dir.filePath("sync.sqlite");
        syncdb::make(path);
        peek.emplace(path);
        dravik = app->Dravik.get();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // closed database.
        ASSERT_TRUE(dravik->DB.open(path, nullptr, 300));
        // The signed-in member is in the store: without one no session can be made.
        auto me = std::make_shared<cEmployee>();
        me->UID = "77";
        me->FullName = "Ann Cloud";
        app->EmployeeKeeper->AddEmployee(me);
        // The number matches the text UID "77" given to the employee above.
        dravik->CurrentUserID = 77;
        app->Prefs->WinPrefSyncCloud = true;
    }
    void TearDown() override {
        // The writer's connection is closed first, while app still exists; the base teardown
        // follows at the end.
        dravik->DB.close();
        peek.reset();
        CategoryFixture::TearDown();
    }
    // The condition is appended as it stands, so it must begin with a space, as in " WHERE
    // project_guid = '...'".
    int pairs(const QString& where = QString()) {
        return peek->one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES" + where).toInt();
    }
    QTemporaryDir dir;
    QString path;
    // A second way into the same file, so the counts come from what is stored there and not from
    // the writer's own state.
    std::optional<syncdb::Peek> peek;
    DravikBase* dravik = nullptr;
};

TEST_F(ProjectLinkWriter, PairsAreWrittenOnceAndWithdrawnLinksWriteNothing) {
    auto p = newProject("Team work");
    auto design = newCategory("Design", Currency());
    auto admin = newCategory("Admin", Currency());
    flush();
    // A baseline taken after the flush, so the checks below measure only what the direct writes
    // add.
    const int before = pairs();
    EXPECT_TRUE(dravik->WriteToLocalDB(link(p, design)));
    EXPECT_EQ(pairs(), before + 1);
    // A different link object for the same project and category. The pair decides whether a row is
    // added, and true is returned even when nothing new is inserted.
    EXPECT_TRUE(dravik->WriteToLocalDB(link(p, design)));
    EXPECT_EQ(pairs(), before + 1) << "a present pair is not inserted twice";
    // Admin has no pair yet, so a count of zero shows that a withdrawn link does not create one.
    dravik->WriteToLocalDB(link(p, admin, true));
    EXPECT_EQ(pairs(" WHERE category_guid = '" + admin->UID() + "'"), 0);

    // The window's links, announced as the team window announces them on
    // its OK, become rows; the writer listens as it does once signed in.
    app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(app->Dravik));
    AddEditProjectCategories w;
    w.Init(p);
    w.pbSelectAll_Action();
    w.pbOK_Action();
    // Design and Admin are both listed, so Select All must give at least these two.
    ASSERT_GE(w.NewProjectCategories.size(), 2u);
    // The property offers the same links as generic syncable pointers, for a caller that does not
    // know the window's type.
    const auto fromProperty = w.property("NewProjectCategories").value<std::vector<SyncableDataPtr>>();
    EXPECT_EQ(fromProperty.size(), w.NewProjectCategories.size());
    for (const auto& l : w.NewProjectCategories)
        app->ChangeKeeper->AddChangedItem(l, true, nullptr, false, false);
    // The announced links are looked for in the table only after this flush.
    flush();
    EXPECT_EQ(pairs(" WHERE project_guid = '" + p->UID() + "' AND category_guid = '" + admin->UID() + "'"), 1);
    // The Design pair was already written directly above, so equal totals show that announcing it
    // again added no second row.
    EXPECT_EQ(pairs(" WHERE project_guid = '" + p->UID() + "'"), int(w.NewProjectCategories.size()));
}

class ProjectCategories : public ProjectCategoriesFixture {};

TEST_F(ProjectCategories, ListTicksAndRefusedUnticks) {
    AddEditProjectCategories w;
    w.Init(project);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Share Categories"));
    EXPECT_EQ(w.size(), QSize(626, 608));
    EXPECT_EQ(w.lbCategories->headerItem()->text(1), QStringLiteral("Category"));
    EXPECT_FALSE(names(w).contains("Archived"));
    // Free has SetDividerFollows(true), so its divider takes the next row in the list.
    const int divider = rowOfCat(w, free) + 1;
    EXPECT_EQ(w.lbCategories->topLevelItem(divider)->text(1), QStringLiteral("---"));
    EXPECT_FALSE(w.lbCategories->topLevelItem(divider)->data(0, Qt::CheckStateRole).isValid()) << "no tick box";
    EXPECT_TRUE(ticked(w, shared));
    EXPECT_TRUE(ticked(w, used));
    EXPECT_TRUE(ticked(w, usedInRow));
    EXPECT_FALSE(ticked(w, free));
    // Ticking the shared and used categories while the list is filled must not raise the refusal
    // message.
    EXPECT_TRUE(boxes.isEmpty());

    // Unticking a shared or used category is refused; any other stands.
    for (const auto& c : {shared, used, usedInRow}) {
        // The refusal shows in the tick itself: it is set again by the time SetTicked returns,
        // while the message boxes are waited for below.
        w.SetTicked(rowOfCat(w, c), false);
        EXPECT_TRUE(ticked(w, c)) << c->Name().toStdString();
    }
    // One box for each of the three refused categories.
    ASSERT_TRUE(waitUntil([&] { return boxes.size() == 3; }));
    EXPECT_EQ(boxes[0], QStringLiteral("This category is in use in this project and must be shared."));
    w.SetTicked(rowOfCat(w, free), true);
    w.SetTicked(rowOfCat(w, free), false);
    EXPECT_FALSE(ticked(w, free));

    // Select All: one link per listed category; dividers never tick.
    w.pbSelectAll_Action();
    EXPECT_FALSE(w.lbCategories->topLevelItem(divider)->data(0, Qt::CheckStateRole).isValid());
    w.pbOK_Action();
    std::vector<std::shared_ptr<Category>> listed;
    // Vector equality checks order as well as membership, so the links must follow the keeper's
    // own list, with nothing extra for the divider.
    for (const auto& c : app->CatKeeper->GetCatListByCategory(false))
        listed.push_back(c);
    EXPECT_EQ(linked(w), listed);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// While the window is open a sync merges the ticked "Free" into "Kept", and
// deletes the ticked "Dropped" outright: OK shares Kept, where Free's work
// went, once, and makes no link for a category that is gone.
TEST_F(ProjectCategories, TicksOfCategoriesGoneWhileOpenFollowWhereTheyWent) {
    auto kept = newCategory("Kept", Currency());
    auto dropped = newCategory("Dropped", Currency());
    AddEditProjectCategories w;
    w.Init(project);
    for (const auto& c : {free, kept, dropped})
        w.SetTicked(rowOfCat(w, c), true);
    // The second argument is the category that takes over the work; null in the next call means
    // there is none.
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(free, kept));
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(dropped, nullptr));
    w.pbOK_Action();
    const auto links = linked(w);
    // Free and Kept were both ticked and now lead to the same category, so two ticks must become
    // one link.
    EXPECT_EQ(std::count(links.begin(), links.end(), kept), 1);
    EXPECT_EQ(std::count(links.begin(), links.end(), free), 0);
    EXPECT_EQ(std::count(links.begin(), links.end(), dropped), 0);
    // A live link to a deleted category exports nothing, as ExportRowsKeyByKey shows, so a null
    // row here would reveal a leftover link to one.
    for (const auto& l : w.NewProjectCategories)
        EXPECT_NE(l->SyncExport(), nullptr) << l->Category->Name().toStdString() << ": a link that sends nothing";
    for (const auto& c : {shared, used, usedInRow})
        EXPECT_EQ(std::count(links.begin(), links.end(), c), 1) << c->Name().toStdString();
}

TEST_F(ProjectCategories, EndingsAndMissingPieces) {
    {
        // OK with nothing ticked hands on nothing (possible without a
        // database, where nothing is held).
        app->Dravik->DB.close();
        AddEditProjectCategories w;
        w.Init(project);
        for (const auto& c : {shared, used, usedInRow})
            EXPECT_FALSE(ticked(w, c)) << "no database: nothing shared or used";
        // Setting and clearing the tick leaves the list with nothing ticked again, so OK must not
        // keep a trace of it.
        w.SetTicked(rowOfCat(w, free), true);
        w.SetTicked(rowOfCat(w, free), false);
        w.pbOK_Action();
        EXPECT_TRUE(w.NewProjectCategories.empty());
    }
    // Opens a new database after the close above. The rows from SetUp are not inserted again, and
    // the blocks below do not check which categories start ticked.
    db.emplace(*app->Dravik);
    {
        AddEditProjectCategories w;
        w.Init(project);
        w.pbCancel_Action();
        EXPECT_TRUE(w.NewProjectCategories.empty());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    {
        AddEditProjectCategories w;
        w.Init(project);
        w.show();
        // Closing the window without a button must leave no links, just as Cancel does.
        w.close();
        EXPECT_TRUE(w.NewProjectCategories.empty());
    }
    {
        // No project: an empty list, a warning, no links.
        AddEditProjectCategories w;
        w.Init(nullptr);
        EXPECT_EQ(w.lbCategories->topLevelItemCount(), 0);
        EXPECT_TRUE(log.debugLog().join('\n').contains("WARNING: AddEditProjectCategories.Populate Nil project"));
        // Select All and OK must also cope with an empty list and a null project.
        w.pbSelectAll_Action();
        w.pbOK_Action();
        EXPECT_TRUE(w.NewProjectCategories.empty());
    }
}

TEST_F(ProjectCategories, TheTeamWindowOpensItByName) {
    // As the team window opens it: by name, modally, the links handed to
    // its receiver on OK and never on Cancel.
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        QList<std::shared_ptr<ProjectAvailableCategory>> chosen;
        int calls = 0;
        WindowMakers::Request request;
        request.project = project;
        request.projects = {project};
        // Captures calls and chosen by reference, so both are declared before the window and
        // outlive it; w is deleted at the end of each round.
        request.categoriesChosen = [&](const QList<std::shared_ptr<ProjectAvailableCategory>>& links) {
            ++calls;
            chosen = links;
        };
        QWidget* made = WindowMakers::Make(WindowMakers::kAddEditProjectCategories, request);
        // The maker returns a plain QWidget, so the cast also proves that the name leads to this
        // window class.
        auto* w = qobject_cast<AddEditProjectCategories*>(made);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->theProject, project);
        EXPECT_TRUE(ticked(*w, shared));
        // Queued before exec, which blocks until the window ends; the script does the clicking
        // from inside it.
        modal->then([ok](QWidget* d) {
            auto* share = qobject_cast<AddEditProjectCategories*>(d);
            ASSERT_NE(share, nullptr);
            (ok ? share->pbOK : share->pbCancel)->click();
        });
        w->exec();
        // Nothing pending means the script really ran, so the call count below reflects the button
        // clicked.
        EXPECT_EQ(modal->pending(), 0u);
        EXPECT_EQ(calls, ok ? 1 : 0);
        if (ok) {
            // Free is listed but not ticked and Archived is not listed, which leaves Shared, Used
            // and Used in a row.
            ASSERT_EQ(chosen.size(), 3);  // the shared and the two used ones
            for (const auto& l : chosen)
                EXPECT_EQ(l->Project, project);
        }
        delete w;
    }
}

}  // namespace
