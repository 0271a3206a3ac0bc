// The File menu's data-file commands as state tables: what is loaded, where
// the preferences point, what is on disk and which window shows afterwards.
#include "storage/datafile/FileChecks.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/UserFolders.h"
#include "reports/merge/MergeWin.h"
#include "storage/datafile/FileDialogRules.h"
#include "storage/datafile/FileDialogs.h"
#include "storage/datafile/FileTypes.h"
#include "sync/cloud/DravikBase.h"
#include "tests/support/TestFiles.h"
#include "windows/import/Import.h"
#include "windows/support/Open_Quit_win.h"

#include <QApplication>
#include <QDateTime>

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

// The cases run File menu commands on a program built fresh for the test and compare memory,
// preferences and disk afterwards. Each one first scripts the user by filling dialogs.answers and
// dialogs.files, then calls the command on app, then reads loadedPath(), sessionCount() and the
// bytes of the files. Failures are arranged ahead of the command too, through a failing step of
// SafeFileWriter, a path that can't be written or a writable probe. Table cases that need a clean
// start call TearDown and SetUp themselves for each row, so project pointers and paths under dir
// have to be taken again after that.
class FileCommands : public LifeCycleFixture {};

// ---- New ----

TEST_F(FileCommands, NewSavesAndClosesTheLoadedFileThenMakesTheDefaultRecords) {
    auto web = loadNewFile();
    // This session exists only in memory, so its note can reach the old file only if New saves
    // that file before it erases the data.
    addSession(web, 60, QStringLiteral("saved by New"));
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K1"), QStringLiteral("Phone"));
    app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"))->SyncAllowed = 1;
    app->Prefs->WinPrefSyncCloud = false;
    // The name is chosen without an extension, and the command has to add it: Fresh becomes
    // Fresh.bwd.
    const QString fresh = dir->path() + QStringLiteral("/Fresh");
    dialogs.files = {FolderItem(fresh)};
    ASSERT_TRUE(app->mFileNew(true));
    EXPECT_TRUE(bytesOf(dataPath()).contains("saved by New"));
    EXPECT_EQ(loadedPath(), fresh + QStringLiteral(".bwd"));
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(sessionCount(), 0);
    // A new file isn't quite empty. It gets the default project, category and employee, while the
    // old file's project Web must be gone.
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("No Project")));
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Web")));
    EXPECT_TRUE(app->CatKeeper->FindCategory(QStringLiteral("No Category"), true));
    EXPECT_TRUE(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Ann Smith")));
    EXPECT_TRUE(bytesOf(fresh + QStringLiteral(".bwd")).startsWith("###Bellwick Data File"));
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    // The name offered is the default one, although the loaded file is called Work.bwd.
    EXPECT_EQ(dialogs.saveRequests[0].name, QStringLiteral("Bellwick Data.bwd"));
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("Save Your Bellwick Data"));
}

TEST_F(FileCommands, NewCancelledLeavesTheLoadedFileUntouched) {
    loadNewFile();
    // No file is queued in dialogs.files, which the scripted save dialog treats as a cancel. The
    // bytes are taken first to show that cancelling doesn't even rewrite the old file.
    const QByteArray onDisk = bytesOf(dataPath());
    // Switched on beforehand so that the check after the command means something: the cancelled
    // path must switch it off again as well.
    app->SetAvoidCPU(true);
    EXPECT_FALSE(app->mFileNew(true));
    EXPECT_FALSE(app->AvoidCPU());
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_EQ(sessionCount(), 1);
    EXPECT_EQ(bytesOf(dataPath()), onDisk);
}

TEST_F(FileCommands, NewAtTheDefaultPathNeverOverwritesAnExistingFile) {
    loadNewFile();
    // This empties memory only. The file stays on disk, which is why its bytes can still be read
    // on the next line and serve as the file that must survive.
    File::EraseAllData();
    const QByteArray existing = bytesOf(dataPath());
    struct Row {
        const char* name;
        QList<Answer> answers;
        bool result;
        QString loaded;  // path loaded afterwards, "" for none
    };
    // Passing false to mFileNew uses the path in the preferences without asking for one. The save
    // dialog, and so this path, comes into play only when the user answers that the file should go
    // elsewhere.
    const QString elsewhere = dir->path() + QStringLiteral("/Elsewhere.bwd");
    const Row rows[] = {
        {"cancel", {Answer::Cancel}, false, QString()},
        {"open it", {Answer::Action}, true, dataPath()},
        {"another place", {Answer::Alternate}, true, elsewhere},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before may have loaded a file and moved the preferences to another path, so both
        // are put back. Otherwise the command would meet a loaded file, or a location where
        // nothing is in the way.
        File::EraseAllData();
        app->Prefs->FilePath = FolderItem(dataPath());
        dialogs.answers = row.answers;
        dialogs.files = {FolderItem(elsewhere)};
        EXPECT_EQ(app->mFileNew(false), row.result);
        EXPECT_TRUE(askedAbout(QStringLiteral("A data file already exists at this location.")));
        EXPECT_EQ(bytesOf(dataPath()), existing) << "the existing file is never overwritten";
        EXPECT_EQ(File::FileLoaded.load(), !row.loaded.isEmpty());
        if (!row.loaded.isEmpty())
            EXPECT_EQ(loadedPath(), row.loaded);
    }
    // This counts what the last row left loaded, so "another place" has to stay at the end of the
    // table. The existing file holds one session, and a 0 here shows that none of it was carried
    // over.
    EXPECT_EQ(sessionCount(), 0) << "the file made elsewhere is empty";
}

