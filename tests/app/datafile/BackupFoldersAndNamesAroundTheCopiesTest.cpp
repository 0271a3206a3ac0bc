// The automatic copies where the backups folder is not a plain folder of the
// same disk (a link, another file system, a folder that refuses writes or has
// gone), where the number to keep changes while many copies lie there, and
// beside files the user made: a Backup Now copy in the backups folder and
// other data files whose names hold brackets, dots or a copy's own words.
// Pruning deletes outright, so every case checks what is left on disk.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/ImmutableMark.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class BackupFoldersAndNamesAroundTheCopies : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        web = loadNewFile();
        app->Prefs->BackupDaily = app->Prefs->BackupWeekly = app->Prefs->BackupMonthly = false;
    }
    // One run a minute after the last, its data holding a session noted `note`.
    void run(const QString& note) {
        advance(61);
        addSession(web, 60, note);
        ASSERT_TRUE(File::SaveFile());
        app->FileKeeper->DoBackups();
    }
    // The same for another data file of that name (under the test's
    // folder); the session noted goes into that file only, and Work.bwd
    // stays the loaded file afterwards.
    void runOf(const QString& name, const QString& note) {
        app->Prefs->FilePath = FolderItem(dir->path() + QLatin1Char('/') + name);
        advance(61);
        auto s = addSession(web, 60, note);
        ASSERT_TRUE(File::SaveFile());
        app->FileKeeper->DoBackups();
        s->Delete(false, nullptr, false, false);
        app->Prefs->FilePath = FolderItem(dataPath());
        ASSERT_TRUE(File::SaveFile());
    }
    // Names in `folder` of the copies of that base and kind. The stamp after
    // the kind holds no bracket, so a copy of "Work (Current AutoBackup).bwd"
    // is not counted as one of Work.bwd; copies kept away from the data
    // file's folder carry a mark of that folder after the base.
    static QStringList copies(const QString& folder, const QString& base, const QString& kind = QStringLiteral("Current")) {
        const QRegularExpression copy(QStringLiteral("^") + QRegularExpression::escape(base)
                                      + QStringLiteral("( \\([0-9a-f]{8}\\))? \\(") + kind
                                      + QStringLiteral(" AutoBackup\\) [^()]*\\.bwd$"));
        QStringList out;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            if (copy.match(name).hasMatch())
                out << name;
        return out;
    }
    static QStringList temporaries(const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("Bellwick Temp*")}, QDir::Files | QDir::Hidden);
    }
    // How many of the copies in `names` hold that note.
    static int holding(const QString& folder, const QStringList& names, const QByteArray& note) {
        int n = 0;
        for (const QString& name : names)
            n += bytesOf(folder + QLatin1Char('/') + name).contains(note) ? 1 : 0;
        return n;
    }
    std::shared_ptr<Project> web;
};

// A1, A2: the backups folder reached through a link, and on another file
// system (tmpfs): three runs with two to keep leave the two newest copies in
// the real folder, the newest holding what the data file holds, the link
// still a link, the user's file there untouched, no temporary file left.
TEST_F(BackupFoldersAndNamesAroundTheCopies, AFolderBehindALinkOrOnAnotherFileSystemKeepsTheNewestCopies) {
    QTemporaryDir shm(QStringLiteral("/dev/shm/bellwick-backups-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    const QString real = dir->path() + QStringLiteral("/Real backups");
    ASSERT_TRUE(QDir().mkpath(real));
    const QString link = dir->path() + QStringLiteral("/Backups link");
    ASSERT_TRUE(QFile::link(real, link));
    struct Row {
        const char* what;
        QString chosen;   // the folder as the preferences hold it
        QString holding;  // where the copies really lie
    };
    const Row rows[] = {
        {"a link to a folder", link, real},
        {"a folder on another file system", shm.path(), shm.path()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app->Prefs->BackupPath = row.chosen.toUtf8();
        app->Prefs->BackupNumberToKeep = 2;
        writeText(row.holding + QStringLiteral("/notes.txt"), "the user's notes");
        // Notes of this row's own, as the data file keeps the rows before.
        const QByteArray mark = QByteArray(row.what) + ": ";
        for (const char* note : {"first", "second", "third"})
            ASSERT_NO_FATAL_FAILURE(run(QString::fromUtf8(mark + note)));
        const QStringList kept = copies(row.holding, QStringLiteral("Work"));
        ASSERT_EQ(kept.size(), 2) << kept.join(" | ").toStdString();
        EXPECT_EQ(holding(row.holding, kept, mark + "second"), 2);
        EXPECT_EQ(holding(row.holding, kept, mark + "third"), 1);
        EXPECT_TRUE(QDir(row.holding).entryList(QDir::Files, QDir::Name).contains(QStringLiteral("notes.txt")));
        EXPECT_EQ(bytesOf(row.holding + QStringLiteral("/notes.txt")), QByteArray("the user's notes"));
        EXPECT_TRUE(temporaries(row.holding).isEmpty()) << temporaries(row.holding).join(" | ").toStdString();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
}

// A3: a backups folder that refuses writes while copies lie there: the run's
// copy fails and nothing is pruned, so the two copies stay as they were;
// once the folder takes writes again, the next run prunes to the one newest.
TEST_F(BackupFoldersAndNamesAroundTheCopies, AFolderThatRefusesWritesKeepsItsCopies) {
    app->Prefs->BackupNumberToKeep = 5;
    ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("first")));
    ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("second")));
    const QStringList before = copies(backupPath(), QStringLiteral("Work"));
    ASSERT_EQ(before.size(), 2);
    app->Prefs->BackupNumberToKeep = 1;
    if (!setImmutable(backupPath(), true))
        GTEST_SKIP() << "this file system has no immutable mark";
    ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("third")));
    const QStringList during = copies(backupPath(), QStringLiteral("Work"));
    setImmutable(backupPath(), false);
    EXPECT_EQ(during, before);
    EXPECT_EQ(holding(backupPath(), during, "first"), 2);
    EXPECT_TRUE(bytesOf(dataPath()).contains("third"));
    ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("fourth")));
    const QStringList after = copies(backupPath(), QStringLiteral("Work"));
    ASSERT_EQ(after.size(), 1) << after.join(" | ").toStdString();
    EXPECT_EQ(holding(backupPath(), after, "fourth"), 1);
}

