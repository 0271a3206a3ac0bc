// The file, preference and backup probes.
#include "tests/app/tester/TesterFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "core/utils/UtilsFiles.h"
#include "storage/datafile/FileKeeper.h"
#include "ui/main/MainWindow.h"

#include <QDir>
#include <QThread>

namespace {

// Each test presses Tester controls by name and judges the probe by what it leaves behind: the
// output field, the recorded dialogs, the captured log, the preferences or files on disk. Answers
// for a chooser are queued in dialogs before the press, because the click runs the probe at once.
// Tests that need real data call loadDesign first; it replaces the Tester window, so nothing set
// in the old one carries over.
class TesterFiles : public TesterFixture {
protected:
    // The five lines ShowBackupDates writes.
    QStringList backupDates() {
        // The log keeps the lines of earlier presses, so its size is taken first and only what
        // this press adds is returned.
        const qsizetype from = log.msgs().size();
        press("PushButton53");
        return log.msgs().mid(from);
    }
    // Usable as an exact expected value because the test clock stands still until advance() moves
    // it.
    QString now() const { return Date::now().SQLDateTime(); }
    QStringList filesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

// The text shown for a kind of backup that was switched off when the backups ran.
const QString kZeroDate = QStringLiteral("1904-01-01 00:00:00");

}  // namespace

TEST_F(TesterFiles, ReloadPrefsLosesWhatChangedInMemory) {
    app->Prefs->BackupNumberToKeep = 7;
    app->Prefs->Write();
    // The 9 stays in memory only, so reading the file again must bring back the 7 written before
    // it.
    app->Prefs->BackupNumberToKeep = 9;
    press("PushButton18");
    EXPECT_EQ(app->Prefs->BackupNumberToKeep.load(), 7);
    EXPECT_EQ(log.msgs().last(), "Preferences file reloaded.");
}

TEST_F(TesterFiles, SaveSucceedsWithMakeSaveFailAndAFailedSaveSaysSo) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    press("CheckBox1");
    EXPECT_TRUE(app->Prefs->MakeSaveFail);
    addSession(design, 60, "saved anyway");
    press("PushButton23");
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(bytesOf(dataPath()).contains("saved anyway"));

    addSession(design, 60, "not saved");
    // Makes the writing step of the next save fail. The first save asked nothing, so the "save
    // failed" box can only come from the second press.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    press("PushButton23");
    EXPECT_TRUE(dialogs.asked.contains("save failed"));
    EXPECT_FALSE(bytesOf(dataPath()).contains("not saved"));
}

TEST_F(TesterFiles, OpenDiskIOShowsThePlainFileDecodedAsMacRoman) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    const QString plain = dir->path() + "/plain.txt";
    // In MacRoman 0x8E is é and 0x95 is ï. Neither byte is valid UTF-8 where it stands, so another
    // decoding would not give the expected text.
    TestFiles::writeFile(plain, "caf\x8e\rna\x95ve\n");
    struct Case {
        QString file;
        QString output;
        QString box;
    } cases[] = {
        {dataPath(), "", ""},  // its text begins "###": a comment
        {plain, QString::fromUtf8("café\rnaïve\n"), ""},
        {dir->path(), "unchanged", "Didn't work"},  // a folder reads as nothing
        {dir->path() + "/missing.txt", "unchanged", ""},
        {"", "unchanged", ""},  // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Tells a probe that wrote an empty text, as for the data file, from one that left the
        // output alone.
        tester->eOutput->setPlainText("unchanged");
        dialogs.asked.clear();
        // With no file queued the chooser answers as cancelled.
        if (!c.file.isEmpty())
            dialogs.files << FolderItem(c.file);
        press("PushButton21");
        // The text field turns a lone carriage return into a new line and gives it back as a line
        // feed, so the expected text is converted the same way.
        EXPECT_EQ(output(), QString(c.output).replace('\r', '\n'));
        EXPECT_EQ(dialogs.asked, c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }
    EXPECT_EQ(dialogs.openRequests.last().title, "Select your Bellwick data file");
    EXPECT_EQ(dialogs.openRequests.last().start.nativePath(), dataPath());
}