TEST_F(FileCommands, NewWhoseFileCanNotBeWrittenShowsTheWindowForNoFile) {
    dialogs.files = {FolderItem(dir->path() + QStringLiteral("/New.bwd"))};
    // Nothing is loaded in this case, so New has no earlier file to save and the failing step hits
    // the write of the new file itself.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    EXPECT_FALSE(app->mFileNew(true));
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_TRUE(app->NoFileWindow->isVisible());
    // The warning names the step that gave up, which tells this failure from a dialog that was
    // cancelled.
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("mFileNew failed because CreateNew Failed")));
}

// New with a loaded file that can't be saved first: nothing is lost.
TEST_F(FileCommands, NewAfterAFailedSaveKeepsTheDataInMemoryAndOnDisk) {
    // The save fails in two different ways. With the read-only folder, the preferences point into
    // /sys, where no ordinary file can be made; with the full disk, the path is good but writing
    // the data fails.
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        // Read before the unsaved session is added. The file must still hold exactly this after
        // the failed save.
        const QByteArray onDisk = bytesOf(dataPath());
        addSession(web, 60, QStringLiteral("unsaved"));
        // The new path is queued although the command should give up earlier. Were New to go on
        // after the failed save, New.bwd would appear and the last check of the row would catch
        // it.
        dialogs.files = {FolderItem(dir->path() + QStringLiteral("/New.bwd"))};
        dialogs.answers = {Answer::Cancel};
        if (readOnly)
            app->Prefs->FilePath = FolderItem(QStringLiteral("/sys/Work.bwd"));
        else
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        EXPECT_FALSE(app->mFileNew(true));
        EXPECT_TRUE(File::FileLoaded);
        // One session comes from loadNewFile and one is the unsaved one. A count of 0 would mean
        // that memory was emptied before the save was known to have worked.
        EXPECT_EQ(sessionCount(), 2);
        EXPECT_EQ(bytesOf(dataPath()), onDisk);
        EXPECT_FALSE(QFile::exists(dir->path() + QStringLiteral("/New.bwd")));
    }
}

// ---- Open ----

TEST_F(FileCommands, OpenSavesTheLoadedFileFirstAndAsksDevicesAgain) {
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("only in Other"));
    // The project is looked up only after otherFile has run, so the session is added to the
    // project that is loaded now and not to one held from before.
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    addSession(web, 60, QStringLiteral("saved by Open"));
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K1"), QStringLiteral("Phone"));
    EXPECT_TRUE(app->mFileOpen(FolderItem(other)));
    EXPECT_TRUE(bytesOf(dataPath()).contains("saved by Open"));
    EXPECT_EQ(loadedPath(), other);
    EXPECT_EQ(sessionCount(), 2);
    EXPECT_FALSE(app->NoFileWindow->isVisible());
}

TEST_F(FileCommands, OpenAfterAFailedSaveAsksBeforeAnythingCloses) {
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("only in Other"));
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        addSession(web, 60, QStringLiteral("unsaved"));
        const QByteArray onDisk = bytesOf(dataPath());
        if (readOnly)
            app->Prefs->FilePath = FolderItem(QStringLiteral("/sys/Work.bwd"));
        else
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        // The failed save leads to a question, and Cancel there has to stop the open while the old
        // data is still loaded.
        dialogs.answers = {Answer::Cancel};
        EXPECT_FALSE(app->mFileOpen(FolderItem(other)));
        EXPECT_TRUE(askedAbout(QStringLiteral("Your data could not be saved.")));
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(sessionCount(), 2) << "the data in memory survives";
        EXPECT_EQ(bytesOf(dataPath()), onDisk) << "the data on disk survives";
    }
}

TEST_F(FileCommands, OpenWithCloudSyncOnAsksToTurnItOff) {
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("x"));
    // The same open is tried twice. Cancel comes first because it must leave everything as it was,
    // so the second try with Action starts from the same state and shows that only the answer
    // makes the difference.
    app->Prefs->WinPrefSyncCloud = true;
    dialogs.answers = {Answer::Cancel};
    EXPECT_FALSE(app->mFileOpen(FolderItem(other)));
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud);
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_TRUE(File::FileLoaded);
    dialogs.answers = {Answer::Action};
    EXPECT_TRUE(app->mFileOpen(FolderItem(other)));
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_EQ(loadedPath(), other);
}

TEST_F(FileCommands, OpeningTheLocalSyncDatabaseOnlySignsIn) {
    loadNewFile();
    // The extension alone decides here, in capitals too: a .DAT file leads to the sign-in and
    // isn't loaded as a data file. The text written to it would not pass as either kind of file.
    const QString db = dir->path() + QStringLiteral("/Ann.DAT");
    writeText(db, "not read");
    EXPECT_FALSE(app->mFileOpen(FolderItem(db))) << "nobody answers the sign-in dialog here, so it fails";
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_TRUE(File::FileLoaded);
}

