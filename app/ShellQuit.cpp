// The launch documents, the quit sequence and errors nobody caught.
#include "app/Shell.h"

#include "app/FileLifeCycle.h"
#include "app/RecoveryNotice.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/CrashLogger.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/DupeAppDetector.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsMail.h"
#include "devtools/DevThreadKeeper.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/QuitSignals.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileDialogRules.h"
#include "storage/journal/JournalRecovery.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/DravikBase.h"
#include "sync/device/MessageServer.h"
#include "windows/preferences/Pref_win.h"
#include "windows/support/BugReporter.h"
#include "windows/support/TipsWizard.h"
#include "windows/support/wNoticeAvailable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QScopeGuard>
#include <QSysInfo>
#include <QUrl>

// ---------------------------------------------------------------- launch

namespace {
// A quit asked while a save waits for the user's answer is put off until that
// save has ended (see Event_CancelClose).
bool gQuitWaitsForTheSave = false;
}  // namespace

void Shell::Event_NewDocument() {
    if (m_newDocumentDone)
        return;
    m_newDocumentDone = true;
    try {
        SetAvoidCPU(false);
        if (File::FileLoaded)
            return;
        // Without the single-instance check (headless) this is the only copy.
        if (mDupeAppDetector)
            mDupeAppDetector->AppLaunchWithNewDocument();
        if (IsSecondCopy())
            return;
        File::RemoveWriteLeftovers();
        if (Prefs->NewUser) {
            NewUser();
            return;
        }
        // Changes of a run that ended without its quit that had not reached
        // the sync database go to the sign-in, which writes them first.
        if (Prefs->WinPrefSyncCloud)
            RecoveryNotice::TellCloud(JournalRecovery::RecoverCloud());
        // The sign-in window waits for the password while the program goes
        // on: a data file double-clicked meanwhile is opened behind it, the
        // user turning cloud sync off for it, or a quit begins. The password
        // typed then must not take the account over that file and send its
        // records up: the sign-in is given up as if cancelled. The file
        // opened is then what this run works on, and the launch has nothing
        // left to open; after a quit, nothing is opened either.
        const quint64 loadsBeforeSignIn = DataLoads;
        const auto somethingElseBegan = [this, loadsBeforeSignIn] {
            return DataLoads != loadsBeforeSignIn || IsQuiting();
        };
        decltype(DravikBase::ShowLoginDialog) askPassword;
        const auto restore = qScopeGuard([this, &askPassword] {
            if (Dravik)
                Dravik->ShowLoginDialog = askPassword;
        });
        if (Dravik) {
            askPassword = Dravik->ShowLoginDialog;
            Dravik->ShowLoginDialog = [askPassword, somethingElseBegan](bool secondary) {
                DravikBase::LoginDialogResult typed =
                    askPassword ? askPassword(secondary) : DravikBase::LoginDialogResult{};
                if (somethingElseBegan())
                    typed.Cancelled = true;
                return typed;
            };
        }
        const bool cloud = Prefs->WinPrefSyncCloud;
        if (cloud && !(Dravik && Dravik->Login(QString(), QString()))) {
            Debug::Warning(QStringLiteral("Unable to sign in at launch"), 3);
            if (somethingElseBegan())
                return;
            // Signed in, the work is the account's and lives in its local
            // sync database; the data file is not written meanwhile. A
            // sign-in window cancelled here turns cloud sync off, and the
            // launch would then open that file as if it were the work,
            // without everything done since it was last written. The launch
            // goes on as for any other sign-in that did not happen: no file
            // opens, and the window for no open file offers to sign in or to
            // open a file. So does a sign-in that opened the account's
            // database and then stopped (its own team member not found
            // there): the database stays open, but nothing of it is loaded.
            if (!Prefs->WinPrefSyncCloud)
                Prefs->WinPrefSyncCloud = true;
        }
        EmployeeKeeper->CreateDefaultEmployee();
        if (!(Dravik && Dravik->isLoggedIn())) {
            File::Init();
            if (!File::OpenThisDocument(Prefs->FilePath)) {
                File::CloseWithoutSaving(true);
                return;
            }
        }
        if (!CrashLogContentsOnAppLaunch.isEmpty())
            BugReporter::ShowOnStartup(CrashLogContentsOnAppLaunch);
        leaveAutomaticCopy();
        Debug::Msg(QStringLiteral("OS is ") + QSysInfo::prettyProductName());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // A launch error is no reason to sign the user out: cloud sync stays
        // as the user set it and is tried again at the next launch.
        Debug::WarningFor(QStringLiteral("App.NewDocument"), 5, std::current_exception());
        File::CloseWithoutSaving(true);
    }
}

