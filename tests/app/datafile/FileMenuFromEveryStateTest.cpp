// The File menu's commands as the user meets them from each state the
// program can be in: no data file open, a file just opened, another
// person's file, an older file, a timer running, a dialog cancelled. Each
// command either acts on the file in use or says it can't and changes
// nothing; what it leaves on disk is read back.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QFileInfo>

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class FileMenuFromEveryState : public LifeCycleFixture {
protected:
    // A data file owned by someone else at `path`, holding a project "Theirs"
    // with one session noted "their work". The loaded data is left as it was
    // before (Work.bwd, loaded and saved).
    QString theirFile(const QString& path, const QString& owner, const QString& initials) {
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        auto s = addSession(web, 900, QStringLiteral("their work"));
        File::SetCurrentEmployee(owner, initials);
        app->Prefs->FilePath = FolderItem(path);
        EXPECT_TRUE(File::SaveFile());
        s->Delete(false, nullptr, false, false);
        File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
        app->Prefs->FilePath = FolderItem(dataPath());
        EXPECT_TRUE(File::SaveFile());
        return path;
    }
    int beeps() const { return dialogs.beeps + shell.beeps; }
    // Every file in the test's folder and its backup folder, with its bytes.
    QMap<QString, QByteArray> everyFile() const {
        QMap<QString, QByteArray> out;
        for (const QString& folder : {dir->path(), backupPath()})
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                out[folder + QLatin1Char('/') + name] = bytesOf(folder + QLatin1Char('/') + name);
        return out;
    }
};

// A1: with no data file open, every command that needs one beeps and does
// nothing else: no question, no dialog, no window, no file written.
TEST_F(FileMenuFromEveryState, CommandsNeedingAFileOnlyBeepWhenNoneIsOpen) {
    loadNewFile();
    File::CloseWithoutSaving(false);
    ASSERT_FALSE(File::FileLoaded);
    const QMap<QString, QByteArray> before = everyFile();
    const struct {
        const char* command;
        std::function<bool(Shell&)> choose;
    } rows[] = {
        {"Move File", [](Shell& a) { return a.fileSaveAs_Action(); }},
        {"Backup Now", [](Shell& a) { return a.FileBackupNow_Action(); }},
        {"Show My Data File", [](Shell& a) { return a.FileShowMyDataFile_Action(); }},
        {"Merge Files", [](Shell& a) { return a.FileMergeFiles_Action(false); }},
        {"Import (Merge Files with Alt)", [](Shell& a) { return a.FileMergeFiles_Action(true); }},
        {"Export For Older Bellwick", [](Shell& a) { return a.ExportExportasVersion1_Action(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        const int beepsBefore = beeps();
        const int windowsBefore = int(QApplication::topLevelWidgets().size());
        const int mergeShowings = app->MergeWindowShowings;
        EXPECT_TRUE(row.choose(*app));
        EXPECT_EQ(beeps(), beepsBefore + 1);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(dialogs.saveRequests.isEmpty());
        EXPECT_TRUE(dialogs.openRequests.isEmpty());
        EXPECT_TRUE(shell.revealedFiles.isEmpty());
        EXPECT_EQ(app->MergeWindowShowings, mergeShowings);
        EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
        EXPECT_EQ(everyFile(), before);
        EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
    }
}

// A2: Show Backups needs no file: it opens the backup folder.
TEST_F(FileMenuFromEveryState, ShowBackupsOpensTheBackupFolderWithNoFileOpen) {
    loadNewFile();
    File::CloseWithoutSaving(false);
    ASSERT_FALSE(File::FileLoaded);
    EXPECT_TRUE(app->FileShowBackups_Action());
    ASSERT_EQ(shell.openedFolders.size(), 1);
    EXPECT_EQ(QDir::cleanPath(shell.openedFolders.first()), QDir::cleanPath(backupPath()));
    EXPECT_EQ(beeps(), 0);
}

// A3: New from the no-file state makes the file where the user chose, with
// only the default records, and the next start opens it.
TEST_F(FileMenuFromEveryState, NewWithNoFileOpenMakesTheChosenFileWithTheDefaultRecords) {
    loadNewFile();
    File::CloseWithoutSaving(false);
    const QString made = dir->path() + QStringLiteral("/Fresh.bwd");
    dialogs.files = {FolderItem(made)};
    EXPECT_TRUE(app->FileNew_Action());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(made));
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    ASSERT_TRUE(QFileInfo::exists(made));
    ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(made));
    EXPECT_EQ(sessionCount(), 0);
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("No Project")));
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Web")));
    EXPECT_TRUE(app->CatKeeper->FindCategory(QStringLiteral("No Category"), true));
    EXPECT_EQ(app->EmployeeKeeper->GetNumberOfEmployees(), 1);
}