TEST_F(FileCommands, OpenOfAnUnreadableFileWithNothingLoadedShowsTheWindowForNoFile) {
    const QString broken = dir->path() + QStringLiteral("/broken.bwd");
    // The text lacks the "###Bellwick Data File" line that a data file starts with. The path goes
    // straight to mFileOpen, so the check in the open dialog plays no part and the loading itself
    // has to refuse the file.
    writeText(broken, "24\nBellwickDataFile\n");
    EXPECT_FALSE(app->mFileOpen(FolderItem(broken)));
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_TRUE(app->NoFileWindow->isVisible());
}

// ---- Move File ----

TEST_F(FileCommands, MoveFileStateTable) {
    struct Row {
        const char* name;
        QList<Answer> answers;
        QString chosen;  // a name in the folder; "" cancels the save dialog
        // The name the loaded path must end in after the command, and a file of that name must
        // exist.
        QString nameAfter;
        // Checked as the file being gone from its old path. It may be true only when the data now
        // lies somewhere else.
        bool oldInTrash;
        // Text the user must be told. An empty text means that no message with "Sorry." may
        // appear.
        const char* sorry;
    };
    // In "the same place" the user agrees and picks Work.bwd again. Treating that as a real move
    // would write the file and then trash the very same one, so the old path must still exist
    // afterwards.
    const Row rows[] = {
        {"cancel the question", {Answer::Cancel}, "Moved.bwd", "Work.bwd", false, ""},
        {"cancel the dialog", {Answer::Ok}, "", "Work.bwd", false,
         "Sorry.  Your data couldn't be moved to that location."},
        {"the same place", {Answer::Ok}, "Work.bwd", "Work.bwd", false, ""},
        {"a new place", {Answer::Ok}, "Moved.bwd", "Moved.bwd", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        dialogs.answers = row.answers;
        if (!row.chosen.isEmpty())
            dialogs.files = {FolderItem(dir->path() + QLatin1Char('/') + row.chosen)};
        app->fileSaveAs_Action();
        // Built after SetUp, because each row has its own folder. For the same reason the table
        // holds bare names and not full paths.
        const QString after = dir->path() + QLatin1Char('/') + row.nameAfter;
        EXPECT_EQ(loadedPath(), after);
        EXPECT_EQ(!QFile::exists(dataPath()), row.oldInTrash);
        EXPECT_TRUE(QFile::exists(after));
        if (QString::fromLatin1(row.sorry).isEmpty())
            EXPECT_FALSE(askedAbout(QStringLiteral("Sorry."))) << dialogs.asked.join("|").toStdString();
        else
            EXPECT_TRUE(askedAbout(QString::fromLatin1(row.sorry)));
        // The question comes before the save dialog. Cancelling the question means that no dialog
        // is shown, while the three rows answered with Ok each reach it.
        EXPECT_EQ(dialogs.saveRequests.isEmpty(), row.answers.first() == Answer::Cancel);
    }
}

// M8 (added): the data file was changed by another program (another
// computer, through a shared folder) after this program read it, and the
// user moves the data file: the other program's version is not thrown into
// the Trash unseen. It stays where it was, and the user is told so.
TEST_F(FileCommands, MoveFileLeavesAFileChangedElsewhereWhereItIs) {
    loadNewFile();
    QByteArray theirs = bytesOf(dataPath());
    // Guards the replacement that follows. If the note did not stand on a line of its own, replace
    // would change nothing and there would be no foreign change to notice.
    ASSERT_TRUE(theirs.contains("\nwork\n"));
    theirs.replace("\nwork\n", "\nthe laptop's work\n");
    writeText(dataPath(), theirs);
    {
        // The time is set two minutes ahead, so the change is visible even when both writes fall
        // within the same tick of the file system's clock. The block closes the file before the
        // command looks at it.
        QFile changed(dataPath());
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        ASSERT_TRUE(changed.setFileTime(QDateTime::currentDateTimeUtc().addSecs(120),
                                        QFileDevice::FileModificationTime));
    }
    const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
    dialogs.answers = {Answer::Ok};
    dialogs.files = {FolderItem(moved)};
    app->fileSaveAs_Action();

    EXPECT_EQ(loadedPath(), moved);
    // The line breaks in the search text matter. The other version has "the laptop's work" on that
    // line, which doesn't match "\nwork\n", so only this program's own data can satisfy the check.
    EXPECT_TRUE(bytesOf(moved).contains("\nwork\n")) << "this program's data went to the new place";
    EXPECT_EQ(bytesOf(dataPath()), theirs) << "the other program's version stays where it was";
    EXPECT_TRUE(askedAbout(QStringLiteral("Your data file \u201CWork.bwd\u201D was changed by another program")))
        << dialogs.asked.join(" | ").toStdString();
    // Unchanged since this program saved it, the old file goes to the Trash.
    const QString again = dir->path() + QStringLiteral("/Again.bwd");
    dialogs.answers = {Answer::Ok};
    dialogs.files = {FolderItem(again)};
    app->fileSaveAs_Action();
    EXPECT_EQ(loadedPath(), again);
    EXPECT_FALSE(QFile::exists(moved));
}

// ---- Backup Now ----

TEST_F(FileCommands, BackupNowCopiesAndOffersTheFolderForAutomaticBackups) {
    loadNewFile();
    // The suggested name contains a short date, whose form depends on the locale. It is fixed so
    // that the month comes first, as in 3-10-26.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // A slash can't be part of a file name, so the initials A/B have to appear as A-B in the
    // suggested name.
    app->Prefs->UserInitials = QStringLiteral("A/B");
    const QString elsewhere = dir->path() + QStringLiteral("/Elsewhere");
    QDir().mkpath(elsewhere);
    struct Row {
        const char* name;
        QString target;
        bool backupsOn;
        bool asked;
    };
    // The order counts. The last row answers Yes and so moves the automatic backups to the other
    // folder, which the check after the loop relies on. The second row uses that same folder with
    // backups off and must not bring up the question.
    const Row rows[] = {
        {"into the backup folder", backupPath() + QStringLiteral("/Copy.bwd"), true, false},
        {"elsewhere, backups off", elsewhere + QStringLiteral("/Copy.bwd"), false, false},
        {"elsewhere, backups on", elsewhere + QStringLiteral("/Copy2.bwd"), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.asked.clear();
        app->Prefs->Backup = row.backupsOn;
        dialogs.files = {FolderItem(row.target)};
        // Yes is queued for each row, though only the last one should ask. The check on the
        // question itself shows that the others don't.
        dialogs.answers = {Answer::Yes};
        app->mBackupNow();
        EXPECT_EQ(bytesOf(row.target), bytesOf(dataPath()));
        EXPECT_EQ(askedAbout(QStringLiteral("Use this location for automatic backups as well?")), row.asked);
    }
    EXPECT_EQ(app->Prefs->GetBackupPath().nativePath(), elsewhere);
    // The save requests are not cleared between rows, so first() is the one made by the first row.
    EXPECT_EQ(dialogs.saveRequests.first().name, QStringLiteral("Bellwick Backup A-B 3-10-26.bwd"));
    EXPECT_EQ(dialogs.saveRequests.first().title, QStringLiteral("Backup Now"));
}

TEST_F(FileCommands, BackupNowTellsWhenTheLatestDataCouldNotBeSaved) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("latest"));
    const QString target = dir->path() + QStringLiteral("/Copy.bwd");
    dialogs.files = {FolderItem(target)};
    dialogs.answers = {Answer::Cancel};
    // The command saves the data before it copies the file. With that save failing, a copy would
    // lack the session just added, so the user is asked, and Cancel must end the command with no
    // copy made.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::Rename);
    app->mBackupNow();
    EXPECT_TRUE(askedAbout(QStringLiteral("Your latest changes could not be saved")));
    EXPECT_FALSE(QFile::exists(target));
}