bool Shell::leaveAutomaticCopy() {
    // The safe writer's temporary files and the automatic copies must not
    // stay the file in use: the backups prune their copies and a clean close
    // deletes the crash-recovery copy, and the work saved into one would go
    // with it. Only the file's own name tells: a folder named so holds
    // ordinary files.
    const QString name = Prefs->FilePath.isNil() ? QString() : Prefs->FilePath.name();
    if (!FileDialogRules::IsAutomaticName(name))
        return false;
    const FolderItem folder = Prefs->GetDefaultSaveFolder();
    Prefs->FilePath = folder.child(QStringLiteral("Bellwick Data.bwd"));
    for (int counter = 1; Prefs->FilePath.exists(); ++counter)
        Prefs->FilePath = folder.child(QStringLiteral("Bellwick Data%1.bwd").arg(counter));
    return true;
}

void Shell::Event_OpenDocument(const FolderItem& file) {
    SetAvoidCPU(false);
    if (mDupeAppDetector)
        mDupeAppDetector->AppLaunchWithOpenDocument(file);
    if (IsSecondCopy())
        return;
    // A file handed over while another is being opened (a second copy's,
    // behind one of that open's questions) waits for that open to end: read
    // now, it would land in the stores beside the half-read file, and both
    // would be saved as one. So does one handed over while the user is asked
    // about a data file that could not be saved: opened there, it would ask
    // the same again, and letting the data go in that question would leave
    // the first one with nothing to save. (Behind a quit it is dropped.)
    if (File::OpenInProgress() || File::SaveQuestionWaits()) {
        File::AfterTheOpenInProgress([file] {
            if (Shell* app = Shell::instance(); app && !app->IsQuiting())
                app->Event_OpenDocument(file);
        });
        return;
    }
    // So does one handed over while a save asks the user (whether to write
    // over a version another program put in place): the open's own save
    // would find that one under way, and the user would be told the data
    // could not be saved and the file not opened.
    if (File::SaveInProgress()) {
        // A quit already waits there: the program ends once the save does.
        if (gQuitWaitsForTheSave)
            return;
        File::AfterTheSaveInProgress([file] {
            if (Shell* app = Shell::instance(); app && !app->IsQuiting())
                app->Event_OpenDocument(file);
        });
        return;
    }
    if (File::FileLoaded && Utils::Equals(file, Prefs->FilePath))
        return;
    if (!mFileOpen(file))
        Debug::Warning(QStringLiteral("Failed to open in app.opendocument"), 3);
}

// ---------------------------------------------------------------- quit

namespace {

// A window the user still has: in view, or put away in the notification
// area (hidden there, and shown again from the tray).
bool stillOpen(QWidget* w) {
    return w && (w->isVisible() || NotificationMinimize::WindowsWeHid().contains(w));
}

}  // namespace