// B1, B2, B4, B5: Move File that does not move leaves the data file, its
// bytes and the preferences' path as they were, and says so where a dialog
// was answered.
TEST_F(FileMenuFromEveryState, MoveFileThatDoesNotMoveChangesNothing) {
    const struct {
        const char* name;
        QList<Answer> answers;
        std::function<QString(const QString& dir, const QString& data)> chosen;  // "" : dialog cancelled
        QStringList told;  // the texts the user is shown after the question, in order
        bool asksForAPlace;
    } rows[] = {
        {"B1 Cancel at the question", {Answer::Cancel}, nullptr, {}, false},
        {"B2 the save dialog cancelled",
         {Answer::Ok},
         [](const QString&, const QString&) { return QString(); },
         {QStringLiteral("Sorry.  Your data couldn't be moved to that location.")},
         true},
        {"B4 the very place it has",
         {Answer::Ok},
         [](const QString&, const QString& data) { return data; },
         {},
         true},
        {"B5 a folder that does not exist",
         {Answer::Ok},
         [](const QString& d, const QString&) { return d + QStringLiteral("/Gone/Moved.bwd"); },
         {QStringLiteral("That location cannot be written to."),
          QStringLiteral("Sorry.  Your data couldn't be moved to that location.")},
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startNewShell();
        QFile::remove(dataPath());
        dialogs = ScriptedUserDialogs();
        auto web = loadNewFile();
        addSession(web, 300, QStringLiteral("typed before the move"));
        ASSERT_TRUE(File::SaveFile());
        const QByteArray before = bytesOf(dataPath());
        dialogs.answers = row.answers;
        if (row.chosen) {
            const QString place = row.chosen(dir->path(), dataPath());
            if (!place.isEmpty())
                dialogs.files = {FolderItem(place)};
        }
        EXPECT_TRUE(app->fileSaveAs_Action());
        ASSERT_FALSE(dialogs.asked.isEmpty());
        EXPECT_TRUE(dialogs.asked.first().startsWith(QStringLiteral("Move your data file?")));
        EXPECT_EQ(dialogs.saveRequests.size(), row.asksForAPlace ? 1 : 0);
        EXPECT_EQ(dialogs.asked.mid(1), row.told);
        EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
        ASSERT_TRUE(QFileInfo::exists(dataPath())) << "the data file went away";
        EXPECT_TRUE(bytesOf(dataPath()).contains("typed before the move"));
        if (!row.asksForAPlace)
            EXPECT_EQ(bytesOf(dataPath()), before);
        EXPECT_FALSE(QFileInfo::exists(dir->path() + QStringLiteral("/Gone")));
    }
}

// B3, C5: Move File with unsaved work takes the work to the new place, the
// old file goes, and later Save, Backup Now, Show My Data File and the next
// start all use the new place.
TEST_F(FileMenuFromEveryState, AfterMoveFileEveryCommandUsesTheNewPlace) {
    auto web = loadNewFile();
    addSession(web, 420, QStringLiteral("unsaved before the move"));
    const QString moved = dir->path() + QStringLiteral("/Moved/Work moved.bwd");
    ASSERT_TRUE(QDir().mkpath(dir->path() + QStringLiteral("/Moved")));
    dialogs.answers = {Answer::Ok};
    dialogs.files = {FolderItem(moved)};
    EXPECT_TRUE(app->fileSaveAs_Action());
    EXPECT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(moved));
    EXPECT_TRUE(bytesOf(moved).contains("unsaved before the move"));
    EXPECT_FALSE(QFileInfo::exists(dataPath())) << "the file at the old place was not put away";

    EXPECT_TRUE(app->FileShowMyDataFile_Action());
    ASSERT_EQ(shell.revealedFiles.size(), 1);
    EXPECT_EQ(QDir::cleanPath(shell.revealedFiles.first()), QDir::cleanPath(moved));

    addSession(web, 60, QStringLiteral("after the move"));
    const QString copy = backupPath() + QStringLiteral("/After the move.bwd");
    dialogs.files = {FolderItem(copy)};
    EXPECT_EQ(app->mBackupNow(), Shell::BackupOutcome::Made);
    EXPECT_TRUE(bytesOf(copy).contains("after the move"));
    EXPECT_TRUE(bytesOf(moved).contains("after the move"));
    EXPECT_FALSE(QFileInfo::exists(dataPath())) << "Backup Now wrote the old place again";

    ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(moved));
    EXPECT_TRUE(byNotes(QStringLiteral("after the move")));
}