// ---- commands without a file, Show ----

TEST_F(FileCommands, CommandsThatNeedAFileBeepWithoutOne) {
    app->FileBackupNow_Action();
    app->FileShowMyDataFile_Action();
    app->fileSaveAs_Action();
    app->FileMergeFiles_Action(false);
    app->ExportExportasVersion1_Action();
    // One beep for each of the five commands, and no question for any of them.
    EXPECT_EQ(dialogs.beeps, 5);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    // Showing the backups needs no loaded file, since it only opens the folder, so it works where
    // the others beep.
    app->FileShowBackups_Action();
    EXPECT_EQ(shell.openedFolders, QStringList{backupPath()});
}

TEST_F(FileCommands, MergeWithAltOpensANewImportWindowEachTime) {
    loadNewFile();
    app->FileMergeFiles_Action(true);
    app->FileMergeFiles_Action(true);
    int windows = 0;
    // The widgets listed include hidden ones and other kinds of window, so only visible Import
    // windows add 1 to the count. The && binds tighter than the ?:, so both conditions decide
    // together.
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<Import*>(w) && w->isVisible() ? 1 : 0;
    EXPECT_EQ(windows, 2);
    app->FileMergeFiles_Action(false);
    // Counts only the showing without Alt. The two import windows opened before it leave the
    // number alone.
    EXPECT_EQ(app->MergeWindowShowings, 1);
    // Without Alt: the one shared merge window.
    ASSERT_NE(MergeWin::Shared(), nullptr);
    EXPECT_TRUE(MergeWin::Shared()->isVisible());
    // The list of top-level widgets covers the whole process, so windows left open here could be
    // found by a later count.
    MergeWin::Shared()->close();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Import*>(w))
            w->close();
}

// ---- export for older versions ----

TEST_F(FileCommands, ExportWritesFormat22WithoutRepointingTheWorkingFile) {
    loadNewFile();
    // Marked as changed so that the check at the end can tell an export from a save. An export
    // doesn't store the working file, and clearing the mark would let those changes pass for
    // saved.
    app->FileKeeper->SetDirty();
    const qint64 recorded = File::lastFileModificationDate;
    const QString target = dir->path() + QStringLiteral("/Old");
    dialogs.answers = {Answer::Action};
    dialogs.files = {FolderItem(target)};
    app->ExportExportasVersion1_Action();
    const QByteArray exported = bytesOf(target + QStringLiteral(".bwd"));
    EXPECT_TRUE(exported.startsWith("###Bellwick Data File stored in file version 22 format."));
    // The section for employee rates marks the difference between the two formats: it is left out
    // of version 22 and stays in the working file.
    EXPECT_FALSE(exported.contains("###EmployeeRates"));
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_EQ(File::lastFileModificationDate, recorded);
    EXPECT_TRUE(app->FileKeeper->Dirty);
    EXPECT_TRUE(bytesOf(dataPath()).contains("###EmployeeRates"));
}