// A4: the chosen backups folder removed while the program runs: the run's
// copy still lands somewhere the user can find it (beside the data file, or
// the folder made again), and the data file opens whole.
TEST_F(BackupFoldersAndNamesAroundTheCopies, AChosenFolderRemovedStillGetsACopyMade) {
    const QString chosen = dir->path() + QStringLiteral("/Chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    app->Prefs->BackupPath = chosen.toUtf8();
    ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("first")));
    ASSERT_EQ(copies(chosen, QStringLiteral("Work")).size(), 1);
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("after the removal")));
    const QStringList beside = copies(dir->path(), QStringLiteral("Work"));
    const QStringList again = copies(chosen, QStringLiteral("Work"));
    EXPECT_EQ(holding(dir->path(), beside, "after the removal") + holding(chosen, again, "after the removal"), 1)
        << "beside: " << beside.join(" | ").toStdString() << "; chosen: " << again.join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(visibleNotes(), (QStringList{"after the removal", "first", "work"}));
}

// B1, B3: the number to keep lowered while twenty "Current" and five "Daily"
// copies lie there: the next run (no "Daily" due) leaves the newest of
// "Current" only, and every "Daily" copy.
TEST_F(BackupFoldersAndNamesAroundTheCopies, AFewerNumberToKeepPrunesOnlyTheKindCopiedNext) {
    struct Row {
        int keepAfter;
        int currentLeft;
        const char* oldestKept;  // the note every kept copy holds
    };
    const Row rows[] = {{3, 3, "run 18"}, {1, 1, "run 20"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keepAfter);
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
        app->Prefs->BackupNumberToKeep = 20;
        app->Prefs->BackupDaily = true;
        for (int i = 0; i < 20; ++i) {
            Date longAgo = Date::now();
            longAgo.SetTotalSeconds(longAgo.TotalSeconds() - (i < 5 ? 2 * 86400 : 0));
            app->Prefs->BackupLastDaily = longAgo;
            ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("run %1").arg(i)));
        }
        ASSERT_EQ(copies(backupPath(), QStringLiteral("Work")).size(), 20);
        ASSERT_EQ(copies(backupPath(), QStringLiteral("Work"), QStringLiteral("Daily")).size(), 5);
        app->Prefs->BackupNumberToKeep = row.keepAfter;
        ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("run 20")));
        const QStringList kept = copies(backupPath(), QStringLiteral("Work"));
        ASSERT_EQ(kept.size(), row.currentLeft) << kept.join(" | ").toStdString();
        EXPECT_EQ(holding(backupPath(), kept, row.oldestKept), row.currentLeft);
        EXPECT_EQ(holding(backupPath(), kept, "run 20"), 1);
        EXPECT_EQ(copies(backupPath(), QStringLiteral("Work"), QStringLiteral("Daily")).size(), 5);
    }
}

