// Another person's file merged, then the save that follows cut by a kill at
// each point of its writes. The next start must bring the merged project back
// with its session once, beside the user's own work, whatever the kill left
// (the old file with the journal, the new file with the journal not yet
// cleared); and merging the same file again then must not bill it twice.
#include "tests/app/journal/JournalFixture.h"

#include "tests/app/merge/MergeThroughTheWindow.h"

#include <QCoreApplication>

#include <vector>

namespace {

class AMergeSavedThroughAKill : public JournalFixture {
protected:
    QString fileWithProject(const QString& name, int64_t seconds) {
        return anotherPersonsFile(dir->path() + QLatin1Char('/') + name + QStringLiteral(".bwd"), name, seconds);
    }
    int64_t secondsIn(const QString& projectName) const {
        int64_t total = 0;
        if (const auto p = app->ProjectKeeper->FindProject(projectName, true))
            for (const auto& s : p->GetAllSessions())
                total += s->Invisible() ? 0 : s->GetTimeUnrounded();
        return total;
    }
};

// Cases M2, M6 (a merge killed at each write).
TEST_F(AMergeSavedThroughAKill, BringsTheMergedWorkBackOnceAtEveryPoint) {
    const QString other = fileWithProject(QStringLiteral("From Dana"), 900);
    loadNewFile();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow(other));
    ASSERT_EQ(notesIn(QStringLiteral("From Dana")), QStringList{"From Dana"});
    flush();

    std::vector<OnDisk> seen;
    ASSERT_TRUE(writeWithKillPoints([] { return File::SaveFile(); }, seen));
    ASSERT_FALSE(seen.empty());
    for (const OnDisk& at : seen) {
        SCOPED_TRACE(int(at.stage));
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(leaveOnDisk(at));
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(notesIn(QStringLiteral("From Dana")), QStringList{"From Dana"});
        EXPECT_EQ(secondsIn(QStringLiteral("From Dana")), 900);
        EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList{"work"});
        EXPECT_EQ(secondsIn(QStringLiteral("Web")), 3600);

        ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow(other));
        EXPECT_EQ(notesIn(QStringLiteral("From Dana")), QStringList{"From Dana"}) << "merged again after the kill";
        EXPECT_EQ(secondsIn(QStringLiteral("From Dana")), 900);
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(notesIn(QStringLiteral("From Dana")), QStringList{"From Dana"});
        EXPECT_EQ(secondsIn(QStringLiteral("From Dana")), 900);
        EXPECT_EQ(secondsIn(QStringLiteral("Web")), 3600);
        File::EraseAllData();
    }
}

}  // namespace
