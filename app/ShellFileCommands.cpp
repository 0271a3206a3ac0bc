// The data-file commands of the File menu (their dialogs: storage/datafile/FileDialogs).
#include "app/Shell.h"
#include "core/diagnostics/WindowExtensions.h"
#include "core/WindowMakers.h"
#include "integrations/idle/IdleKeeper.h"
#include "storage/datafile/FileChecks.h"
#include "sync/cloud/CloudChangeWatcher.h"

#include "app/FileLifeCycle.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileDialogRules.h"
#include "storage/datafile/FileDialogs.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/datafile/FileTypes.h"
#include "storage/journal/RecoveryJournal.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/TimerKeeper.h"
#include "windows/import/Import.h"
#include "windows/support/NoticeChecker.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopedValueRollback>

namespace {

const QString kExportOverDataFileMessage =
    QStringLiteral("An export for older versions of Bellwick can't replace the data file you are working on or "
                   "its backups.\n\nPlease choose another name or place for the export.");

const QString kNewOverDataFileMessage =
    QStringLiteral("A new data file can't replace the data file you are working on.\n\nPlease choose another "
                   "name or place for the new file.");

const QString kBackupChangedMessage =
    QStringLiteral("Nothing was backed up: another data file was opened while Bellwick was asking. Choose Backup "
                   "Now again to back up the file now open.");

const QString kExportChangedMessage =
    QStringLiteral("Nothing was exported: another data file was opened while Bellwick was asking. Choose Export "
                   "for Older Versions again to export the file now open.");

const QString kMoveChangedMessage =
    QStringLiteral("Nothing was moved: another data file was opened while Bellwick was asking. Choose Move File "
                   "again to move the file now open.");

// Set while a new data file's records are made and not yet saved: the
// preferences, which name it already, wait for its first save.
bool gMakingNewFile = false;

}  // namespace

void Shell::AfterDataCreated() {
    ++DataLoads;
    if (Prefs)
        Prefs->Recalc();
    // Loaded before the menus are built: the global menus build nothing
    // while no file is loaded, and the first rebuild after a load is the
    // one that puts the status face, the window icon's badge and the
    // QuickStart entries up.
    File::FileLoaded = true;
    BuildQuickStartMenu();
    if (CloudChangeWatcher)
        CloudChangeWatcher->SetTimerFrequency();
    ThreadKeeper::RestartThreads();
    if (CatKeeper)
        CatKeeper->ReorderCategoriesByMenuOrder();
    if (ProjectKeeper)
        ProjectKeeper->ReorderMenuByMenuOrder();
    // The pairs timed in earlier runs, matched against this file's records.
    if (TimerKeeper)
        TimerKeeper->Read();
    // The main windows open on the loaded data: those of the last run, else
    // one for the default project.
    if (m_showWindows) {
        CreateWindowsFromPreferences();
        ShowWindowIfNoneOpen();
        ShowLoadNotices();
    }
    // Outside safe mode every calendar link starts watching its calendar.
    if (auto* calendars = dynamic_cast<::CalendarKeeper*>(CalendarKeeper.get()))
        calendars->NewFileLoaded();
    // The vendor's site is asked only by the program that shows its windows,
    // which then come to the front over whatever opened the file.
    if (m_showWindows) {
        AutoCheckNewVersion();
        NoticeChecker::CheckForNoticesToDisplayToUser();
        BringToFront();
    }
    LogDataLoaded();
    // With cloud sync on, what the outbound queue holds is journaled from
    // the sign-in's load on.
    if (Prefs && Prefs->WinPrefSyncCloud && Dravik && Dravik->isLoggedIn() && FileKeeper)
        FileKeeper->Journal()->StartCloud(Dravik->SignedInUserName());
    // An absence left unanswered by the last run (or a close with cloud sync
    // on) is asked about now, counting from its start.
    // The span is between two moments, whatever offsets their wall clocks had.
    // The stored moment is for this question alone: when no away window
    // asks it (too short, not wanted, no timer running) it is spent, and
    // the next close stores its own; kept, it would offer every hour since
    // as time away at a later start.
    if (Prefs && IdleKeeper) {
        if (const std::optional<Date> wentIdle = Prefs->DateWentIdle()) {
            if (IdleKeeper->ShouldWarnNow(static_cast<int64_t>(Date::now().UnixSeconds() - wentIdle->UnixSeconds())))
                IdleKeeper->DisplayAwayWindows(*wentIdle, true);
            if (IdleKeeper->AwayWindows().isEmpty()) {
                Prefs->SetDateWentIdle(std::nullopt);
                // Written now: a run that ends without its quit must not
                // leave the spent moment for the next start. Not while the
                // data file named is still to be made (File > New writes the
                // preferences once it is saved): a kill before that save would
                // leave the preferences naming a file that does not exist,
                // and the next start without the file whose work is kept.
                if (!gMakingNewFile)
                    Prefs->Write();
            }
        }
    }
}

