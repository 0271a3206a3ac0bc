#include "app/FileLifeCycle.h"

#include "app/RecoveryNotice.h"
#include "app/Shell.h"
#include "core/Hook.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "core/utils/UtilsFiles.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "integrations/idle/IdleKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileChecks.h"
#include "storage/datafile/FileDialogRules.h"
#include "storage/datafile/FileDialogs.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/journal/JournalRecovery.h"
#include "storage/journal/RecoveryJournal.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TimerKeeper.h"
#include "ui/main/wBudgetChooser.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/projects/ProjectNotes.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "windows/support/Open_Quit_win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <utility>

namespace File {

namespace {

std::function<void(const QString&)> gEraseObserver;

// The loaded file is another person's, opened with "Open" or "Make This My
// File": its projects were read without their calendar sync. A file given
// back after a failed open is read the same way.
bool gLoadedAsAnothers = false;

Shell& app() {
    Shell* a = Shell::instance();
    if (!a)
        throw NilObjectException(QStringLiteral("no application object"));
    return *a;
}

const QStringList kWindowsThatStay = {QStringLiteral("wDebug"), QStringLiteral("Open_Quit_win"),
                                      QStringLiteral("wSignInProgress")};

}  // namespace

void SetEraseObserverForTests(std::function<void(const QString&)> observer) {
    gEraseObserver = std::move(observer);
}

// ---------------------------------------------------------------- opening

void Init() {
    Shell& a = app();
    if (a.Prefs->WinPrefSyncCloud)
        return;
    SetCurrentEmployee(a.Prefs->GetUserName(), a.Prefs->GetUserInitials());
}

namespace {

// Whether the owner a data file names is the user: the same name in any
// letter case, and with its accented letters composed or decomposed, as
// another program or system may have stored them.
bool SameOwnerName(const QString& owner, const QString& user) {
    return owner.normalized(QString::NormalizationForm_C)
               .compare(user.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive) == 0;
}

// A running or paused timer as it stood before a close stopped it.
struct HeldTimer {
    std::shared_ptr<Session> session;
    QString uid;
    int64_t storedSeconds = 0;
    std::optional<Date> started;
    bool paused = false;
    // The moment of the session's last change before the close, which the
    // close's own stop of the timer stamped over.
    std::optional<Date> lastModified;
    // The timer runs on another computer: given back, it is still that
    // computer's, and the user's absence from this one is not asked of it.
    bool startedRemotely = false;
};

std::vector<HeldTimer> heldTimers(const Shell& a) {
    std::vector<HeldTimer> held;
    if (!a.SessionKeeper)
        return held;
    for (const auto& session : a.SessionKeeper->GetTimingAndPausedSessions())
        held.push_back({session, session->GetUID(), session->DurationNotIncludingRunningTimer(),
                        session->IsTiming() ? session->ActiveTimerStartTime : std::nullopt, session->IsPaused(),
                        session->GetLastModified(), session->IsTiming() && session->TimerStartedRemotely});
    return held;
}

// Each timer runs on from its own start, as if the close had never begun;
// one stopped or deleted meanwhile by something else stays as it is.
void restartHeldTimers(const std::vector<HeldTimer>& held) {
    for (const HeldTimer& t : held) {
        if (!t.session || t.session->Deleted() || t.session->IsTiming() || t.session->IsPaused())
            continue;
        if (!t.paused && !t.started)
            continue;
        if (t.lastModified)
            t.session->SetLastModified(*t.lastModified);
        t.session->RestoreTimer(t.storedSeconds, t.started, t.paused, std::nullopt);
        if (t.startedRemotely && t.session->IsTiming())
            t.session->TimerStartedRemotely = true;
    }
}

// The same for the sessions of a file read again after a close: its timers
// read back stopped, and each runs on, or stays paused, as it was held.
void restartHeldTimersReadAgain(const Shell& a, std::vector<HeldTimer> held) {
    if (!a.SessionKeeper)
        return;
    for (HeldTimer& t : held)
        t.session = a.SessionKeeper->GetSession(t.uid);
    restartHeldTimers(held);
}

RecoveryJournal* journalOf(Shell& a) {
    return a.FileKeeper ? a.FileKeeper->Journal() : nullptr;
}

// The journal of the file just opened begins. What a start brought back from
// the journal of a run that ended without its quit is saved at once; when
// that fails the journal goes on as it was, so nothing it held is lost.
void beginJournal(Shell& a, const FolderItem& file, const JournalRecovery::Outcome& recovered) {
    RecoveryJournal* journal = journalOf(a);
    if (!journal)
        return;
    using JournalRecovery::Kind;
    const bool broughtBack = recovered.kind == Kind::Recovered || recovered.kind == Kind::TimersOnly ||
                             recovered.kind == Kind::Saved;
    if (broughtBack) {
        if (SaveFile())
            return;
        if (recovered.journalMatches()) {
            journal->Adopt(file.nativePath(), recovered.wholeLength);
            for (const auto& timer : recovered.timers)
                if (const auto session = a.SessionKeeper->GetSession(timer.uid))
                    journal->NoteSession(session);
            a.FileKeeper->SetDirty();
            return;
        }
    }
    // A journal not applied is replaced only once a copy of it is kept.
    const bool notApplied =
        recovered.kind == Kind::ChangedElsewhere || recovered.kind == Kind::Unreadable || recovered.kind == Kind::Failed;
    if (notApplied && recovered.keptAs.isEmpty()) {
        Debug::Warning(QStringLiteral("No recovery journal is kept this run: the last one could not be copied"), 3);
        return;
    }
    journal->Synced(file.nativePath());
}

// Reads the file as the working data file, brings back what its journal
// kept of a run that ended without its quit (telling the user before any
// window opens), and finishes loading it.
bool readAsWorkingFile(Shell& a, const FolderItem& file, bool otherOwner, bool takeOver) {
    ImportStyle style;
    style.Style = 0;
    style.ReadWindows = true;
    style.DisableiCalIntegration = otherOwner;
    style.ReassignAllEmployees = takeOver;
    JournalRecovery::Outcome recovered;
    {
        // The records the reader refuses are told once, of the file as it
        // ends up open: the journal's changes read it again.
        const RefusalsToldOnce refusals;
        if (!ReadFile(file.nativePath(), style, takeOver))
            return false;
        a.Prefs->FilePath = file;
        recovered = JournalRecovery::Recover(file.nativePath(), style, takeOver);
    }
    if (!a.ProjectKeeper || a.ProjectKeeper->GetNumberofProjects() < 1)
        return false;
    gLoadedAsAnothers = otherOwner;
    RecoveryNotice::Tell(recovered);
    a.AfterDataCreated();
    if (takeOver)
        a.EmployeeKeeper->ReassignAllEmployeesToCurrent();
    beginJournal(a, file, recovered);
    return true;
}

}  // namespace

namespace {
int gOpensRunning = 0;
int gSaveQuestionsWaiting = 0;
std::function<void()> gAfterTheOpen;

void runAfterTheOpen() {
    if (gOpensRunning > 0 || gSaveQuestionsWaiting > 0 || !gAfterTheOpen)
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), std::exchange(gAfterTheOpen, nullptr));
}
}  // namespace