// C1, C2: Backup Now saves the work first and copies it; the question about
// automatic backups comes only for another folder with them on, and only
// Yes moves them.
TEST_F(FileMenuFromEveryState, BackupNowCopiesTheWorkAndAsksOnlyWhereItShould) {
    const struct {
        const char* name;
        bool intoBackupFolder;
        bool automaticBackups;
        QList<Answer> answers;
        bool asked;
        bool backupFolderMoves;
    } rows[] = {
        {"C1 into the backup folder", true, true, {}, false, false},
        {"C2 elsewhere, automatic backups off", false, false, {}, false, false},
        {"C2 elsewhere, Yes", false, true, {Answer::Yes}, true, true},
        {"C2 elsewhere, No", false, true, {Answer::No}, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startNewShell();
        QFile::remove(dataPath());
        dialogs = ScriptedUserDialogs();
        auto web = loadNewFile();
        addSession(web, 240, QStringLiteral("unsaved at the backup"));
        app->Prefs->Backup = row.automaticBackups;
        const QString folder = row.intoBackupFolder ? backupPath() : dir->path() + QStringLiteral("/Stick");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString copy = folder + QStringLiteral("/Copy.bwd");
        QFile::remove(copy);
        dialogs.answers = row.answers;
        dialogs.files = {FolderItem(copy)};
        EXPECT_EQ(app->mBackupNow(), Shell::BackupOutcome::Made);
        EXPECT_TRUE(bytesOf(copy).contains("unsaved at the backup"));
        EXPECT_TRUE(bytesOf(dataPath()).contains("unsaved at the backup"));
        EXPECT_EQ(dialogs.asked.size(), row.asked ? 1 : 0) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        if (row.asked)
            EXPECT_TRUE(dialogs.asked.first().startsWith(QStringLiteral("Use this location for automatic backups as well?")));
        EXPECT_EQ(QDir::cleanPath(app->Prefs->GetBackupPath().nativePath()),
                  QDir::cleanPath(row.backupFolderMoves ? folder : backupPath()));
    }
}

// C3: the suggested name of Backup Now with a "/" in the initials and the
// short date: every "/" becomes "-".
TEST_F(FileMenuFromEveryState, BackupNowSuggestsANameWithoutSlashes) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    loadNewFile();
    app->Prefs->UserInitials = QStringLiteral("A/B");
    EXPECT_EQ(app->mBackupNow(), Shell::BackupOutcome::Cancelled);
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    // The test clock stands at 10 March 2026.
    EXPECT_EQ(dialogs.saveRequests.first().name, QStringLiteral("Bellwick Backup A-B 3-10-26.bwd"));
}

// C4, D1: Open saves the file left (with its unsaved work) and loads the
// other one; Backup Now and Show My Data File then act on the file opened.
TEST_F(FileMenuFromEveryState, AfterOpenTheCommandsActOnTheFileOpened) {
    auto web = loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("only in Other"));
    addSession(web, 180, QStringLiteral("unsaved in Work"));
    dialogs.files = {FolderItem(other)};
    EXPECT_TRUE(app->FileOpen_Action());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_TRUE(bytesOf(dataPath()).contains("unsaved in Work")) << "the file left lost its work";
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(other));
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("only in Other"), QStringLiteral("work")}));

    const QString copy = backupPath() + QStringLiteral("/Now.bwd");
    dialogs.files = {FolderItem(copy)};
    EXPECT_EQ(app->mBackupNow(), Shell::BackupOutcome::Made);
    EXPECT_TRUE(bytesOf(copy).contains("only in Other"));
    EXPECT_FALSE(bytesOf(copy).contains("unsaved in Work"));
    EXPECT_TRUE(app->FileShowMyDataFile_Action());
    ASSERT_EQ(shell.revealedFiles.size(), 1);
    EXPECT_EQ(QDir::cleanPath(shell.revealedFiles.first()), QDir::cleanPath(other));

    ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(other));
}

