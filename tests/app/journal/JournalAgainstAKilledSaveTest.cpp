// A run killed at any point of a save of the data file: the next start finds
// on disk the old data file or the new one, beside the journal as it stood at
// that moment. Either way every change comes back exactly once: none lost
// because the save had begun, none doubled because the new file already
// held it.
#include "tests/app/journal/JournalFixture.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

using Stage = SafeFileWriter::detail::Stage;
using JournalAgainstAKilledSave = JournalFixture;

// Cases C1, C2 (against the journal).
TEST_F(JournalAgainstAKilledSave, EveryChangeComesBackOnceWhereverTheSaveWasCut) {
    auto web = loadNewFile();
    addSession(web, 5400, QStringLiteral("typed before the save"));
    sessionNoted(QStringLiteral("work"))->SetComment(QStringLiteral("work, renamed"));
    sessionNoted(QStringLiteral("work, renamed"))->Update(false, false, std::nullopt, false);
    flush();

    std::vector<OnDisk> seen;
    const bool saved = writeWithKillPoints([&] { return File::SaveFile(); }, seen);
    ASSERT_TRUE(saved);
    ASSERT_FALSE(seen.empty());
    const auto cutAt = [&](Stage stage) {
        for (const OnDisk& at : seen)
            if (at.stage == stage && at.data.contains("typed before the save") == (stage >= Stage::Renamed))
                return true;
        return false;
    };
    ASSERT_TRUE(cutAt(Stage::TemporaryCreated) && cutAt(Stage::Closed) && cutAt(Stage::Renamed))
        << "the save is cut both before and after the new file replaces the old";

    for (const OnDisk& at : seen) {
        SCOPED_TRACE(int(at.stage));
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(leaveOnDisk(at));
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the save", "work, renamed"}));
        const auto typed = sessionNoted(QStringLiteral("typed before the save"));
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->GetTimeUnrounded(), 5400);
        File::EraseAllData();
    }
}

// Case B4 against the journal: an auto-save that fails (the disk full, the
// write cut before the replace) must leave the journal as it was, so a kill
// after it still brings back the work the failed save did not write.
TEST_F(JournalAgainstAKilledSave, AFailedAutoSaveKeepsTheJournalsChanges) {
    for (const auto step : {SafeFileWriter::detail::Step::WriteData, SafeFileWriter::detail::Step::Rename}) {
        SCOPED_TRACE(int(step));
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        addSession(web, 2700, QStringLiteral("typed before the full disk"));
        flush();
        app->FileKeeper->SetSchedulerForTests([](int, std::function<void()>) {});
        SafeFileWriter::detail::FailAtStepForTests(step);
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        ASSERT_FALSE(TestFiles::readFile(dataPath()).contains("typed before the full disk"));
        killAndStart();
        EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the full disk", "work"}));
        File::EraseAllData();
    }
}

// Case D1 against the journal: Move File onto another data file whose last
// run was killed (its journal still beside it). The file now holds this
// data; a start after a later kill brings back this data's changes and none
// of the replaced file's.
TEST_F(JournalAgainstAKilledSave, MoveFileOverAKilledRunsFileTakesNoneOfItsChanges) {
    auto web = loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("saved in Other"));
    // A run of Other, killed after a change reached its journal.
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(other)));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("only in Other's journal"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    ASSERT_TRUE(journal().WriteNow());
    ASSERT_TRUE(TestFiles::readFile(RecoveryJournal::PathFor(other)).contains("only in Other's journal"));

    startNewShell();
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("moved over Other"));
    dialogs.answers = {UserDialogs::Answer::Ok};
    dialogs.files = {FolderItem(other)};
    ASSERT_TRUE(app->fileSaveAs_Action());
    ASSERT_EQ(QFileInfo(loadedPath()).absoluteFilePath(), QFileInfo(other).absoluteFilePath());
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 120, QStringLiteral("after the move"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    ASSERT_TRUE(journal().WriteNow());

    startNewShell();
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(other)));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"after the move", "moved over Other", "work"}));
}

}  // namespace