bool OpenInProgress() {
    return gOpensRunning > 0;
}

bool SaveQuestionWaits() {
    return gSaveQuestionsWaiting > 0;
}

SaveQuestionWaiting::SaveQuestionWaiting() {
    ++gSaveQuestionsWaiting;
}

SaveQuestionWaiting::~SaveQuestionWaiting() {
    --gSaveQuestionsWaiting;
    runAfterTheOpen();
}

void AfterTheOpenInProgress(std::function<void()> then) {
    gAfterTheOpen = std::move(then);
    runAfterTheOpen();
}

namespace {
// The user's name as Preferences_o::GetUserName gives it with cloud sync off.
QString userNameWithoutCloud(const Preferences_o& prefs) {
    if (!prefs.UserName.isEmpty())
        return prefs.UserName;
    const QString login = qEnvironmentVariable("USER");
    return login.isEmpty() ? QStringLiteral("Anonymous") : login;
}
}  // namespace

bool OpenThisDocument(const FolderItem& file, const std::function<void()>& beforeClosing) {
    ++gOpensRunning;
    const auto ended = qScopeGuard([] {
        --gOpensRunning;
        runAfterTheOpen();
    });
    try {
        Shell& a = app();
        UserDialogs& dialogs = UserDialogs::instance();
        if (a.Prefs->WinPrefSyncCloud && !beforeClosing) {
            Debug::Msg(QStringLiteral("Cloud syncing. Document open aborted"));
            return false;
        }
        if (file.isNil() || !file.exists()) {
            Debug::Warning(QStringLiteral("Could not locate your data file. Has it been moved to a different location?"),
                           2);
            return false;
        }
        const FolderItem trash = Utils::GetTrashFolder();
        if (trash.isNil()) {
            Debug::Warning(QStringLiteral("Could not locate trash folder"), 3);
        } else if (IsInTrash(file, trash)) {
            dialogs.Box(QStringLiteral("Your data file is in the Trash/Recycle Bin.\n\nPlease move it out of the "
                                       "Trash/Recycle Bin or choose a different file."),
                        UserDialogs::Icon::Caution, UserDialogs::Buttons::Ok);
            return false;
        }
        // The program goes on while a question below waits: the loaded
        // file's timers can be stopped from the tray, work entered. That
        // came after the caller's save, and closing lets it go unsaved, so
        // the loaded data as it was before the first question is kept to
        // tell whether anything changed meanwhile.
        const bool loadedBeforeAsking = FileLoaded;
        std::optional<QString> textBeforeAsking;
        const auto beforeAsking = [&] {
            if (!loadedBeforeAsking || textBeforeAsking)
                return;
            DiskIO io;
            textBeforeAsking = BuildDocument(io) ? io.Text() : QString();
        };
        if (!FolderIsWritable(file.parent())) {
            beforeAsking();
            const auto answer = dialogs.Box(
                QStringLiteral("Open Read-Only File?\n\nThis file is to be read-only. No changes will be saved "
                               "unless you resave it using File->Move File..."),
                UserDialogs::Icon::Question, UserDialogs::Buttons::YesNo);
            if (answer != UserDialogs::Answer::Yes)
                return false;
            Debug::Warning(QStringLiteral("Reading a file that does not have write permission"), 2);
        }
        bool otherOwner = false;
        bool takeOver = false;
        const QString owner = GetUserName(file);
        // With cloud sync about to go off, the file is opened as the user of
        // the preferences, whose name the owner is compared with.
        const QString userName = beforeClosing ? userNameWithoutCloud(*a.Prefs) : a.Prefs->GetUserName();
        if (owner.compare(QStringLiteral("Template"), Qt::CaseInsensitive) == 0) {
            takeOver = true;
        } else if (!owner.isEmpty() && !SameOwnerName(owner, userName)) {
            UserDialogs::MessageDialog question;
            question.icon = UserDialogs::Icon::Caution;
            question.message = QStringLiteral("Opening a file that belongs to ") + owner + QStringLiteral(".");
            question.explanation =
                QStringLiteral("You may view and modify ") + owner +
                QStringLiteral("'s sessions.\n\nOr you may make this your file which will reassign all sessions to "
                               "you.\n\n(Hint: You can import data into an existing file for cross-employee "
                               "reporting under File->Import Data File.)");
            question.actionCaption = QStringLiteral("Open");
            question.alternateCaption = QStringLiteral("Make This My File");
            question.cancelShown = true;
            beforeAsking();
            const auto answer = dialogs.Dialog(question);
            if (answer == UserDialogs::Answer::Cancel)
                return false;
            otherOwner = true;
            takeOver = answer == UserDialogs::Answer::Alternate;
        }
        if (beforeClosing) {
            beforeClosing();
            // Signed in while it asked, the work done meanwhile went to the
            // account, whose sign-out just sent it; the file is not written.
            textBeforeAsking.reset();
            if (a.Prefs->WinPrefSyncCloud) {
                Debug::Msg(QStringLiteral("Cloud syncing. Document open aborted"));
                return false;
            }
        }

        const bool hadFile = FileLoaded;
        const FolderItem previous = a.Prefs->FilePath;
        const bool previousWasAnothers = hadFile && gLoadedAsAnothers;
        // The loaded file's timers, for the file given back if this one
        // does not read: the open that would have closed it did not happen.
        const std::vector<HeldTimer> held = hadFile ? heldTimers(a) : std::vector<HeldTimer>();
        // The loaded data as it is open, for the file given back: the save
        // before this open may have failed (a read-only folder, a full disk)
        // and the user let that work go for the open only, which may still
        // fail. The disk holds only what was last saved.
        QString openText;
        if (hadFile) {
            DiskIO io;
            if (BuildDocument(io))
                openText = io.Text();
        }
        if (hadFile && textBeforeAsking && !textBeforeAsking->isEmpty() && openText != *textBeforeAsking &&
            !SaveFile())
            Debug::Warning(QStringLiteral("File.OpenThisDocument could not save the work done while it asked"), 3);
        const qint64 recordedModification = lastFileModificationDate;
        if (hadFile)
            CloseWithoutSaving(false);
        if (!readAsWorkingFile(a, file, otherOwner, takeOver)) {
            // The file did not read: the stores may hold part of it, so they
            // are emptied, and the file that was loaded comes back.
            EraseAllData();
            a.Prefs->FilePath = previous;
            // The copy on disk is read only when it is another file than the
            // one that just failed, and still there. The work held in memory
            // comes back either way: the file in use may be the one that
            // failed (another version wrote it while this one's save could
            // not), or gone with its drive, which is why the save failed.
            const bool previousOnDisk = !previous.isNil() && previous.exists() && !Utils::Equals(previous, file);
            if (hadFile && !previous.isNil() && (!openText.isEmpty() || previousOnDisk)) {
                // Read back whole, as it was opened: its paired phones,
                // remembered deletions and file settings are what the next
                // save writes, and another person's projects sync with no
                // calendar of this computer's.
                ImportStyle style = ImportStyle::Open();
                style.DisableiCalIntegration = previousWasAnothers;
                const bool fromMemory =
                    !openText.isEmpty() && ReadRecoveredText(openText, previous.nativePath(), style, false);
                if (fromMemory) {
                    // The file on disk is still the version last read or
                    // saved: a version another program wrote is not taken
                    // for this one's.
                    lastFileModificationDate = recordedModification;
                }
                if (fromMemory || (previousOnDisk && ReadFile(previous.nativePath(), style, false))) {
                    gLoadedAsAnothers = previousWasAnothers;
                    a.AfterDataCreated();
                    restartHeldTimersReadAgain(a, held);
                    // What came back from memory goes to disk now when it
                    // can, else at the next save.
                    if (!fromMemory || !SaveFile()) {
                        if (fromMemory && a.FileKeeper)
                            a.FileKeeper->SetDirty();
                        if (RecoveryJournal* journal = journalOf(a))
                            journal->Synced(previous.nativePath());
                    }
                } else {
                    EraseAllData();
                }
            }
            return false;
        }
        if (a.NoFileWindow && a.NoFileWindow->isVisible())
            a.NoFileWindow->hide();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("File.OpenThisDocument"), 3, std::current_exception());
        return false;
    }
}