// D2, D3, D4: another person's file through File > Open, by the answer to
// the owner question; the file on disk after a save and the loaded data.
TEST_F(FileMenuFromEveryState, AnotherPersonsFileByTheAnswerToTheOwnerQuestion) {
    const struct {
        const char* name;
        Answer answer;
        bool opens;
        const char* ownerAfterSave;
    } rows[] = {
        {"D2 Cancel", Answer::Cancel, false, nullptr},
        {"D3 Open", Answer::Action, true, "Dana Lee"},
        {"D4 Make This My File", Answer::Alternate, true, "Ann Smith"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startNewShell();
        QFile::remove(dataPath());
        dialogs = ScriptedUserDialogs();
        auto web = loadNewFile();
        const QString theirs = theirFile(dir->path() + QStringLiteral("/Dana.bwd"), QStringLiteral("Dana Lee"),
                                         QStringLiteral("DL"));
        const QByteArray theirsBefore = bytesOf(theirs);
        addSession(web, 120, QStringLiteral("unsaved in Work"));
        dialogs.answers = {row.answer};
        dialogs.files = {FolderItem(theirs)};
        EXPECT_TRUE(app->FileOpen_Action());
        ASSERT_FALSE(dialogs.asked.isEmpty());
        EXPECT_TRUE(dialogs.asked.first().startsWith(QStringLiteral("Opening a file that belongs to Dana Lee.")))
            << dialogs.asked.first().toStdString();
        ASSERT_TRUE(File::FileLoaded);
        if (!row.opens) {
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
            EXPECT_TRUE(byNotes(QStringLiteral("unsaved in Work")));
            EXPECT_FALSE(byNotes(QStringLiteral("their work")));
            EXPECT_EQ(bytesOf(theirs), theirsBefore);
            continue;
        }
        EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(theirs));
        EXPECT_TRUE(byNotes(QStringLiteral("their work")));
        EXPECT_FALSE(byNotes(QStringLiteral("unsaved in Work")));
        EXPECT_TRUE(bytesOf(dataPath()).contains("unsaved in Work"));
        ASSERT_TRUE(File::SaveFile());
        const QList<QByteArray> lines = bytesOf(theirs).split('\n');
        ASSERT_GT(lines.size(), 6);
        // Row 6 of the file: the owner's name.
        EXPECT_EQ(lines.at(5).trimmed(), QByteArray(row.ownerAfterSave));
        EXPECT_FALSE(bytesOf(dataPath()).contains("their work")) << "Work.bwd was written while Dana's is open";
    }
}

// D5, D6: an older file through File > Open; the update question answered
// OK loads it and the saves write the current format; Cancel keeps the file
// left whole and named, and nothing acts on the older file.
TEST_F(FileMenuFromEveryState, AnOlderFileByTheAnswerToTheUpdateQuestion) {
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "D5 OK" : "D6 Cancel");
        startNewShell();
        QFile::remove(dataPath());
        dialogs = ScriptedUserDialogs();
        fileMessages.clear();
        auto web = loadNewFile();
        auto old = addSession(web, 60, QStringLiteral("in the older file"));
        const QString older = dir->path() + QStringLiteral("/Older.bwd");
        QFile::remove(older);
        ASSERT_TRUE(File::SaveFileAsVersion1(older));
        ASSERT_TRUE(bytesOf(older).startsWith("###Bellwick Data File stored in file version 22"));
        old->Delete(false, nullptr, false, false);
        old.reset();
        ASSERT_TRUE(File::SaveFile());
        addSession(web, 90, QStringLiteral("unsaved in Work"));
        const QByteArray olderBefore = bytesOf(older);

        answerFileQuestions = agree;
        dialogs.files = {FolderItem(older)};
        EXPECT_TRUE(app->FileOpen_Action());
        answerFileQuestions = true;
        bool askedToUpdate = false;
        for (const QString& m : fileMessages)
            askedToUpdate = askedToUpdate || m.startsWith(QStringLiteral("Your data is ready to be updated"));
        EXPECT_TRUE(askedToUpdate) << fileMessages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(bytesOf(dataPath()).contains("unsaved in Work"));
        if (agree) {
            ASSERT_TRUE(File::FileLoaded);
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(older));
            EXPECT_TRUE(byNotes(QStringLiteral("in the older file")));
            const QString copy = backupPath() + QStringLiteral("/Of older.bwd");
            dialogs.files = {FolderItem(copy)};
            EXPECT_EQ(app->mBackupNow(), Shell::BackupOutcome::Made);
            EXPECT_TRUE(bytesOf(older).startsWith("###Bellwick Data File stored in file version 24"));
            EXPECT_TRUE(bytesOf(copy).startsWith("###Bellwick Data File stored in file version 24"));
            continue;
        }
        EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
        EXPECT_EQ(bytesOf(older), olderBefore);
        if (File::FileLoaded) {
            EXPECT_TRUE(byNotes(QStringLiteral("unsaved in Work")));
            EXPECT_FALSE(byNotes(QStringLiteral("in the older file")));
        } else {
            const int before = beeps();
            app->FileBackupNow_Action();
            EXPECT_EQ(beeps(), before + 1);
        }
        ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
        EXPECT_TRUE(byNotes(QStringLiteral("unsaved in Work")));
    }
}