// ---------------------------------------------------------------- commands

bool Shell::mFileNew(bool askForLocation) {
    try {
        SetAvoidCPU(false);
        UserDialogs& dialogs = UserDialogs::instance();
        FolderItem location;
        if (askForLocation) {
            location = FileDialogs::ShowSaveDialog(FileDialogs::GetDefaultFolder(), FileDialogRules::kDefaultName,
                                      QStringLiteral("Save Your Bellwick Data"),
                                      QStringLiteral("Choose a location to save your data to"), QString());
        } else {
            location = Prefs->FilePath;
            // A file already at the default place is somebody's data: it is
            // never overwritten by an empty file without the user choosing.
            if (!location.isNil() && location.exists()) {
                UserDialogs::MessageDialog question;
                question.icon = UserDialogs::Icon::Caution;
                question.message = QStringLiteral("A data file already exists at this location.");
                question.explanation = QStringLiteral("\"") + location.nativePath() +
                                       QStringLiteral("\" already holds Bellwick data. You can open it, or "
                                                      "choose another location for the new empty file.");
                question.actionCaption = QStringLiteral("Open It");
                question.alternateCaption = QStringLiteral("Choose Another Location...");
                question.cancelShown = true;
                const auto answer = dialogs.Dialog(question);
                if (answer == UserDialogs::Answer::Action)
                    return mFileOpen(location);
                if (answer != UserDialogs::Answer::Alternate)
                    return false;
                location = FileDialogs::ShowSaveDialog(FileDialogs::GetDefaultFolder(), FileDialogRules::kDefaultName,
                                          QStringLiteral("Save Your Bellwick Data"),
                                          QStringLiteral("Choose a location to save your data to"), QString());
            }
        }
        if (location.isNil())
            return false;
        if (FileDialogRules::IsAutomaticName(location.name())) {
            dialogs.Message(FileDialogRules::kAutomaticNameMessage);
            return false;
        }
        // The save dialog's question before replacing a file doesn't say
        // that the file is the one in use, whose every record an empty file
        // would take the place of.
        if (File::FileLoaded && Utils::Equals(location, Prefs->FilePath)) {
            dialogs.Message(kNewOverDataFileMessage);
            return false;
        }
        const bool hadFile = File::FileLoaded;
        if (hadFile && !File::SaveAndClose(true))
            return false;
        // Where the closed file was saved: the close may have moved it
        // (its save failed and the user chose Move File).
        const FolderItem previous = Prefs->FilePath;
        // Moved onto the very place of the new file, the data there is the
        // only copy of the work typed since its last save: an empty file
        // must not take its place.
        if (hadFile && Utils::Equals(previous, location)) {
            if (File::OpenThisDocument(previous)) {
                dialogs.Message(QStringLiteral("Your data file was moved to \u201C") +
                                QDir::toNativeSeparators(previous.nativePath()) +
                                QStringLiteral("\u201D, the place chosen for the new file, so no new file was "
                                               "made.\n\nYour data file \u201C") +
                                previous.name() + QStringLiteral("\u201D is open again."));
                return false;
            }
            File::CloseWithoutSaving(true);
            return false;
        }
        Prefs->FilePath = location;
        if (CreateNew()) {
            SyncKeyKeeper->SetAllDevicesToAskForPermission();
            Prefs->WinPrefSyncCloud = false;
            // The new file's place is kept only in the preferences.
            Prefs->WriteForUser();
            return true;
        }
        Debug::Warning(QStringLiteral("mFileNew failed because CreateNew Failed"), 3);
        // The new file never reached the disk (its folder went away, the
        // share was cut off): the file closed for it was saved whole, and it
        // is opened again rather than leaving the user with no file and the
        // preferences naming one that does not exist.
        File::CloseWithoutSaving(false);
        Prefs->FilePath = previous;
        if (hadFile && !previous.isNil() && previous.exists() && !Utils::Equals(previous, location) &&
            File::OpenThisDocument(previous)) {
            dialogs.Message(QStringLiteral("The new data file could not be saved at \u201C") +
                            QDir::toNativeSeparators(location.nativePath()) +
                            QStringLiteral("\u201D.\n\nYour data file \u201C") + previous.name() +
                            QStringLiteral("\u201D is open again."));
            return false;
        }
        File::CloseWithoutSaving(true);
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.mFileNew"), 3, std::current_exception());
        return false;
    }
}

