// File > Backup Now onto a place that already holds an earlier backup, with
// the disk full: the save of the latest changes fails, and so does the copy.
// The earlier backup is the user's way back and must stay whole, the user
// must hear that no backup was made, and nothing half-written may be left
// beside it. Once the disk takes writes again, Backup Now copies the work
// typed meanwhile.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDir>

namespace {

class BackupNowOnAFullDisk : public LifeCycleFixture {
protected:
    QString place() const { return dir->path() + QStringLiteral("/Elsewhere"); }
    QString earlier() const { return place() + QStringLiteral("/Bellwick Backup AS 3-10-26.bwd"); }
    QStringList entries() const {
        return QDir(place()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    bool wasAsked(const char* start) const {
        for (const QString& q : dialogs.asked)
            if (q.startsWith(QLatin1String(start)))
                return true;
        return false;
    }
};

// Cases B8, B11.
TEST_F(BackupNowOnAFullDisk, TheEarlierBackupStaysWholeAndTheUserIsTold) {
    auto web = loadNewFile();
    ASSERT_TRUE(QDir().mkpath(place()));
    const QByteArray earlierBytes = "24\nBellwickDataFile\nthe earlier backup, whole\n";
    writeText(earlier(), earlierBytes);
    addSession(web, 2700, QStringLiteral("typed on a full disk"));
    const QByteArray onDisk = bytesOf(dataPath());

    const struct {
        const char* name;
        UserDialogs::Answer toTheSaveQuestion;
        bool toldTheCopyFailed;
    } rows[] = {
        {"the backup of the last saved data asked for anyway", UserDialogs::Answer::Ok, true},
        {"the backup given up at the question", UserDialogs::Answer::Cancel, false},
    };
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.asked.clear();
        dialogs.files = {FolderItem(earlier())};
        dialogs.answers = {row.toTheSaveQuestion};
        EXPECT_EQ(app->mBackupNow(), Shell::BackupOutcome::Failed);
        EXPECT_TRUE(wasAsked("Your latest changes could not be saved")) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(wasAsked("Bellwick was unable to backup to that location."), row.toldTheCopyFailed)
            << dialogs.asked.join(" | ").toStdString();
        EXPECT_FALSE(wasAsked("Use this location for automatic backups as well?"));
        EXPECT_EQ(bytesOf(earlier()), earlierBytes);
        EXPECT_EQ(entries(), QStringList{QFileInfo(earlier()).fileName()}) << "a failed write left something behind";
        EXPECT_EQ(bytesOf(dataPath()), onDisk);
    }

    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    dialogs.asked.clear();
    dialogs.files = {FolderItem(earlier())};
    dialogs.answers = {UserDialogs::Answer::No};
    EXPECT_EQ(app->mBackupNow(), Shell::BackupOutcome::Made);
    EXPECT_FALSE(wasAsked("Your latest changes could not be saved"));
    EXPECT_TRUE(bytesOf(earlier()).contains("typed on a full disk"));
    EXPECT_EQ(entries(), QStringList{QFileInfo(earlier()).fileName()});

    // The copy is a data file that opens with the work in it.
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(earlier())));
    EXPECT_EQ(visibleNotes(), (QStringList{"typed on a full disk", "work"}));
}

}  // namespace