// A copy for an older version, opened again by this program (the user going
// back from the older version): every session, its duration and notes as
// written, and the project's own rate, so nothing billed from it changes.
TEST_F(FileCommands, ACopyForOlderVersionsOpensAgainWithTheSameWorkAndRates) {
    auto web = loadNewFile();
    web->SetHourlyRate(Currency::fromCents(12345));
    // Texts that a file made of lines could confuse with its own structure: the first begins like
    // a section heading such as ###EmployeeRates, and others hold line breaks, a line separator, a
    // tab or a no-break space. All must come back unchanged.
    const QStringList notes = {QStringLiteral("### Agenda\r\nitem"), QStringLiteral("[EMPTY_LINE]"),
                               QStringLiteral("a^rb\u2028c\td\u00A0e"), QString::fromUtf8("\xF0\x9F\x98\x80 \u05E2\u05D1")};
    for (const QString& n : notes)
        addSession(web, 1800, n);
    ASSERT_TRUE(File::SaveFile());
    const QString target = dir->path() + QStringLiteral("/Old");
    dialogs.answers = {Answer::Action};
    dialogs.files = {FolderItem(target)};
    app->ExportExportasVersion1_Action();
    ASSERT_TRUE(QFile::exists(target + QStringLiteral(".bwd")));

    startNewShell();
    // The flag is a static member, so a new shell doesn't reset it by itself. Left true, it would
    // claim that a file is loaded in a program that has just started.
    File::FileLoaded = false;
    answerFileQuestions = true;
    dialogs.answers = {Answer::Action, Answer::Action, Answer::Action};
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(target + QStringLiteral(".bwd"))));
    // The old project object is kept across the restart for its UID. Finding the project by it
    // shows that the identifier survives the older format too.
    const auto reopened = app->ProjectKeeper->FindProjectByUID(web->UID());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->HourlyRate(), Currency::fromCents(12345));
    QStringList expected = notes;
    // The session that loadNewFile made has the note "work" and was exported with the rest. The
    // list is sorted because the comparison depends on order.
    expected << QStringLiteral("work");
    expected.sort();
    EXPECT_EQ(notesOf(reopened), expected);
    int64_t total = 0;
    for (const auto& s : reopened->GetAllSessions())
        total += s->Invisible() ? 0 : s->GetTimeUnrounded();
    // One hour from loadNewFile and half an hour for each of the four notes: 3600 + 7200 = 10800
    // seconds. Invisible sessions add 0 and so can't hide a missing one.
    EXPECT_EQ(total, 3600 + 4 * 1800);
}

TEST_F(FileCommands, ExportThatCanNotBeWrittenSaysSoAndKeepsThePath) {
    loadNewFile();
    dialogs.answers = {Answer::Action};
    dialogs.files = {FolderItem(dir->path() + QStringLiteral("/Old.bwd"))};
    // Set only after loadNewFile, whose own write of the data file would otherwise be the one to
    // fail.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    app->ExportExportasVersion1_Action();
    EXPECT_TRUE(askedAbout(QStringLiteral("Your file could not be saved to that location.")));
    EXPECT_EQ(loadedPath(), dataPath());
}

// A data file reached through a link (to the file or to its folder) is one
// file by two paths: moving it to the other path, or to a link that reaches
// it, must not send the file itself to the Trash.
TEST_F(FileCommands, MoveFileThroughLinksNeverTrashesTheData) {
    struct Row {
        const char* name;
        const char* loaded;  // the path the program has the data file under
        const char* chosen;  // where Move File puts it
        const char* real;    // the file that holds the data afterwards
    };
    // Apart from the first row, the loaded and the chosen path lead to the same file. Comparing
    // the two paths as text would take them for different files, and trashing the "old" one would
    // remove the only copy of the data.
    const Row rows[] = {
        {"a plain path", "Work.bwd", "Moved.bwd", "Moved.bwd"},
        {"the data file is a link, moved to its target", "Link.bwd", "real/Work.bwd", "real/Work.bwd"},
        {"its folder is a link, moved to the real folder", "linked/Work.bwd", "real/Work.bwd", "real/Work.bwd"},
        {"moved into the folder reached through a link", "real/Work.bwd", "linked/Work.bwd", "real/Work.bwd"},
        {"moved to a link that reaches it", "real/Work.bwd", "ToWork.bwd", "real/Work.bwd"},
    };
    // Reads dir each time it is called, because SetUp makes a new folder for each row. The table
    // therefore holds paths relative to it.
    const auto at = [&](const char* rel) { return dir->path() + QLatin1Char('/') + QLatin1String(rel); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        ASSERT_TRUE(QDir(dir->path()).mkdir(QStringLiteral("real")));
        ASSERT_TRUE(QFile::link(at("real"), at("linked")));
        // The target comes first and the link second. The target doesn't exist yet, which a
        // symbolic link allows; it appears when loadNewFile writes the data, in one row through
        // this very link.
        ASSERT_TRUE(QFile::link(at("real/Work.bwd"), at("Link.bwd")));
        ASSERT_TRUE(QFile::link(at("real/Work.bwd"), at("ToWork.bwd")));
        // Set before loadNewFile, so that the data file is created under the path this row is
        // about.
        app->Prefs->FilePath = FolderItem(at(row.loaded));
        loadNewFile();
        ASSERT_TRUE(QFileInfo(at(row.loaded)).exists());
        dialogs.answers = {Answer::Ok};
        dialogs.files = {FolderItem(at(row.chosen))};
        app->fileSaveAs_Action();
        // The program keeps the path as the user chose it, even if that is a link, and doesn't
        // replace it with the path the link leads to.
        EXPECT_EQ(loadedPath(), at(row.chosen));
        EXPECT_FALSE(askedAbout(QStringLiteral("Sorry."))) << dialogs.asked.join("|").toStdString();
        ASSERT_TRUE(QFileInfo(at(row.real)).isFile()) << "the data file was sent to the Trash";
        EXPECT_TRUE(bytesOf(at(row.real)).contains("work"));
        // The next start finds it where the preferences say.
        File::FileLoaded = false;
        // Memory is emptied so that the session counted at the end can only come from the disk.
        // The loaded flag has to be false by then, because opening a file saves the loaded one
        // first and would write the emptied data over it.
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        dialogs.answers = {Answer::Ok};
        ASSERT_TRUE(app->mFileOpen(FolderItem(loadedPath())));
        EXPECT_EQ(sessionCount(), 1);
    }
}