// ---------------------------------------------------------------- saving

// Until the first upload after a sign-in has ended, the preferences file
// records cloud sync as off: the next start opens the data file signed out,
// so it must hold what was done meanwhile.
static bool cloudHoldsTheRecords(const Shell& a) {
    return a.Prefs->WinPrefSyncCloud && !a.Prefs->DontSaveUserLoggedIn;
}

bool SaveFileAndPrefs(bool* dataFileSaved) {
    Shell& a = app();
    if (dataFileSaved)
        *dataFileSaved = false;
    if (DontSave)
        return false;
    if (!cloudHoldsTheRecords(a) && !SaveFile()) {
        Debug::Warning(QStringLiteral("PrepWindowsandSave failed because WriteFile failed"), 3);
        return false;
    }
    // With cloud sync on no data file is saved: what this computer's
    // sessions owe their calendar events and agreed on with them is kept
    // beside the sync database instead.
    if (a.Prefs->WinPrefSyncCloud && a.Dravik && a.Dravik->isLoggedIn() &&
        !CalendarKeeper::WriteCloudState(a.Dravik->SignedInUserName()))
        Debug::Warning(QStringLiteral("The calendar state of this computer could not be kept"), 3);
    if (dataFileSaved)
        *dataFileSaved = true;
    if (!a.IsQuiting() && a.FileKeeper)
        a.FileKeeper->DoBackups();
    // The user is told here when the preferences can't be written: the
    // callers ask again only about the data file.
    const bool prefsWritten = a.Prefs->WriteForUser();
    if (prefsWritten && a.FileKeeper && a.FileKeeper->Journal())
        a.FileKeeper->Journal()->PreferencesNameTheFile();
    if (a.TimerKeeper)
        a.TimerKeeper->Write();
    return prefsWritten;
}