TEST_F(TesterFiles, DeletePrefsOnlySaysWhyNot) {
    app->Prefs->Write();
    const QString path = app->Prefs->GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
    // Taken after Write, so there is a file to lose; equal bytes afterwards show it was neither
    // deleted nor rewritten.
    const QByteArray before = bytesOf(path);
    press("PushButton26");
    EXPECT_EQ(dialogs.asked, QStringList{"This routine needs absolutepath replaced with NativePath to work"});
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(TesterFiles, SpecialFolderAndCopyFolder) {
    press("PushButton37");
    EXPECT_EQ(output(), Utils::GetAppResourcesFolder().nativePath());

    const QString source = dir->path() + "/source";
    TestFiles::writeFile(source + "/a.txt", "new a");
    TestFiles::writeFile(source + "/sub/b.txt", "new b");
    TestFiles::writeFile(dir->path() + "/Test/a.txt", "old a");
    dialogs.folders << FolderItem(source);
    dialogs.files << FolderItem(dir->path() + "/Test");
    press("BevelButton2");
    EXPECT_EQ(output(), "Success");
    EXPECT_EQ(dialogs.saveRequests.last().name, "Test");
    EXPECT_EQ(bytesOf(dir->path() + "/Test/a.txt"), "new a") << "overwritten";
    EXPECT_EQ(bytesOf(dir->path() + "/Test/sub/b.txt"), "new b");

    // A cancelled chooser still asks where to; the copy has no source.
    dialogs.files << FolderItem(dir->path() + "/Other");
    press("BevelButton2");
    EXPECT_EQ(output(), "Fail!");
    EXPECT_EQ(dialogs.saveRequests.size(), 2);
}

TEST_F(TesterFiles, RemoveTempSendsTheSafeWritersLeftoversToTheTrash) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    TestFiles::writeFile(dir->path() + "/Bellwick Temp 7", "left over");
    press("PushButton40");
    EXPECT_FALSE(QFile::exists(dir->path() + "/Bellwick Temp 7"));
    const QString trash = Utils::GetTrashFolder().nativePath();
    // The trash must lie under the test's own home, or the probe would fill the real one of
    // whoever runs the test.
    EXPECT_TRUE(trash.startsWith(qEnvironmentVariable("BELLWICK_HOME")));
    EXPECT_TRUE(QFile::exists(trash + "/files/Bellwick Temp 7"));
    EXPECT_TRUE(QFile::exists(dataPath()));
}

TEST_F(TesterFiles, BackupDatesAfterResetAndAfterDoBackups) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    press("PushButton60");
    EXPECT_EQ(backupDates(),
              (QStringList{"LAST BACKUPS: Hourly, daily, weekly, monthly", now(), now(), now(), now()}));

    // Reset Prefs forgot where the file and backups are.
    app->Prefs->FilePath = FolderItem(dataPath());
    app->Prefs->BackupPath = backupPath().toUtf8();
    app->Prefs->BackupToSaveFolder = false;
    app->Prefs->BackupWeekly = false;
    // An hour later now() gives a different text, so moments left from the reset cannot pass for
    // those of the new backups.
    advance(3600);
    press("PushButton61");
    EXPECT_EQ(backupDates(),
              (QStringList{"LAST BACKUPS: Hourly, daily, weekly, monthly", now(), now(), kZeroDate, now()}))
        << "weekly is off and keeps the zero date; every copy made stamps the hourly moment";
    const QStringList made = backups();
    // The weekly filter leaves its bracket open to catch any weekly copy, whatever follows the
    // word.
    EXPECT_TRUE(made.filter("(Current AutoBackup)").size() == 1 && made.filter("(Daily AutoBackup)").size() == 1 &&
                made.filter("(Monthly AutoBackup)").size() == 1 && made.filter("(Weekly").isEmpty())
        << made.join(", ").toStdString();
}

TEST_F(TesterFiles, DeleteBackupsRemovesTheOldestMmCopiesOnly) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    // Of the four copies numbered 0 to 3 the two newest stay, so 0 and 1 go.
    app->Prefs->BackupNumberToKeep = 2;
    for (int i = 0; i < 4; ++i) {
        TestFiles::writeFile(backupPath() + QStringLiteral("/mm AutoBackup) %1.bwd").arg(i), "copy");
        // This is real time: the standing clock has no effect on the birth times the file system
        // gives.
        QThread::msleep(15);  // birth times apart
    }
    TestFiles::writeFile(backupPath() + "/Work (Current AutoBackup) 1.bwd", "other");
    TestFiles::writeFile(backupPath() + "/notes.txt", "other");
    advance(60);
    press("PushButton80");
    EXPECT_EQ(backups(), (QStringList{"Work (Current AutoBackup) 1.bwd", "mm AutoBackup) 2.bwd",
                                      "mm AutoBackup) 3.bwd", "notes.txt"}));
    const QStringList dates = backupDates();
    // Skips the heading and the hourly line, leaving three moments to compare.
    EXPECT_EQ(dates.mid(2), (QStringList{now(), now(), now()})) << "daily, weekly, monthly now";
}

TEST_F(TesterFiles, WriteViewsOpensAMainWindowAndWritesItsViews) {
    const QString views = Utils::GetApplicationSupportFolder().nativePath() + "/Views";
    // Cleared first, so a .json file found at the end was written during this test.
    QDir(views).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    ASSERT_EQ(openCount<MainWindow>(), 0);
    press("PushButton64");
    EXPECT_EQ(openCount<MainWindow>(), 1);
    EXPECT_FALSE(filesIn(views).filter(".json").isEmpty());
}

TEST_F(TesterFiles, SaveBackupIfDirtyBacksUpOnlyChangedData) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    // Backups already there would hide whether the first press made one.
    for (const QString& name : backups())
        QFile::remove(backupPath() + "/" + name);
    app->FileKeeper->Dirty = false;
    press("PushButton81");
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(log.msgs().last(), "Went to save but no new data");
    addSession(design, 60, "dirty now");
    // The flag may rise only after addSession returns; a press before that would find no new data
    // and save nothing.
    ASSERT_TRUE(waitUntil([&] { return app->FileKeeper->Dirty; }));
    press("PushButton81");
    EXPECT_TRUE(bytesOf(dataPath()).contains("dirty now"));
    EXPECT_FALSE(backups().isEmpty());
}
