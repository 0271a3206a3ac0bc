// Another person's data file that is cut short inside its projects is merged
// into the open file: the merge is refused, and neither the records in memory
// nor the next auto-save take in the part of that file read before the cut.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/client/Client.h"

namespace {

class AMergeOfADamagedFile : public LifeCycleFixture {};

// A6: the other file holds a client "Their Client" and a project "Theirs"
// with one session; it is cut after the project's name, or inside or just
// after its session, before the end of the projects. Expected: ReadFile false; the open file's records as before (no
// "Theirs", no "Their Client", Web's hour alone); a tick writes none of it.
TEST_F(AMergeOfADamagedFile, LeavesTheOpenFileAsItWas) {
    const QString theirs = dir->path() + QStringLiteral("/Theirs.bwd");
    {
        app->CreateDefaultData();
        auto p = std::make_shared<Project>(QStringLiteral("Theirs"), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Their Client")));
        app->AfterDataCreated();
        addSession(p, 7200, QStringLiteral("their session notes"));
        app->Prefs->FilePath = FolderItem(theirs);
        ASSERT_TRUE(File::SaveAndClose(false));
        startNewShell();
    }
    const QByteArray whole = bytesOf(theirs);
    const qsizetype projectsEnd = whole.indexOf("###Window Preferences:");
    const qsizetype notes = whole.indexOf("their session notes");
    const qsizetype name = whole.indexOf("\nTheirs\n");
    ASSERT_GT(projectsEnd, 0);
    ASSERT_GT(name, 0);
    ASSERT_LT(name, notes);
    ASSERT_LT(notes, projectsEnd);
    const struct {
        const char* name;
        qsizetype cut;
    } rows[] = {
        {"cut inside the session", notes + qsizetype(qstrlen("their session notes"))},
        {"cut after the project's name", name + qsizetype(qstrlen("\nTheirs\n"))},
        {"cut after the session's notes", notes + qsizetype(qstrlen("their session notes\n"))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(theirs, whole.left(row.cut));
        loadNewFile();
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app->FileKeeper->SaveChangesIfNeeded();
        const QByteArray before = bytesOf(dataPath());
        const qsizetype projects = app->ProjectKeeper->GetNumberofProjects();
        const int64_t clients = app->ClientKeeper->Count();

        ImportStyle merge;
        merge.Style = 1;
        merge.DisableiCalIntegration = true;
        EXPECT_FALSE(File::ReadFile(theirs, merge, true));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Theirs")), nullptr);
        EXPECT_EQ(app->ProjectKeeper->GetNumberofProjects(), projects);
        EXPECT_EQ(app->ClientKeeper->Count(), clients);
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});

        app->FileKeeper->Event_Action();
        EXPECT_FALSE(bytesOf(dataPath()).contains("their session notes"));
        EXPECT_FALSE(bytesOf(dataPath()).contains("Their Client"));
        EXPECT_EQ(bytesOf(dataPath()), before) << "the tick wrote part of the damaged file";
        File::CloseWithoutSaving(false);
        QFile::remove(dataPath());
        startNewShell();
    }
}

}  // namespace