bool Shell::Event_CancelClose() {
    // A save whose question waits for the user (whether to write over the
    // version another program put in place) is under way: the quit's own
    // save would find it so and tell the user the data could not be saved,
    // and the records would be let go under the save still asking. The quit
    // waits for the answer and then runs whole.
    if (File::SaveInProgress()) {
        if (!gQuitWaitsForTheSave) {
            gQuitWaitsForTheSave = true;
            File::AfterTheSaveInProgress([] {
                gQuitWaitsForTheSave = false;
                // The save may have been the quit's own, which has ended it.
                if (Shell* app = Shell::instance(); app && !app->QuitSequenceDone())
                    app->Quit();
            });
        }
        return true;
    }
    // The preferences window commits a typed name and initials only when it
    // closes, and the process's end closes no window: it closes now, while
    // the buses still take the changes it makes and before the data file
    // and the settings are saved.
    if (!IsQuiting()) {
        if (Pref_win* prefs = Pref_win::Current(); stillOpen(prefs))
            prefs->close();
        // The tips window keeps the next tip, and a notice left with "Don't
        // show again" ticked keeps its dismissal, only as they close: a quit
        // with them open would show the same tip and notice at the next start.
        if (TipsWizard* tips = TipsWizard::current(); stillOpen(tips))
            tips->close();
        if (wNoticeAvailable* notice = wNoticeAvailable::current(); stillOpen(notice))
            notice->close();
    }
    // Changes still waiting on the change keeper's bus go to its listeners
    // first: once the quit has begun the buses drop what waits, and with
    // cloud sync on the sync database is all the next start reads. Rows a
    // cycle handed over go to the records before them: written after, the
    // changes would carry the records' older columns over those rows.
    if (!IsQuiting()) {
        // The project notes window, the invoice windows and a main window's
        // add area hand over their typing only as they close, which the data
        // file's save brings; with cloud sync on the sync database is closed
        // before that save, so the typing is taken now, while its change can
        // still reach it.
        if (File::FileLoaded)
            File::EndNotesEditing();
        if (Dravik && Dravik->MyBroadcaster)
            Dravik->MyBroadcaster->ProcessQueue(true);
        if (ChangeKeeper) {
            if (const auto bus = ChangeKeeper->GetBroadcaster())
                bus->ProcessQueue(true);
        }
        // Team mates a cycle queued to be told of its upload wait for the
        // team-write tick, which does nothing once the quit has begun, and
        // the queue goes with the process: they are told now. (A quit during
        // a cycle comes back here when the cycle has ended.) The watcher's
        // end, when the controller goes, waits for these writes.
        if (Dravik && Dravik->ChangeWatcher)
            Dravik->ChangeWatcher->WriteOtherEmployees();
    }
    SetQuiting();
    SetAvoidCPU(false);
    if (Dravik) {
        // An own status write still owed (changes went up, but the user's
        // other copies were not told) is owed to the next run too: its start
        // sync ends with the write.
        const bool signalOwed = CloudChangeWatcher && CloudChangeWatcher->NeedToNotifyServerWeHaveChanges();
        // A cycle still running ends with the program: its helper is
        // stopped, and what it was sending stays unsent in the sync database.
        const bool cycleCut = Dravik->SyncThreadRunning();
        if (Dravik->HaveLocalChangesToUpload || Dravik->LastSyncFailed || signalOwed || cycleCut) {
            if (Prefs)
                Prefs->SyncNeededOnStartup = true;
        }
        if (Dravik->SyncInProgress && !Dravik->QueueSnapshot().empty()) {
            // The running cycle writes its queue and then quits for us. Until
            // then the program goes on working: a cancelled quit is no quit.
            Dravik->ShouldQuit = true;
            CancelQuiting();
            return true;
        }
        if (cycleCut && Prefs && Prefs->LastCloudSyncMessage == QLatin1String("Syncing..."))
            Prefs->LastCloudSyncMessage = QStringLiteral("Sync did not finish. Will try again shortly.");
    }
    // The developer test and stress threads end at their next step (woken
    // from their pauses) while every service they use is still there; their
    // work handed to this thread is done meanwhile.
    DevThreadKeeper::StopAllAndWait(kThreadStopTimeoutMs);
    // With a cycle still running it writes nothing (the cycle ends with the
    // program), but keeps the team mates owed for the next start.
    if (Dravik)
        Dravik->FlushAllQueuesAndClose();
    // A second copy never touches the first copy's data, threads or files.
    if (IsSecondCopy()) {
        m_quitDone = true;
        return false;
    }
    // Workers finish the step they are in and let go of their locks; none is
    // killed. A worker that does not end in time is left to the process exit.
    ThreadKeeper::StopThreads();
    ThreadKeeper::WaitForThreads(kThreadStopTimeoutMs);
    resetDockIcon();
    // No calendar link may import or write while the data is saved and closed.
    if (auto* calendars = dynamic_cast<::CalendarKeeper*>(CalendarKeeper.get())) {
        const QStringList touched = calendars->StopAll();
        // A write's outcome (the link to the event it made, the change of
        // the event it found) changes its session after the buses stopped
        // taking posts. With cloud sync on the sync database is all the next
        // start reads: without the link there it would import the event as
        // a second session.
        if (Dravik && Prefs && Prefs->WinPrefSyncCloud && Dravik->isLoggedIn() && SessionKeeper) {
            for (const QString& uid : touched) {
                const auto session = SessionKeeper->GetSession(uid);
                if (session && !Dravik->WriteToLocalDB(session))
                    Debug::Warning(QStringLiteral("The quit could not write a calendar write's outcome to the "
                                                  "sync database: ") + uid,
                                   3);
            }
        }
    }
    // The data file is saved with the settings and closed; without one the
    // settings are still kept.
    if (File::FileLoaded)
        File::SaveAndClose(false);
    else if (m_prefsRead && Prefs)
        Prefs->WriteForUser();
    if (Server)
        Server->PrepareToClose();
    // Only a quit that got this far was clean: a run killed during its quit
    // save keeps its crash report, and the next start says so.
    if (CrashLogger)
        CrashLogger->Delete();
    m_quitDone = true;
    return false;
}

