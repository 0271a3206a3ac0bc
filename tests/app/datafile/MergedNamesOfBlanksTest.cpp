// Another person's project whose name differs from one of the open file only
// by blanks around it is merged: project names are trimmed where they are
// typed, so the two are one project; the merged session lands in it once,
// no third project appears, and the next run reads the same back.
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

class MergedNamesOfBlanks : public LifeCycleFixture {};

// B11 (expectations after reading model/stores/NameMatch.h: a merge joins
// names equal but for surrounding blanks).
TEST_F(MergedNamesOfBlanks, JoinTheProjectOfTheTrimmedName) {
    const struct {
        const char* name;
        QString theirs, ours;
        QStringList expected;  // notes of our project after the merge, sorted
    } rows[] = {
        {"blanks around a name", QStringLiteral(" Web "), QStringLiteral("Web"),
         {QStringLiteral(" Web "), QStringLiteral("mine"), QStringLiteral("work")}},
        {"three blanks into one", QStringLiteral("   "), QStringLiteral(" "),
         {QStringLiteral("   "), QStringLiteral("mine")}},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir->path() + QStringLiteral("/Theirs-%1.bwd").arg(++n);
        anotherPersonsFile(path, row.theirs, 7200);
        loadNewFile();
        auto mine = app->ProjectKeeper->FindProject(row.ours, true);
        if (!mine) {
            mine = std::make_shared<Project>(row.ours, QString());
            app->ProjectKeeper->AddNewProject(mine, true, false);
        }
        addSession(mine, 600, QStringLiteral("mine"));
        const int64_t projects = app->ProjectKeeper->GetNumberofProjects();

        ImportStyle merge;
        merge.Style = 1;
        merge.DisableiCalIntegration = true;
        ASSERT_TRUE(File::ReadFile(path, merge, true));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app->FileKeeper->SaveChangesIfNeeded();
        EXPECT_EQ(notesOf(mine), row.expected);
        EXPECT_EQ(app->ProjectKeeper->GetNumberofProjects(), projects);

        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        std::shared_ptr<Project> back;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            EXPECT_NE(p->Name(), row.theirs) << "their project came back beside ours";
            if (p->Name() == row.ours)
                back = p;
        }
        ASSERT_TRUE(back);
        EXPECT_EQ(notesOf(back), row.expected);
        File::CloseWithoutSaving(false);
        QFile::remove(dataPath());
        startNewShell();
    }
}

}  // namespace
