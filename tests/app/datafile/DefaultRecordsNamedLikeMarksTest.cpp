// The default project and category are kept in the data file by name: a
// name that reads like one of the file's own lines (a comment's "###", the
// empty value's mark, the reader's end) must still name them after the next
// start, and must not shift the lines that follow.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/SyncKeeperState.h"
#include "model/category/Category.h"

namespace {

class DefaultRecordsNamedLikeMarks : public LifeCycleFixture {};

// Case A4.
TEST_F(DefaultRecordsNamedLikeMarks, ComeBackAsTheDefaults) {
    const struct {
        const char* project;
        const char* category;
    } rows[] = {
        {"### Admin", "[EMPTY_LINE]"},
        {"###", "### Meetings"},
        {"NIL", "Reserved"},
        {"[EMPTY_LINE]", "###"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.project) + " / " + row.category);
        loadNewFile();
        auto p = std::make_shared<Project>(QString::fromUtf8(row.project), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        auto c = Category::make(QString::fromUtf8(row.category), Currency(), 0x445566, QString());
        app->CatKeeper->AddNewCategory(c, true);
        app->Prefs->SetDefaultProject(p);
        app->Prefs->SetDefaultCat(c);
        const QString projectUID = p->UID(), categoryUID = c->UID();
        p.reset();
        c.reset();

        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        const auto project = app->Prefs->GetDefaultProject();
        ASSERT_TRUE(project);
        EXPECT_EQ(project->UID(), projectUID) << project->Name().toStdString();
        const auto category = app->Prefs->GetDefaultCat();
        ASSERT_TRUE(category);
        EXPECT_EQ(category->UID(), categoryUID) << category->Name().toStdString();
        startNewShell();
    }
}

// Case A5: the cloud user who last signed in with the file is kept by name
// in the same block.
TEST_F(DefaultRecordsNamedLikeMarks, TheLastCloudUserComesBackAsNamed) {
    const char* names[] = {"###bob@example.com", "[EMPTY_LINE]", "NIL", "#^!##x"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        loadNewFile();
        SyncKeeper::LastLoggedInUserName = QString::fromUtf8(name);
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        SyncKeeper::LastLoggedInUserName.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QString::fromUtf8(name));
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        startNewShell();
    }
    SyncKeeper::LastLoggedInUserName.clear();
}

}  // namespace