bool Shell::Quit() {
    if (Event_CancelClose())
        return false;
    QCoreApplication::exit(0);
    return true;
}

void Shell::CloseApplicationFromThread() {
    Quit();
}

void Shell::ListenForQuitRequests() {
    if (QuitSignals* signals = QuitSignals::Install())
        connect(signals, &QuitSignals::quitRequested, this, [this](int) { QuitFromOutside(); });
    // The session manager is told the data is committed when this returns:
    // the quit runs here and now, not later in the loop.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(
            gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { QuitFromOutside(); },
            Qt::DirectConnection);
}

void Shell::QuitFromOutside() {
    QuitSignals::ArmBound();
    Quit();
}

// ---------------------------------------------------------------- errors

QString Shell::UnhandledExceptionReport(const std::exception_ptr& error) {
    QString number = QStringLiteral("0");
    QString message;
    // The class itself, not its kind: the kind table names only some of
    // them, and a report naming "Unknown exception type" helps nobody.
    const QString type = RuntimeExceptionPlus::className(error);
    QString notes;
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeException& e) {
        number = QString::number(e.ErrorNumber());
        message = e.Message();
        notes = RuntimeExceptionPlus::stackTrace(e);
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
        notes = RuntimeExceptionPlus::stackTrace(e);
    } catch (...) {
    }
    // C++ keeps no call stack in an error; the crash report's warning history
    // shows the way there.
    return QStringLiteral("(") + number + QStringLiteral(") Description: ") + message + QLatin1Char('\n') +
           QStringLiteral(" Type: ") + type + QLatin1Char('\n') + QStringLiteral("\nNotes trace:") + notes +
           QLatin1Char('\n') + QStringLiteral("\nFull stack trace:\n") + QStringLiteral("\n\nVerbose stack trace:\n");
}

QString Shell::StartupFailureText(const std::exception_ptr& error) {
    QString details;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const RuntimeException& e) {
            details = QStringLiteral("\n(%1) Description: ").arg(e.ErrorNumber()) + e.Message() +
                      QStringLiteral("\n Type: ") + RuntimeExceptionPlus::type(e) + QStringLiteral("\n Trace: ") +
                      RuntimeExceptionPlus::stackTrace(e);
        } catch (const std::exception& e) {
            details = QStringLiteral("\n(0) Description: ") + QString::fromLocal8Bit(e.what()) +
                      QStringLiteral("\n Type: ") + RuntimeExceptionPlus::type(e) + QStringLiteral("\n Trace: ") +
                      RuntimeExceptionPlus::stackTrace(e);
        } catch (...) {
        }
    }
    return QStringLiteral("Bellwick was unable to start. Please report this to ") + Utils::SupportAddress() +
           QStringLiteral(".  The error  was: ") + details;
}

bool Shell::Event_UnhandledException(const std::exception_ptr& error) {
    if (!error) {
        Debug::Warning(QStringLiteral("App.UnhandledException Error was NIL!"), 3);
        return true;
    }
    try {
        std::rethrow_exception(error);
    } catch (const EndingException&) {
        Debug::Warning(QStringLiteral("End exception raised: "), 3);
        return true;
    } catch (...) {
    }
    try {
        const QString report = UnhandledExceptionReport(error);
        // The error may have left the records half changed, but losing the
        // user's latest work is worse: the file is saved once, now, when it
        // can be; nothing is written after the report is up.
        if (!BuginProgress.load() && File::FileLoaded && !File::DontSave) {
            try {
                File::SaveFileAndPrefs();
            } catch (...) {
                rethrowIfEnding(std::current_exception());
            }
        }
        // The crash report keeps the report for the next launch: this run
        // ends without the clean quit that would delete it.
        Debug::Warning(QStringLiteral("Unhandled exception\n") + report, 5);
        BugReporter::askToSend(error, report);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        return false;
    }
}

bool Shell::HelpReportBugHelper() {
    const QString url = Utils::GetMailURL(QStringLiteral("BUG REPORT"), QString());
    return DesktopShell::instance().openUrlOrTell(QUrl(url));
}

bool Shell::HelpReportBug_Action() {
    return HelpReportBugHelper();
}