bool Shell::CreateNew() {
    try {
        CreateDefaultData();
        {
            const QScopedValueRollback making(gMakingNewFile, true);
            AfterDataCreated();
        }
        return File::SaveFile();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("CreateNew exception error"), 3);
        return false;
    }
}

void Shell::CreateDefaultData() {
    CatKeeper->GetNoCategory();
    if (!Prefs->WinPrefSyncCloud)
        EmployeeKeeper->GetCurrentEmployee();
    if (ProjectKeeper->GetNumberofProjects() == 0)
        ProjectKeeper->CreateSampleProject();
    File::Init();
}

bool Shell::mFileOpen(const FolderItem& given) {
    try {
        SetAvoidCPU(false);
        UserDialogs& dialogs = UserDialogs::instance();
        const FolderItem file = given.isNil() ? FileDialogs::ShowOpenDialog() : given;
        if (file.isNil())
            return false;
        // The loaded data must be on disk before anything closes it; when it
        // can't be saved the user decides, and nothing is closed meanwhile.
        if (File::FileLoaded)
            File::EndNotesEditing();
        bool dataFileSaved = false;
        // A file handed over while the user is asked waits for the answer.
        std::optional<File::SaveQuestionWaiting> waiting;
        waiting.emplace();
        std::optional<QString> unsavedCopy;
        while (File::FileLoaded && !File::SaveFileAndPrefs(&dataFileSaved) && !dataFileSaved && !File::DontSave &&
               !Prefs->WinPrefSyncCloud) {
            Debug::Warning(QStringLiteral("App.mFileOpen: Failed to save before opening."), 5);
            if (!unsavedCopy)
                unsavedCopy = File::KeepUnsavedCopy();
            UserDialogs::MessageDialog question;
            question.icon = UserDialogs::Icon::Stop;
            question.message = QStringLiteral("Your data could not be saved.");
            question.explanation = QStringLiteral("Your current data file could not be written, so opening "
                                                  "another file now would lose your recent changes.");
            if (!unsavedCopy->isEmpty())
                question.explanation += QStringLiteral("\n\nA copy of your data as it is now was kept at \"") +
                                        *unsavedCopy + QStringLiteral("\"; you can open it with File > Open.");
            question.actionCaption = QStringLiteral("Try Again");
            question.alternateCaption = QStringLiteral("Open Without Saving");
            question.cancelShown = true;
            const auto answer = dialogs.Dialog(question);
            if (answer == UserDialogs::Answer::Alternate)
                break;
            if (answer != UserDialogs::Answer::Action)
                return false;
            // Notes typed while the question waited go with the next try.
            File::EndNotesEditing();
        }
        waiting.reset();
        if (FileDialogRules::IsDatabaseName(file.name()))
            return Dravik && Dravik->Login(QString(), QString());
        if (Prefs->WinPrefSyncCloud) {
            UserDialogs::MessageDialog question;
            question.icon = UserDialogs::Icon::Caution;
            question.message = QStringLiteral("Turn off cloud sync?");
            question.explanation =
                QStringLiteral("You're opening another data file.\n\nYou can turn off cloud sync and open this file "
                               "or import the file using the menu item File->Import.\n\nIf you wish to sign back "
                               "into cloud sync without uploading the contents of this file, choose File-New File "
                               "to make an empty file before signing back in.  All of your cloud data will be "
                               "restored on sign in.");
            question.actionCaption = QStringLiteral("Yes");
            question.cancelShown = true;
            if (dialogs.Dialog(question) != UserDialogs::Answer::Action)
                return false;
        }
        // Cloud sync goes off only once the file passed its checks and the
        // user agreed to every question about it (its place, its folder, its
        // owner): an open declined there leaves the account signed in and
        // its timers running.
        const auto leaveTheAccount = [this] {
            // The sign-out goes first, while cloud sync is still on: the sync
            // it asks for sends the changes that wait. Switched off first,
            // the sign-out of the closing file would start no sync, and the
            // last work would stay in this computer's database until the
            // same account signs in here again.
            // The timers of the file being left stop here, as at any close,
            // and while signed in: stopped only at the close, with cloud sync
            // off, the stop would never reach the account's database, whose
            // copy would go on timing and bring the hours spent on the other
            // file back as work at the next sign-in.
            if (SessionKeeper) {
                for (const auto& session : SessionKeeper->GetTimingAndPausedSessions())
                    session->StopTiming(true, false);
                if (ChangeKeeper)
                    ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            }
            if (Dravik)
                Dravik->Logout(false, true);
            Prefs->WinPrefSyncCloud = false;
        };
        if (Prefs->WinPrefSyncCloud ? File::OpenThisDocument(file, leaveTheAccount) : File::OpenThisDocument(file)) {
            // A backup opened to get back what it holds is read, and the
            // work that follows is saved under a fresh name, as at a launch.
            // The file is written there at once: the preferences name it
            // from now on, and a run killed before its next save must find
            // it at the next start.
            const FolderItem opened = Prefs->FilePath;
            if (leaveAutomaticCopy() && !File::SaveFile()) {
                Debug::Warning(QStringLiteral("App.mFileOpen could not write the opened copy under a fresh name: ") +
                                   Prefs->FilePath.nativePath(),
                               3);
                Prefs->FilePath = opened;
            }
            SyncKeyKeeper->SetAllDevicesToAskForPermission();
            SyncKeyKeeper->SetAllDevicesToAskForFullDataNextSync();
            // The opened file's place is kept only in the preferences: a
            // write that fails would have the next start open the old one.
            Prefs->WriteForUser();
            return true;
        }
        Debug::Msg(QStringLiteral("OPEN FAILED TO OPEN"));
        if (!File::FileLoaded)
            File::CloseWithoutSaving(true);
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("app.mFileOpen failed with an exception"), 3);
        return false;
    }
}

