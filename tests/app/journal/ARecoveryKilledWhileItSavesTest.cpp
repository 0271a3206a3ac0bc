// A start that brings back a killed run's changes saves them at once, and
// that save is itself cut by a kill (a second power cut, a shutdown) at any
// point. The start after it finds the old data file or the new one beside
// the journal as it stood then, and every change of the first run comes back
// exactly once, its text as typed: none lost because the recovery had begun
// to save, none doubled because the new file already held it.
#include "tests/app/journal/JournalFixture.h"

#include "platform/files/SafeFileWriter.h"
#include "tests/support/QtPrinters.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>
#include <vector>

namespace {

using Stage = SafeFileWriter::detail::Stage;

struct OnDisk {
    Stage stage;
    QByteArray data;
    QByteArray journal;
    timespec dataModified{};
};
std::vector<OnDisk> g_seen;
QString g_dataPath;
QString g_journalPath;

QByteArray bytesAt(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a kill at this point of a write would leave: the two files as they are.
void snapshot(Stage stage) {
    struct stat st {};
    ::stat(QFile::encodeName(g_dataPath).constData(), &st);
    g_seen.push_back({stage, bytesAt(g_dataPath), bytesAt(g_journalPath), st.st_mtim});
}

void putBack(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    if (bytes.isEmpty())
        return;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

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

    g_seen.clear();
    g_dataPath = dataPath();
    g_journalPath = journalPath();
    SafeFileWriter::detail::OnStageForTests(&snapshot);
    const bool opened = File::OpenThisDocument(FolderItem(dataPath()));
    SafeFileWriter::detail::OnStageForTests(nullptr);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(toldOfRecovery()) << dialogs.asked.join(" | ").toStdString();
    const std::vector<OnDisk> seen = std::move(g_seen);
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
        putBack(dataPath(), at.data);
        putBack(journalPath(), at.journal);
        const timespec times[2] = {at.dataModified, at.dataModified};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dataPath()).constData(), times, 0), 0);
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
