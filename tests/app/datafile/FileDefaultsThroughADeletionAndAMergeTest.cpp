// The file's own settings name its default project and category. The
// default project deleted before a save must still leave a file that opens
// with a living default; a merged file bringing a project named like the
// default one in other letter case, and defaults of its own, must leave the
// open file's defaults where they were, after the merge and after the next
// start.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/text/ImportStyle.h"
#include "model/category/Category.h"

namespace {

class FileDefaultsThroughADeletionAndAMerge : public LifeCycleFixture {};

// Case S7.
TEST_F(FileDefaultsThroughADeletionAndAMerge, ADeletedDefaultProjectLeavesAFileThatOpensWithALivingOne) {
    auto web = loadNewFile();
    auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(design, true, false);
    addSession(design, 1200, QStringLiteral("design work"));
    app->Prefs->SetDefaultProject(web);
    ASSERT_TRUE(app->ProjectKeeper->Delete(web));
    web.reset();

    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    const auto project = app->Prefs->GetDefaultProject();
    ASSERT_TRUE(project);
    EXPECT_NE(project->Name(), QStringLiteral("Web"));
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(project->UID()), project) << "the default is no living project";
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("design work")});
}

// Case S6.
TEST_F(FileDefaultsThroughADeletionAndAMerge, AMergedFilesNamesakesAndDefaultsLeaveTheOpenFilesDefaults) {
    // Dana's file: projects "web" and "Other", category "meeting", defaults
    // "web" and "meeting".
    loadNewFile();
    app->ProjectKeeper->FindProject(QStringLiteral("Web"))->SetName(QStringLiteral("web"));
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);
    auto theirMeeting = Category::make(QStringLiteral("meeting"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(theirMeeting, true);
    app->Prefs->SetDefaultProject(app->ProjectKeeper->FindProject(QStringLiteral("web")));
    app->Prefs->SetDefaultCat(theirMeeting);
    File::SetCurrentEmployee(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    const QString danas = dir->path() + QStringLiteral("/Dana.bwd");
    app->Prefs->FilePath = FolderItem(danas);
    ASSERT_TRUE(File::SaveFile());
    other.reset();
    theirMeeting.reset();
    startNewShell();
    File::SetCurrentEmployee(QString(), QString());

    // Ann's own file: "Web" and "Meeting", the defaults.
    File::FileLoaded = false;
    auto web = loadNewFile();
    auto meeting = Category::make(QStringLiteral("Meeting"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(meeting, true);
    app->Prefs->SetDefaultProject(web);
    app->Prefs->SetDefaultCat(meeting);
    const QString webUID = web->UID(), meetingUID = meeting->UID();
    web.reset();
    meeting.reset();
    ASSERT_TRUE(File::SaveFile());

    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    ASSERT_TRUE(File::ReadFile(danas, merge, true));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "after the merge" : "after the next start");
        const auto project = app->Prefs->GetDefaultProject();
        const auto category = app->Prefs->GetDefaultCat();
        ASSERT_TRUE(project && category);
        EXPECT_EQ(project->UID(), webUID) << project->Name().toStdString();
        EXPECT_EQ(category->UID(), meetingUID) << category->Name().toStdString();
        if (run == 0)
            ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    }
}

}  // namespace