// B2: a number to keep at its large limits deletes nothing.
TEST_F(BackupFoldersAndNamesAroundTheCopies, AHugeNumberToKeepDeletesNothing) {
    for (int keep : {2147483647, 100000, 6}) {
        SCOPED_TRACE(keep);
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
        app->Prefs->BackupNumberToKeep = keep;
        for (int i = 0; i < 6; ++i)
            ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("run %1").arg(i)));
        EXPECT_EQ(copies(backupPath(), QStringLiteral("Work")).size(), 6);
    }
}

// C1, C3: Backup Now into the backups folder, under its suggested kind of
// name and under a name like another file's automatic copy: the automatic
// runs of Work.bwd, even keeping none, leave both.
TEST_F(BackupFoldersAndNamesAroundTheCopies, BackupNowCopiesInTheBackupsFolderStay) {
    const QString names[] = {QStringLiteral("Bellwick Backup AS 3-10-26.bwd"),
                             QStringLiteral("Other (Current AutoBackup) Mar 10, 2026 12-00.bwd"),
                             QStringLiteral("Work backup (Current AutoBackup) Mar 10, 2026 12-00.bwd")};
    for (const QString& name : names) {
        dialogs.files = {FolderItem(backupPath() + QLatin1Char('/') + name)};
        dialogs.answers = {UserDialogs::Answer::No};
        app->mBackupNow();
        ASSERT_TRUE(QFileInfo::exists(backupPath() + QLatin1Char('/') + name)) << name.toStdString();
    }
    for (int keep : {2, 0}) {
        app->Prefs->BackupNumberToKeep = keep;
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("run %1").arg(i)));
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(bytesOf(backupPath() + QLatin1Char('/') + name).contains("work"));
    }
}

// D1-D3: another data file whose name holds brackets, dots or a copy's own
// words, its copies in the same backups folder as Work.bwd's: each file's
// pruning takes its own copies only, whichever runs.
TEST_F(BackupFoldersAndNamesAroundTheCopies, CopiesOfOddlyNamedFilesSideBySideKeepTheirOwn) {
    const char* others[] = {"Work (2).bwd", "Work (Current AutoBackup).bwd", "Work.v2.2027.bwd", "Work (Current).bwd",
                            "Work (Current AutoBackup) (1).bwd"};
    for (const char* other : others) {
        SCOPED_TRACE(other);
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
        const QString name = QString::fromUtf8(other);
        const QString base = QFileInfo(name).completeBaseName();
        app->Prefs->BackupNumberToKeep = 5;
        for (int i = 0; i < 3; ++i) {
            ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("work run %1").arg(i)));
            ASSERT_NO_FATAL_FAILURE(runOf(name, QStringLiteral("other run %1").arg(i)));
        }
        ASSERT_EQ(copies(backupPath(), QStringLiteral("Work")).size(), 3) << backups().join(" | ").toStdString();
        ASSERT_EQ(copies(backupPath(), base).size(), 3) << backups().join(" | ").toStdString();
        app->Prefs->BackupNumberToKeep = 1;
        ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("work last")));
        EXPECT_EQ(copies(backupPath(), base).size(), 3) << backups().join(" | ").toStdString();
        EXPECT_EQ(copies(backupPath(), QStringLiteral("Work")).size(), 1) << backups().join(" | ").toStdString();
        ASSERT_NO_FATAL_FAILURE(runOf(name, QStringLiteral("other last")));
        EXPECT_EQ(copies(backupPath(), QStringLiteral("Work")).size(), 1) << backups().join(" | ").toStdString();
        const QStringList own = copies(backupPath(), base);
        ASSERT_EQ(own.size(), 1) << backups().join(" | ").toStdString();
        EXPECT_TRUE(bytesOf(backupPath() + QLatin1Char('/') + own.first()).contains("other last"));
    }
}

// E1: things in the backups folder named like old copies that are no plain
// files of this program: a link to the data file itself and a folder with a
// file in it. Pruning to one copy leaves the data file and the folder whole.
TEST_F(BackupFoldersAndNamesAroundTheCopies, ALinkOrFolderNamedLikeACopyLeavesWhatItHolds) {
    app->Prefs->BackupNumberToKeep = 1;
    const QString linkName = backupPath() + QStringLiteral("/Work (Current AutoBackup) Jan 1, 2020 10-00.bwd");
    ASSERT_TRUE(QFile::link(dataPath(), linkName));
    const QString folder = backupPath() + QStringLiteral("/Work (Current AutoBackup) Jan 2, 2020 10-00.bwd");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeText(folder + QStringLiteral("/inside.txt"), "kept inside");
    for (const char* note : {"first", "second", "third"})
        ASSERT_NO_FATAL_FAILURE(run(QString::fromUtf8(note)));
    EXPECT_TRUE(bytesOf(dataPath()).contains("third"));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/inside.txt")), QByteArray("kept inside"));
    const QStringList kept = copies(backupPath(), QStringLiteral("Work"));
    EXPECT_EQ(holding(backupPath(), kept, "third"), 1) << kept.join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(visibleNotes(), (QStringList{"first", "second", "third", "work"}));
}

