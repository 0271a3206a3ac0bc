// The automatic backups as days of use go by: a backup opened later to get
// back what it held, the backup moments each data file carries across File >
// Open and the next start, the backups folder changed between runs, and the
// backup switch turned off while the auto-save's message waits. A backup
// holds what the file held at its moment, and no run deletes what it did not
// make for the file in use.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QFileInfo>

namespace {

class BackupsOverDaysOfUse : public LifeCycleFixture {
protected:
    QStringList copies(const QString& base, const QString& kind) const {
        return copiesIn(backupPath(), base, kind);
    }
    // All four backup moments at `secondsAgo` before the test clock.
    void momentsAgo(qint64 secondsAgo) {
        Date when = Date::now();
        when.SetTotalSeconds(when.TotalSeconds() - double(secondsAgo));
        Preferences_o& p = *app->Prefs;
        p.BackupLastHourly = p.BackupLastDaily = p.BackupLastWeekly = p.BackupLastMonthly = when;
    }
    double lastDaily() const { return app->Prefs->BackupLastDaily->TotalSeconds(); }
};

// D1, D2, D3: a "Current" copy opened with File > Open shows what the file
// held when it was made; the work done after it goes to a data file of its
// own, so the copy still holds only that moment, the data file's other
// copies are all kept, and the next start opens the file holding that work.
TEST_F(BackupsOverDaysOfUse, ABackupOpenedLaterKeepsItsMomentAndTheWorkAfterItIsKept) {
    auto web = loadNewFile();
    addSession(web, 600, QStringLiteral("S2"));
    ASSERT_TRUE(File::SaveFile());
    app->Prefs->BackupNumberToKeep = 3;
    app->FileKeeper->DoBackups();
    const QStringList first = copies(QStringLiteral("Work"), QStringLiteral("Current"));
    ASSERT_EQ(first.size(), 1);
    const QString opened = backupPath() + QLatin1Char('/') + first.first();
    const QByteArray asMade = bytesOf(opened);
    // Two later runs of Work, S2 removed before them.
    byNotes(QStringLiteral("S2"))->Delete(false, nullptr, false, false);
    for (int i = 0; i < 2; ++i) {
        advance(120);
        ASSERT_TRUE(File::SaveFile());
        app->FileKeeper->DoBackups();
    }
    const QStringList workCopies = copies(QStringLiteral("Work"), QStringLiteral("Current"));
    ASSERT_EQ(workCopies.size(), 3);
    ASSERT_TRUE(app->Prefs->WriteForUser());

    ASSERT_TRUE(app->mFileOpen(FolderItem(opened)));
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("S2"), QStringLiteral("work")}));

    advance(120);
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 900, QStringLiteral("S3"));
    ASSERT_TRUE(File::SaveFileAndPrefs());
    advance(120);
    app->FileKeeper->DoBackups();

    EXPECT_EQ(bytesOf(opened), asMade) << "the backup no longer holds what the file held at its moment";
    EXPECT_EQ(copies(QStringLiteral("Work"), QStringLiteral("Current")), workCopies);
    const QString inUse = loadedPath();
    EXPECT_FALSE(inUse.contains(QStringLiteral("AutoBackup)"))) << inUse.toStdString();
    EXPECT_TRUE(bytesOf(inUse).contains("S3"));

    // The next start opens the file that holds S3.
    File::SaveAndClose(false);
    startAgain();
    File::FileLoaded = false;
    app->Event_NewDocument();
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), inUse);
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("work")}));
}