bool SaveAs(const QString& suggestedName) {
    Shell& a = app();
    const FolderItem chosen =
        FileDialogs::ShowSaveDialog(a.Prefs->FilePath, suggestedName, QStringLiteral("Save Your Bellwick Data"),
                         QStringLiteral("Choose a location to save your data to"), QString());
    if (chosen.isNil())
        return false;
    // The next start would leave a file of such a name for a fresh one, and
    // the backups prune it: the data would not stay where the user put it.
    if (FileDialogRules::IsAutomaticName(chosen.name())) {
        UserDialogs::instance().Message(FileDialogRules::kAutomaticNameMessage);
        return false;
    }
    const FolderItem previous = a.Prefs->FilePath;
    // A data file made at a new place is as private, or as shared with a
    // group, as the file it moves: a file the user kept to themselves must
    // not become readable by everyone on the computer at its new place.
    const std::optional<SafeFileWriter::Access> previousAccess =
        previous.isNil() ? std::nullopt : SafeFileWriter::AccessOf(previous.nativePath());
    const bool madeAnew = !QFileInfo::exists(chosen.nativePath());
    a.Prefs->FilePath = chosen;
    bool dataFileSaved = false;
    const SafeFileWriter::NewFileAccess madeWith(chosen.nativePath(), madeAnew ? previousAccess : std::nullopt);
    if (SaveFileAndPrefs(&dataFileSaved) || dataFileSaved) {
        if (madeAnew && previousAccess)
            SafeFileWriter::GiveAccess(chosen.nativePath(), *previousAccess);
        return true;
    }
    // The old place is named again before the message waits for the user:
    // an auto-save that comes due meanwhile writes the data file in use,
    // not the place that just failed.
    a.Prefs->FilePath = previous;
    UserDialogs::instance().Message(QStringLiteral("Your file could not be saved to that location."));
    return false;
}