// E1, E2: New with a timer running stops it in the file left, with the time
// it ran; New cancelled leaves the file and the timer as they were.
TEST_F(FileMenuFromEveryState, NewWithATimerRunning) {
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "E2 cancelled" : "E1 made");
        startNewShell();
        QFile::remove(dataPath());
        dialogs = ScriptedUserDialogs();
        auto web = loadNewFile();
        auto running = addSession(web, 0, QStringLiteral("running"));
        running->StartTiming(false);
        advance(600);
        const QString made = dir->path() + QStringLiteral("/New one.bwd");
        QFile::remove(made);
        if (!cancel)
            dialogs.files = {FolderItem(made)};
        const bool result = app->mFileNew(true);
        EXPECT_EQ(result, !cancel);
        ASSERT_TRUE(File::FileLoaded);
        if (cancel) {
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
            EXPECT_TRUE(running->IsTiming());
            EXPECT_FALSE(QFileInfo::exists(made));
            running->StopTiming(true, true);
            continue;
        }
        running.reset();
        EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(made));
        EXPECT_EQ(sessionCount(), 0);
        ASSERT_NO_FATAL_FAILURE(startNewShell());
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const auto found = byNotes(QStringLiteral("running"));
        ASSERT_TRUE(found);
        EXPECT_FALSE(found->IsTiming());
        EXPECT_EQ(found->DurationNotIncludingRunningTimer(), 600);
    }
}

// F2: Export For Older Bellwick writes format 22 to the place chosen only;
// the data file in use stays in use and the next save writes format 24 to
// it.
TEST_F(FileMenuFromEveryState, TheExportForOlderVersionsLeavesTheFileInUse) {
    auto web = loadNewFile();
    addSession(web, 30, QStringLiteral("exported"));
    const QString target = dir->path() + QStringLiteral("/For older.bwd");
    dialogs.answers = {Answer::Action};
    dialogs.files = {FolderItem(target)};
    EXPECT_TRUE(app->ExportExportasVersion1_Action());
    ASSERT_TRUE(QFileInfo::exists(target)) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(bytesOf(target).startsWith("###Bellwick Data File stored in file version 22"));
    EXPECT_TRUE(bytesOf(target).contains("exported"));
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
    const QByteArray exported = bytesOf(target);
    addSession(web, 30, QStringLiteral("after the export"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_TRUE(bytesOf(dataPath()).startsWith("###Bellwick Data File stored in file version 24"));
    EXPECT_TRUE(bytesOf(dataPath()).contains("after the export"));
    EXPECT_EQ(bytesOf(target), exported);
}

}  // namespace

namespace {

// F1: auto-saves failing three times tell the user to use Move File; Move
// File then takes the work not yet saved to the new place, and the next
// tick saves there.
TEST_F(FileMenuFromEveryState, MoveFileAfterTheTroubleSavingMessageKeepsTheUnsavedWork) {
    auto web = loadNewFile();
    addSession(web, 480, QStringLiteral("never saved in place"));
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    for (int tick = 0; tick < 3; ++tick)
        app->FileKeeper->SaveChangesIfNeeded();
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    ASSERT_FALSE(bytesOf(dataPath()).contains("never saved in place"));
    ASSERT_TRUE(askedAbout(QStringLiteral("Bellwick is having trouble saving your data.")))
        << dialogs.asked.join(QStringLiteral(" | ")).toStdString();

    const QString moved = dir->path() + QStringLiteral("/Safe/Work.bwd");
    ASSERT_TRUE(QDir().mkpath(dir->path() + QStringLiteral("/Safe")));
    dialogs.answers = {Answer::Ok};
    dialogs.files = {FolderItem(moved)};
    EXPECT_TRUE(app->fileSaveAs_Action());
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(moved));
    EXPECT_TRUE(bytesOf(moved).contains("never saved in place"));

    addSession(web, 60, QStringLiteral("after the move"));
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_TRUE(bytesOf(moved).contains("after the move"));
    EXPECT_FALSE(QFileInfo::exists(dataPath()) && bytesOf(dataPath()).contains("after the move"));
}

}  // namespace