// C2, C3: each data file brings its own backup moments. B's daily copy is two
// days old, Work's an hour: B gets a daily copy when opened, Work none when
// opened again after it, nor at the next start two hours later.
TEST_F(BackupsOverDaysOfUse, EachFileKeepsItsOwnBackupMomentsAcrossAnOpenAndTheNextStart) {
    loadNewFile();
    momentsAgo(2 * 86400);
    const QString other = otherFile(QStringLiteral("B.bwd"), QStringLiteral("b's work"));
    momentsAgo(3600);
    const double workDaily = lastDaily();
    ASSERT_TRUE(File::SaveFileAndPrefs());
    ASSERT_TRUE(copies(QStringLiteral("Work"), QStringLiteral("Daily")).isEmpty());

    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    EXPECT_DOUBLE_EQ(lastDaily(), Date::now().TotalSeconds() - 2 * 86400.0);
    app->FileKeeper->DoBackups();
    EXPECT_EQ(copies(QStringLiteral("B"), QStringLiteral("Daily")).size(), 1);
    const double bDaily = lastDaily();

    advance(60);
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
    EXPECT_DOUBLE_EQ(lastDaily(), workDaily) << "Work took B's backup moments";
    app->FileKeeper->DoBackups();
    EXPECT_TRUE(copies(QStringLiteral("Work"), QStringLiteral("Daily")).isEmpty());

    ASSERT_TRUE(File::SaveAndClose(false));
    advance(2 * 3600);
    startAgain();
    File::FileLoaded = false;
    app->Event_NewDocument();
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
    EXPECT_DOUBLE_EQ(lastDaily(), workDaily);
    app->FileKeeper->DoBackups();
    EXPECT_TRUE(copies(QStringLiteral("Work"), QStringLiteral("Daily")).isEmpty());

    // And B, opened again, keeps the moment of its own daily copy.
    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    EXPECT_DOUBLE_EQ(lastDaily(), bDaily);
}

// E2: the backups folder changed between two runs: the next copy goes to the
// new folder, and the copies in the old one are not the new folder's to
// prune, however many there are.
TEST_F(BackupsOverDaysOfUse, ABackupsFolderChangedLeavesTheOldFoldersCopies) {
    loadNewFile();
    app->Prefs->BackupNumberToKeep = 5;
    for (int i = 0; i < 5; ++i) {
        advance(120);
        app->FileKeeper->DoBackups();
    }
    const QStringList inOld = copies(QStringLiteral("Work"), QStringLiteral("Current"));
    ASSERT_EQ(inOld.size(), 5);

    const QString newer = dir->path() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(QDir().mkpath(newer));
    app->Prefs->SetBackupPath(FolderItem(newer));
    app->Prefs->BackupNumberToKeep = 2;
    for (int i = 0; i < 3; ++i) {
        advance(120);
        app->FileKeeper->DoBackups();
    }
    EXPECT_EQ(copies(QStringLiteral("Work"), QStringLiteral("Current")), inOld);
    EXPECT_EQ(copiesIn(newer, QStringLiteral("Work"), QStringLiteral("Current")).size(), 2);
}

// F4: automatic backups switched off while the auto-save's trouble message
// waits: the run that follows the answer makes no copy.
TEST_F(BackupsOverDaysOfUse, BackupsSwitchedOffWhileTheTroubleMessageWaitsMakeNoCopy) {
    auto web = loadNewFile();
    app->FileKeeper->DoBackups();
    const QStringList before = backups();
    bool messageShown = false;
    dialogs.onQuestion = [&](const QString& text) {
        if (text.startsWith(QStringLiteral("Bellwick is having trouble saving your data."))) {
            messageShown = true;
            app->Prefs->Backup = false;
            // The disk takes writes again while the message waits, so a copy
            // made after it would be written.
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        }
    };
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    for (int tick = 0; tick < 3; ++tick) {
        addSession(web, 60, QStringLiteral("tick"));
        advance(1800);
        app->FileKeeper->SaveChangesIfNeeded();
    }
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    dialogs.onQuestion = {};
    ASSERT_TRUE(messageShown) << dialogs.asked.join(" | ").toStdString();
    // The refused disk let no copy be made before the message, and the run
    // after it, with backups off by then, makes none.
    EXPECT_EQ(backups(), before);
}

}  // namespace