// The close did not happen after all: the windows that prepared for it
// (PrepareWindowsToClose) take up their work again.
static void windowsCloseCancelled() {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->metaObject()->indexOfMethod("CloseCancelled()") >= 0)
            QMetaObject::invokeMethod(w, "CloseCancelled", Qt::DirectConnection);
    }
}

QString KeepUnsavedCopy() {
    Shell& a = app();
    DiskIO io;
    if (!BuildDocument(io))
        return QString();
    const QByteArray text = io.Text().toUtf8();
    const QString stem = QStringLiteral(" (Unsaved AutoBackup) ") + FileKeeper::BackupStamp(Date::now());
    QList<FolderItem> folders;
    if (const FolderItem backups = a.Prefs->GetBackupPath(); !backups.isNil() && backups.isFolder())
        folders << backups;
    if (const FolderItem support = Utils::GetApplicationSupportFolder(); !support.isNil() && support.isFolder())
        folders << support;
    for (const FolderItem& folder : folders) {
        const QString base = FileKeeper::CopyBase(a.Prefs->FilePath, folder) + stem;
        QString target = folder.child(base + QStringLiteral(".bwd")).nativePath();
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = folder.child(base + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".bwd")).nativePath();
        QString error;
        if (SafeFileWriter::Write(target, text, &error, 0600))
            return target;
        Debug::Warning(QStringLiteral("File.SaveAndClose could not keep the unsaved data as ") + target +
                           QStringLiteral(": ") + error,
                       3);
    }
    return QString();
}