// E2: Backup Now to a new folder, and Yes to automatic backups there: the
// next runs copy into the new folder and prune there only; the copies in the
// old folder and the Backup Now copy stay.
TEST_F(BackupFoldersAndNamesAroundTheCopies, BackupNowsFolderTakenForAutomaticBackupsLeavesTheOldCopies) {
    app->Prefs->BackupNumberToKeep = 2;
    ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("old 1")));
    ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("old 2")));
    const QStringList old = copies(backupPath(), QStringLiteral("Work"));
    ASSERT_EQ(old.size(), 2);
    const QString chosen = dir->path() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(QDir().mkpath(chosen));
    const QString manual = chosen + QStringLiteral("/Bellwick Backup AS 3-10-26.bwd");
    dialogs.files = {FolderItem(manual)};
    dialogs.answers = {UserDialogs::Answer::Yes};
    app->mBackupNow();
    ASSERT_TRUE(askedAbout(QStringLiteral("Use this location for automatic backups as well?")))
        << dialogs.asked.join(" | ").toStdString();
    for (const char* note : {"new 1", "new 2", "new 3"})
        ASSERT_NO_FATAL_FAILURE(run(QString::fromUtf8(note)));
    EXPECT_EQ(copies(backupPath(), QStringLiteral("Work")), old);
    const QStringList fresh = copies(chosen, QStringLiteral("Work"));
    ASSERT_EQ(fresh.size(), 2) << QDir(chosen).entryList(QDir::Files).join(" | ").toStdString();
    EXPECT_EQ(holding(chosen, fresh, "new 2"), 2);
    EXPECT_TRUE(bytesOf(manual).contains("old 2"));
    EXPECT_FALSE(bytesOf(manual).contains("new 1"));
}

// E3: a Backup Now copy saved in the backups folder under the data file's own
// name ("Work.bwd"), then opened and worked on: its copies and those of the
// first Work.bwd, in one folder, each keep their own newest ones.
TEST_F(BackupFoldersAndNamesAroundTheCopies, AFileOfTheSameNameInsideTheBackupsFolderKeepsCopiesApart) {
    app->Prefs->BackupNumberToKeep = 2;
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(run(QStringLiteral("first file %1").arg(i)));
        ASSERT_NO_FATAL_FAILURE(runOf(QStringLiteral("Backups/Work.bwd"), QStringLiteral("restored %1").arg(i)));
    }
    ASSERT_NO_FATAL_FAILURE(runOf(QStringLiteral("Backups/Work.bwd"), QStringLiteral("restored 2")));
    // Each run of the restored file adds one "restored" note to it alone;
    // the two newest copies of each file stay.
    int firstFiles = 0;
    int restored = 0;
    for (const QString& name : backups()) {
        if (!name.contains(QStringLiteral("AutoBackup)")))
            continue;
        const QByteArray bytes = bytesOf(backupPath() + QLatin1Char('/') + name);
        firstFiles += bytes.contains("first file 0") && !bytes.contains("restored") ? 1 : 0;
        restored += bytes.contains("restored") ? 1 : 0;
    }
    EXPECT_EQ(firstFiles, 2) << backups().join(" | ").toStdString();
    EXPECT_EQ(restored, 2) << backups().join(" | ").toStdString();
    EXPECT_TRUE(bytesOf(backupPath() + QStringLiteral("/Work.bwd")).contains("restored 2"));
    EXPECT_FALSE(bytesOf(dataPath()).contains("restored"));

    // The crash-recovery copy of the first file, left at a close with cloud
    // changes unwritten, outlives a close of the restored file that had none.
    app->FileKeeper->DoBackupsCrashRecovery();
    const QStringList recovery = QDir(backupPath()).entryList({QStringLiteral("*Recovery AutoBackup*")}, QDir::Files);
    ASSERT_EQ(recovery.size(), 1);
    app->Prefs->FilePath = FolderItem(backupPath() + QStringLiteral("/Work.bwd"));
    app->FileKeeper->DoBackupsDeleteCrashRecovery();
    app->Prefs->FilePath = FolderItem(dataPath());
    EXPECT_EQ(QDir(backupPath()).entryList({QStringLiteral("*Recovery AutoBackup*")}, QDir::Files), recovery);
    EXPECT_TRUE(bytesOf(backupPath() + QLatin1Char('/') + recovery.first()).contains("first file 1"));
}

} // namespace
