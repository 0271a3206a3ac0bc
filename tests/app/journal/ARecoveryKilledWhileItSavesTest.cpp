// A start that brings back a killed run's changes saves them at once, and
// that save is itself cut by a kill (a second power cut, a shutdown) at any
// point. The start after it finds the old data file or the new one beside
// the journal as it stood then, and every change of the first run comes back
// exactly once, its text as typed: none lost because the recovery had begun
// to save, none doubled because the new file already held it.
#include "tests/app/journal/JournalFixture.h"

#include "tests/support/QtPrinters.h"

#include <QFile>

#include <vector>

namespace {

using Stage = SafeFileWriter::detail::Stage;
using ARecoveryKilledWhileItSaves = JournalFixture;

// Case B5 (added after reading the tests: the kill inside the recovery's own
// save).
TEST_F(ARecoveryKilledWhileItSaves, EveryChangeComesBackOnce) {
    const QString typed = QStringLiteral("call zebra\r\nback ^r ###");
    const QString renamed = QStringLiteral("work,\trenamed \U0001F600");
    auto web = loadNewFile();
    addSession(web, 5400, typed);
    web.reset();
    sessionNoted(QStringLiteral("work"))->SetComment(renamed);
    sessionNoted(renamed)->Update(false, false, std::nullopt, false);
    flush();
    startNewShell();

    std::vector<OnDisk> seen;
    const bool opened = writeWithKillPoints([&] { return File::OpenThisDocument(FolderItem(dataPath())); }, seen);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(toldOfRecovery()) << dialogs.asked.join(" | ").toStdString();
    const auto cutAt = [&](Stage stage, bool holdsIt) {
        for (const OnDisk& at : seen)
            if (at.stage == stage && at.data.contains("zebra") == holdsIt)
                return true;
        return false;
    };
    ASSERT_TRUE(cutAt(Stage::TemporaryCreated, false) && cutAt(Stage::Closed, false) && cutAt(Stage::Renamed, true))
        << "the recovery's save is cut both before and after the new file replaces the old";

    QStringList expected = {typed, renamed};
    expected.sort();
    for (const OnDisk& at : seen) {
        SCOPED_TRACE(int(at.stage));
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(leaveOnDisk(at));
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(notesIn(QStringLiteral("Web")), expected);
        const auto session = sessionNoted(typed);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->GetTimeUnrounded(), 5400);
        File::EraseAllData();
    }
}

}  // namespace