bool lifeCycleSaveAndClose(bool mayCancel) {
    Shell& a = app();
    ThreadKeeper::StopThreads();
    if (!FileLoaded)
        return true;
    // What the close stops, kept for a Cancel of it.
    const std::vector<HeldTimer> held = mayCancel ? heldTimers(a) : std::vector<HeldTimer>();
    const bool wentIdleBefore = a.Prefs->DateWentIdle().has_value();
    PrepareWindowsToClose();
    if (!a.Prefs->WinPrefSyncCloud && a.SessionKeeper) {
        for (const auto& session : a.SessionKeeper->GetTimingAndPausedSessions())
            session->StopTiming(true, false);
    }
    if (!wentIdleBefore)
        a.Prefs->SetDateWentIdle(Date::now());

    // The data in memory goes only once it is on disk or the user let it go.
    // Until then a file handed over waits: the question, and the save dialog
    // of its Move File..., turn the event loop.
    bool dataFileSaved = false;
    const SaveQuestionWaiting waiting;
    std::optional<QString> unsavedCopy;
    while (!SaveFileAndPrefs(&dataFileSaved) && !dataFileSaved && !DontSave && !a.BuginProgress.load() &&
           !cloudHoldsTheRecords(a)) {
        if (!unsavedCopy)
            unsavedCopy = KeepUnsavedCopy();
        UserDialogs::MessageDialog question;
        question.icon = UserDialogs::Icon::Stop;
        question.message = QStringLiteral("Your data could not be saved.");
        question.explanation =
            QStringLiteral("The data file at \"") + a.Prefs->FilePath.nativePath() +
            QStringLiteral("\" could not be written. You can try again, move your data file to another "
                           "location, or close without saving (your changes since the last save are lost).");
        if (!unsavedCopy->isEmpty())
            question.explanation += QStringLiteral("\n\nA copy of your data as it is now was kept at \"") +
                                    *unsavedCopy + QStringLiteral("\"; you can open it with File > Open.");
        question.actionCaption = QStringLiteral("Try Again");
        question.alternateCaption = QStringLiteral("Move File...");
        question.otherCaption = QStringLiteral("Close Without Saving");
        question.cancelShown = mayCancel;
        const auto answer = UserDialogs::instance().Dialog(question);
        if (answer == UserDialogs::Answer::Other)
            break;
        if (answer == UserDialogs::Answer::Cancel && mayCancel) {
            // The user stays: the moment of the close is no absence.
            if (!wentIdleBefore)
                a.Prefs->SetDateWentIdle(std::nullopt);
            restartHeldTimers(held);
            ThreadKeeper::RestartThreads();
            windowsCloseCancelled();
            return false;
        }
        // Notes typed while the question waited go with the next try.
        EndNotesEditing();
        if (answer == UserDialogs::Answer::Alternate && SaveAs(QString()))
            break;
    }
    EraseAllData();
    return true;
}

void lifeCycleCloseWithoutSaving(bool showNoFileWindow) {
    EraseAllData();
    Shell& a = app();
    if (showNoFileWindow && a.NoFileWindow)
        a.NoFileWindow->ShowModal();
}

void EndNotesEditing(bool keepTypedEntries) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        for (SessionBox_o* list : w->findChildren<SessionBox_o*>())
            list->CloseCommentEditing();
        // A window's notes field keeps what is typed until it loses the
        // focus or its session: the report window's and the version-1
        // window's would lose it with the data.
        for (CommentOldVersion1* notes : w->findChildren<CommentOldVersion1*>())
            notes->SaveText();
        // So does a project notes area (the version-1 window's drawer): it
        // writes on losing the focus or being hidden, which an open of
        // another file brings only after its save.
        for (ProjectNotes_o* notes : w->findChildren<ProjectNotes_o*>())
            notes->WriteBack();
        // The project notes window and the invoice windows write their
        // typing only as they close, which an open of another file does
        // after the save.
        if (auto* projectNotes = qobject_cast<ProjectNotes*>(w))
            projectNotes->WriteTyped();
        if (auto* invoice = qobject_cast<InvoiceGenerator*>(w))
            invoice->SaveText();
        if (auto* invoice = qobject_cast<InvoiceGeneratorV1*>(w))
            invoice->SaveText();
        // So does a project row's budget chooser.
        if (auto* budget = qobject_cast<wBudgetChooser*>(w))
            budget->KeepTyped();
        // An entry typed in a main window's add area and not yet done is
        // kept by the window's close, which comes after the save.
        if (auto* main = qobject_cast<MainWindow*>(w); keepTypedEntries && main && !main->WindowWasClosed)
            main->KeepTypedEntry();
    }
}

void PrepareWindowsToClose() {
    EndNotesEditing();
    // Document windows store their state through a PrepareToClose slot.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->metaObject()->indexOfMethod("PrepareToClose()") >= 0)
            QMetaObject::invokeMethod(w, "PrepareToClose", Qt::DirectConnection);
    }
}