// The export never takes the place of the working file or of a copy the
// program keeps of it: the name suggested is another one, and a target that
// is the file itself (by any path to it) or one of its backups is refused
// with a message, leaving every file as it was.
TEST_F(FileCommands, ExportForOlderVersionsNeverReplacesTheDataFileOrItsBackups) {
    loadNewFile();
    app->FileKeeper->DoBackups();
    ASSERT_FALSE(backups().isEmpty());
    const QString backup = backupPath() + QLatin1Char('/') + backups().first();
    ASSERT_TRUE(QFile::link(dataPath(), dir->path() + QStringLiteral("/Link.bwd")));
    const struct {
        const char* row;
        QString chosen;
        bool refused;
        // The name gains its extension, and the user agrees to replace the
        // file so named.
        bool completed = false;
    } rows[] = {
        {"the data file", dataPath(), true},
        {"the data file without its extension", dir->path() + QStringLiteral("/Work"), true, true},
        {"a link to the data file", dir->path() + QStringLiteral("/Link.bwd"), true},
        {"the data file through another path", dir->path() + QStringLiteral("/Backups/../Work.bwd"), true},
        {"a backup of it", backup, true},
        {"its recovery copy", backupPath() + QStringLiteral("/Work (Recovery AutoBackup).bwd"), true},
        {"another name beside it", dir->path() + QStringLiteral("/Work for Bob.bwd"), false},
    };
    // For "Work" the path chosen doesn't exist, but with its extension it becomes Work.bwd, the
    // data file. The refusal must therefore look at the completed name, even after the user has
    // agreed to replace that file.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const QByteArray dataBefore = bytesOf(dataPath());
        const QByteArray backupBefore = bytesOf(backup);
        dialogs.asked.clear();
        // Cleared so that the size of 1 counts this row's dialog alone.
        dialogs.saveRequests.clear();
        dialogs.answers = {Answer::Action};
        if (r.completed)
            dialogs.answers << Answer::Yes;
        dialogs.files = {FolderItem(r.chosen)};
        app->ExportExportasVersion1_Action();
        ASSERT_EQ(dialogs.saveRequests.size(), 1);
        EXPECT_EQ(dialogs.saveRequests.first().name, QStringLiteral("Work (For Older Bellwick).bwd"));
        EXPECT_EQ(askedAbout(QStringLiteral("An export for older versions of Bellwick can't replace")), r.refused);
        EXPECT_EQ(bytesOf(dataPath()), dataBefore);
        // The first line gives the format away. Had the export replaced the working file, it would
        // say version 22 here.
        EXPECT_TRUE(bytesOf(dataPath()).startsWith("###Bellwick Data File stored in file version 24 format."));
        EXPECT_EQ(bytesOf(backup), backupBefore);
        EXPECT_EQ(loadedPath(), dataPath());
        if (!r.refused)
            EXPECT_TRUE(bytesOf(r.chosen).startsWith("###Bellwick Data File stored in file version 22 format."));
    }
    // The recovery copy doesn't exist in this test, and yet its name was refused. The refusal goes
    // by the path, not by whether a file is there, and it must not leave one behind.
    EXPECT_FALSE(QFile::exists(backupPath() + QStringLiteral("/Work (Recovery AutoBackup).bwd")));
    // The writer itself refuses too, whoever calls it.
    EXPECT_FALSE(File::SaveFileAsVersion1(dataPath()));
    EXPECT_TRUE(bytesOf(dataPath()).startsWith("###Bellwick Data File stored in file version 24 format."));
}