void Shell::mMergeFiles() {
    ++MergeWindowShowings;
    // The one shared merge window, raised when it is open already.
    if (QWidget* w = WindowMakers::Make(WindowMakers::kMergeWin))
        WindowExtensions::BringForward(w);
}

Shell::BackupOutcome Shell::mBackupNow() {
    UserDialogs& dialogs = UserDialogs::instance();
    QString name = QStringLiteral("Bellwick Backup ") + Prefs->GetUserInitials() + QLatin1Char(' ') +
                   Utils::ShortDateWorking(Date::now());
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const FolderItem backupFolder = Prefs->GetBackupPath();
    bool refused = false;
    const quint64 askedOf = DataLoads;
    const FolderItem chosen = FileDialogs::ShowSaveDialog(backupFolder, name, QStringLiteral("Backup Now"),
                                             QStringLiteral("Choose where to backup your Bellwick data to..."),
                                             QString(), &refused);
    if (chosen.isNil())
        return refused ? BackupOutcome::Failed : BackupOutcome::Cancelled;
    // The program goes on while the save dialog waits. A backup of a file
    // opened meanwhile would pass for one of the file the user asked to back
    // up, which would then have none; a quit begun meanwhile has saved and
    // let the records go.
    if (IsQuiting())
        return BackupOutcome::Failed;
    if (!File::FileLoaded || DataLoads != askedOf) {
        dialogs.Message(kBackupChangedMessage);
        return BackupOutcome::Failed;
    }
    // A copy of an older file must not pass for the latest data. A file
    // handed over while the user is asked waits for the answer and the copy.
    const File::SaveQuestionWaiting waiting;
    // So must one without the notes still being typed in an open window.
    File::EndNotesEditing(false);
    if (!File::SaveFile()) {
        const auto answer = dialogs.Box(
            QStringLiteral("Your latest changes could not be saved, so the backup would hold only the data last "
                           "saved to disk.\n\nMake the backup of the last saved data anyway?"),
            UserDialogs::Icon::Caution, UserDialogs::Buttons::OkCancel);
        if (answer != UserDialogs::Answer::Ok)
            return BackupOutcome::Failed;
    }
    if (!Utils::CopyFile(Prefs->FilePath, chosen, true)) {
        dialogs.Message(QStringLiteral("Bellwick was unable to backup to that location."));
        return BackupOutcome::Failed;
    }
    if (Utils::Equals(chosen.parent(), backupFolder) || !Prefs->Backup)
        return BackupOutcome::Made;
    QString text = QStringLiteral("Use this location for automatic backups as well?\n\n");
    if (!backupFolder.isNil() && backupFolder.exists())
        text += QStringLiteral("Automatic backups are currently being made to the folder ") + backupFolder.name();
    else
        text += QStringLiteral("Automatic backups do not have anywhere to backup to at the moment.");
    if (dialogs.Box(text, UserDialogs::Icon::Question, UserDialogs::Buttons::YesNo) == UserDialogs::Answer::Yes)
        Prefs->SetBackupPath(chosen.parent());
    return BackupOutcome::Made;
}