void lifeCycleQuitNow(bool dontSave) {
    try {
        Shell& a = app();
        // A quit that saves runs the Quit command's own sequence here, while
        // the event loop still turns: begun after the loop it would find the
        // buses already quitting and drop the changes waiting on them, and a
        // quit that must wait for a running sync to write its queue would
        // end the process instead, the queue with it.
        if (!dontSave && !a.IsQuiting() && !a.BuginProgress.load()) {
            DontSave = false;
            a.Quit();
            return;
        }
        a.SetQuiting();
        DontSave = dontSave;
        ThreadKeeper::StopThreads();
        QCoreApplication::exit(0);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("file.quitnow Failed"), 3, std::current_exception());
        QCoreApplication::exit(0);
    }
}

// ---------------------------------------------------------------- erasing

void EraseAllData() {
    Shell& a = app();
    Debug::SyncLog(QStringLiteral("Closing file"), 1);
    // A close that writes nothing more (a quit after an error report, a
    // failed start) keeps the journal for the next start; any other close
    // comes after a save, or the user let the changes go.
    if (RecoveryJournal* journal = journalOf(a))
        journal->Close(DontSave);
    if (a.FileKeeper) {
        if (a.Dravik && !a.Dravik->QueueSnapshot().empty()) {
            a.FileKeeper->DoBackupsCrashRecovery();
            Debug::Warning(QStringLiteral("Quitting with data still in DB queue. Creating extra backup."), 3);
        } else {
            a.FileKeeper->DoBackupsDeleteCrashRecovery();
        }
    }
    FileLoaded = false;
    gLoadedAsAnothers = false;
    if (a.IsQuiting())
        return;
    // While the records are still there: the first upload of the account
    // that signed in over this file keeps what it still owed for that
    // account and ends.
    if (a.Dravik) {
        try {
            a.Dravik->EndTheUploadForItsAccount();
            // Changes queued behind a running cycle are kept for their
            // account now: once the stores below are emptied their records
            // are killed and would write nothing when the sign-out flushes.
            a.Dravik->KeepQueueForItsAccount();
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("File.EraseAllData Dravik upload"), 3, std::current_exception());
        }
    }

    std::exception_ptr firstFailure;
    QString failedStep;
    auto step = [&](const QString& name, const std::function<void()>& work) {
        if (gEraseObserver)
            gEraseObserver(name);
        try {
            work();
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("File.EraseAllData ") + name, 3, std::current_exception());
            if (!firstFailure) {
                firstFailure = std::current_exception();
                failedStep = name;
            }
        }
    };
    // A service that was never made (a program part not started yet) has
    // nothing to erase: it is noted, and the other services still close.
    auto eraseKeeper = [&](const QString& name, const auto& keeper) {
        step(name, [&] {
            if (keeper)
                keeper->EraseAll();
            else
                Debug::Warning(QStringLiteral("File.EraseAllData: no ") + name, 2);
        });
    };
    step(QStringLiteral("StopThreads"), [] { ThreadKeeper::StopThreads(); });
    step(QStringLiteral("CloseAllWindows"), [] { CloseAllWindows(); });
    eraseKeeper(QStringLiteral("ProjectKeeper"), a.ProjectKeeper);
    eraseKeeper(QStringLiteral("CatKeeper"), a.CatKeeper);
    // What took the place of this file's merged records is this file's
    // alone: carried into the next file opened, a project deleted there
    // would lead to a record it was never merged into, and the next save
    // would write the merge into that file.
    if (a.ProjectKeeper)
        a.ProjectKeeper->ForgetSuccessors();
    if (a.CatKeeper)
        a.CatKeeper->ForgetSuccessors();
    step(QStringLiteral("CalendarKeeper"), [] { CalendarKeeper::EraseRegistry(); });
    eraseKeeper(QStringLiteral("SessionBroadcaster"), a.SessionBroadcaster);
    eraseKeeper(QStringLiteral("SessionKeeper"), a.SessionKeeper);
    eraseKeeper(QStringLiteral("EmployeeKeeper"), a.EmployeeKeeper);
    eraseKeeper(QStringLiteral("Prefs"), a.Prefs);
    eraseKeeper(QStringLiteral("CurrentFile"), a.CurrentFile);
    eraseKeeper(QStringLiteral("SyncKeyKeeper"), a.SyncKeyKeeper);
    eraseKeeper(QStringLiteral("DeletedItems"), a.DeletedItems);
    eraseKeeper(QStringLiteral("ChangeKeeper"), a.ChangeKeeper);
    eraseKeeper(QStringLiteral("TimerKeeper"), a.TimerKeeper);
    step(QStringLiteral("Dravik"), [&] {
        if (a.Dravik)
            a.Dravik->FileIsClosing();
    });
    eraseKeeper(QStringLiteral("RecentProjects"), a.RecentProjects);
    eraseKeeper(QStringLiteral("ClientKeeper"), a.ClientKeeper);
    step(QStringLiteral("SyncKeeper"), [] { SyncKeeper::LastLoggedInUserName.clear(); });
    eraseKeeper(QStringLiteral("GlobalMenu"), a.GlobalMenu);
    eraseKeeper(QStringLiteral("IdleKeeper"), a.IdleKeeper);
    step(QStringLiteral("ThreadKeeper"), [] { ThreadKeeper::EraseAll(); });
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