// Every write the program makes of the user's files on the user's behalf,
// when it can't be made: the user is told, and the file that was on disk is
// there as it was.
TEST_F(FileCommands, WritesThatCanNotBeMadeSaySoAndLeaveTheFileAsItWas) {
    using Step = SafeFileWriter::detail::Step;
    // Worked out once before the loop, so it has to stay the same through each SetUp, unlike the
    // paths under dir.
    const QString prefsPath = Preferences_o().GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
    struct Row {
        const char* row;
        // Functions and not ready values, because the table is built before the loop replaces the
        // folder. They capture by reference and read dir and dataPath() only when the row runs.
        std::function<void()> act;
        std::function<QString()> kept;  // the file that must keep its bytes
        QString told;
    };
    const Row rows[] = {
        {"Backup Now on a full disk",
         [&] {
             dialogs.files = {FolderItem(dir->path() + QStringLiteral("/Copy.bwd"))};
             dialogs.answers = {Answer::Cancel};
             SafeFileWriter::detail::FailAtStepForTests(Step::Rename);
             app->mBackupNow();
         },
         [&] { return dataPath(); }, QStringLiteral("Your latest changes could not be saved")},
        {"Move File to a folder that can't be written to",
         [&] {
             const QString locked = dir->path() + QStringLiteral("/Locked");
             QDir().mkpath(locked);
             // The folder itself is an ordinary one, and the probe alone declares it locked, so
             // the row doesn't depend on the rights of the user running it. An empty result gives
             // no verdict on other paths. The name is captured by value because the probe is still
             // set after this function has returned and its local variable is gone.
             File::SetWritableProbeForTests([locked](const FolderItem& f) -> std::optional<bool> {
                 if (f.nativePath() == locked)
                     return false;
                 return std::nullopt;
             });
             dialogs.answers = {Answer::Ok};
             dialogs.files = {FolderItem(locked + QStringLiteral("/Moved.bwd"))};
             app->fileSaveAs_Action();
         },
         [&] { return dataPath(); }, QStringLiteral("That location cannot be written to.")},
        {"export for older versions on a full disk",
         [&] {
             dialogs.answers = {Answer::Action};
             dialogs.files = {FolderItem(dir->path() + QStringLiteral("/Old.bwd"))};
             SafeFileWriter::detail::FailAtStepForTests(Step::WriteData);
             app->ExportExportasVersion1_Action();
         },
         [&] { return dataPath(); }, QStringLiteral("Your file could not be saved to that location.")},
        {"export for older versions to the open data file",
         [&] {
             dialogs.answers = {Answer::Action};
             dialogs.files = {FolderItem(dataPath())};
             app->ExportExportasVersion1_Action();
         },
         [&] { return dataPath(); }, QStringLiteral("An export for older versions of Bellwick can't replace")},
        {"a preferences write that fails",
         [&] {
             // Cloud sync on: the preferences are the only file written.
             app->Prefs->WinPrefSyncCloud = true;
             SafeFileWriter::detail::FailAtStepForTests(Step::Rename);
             EXPECT_FALSE(File::SaveFileAndPrefs()) << "the failure is not reported as success";
             app->Prefs->WinPrefSyncCloud = false;
         },
         [&] { return prefsPath; }, Preferences_o::kNotWrittenMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        // Puts a preferences file on disk, so that the last row has bytes to compare and the check
        // for an empty file passes.
        ASSERT_TRUE(app->Prefs->Write());
        addSession(web, 60, QStringLiteral("latest"));
        // With the new session and this toggled setting, memory differs from both the data file
        // and the preferences file. A write that got through would then show as changed bytes.
        app->Prefs->Mute = !app->Prefs->Mute.load();
        const QString kept = row.kept();
        // Read after the changes in memory and before the command, so any write to this file in
        // between is caught.
        const QByteArray before = bytesOf(kept);
        ASSERT_FALSE(before.isEmpty()) << kept.toStdString();
        row.act();
        // Switched off before the next row, whose own setup has to write files without failing.
        SafeFileWriter::detail::FailAtStepForTests(Step::None);
        EXPECT_TRUE(askedAbout(row.told)) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(bytesOf(kept), before);
    }
}

// ---- the dialogs' decisions ----

TEST_F(FileCommands, OpenDialogChecksTheFirstLine) {
    struct Row {
        const char* name;
        QString file;
        QByteArray content;
        bool accepted;
        const char* message;
    };
    // Only the start of the first line counts, and upper or lower case doesn't matter, so
    // "###bellwick DATA file stored in..." passes. The .DAT row is accepted with content that
    // would fail this test, because its extension is enough.
    const Row rows[] = {
        {"data file, other case, more text", "a.bwd", "###bellwick DATA file stored in...\n24\n", true, ""},
        {"empty file", "b.bwd", "", false, "That is not a valid Bellwick file."},
        {"other text", "c.txt", "hello\n", false, "That is not a valid Bellwick file."},
        {"sync database in capitals, never read", "Ann.DAT", "SQLite format 3", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, a message from the row before would appear in the list, which is compared
        // as a whole.
        dialogs.asked.clear();
        const QString path = dir->path() + QLatin1Char('/') + row.file;
        writeText(path, row.content);
        dialogs.files = {FolderItem(path)};
        EXPECT_EQ(FileDialogs::ShowOpenDialog().isNil(), !row.accepted);
        if (*row.message)
            EXPECT_EQ(dialogs.asked, QStringList{QString::fromLatin1(row.message)});
        else
            EXPECT_TRUE(dialogs.asked.isEmpty());
    }
    // With no data file set it starts in the program's folder, made if missing.
    app->Prefs->FilePath = FolderItem();
    FileDialogs::ShowOpenDialog();
    EXPECT_EQ(dialogs.openRequests.last().start.nativePath(), app->Prefs->GetDefaultSaveFolder().nativePath());
    EXPECT_TRUE(app->Prefs->GetDefaultSaveFolder().isFolder());
    EXPECT_EQ(dialogs.openRequests.last().title, QStringLiteral("Select your Bellwick data file"));
}

TEST_F(FileCommands, SaveDialogSuggestsNamesAndStartFolders) {
    using namespace FileDialogRules;
    struct NameRow {
        QString start, suggested, expected;
    };
    // A name passed in wins over the start file's name, which wins over the default. The sample
    // file is the exception: its name is not offered, and the default takes its place.
    for (const NameRow& r : {NameRow{"/x/Bellwick Data Sample.bwd", "", "Bellwick Data.bwd"},
                             NameRow{"/x/Work.bwd", "", "Work.bwd"}, NameRow{"", "", "Bellwick Data.bwd"},
                             NameRow{"/x/Work.bwd", "Notes", "Notes.bwd"}}) {
        EXPECT_EQ(SuggestedName(FolderItem(r.start), r.suggested, QString()), r.expected) << r.start.toStdString();
    }
    // An empty extension means .bwd. It is not added twice, and a different ending is kept and not
    // replaced, so Notes.txt with .rtf becomes Notes.txt.rtf.
    EXPECT_EQ(WithExtension(FolderItem("/x/Notes"), QString()).name(), QStringLiteral("Notes.bwd"));
    EXPECT_EQ(WithExtension(FolderItem("/x/Notes.bwd"), QString()).name(), QStringLiteral("Notes.bwd"));
    EXPECT_EQ(WithExtension(FolderItem("/x/Notes.txt"), QStringLiteral(".rtf")).name(), QStringLiteral("Notes.txt.rtf"));

    const FolderItem documents(UserFolders::documents());
    QDir().mkpath(documents.nativePath());
    const FolderItem ours = documents.child(QStringLiteral("Bellwick"));
    const FolderItem appFolder(dir->path() + QStringLiteral("/app"));
    const FolderItem trash(dir->path() + QStringLiteral("/Trash"));
    QDir().mkpath(appFolder.nativePath());
    QDir().mkpath(trash.nativePath());
    struct StartRow {
        const char* name;
        FolderItem start;
        bool oursExists;
        FolderItem expected;
    };
    // The program's folder and the Trash are no place for new files, so a start in either falls
    // back to the program's own documents folder, or to documents if that is missing. A start in a
    // deleted folder goes to documents even though the other folder exists.
    const StartRow rows[] = {
        {"no start", FolderItem(), true, ours},
        {"beside the program", appFolder.child("Work.bwd"), true, ours},
        {"in the Trash", trash.child("Work.bwd"), false, documents},
        {"a data file", FolderItem(dataPath()), true, FolderItem(dir->path())},
        {"a deleted folder", FolderItem(dir->path() + QStringLiteral("/gone/Work.bwd")), true, documents},
    };
    for (const StartRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Set anew for each row, since the Trash row removes the folder that the next two rows
        // expect to find.
        if (row.oursExists)
            QDir().mkpath(ours.nativePath());
        else
            QDir(ours.nativePath()).removeRecursively();
        EXPECT_EQ(StartFolder(row.start, FileDialogs::GetDefaultFolder(), appFolder, trash, documents).nativePath(),
                  row.expected.nativePath());
    }
    // A folder that can't be written to is refused after the dialog.
    File::SetWritableProbeForTests([](const FolderItem&) { return std::optional<bool>(false); });
    dialogs.files = {FolderItem(dataPath())};
    // The scripted dialog does return a path, so the empty result can only come from the check
    // made after it.
    EXPECT_TRUE(FileDialogs::ShowSaveDialog(FolderItem(dataPath()), QString(), "t", "p", QString()).isNil());
    EXPECT_TRUE(askedAbout(QStringLiteral("That location cannot be written to.")));
}

// Needs no running program, so it is a plain test without the fixture.
TEST(FileTypesTable, SixTypesBuiltOnceInOrder) {
    FileTypes::Initialize();
    const auto all = FileTypes::AllFileTypes();
    ASSERT_EQ(all.size(), 6);
    // This compares the objects themselves, not their contents: repeated calls must hand out the
    // same one, and the loops that follow rely on that to single out the data file's type.
    EXPECT_EQ(all[0], FileTypes::BellwickData());
    EXPECT_EQ(FileTypes::BellwickData(), FileTypes::BellwickData());
    QStringList names;
    // Each type is flattened to one text, so a single comparison covers both values and order. For
    // example, "Database file .dat /" shows that both Mac codes are empty.
    for (const auto& t : all)
        names << t->Name + QLatin1Char(' ') + t->Extensions + QLatin1Char(' ') + t->MacType + QLatin1Char('/') +
                     t->MacCreator;
    EXPECT_EQ(names, (QStringList{"Bellwick Data .bwd text/BLWK", "text/plain .txt TEXT/????",
                                  "Rich Text With Graphics .rtfd TEXT/text", "Rich Text .rtf Text/text",
                                  "text/csv .csv TEXT/XCEL", "Database file .dat /"}));
    for (const auto& t : all) {
        EXPECT_EQ(t->Imported, t != FileTypes::BellwickData());
        // Only the program's own type carries an identifier and counts as not imported; the other
        // five are the reverse.
        EXPECT_EQ(t->UTI.isEmpty(), t != FileTypes::BellwickData());
        EXPECT_TRUE(t->MIMEType.isEmpty());
    }
    // The desktop entry and the MIME type carry the same identifier.
    for (const char* name : {"org.example.Bellwick.desktop", "bellwick-mime.xml"}) {
        // The path climbs out of the test fixtures to the program's resources, so the files
        // checked are the ones kept there and not copies made for the test.
        QFile f(TestFiles::fixtures(QStringLiteral("../../resources/") + QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(FileTypes::kDataFileMimeType)) << name;
    }
}

}  // namespace