// ---------------------------------------------------------------- handlers

namespace {
bool needsFile() {
    if (File::FileLoaded)
        return true;
    UserDialogs::instance().Beep();
    return false;
}
}  // namespace

bool Shell::FileNew_Action() {
    mFileNew(true);
    return true;
}

bool Shell::FileOpen_Action() {
    mFileOpen(FolderItem());
    return true;
}

bool Shell::FileMergeFiles_Action() {
    return FileMergeFiles_Action(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

bool Shell::FileMergeFiles_Action(bool altHeld) {
    if (!needsFile())
        return true;
    if (altHeld) {
        auto* window = new Import();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return true;
    }
    mMergeFiles();
    return true;
}

bool Shell::fileSaveAs_Action() {
    if (!needsFile())
        return true;
    try {
        UserDialogs& dialogs = UserDialogs::instance();
        // The program goes on while the questions wait: a data file opened
        // meanwhile was never asked about, and the move throws the file at
        // the old place away.
        const quint64 askedOf = DataLoads;
        if (dialogs.Box(QStringLiteral("Move your data file?\n\nBellwick will use this new location from now on."),
                        UserDialogs::Icon::Note, UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok)
            return true;
        if (!File::FileLoaded || DataLoads != askedOf) {
            dialogs.Message(kMoveChangedMessage);
            return true;
        }
        const FolderItem old = Prefs->FilePath;
        // A version another program wrote since this one read or saved the
        // file (another computer, through a shared folder) is not this
        // program's to throw away: the save in place would have kept it too.
        const bool changedElsewhere = !old.isNil() && File::ChangedElsewhere(old.nativePath());
        if (!File::SaveAs(QString())) {
            dialogs.Message(QStringLiteral("Sorry.  Your data couldn't be moved to that location."));
            return true;
        }
        // Another file opened behind the save dialog was saved at the new
        // place; the file at the old place holds other data and stays.
        if (DataLoads != askedOf) {
            dialogs.Message(QStringLiteral("Another data file was opened while Bellwick was asking where to move "
                                           "your data. The file now open was saved at the new place, and the file "
                                           "at the old place was left where it is:\n\n") +
                            QDir::toNativeSeparators(old.nativePath()));
            return true;
        }
        if (!old.isNil() && old.exists() && !Utils::Equals(old, Prefs->FilePath)) {
            if (changedElsewhere)
                dialogs.Message(QStringLiteral("Your data file \u201C") + old.name() +
                                QStringLiteral("\u201D was changed by another program after Bellwick read it, so "
                                               "it was left where it is:\n\n") +
                                QDir::toNativeSeparators(old.nativePath()));
            // A file system whose Trash can't take the file (a read-only
            // drive, a share) leaves it in place: say so, or the user finds
            // an old copy there later and takes it for the data in use.
            else if (!Utils::DeleteButMoveToTrash(old))
                dialogs.Message(QStringLiteral("Your data was moved, but the file at the old place couldn't be put "
                                               "in the Trash, so it was left where it is:\n\n") +
                                QDir::toNativeSeparators(old.nativePath()));
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.fileSaveAs"), 4, std::current_exception());
    }
    return true;
}

bool Shell::FileBackupNow_Action() {
    if (needsFile())
        mBackupNow();
    return true;
}

bool Shell::FileShowBackups_Action() {
    if (FileKeeper)
        FileKeeper->ShowBackupFolder();
    return true;
}

bool Shell::FileShowMyDataFile_Action() {
    if (needsFile())
        Utils::ShowinFinder(Prefs->FilePath);
    return true;
}

bool Shell::ExportExportasVersion1_Action() {
    if (!needsFile())
        return true;
    try {
        UserDialogs& dialogs = UserDialogs::instance();
        UserDialogs::MessageDialog question;
        question.icon = UserDialogs::Icon::Caution;
        question.message = QStringLiteral("Export for Older Versions of Bellwick?");
        question.explanation =
            QStringLiteral("This makes a save compatible with earlier versions of Bellwick including version 1.");
        question.actionCaption = QStringLiteral("Export...");
        question.cancelShown = true;
        const quint64 askedOf = DataLoads;
        // The program goes on while the question and the save dialog wait:
        // an export of a file opened meanwhile, written under the name of
        // the one asked about, would pass for it.
        const auto askedFileChanged = [&] {
            if (IsQuiting())
                return true;
            if (File::FileLoaded && DataLoads == askedOf)
                return false;
            dialogs.Message(kExportChangedMessage);
            return true;
        };
        if (dialogs.Dialog(question) != UserDialogs::Answer::Action || askedFileChanged())
            return true;
        // The suggested name is never the data file's own: accepting it must
        // not replace the working file with a copy that lacks its team rates.
        const FolderItem target = FileDialogs::ShowSaveDialog(Prefs->FilePath, FileDialogRules::OlderVersionsExportName(Prefs->FilePath),
                                                 QStringLiteral("Save Your Bellwick Data"),
                                                 QStringLiteral("Choose a location to save your data to"), QString());
        if (target.isNil() || askedFileChanged())
            return true;
        if (FileDialogRules::IsDataFileOrItsCopy(target, Prefs->FilePath, Prefs->GetBackupPath())) {
            dialogs.Message(kExportOverDataFileMessage);
            return true;
        }
        // The export is written to its target only: the working file keeps
        // its place, its recorded modification time and its changed state.
        // A new file holding a copy of the data is no more open to others
        // than the data file.
        // Notes still being typed in an open window are written only as it
        // closes: the copy handed to an older version would go without them.
        File::EndNotesEditing(false);
        const bool madeAnew = !QFileInfo::exists(target.nativePath());
        const auto access = SafeFileWriter::AccessOf(Prefs->FilePath.nativePath());
        const SafeFileWriter::NewFileAccess madeWith(target.nativePath(), madeAnew ? access : std::nullopt);
        if (!File::SaveFileAsVersion1(target.nativePath())) {
            dialogs.Message(QStringLiteral("Your file could not be saved to that location."));
        } else {
            if (madeAnew && access)
                SafeFileWriter::GiveAccess(target.nativePath(), *access);
            // Records the open could not read are kept in the working file
            // as it holds them, in the current format's terms only: the copy
            // goes without them (a project with its sessions), and the user
            // must not take it for the whole.
            size_t sessions = 0;
            for (const auto& project : ProjectKeeper->GetAllProjects())
                if (project && !project->Deleted())
                    sessions += project->KeptSessions.size();
            const size_t projects = ProjectKeeper->RefusedProjectsKept();
            const auto counted = [](size_t n, const char* one, const char* many) {
                return n == 1 ? QStringLiteral("1 ") + QLatin1String(one)
                              : QString::number(n) + u' ' + QLatin1String(many);
            };
            QStringList leftOut;
            if (projects > 0)
                leftOut << counted(projects, "project (with its sessions)", "projects (with their sessions)");
            if (sessions > 0)
                leftOut << counted(sessions, "session", "sessions");
            if (!leftOut.isEmpty())
                dialogs.Message(QStringLiteral("The copy for older versions of Bellwick leaves out ") +
                                leftOut.join(QStringLiteral(" and ")) +
                                QStringLiteral(" that Bellwick could not read when it opened your data file. ") +
                                (projects + sessions == 1 ? QStringLiteral("It stays in your data file as the file holds it.")
                                                          : QStringLiteral("They stay in your data file as the file holds them.")));
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.ExportExportasVersion1"), 4, std::current_exception());
    }
    return true;
}