void lifeCycleRemoveTempFiles() {
    try {
        Shell* a = Shell::instance();
        if (!a || !a->Prefs || a->Prefs->FilePath.isNil())
            return;
        const FolderItem dataFile = a->Prefs->FilePath;
        const QString dataPath = QFileInfo(dataFile.nativePath()).absoluteFilePath();
        const QFileInfoList items =
            QDir(dataFile.parent().nativePath())
                .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        QList<QFileInfo> found;
        for (const QFileInfo& item : items) {
            if (item.fileName().startsWith(QStringLiteral("Bellwick Temp"), Qt::CaseInsensitive) &&
                item.absoluteFilePath() != dataPath)
                found << item;
            else
                Debug::Msg(QStringLiteral("Ignored ") + item.fileName());
        }
        for (const QFileInfo& item : found) {
            if (item.absoluteFilePath() == dataPath)
                continue;
            Debug::Msg(QStringLiteral("Removed ") + item.fileName());
            Utils::DeleteButMoveToTrash(FolderItem(item.absoluteFilePath()));
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("File.RemoveTempFiles"), 3, std::current_exception());
    }
}

void RemoveWriteLeftovers() {
    try {
        Shell* a = Shell::instance();
        const FolderItem support = Utils::GetApplicationSupportFolder();
        if (!support.isNil()) {
            SafeFileWriter::RemoveLeftoversIn(support.nativePath());
            const QFileInfoList folders = QDir(support.nativePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QFileInfo& folder : folders)
                if (!folder.isSymLink())
                    SafeFileWriter::RemoveLeftoversIn(folder.absoluteFilePath());
        }
        if (a && a->Prefs && !a->Prefs->FilePath.isNil()) {
            SafeFileWriter::RemoveLeftovers(a->Prefs->FilePath.nativePath());
            // A journal begun again is written whole through the safe writer.
            SafeFileWriter::RemoveLeftovers(RecoveryJournal::PathFor(a->Prefs->FilePath.nativePath()));
        }
        if (a && a->FileKeeper)
            a->FileKeeper->RemoveCopyLeftovers();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("File.RemoveWriteLeftovers"), 3, std::current_exception());
    }
}

void lifeCycleCloseAllWindows() {
    Shell* a = Shell::instance();
    if (!a || a->IsQuiting())
        return;
    QList<QWidget*> closing;
    const auto windows = QApplication::topLevelWidgets();
    // A window put away in the notification area is open too: left alone,
    // it comes back from the tray still showing the records of the file
    // closed.
    for (QWidget* w : windows) {
        const bool open = w->isVisible() || NotificationMinimize::WindowsWeHid().contains(w);
        if (open && !kWindowsThatStay.contains(QString::fromLatin1(w->metaObject()->className())))
            closing << w;
    }
    for (QWidget* w : closing) {
        const QPointer<QWidget> window(w);
        // Closed, it is no longer one the tray shows again.
        if (w->close())
            NotificationMinimize::WindowsWeHid().removeAll(window);
    }
}

void InstallLifeCycle() {
    static LifeCycle lifeCycle{lifeCycleSaveAndClose, lifeCycleCloseWithoutSaving, lifeCycleQuitNow,
                               lifeCycleRemoveTempFiles, lifeCycleCloseAllWindows};
    Hook<LifeCycle>::Fill(&lifeCycle);
}

}  // namespace File
