// A team mate's change made after this copy's last change of a project is the
// newer one, also after this copy's data file was saved in one zone and
// opened in another (a laptop taken from Berlin to New York).
#include "tests/sync/project/ProjectRowFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "tests/support/ScopedTZ.h"

namespace {

// Case H4 (added after the first cases ran).
TEST_F(ProjectCloudRow, ATeamMatesLaterRowStandsAfterTheFileWasOpenedInAnotherZone) {
    app->Dravik->UserManualSignin = true;
    QStringList lines;
    qint64 mine = 0;
    {
        const ScopedTZ zone("Europe/Berlin");
        clock->followSystemZone();
        ownedByMe(acme);
        acme->SetNotes(QStringLiteral("mine"));
        mine = unixOf(acme->LastModified);
        DiskIO out;
        ASSERT_TRUE(acme->Write(out));
        lines = out.Lines();
        flush();
        acme.reset();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
    }
    const ScopedTZ zone("America/New_York");
    clock->followSystemZone();
    DiskIO in;
    for (const QString& line : lines)
        in.Append(line, false);
    const QString name = in.GetRequired(true);
    const QString job = in.GetRequired(true);
    auto back = Project::ReadFromFile(in, 24, false, name, job);
    app->ProjectKeeper->AddNewProject(back, false, false);
    ASSERT_TRUE(back->ReadSessions(in, 24, ImportStyle{}));

    back->SyncImport(textRow(back, {{"last_modified", QString::number(mine + 3600)},
                                    {"notes", QStringLiteral("theirs")}}));
    EXPECT_EQ(back->Notes(), QStringLiteral("theirs")) << "an hour after mine, taken for older";
}

}  // namespace
