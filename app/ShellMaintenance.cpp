// Commands that repair or refresh data held outside the data file: Sync
// Now, Download All From Cloud, Backup Database, Resync With Calendar and
// Remove Duplicates.
#include "app/Shell.h"

#include "app/CloudResync.h"
#include "app/FileLifeCycle.h"
#include "app/HelpWindows.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/MainWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

namespace {

UserDialogs& dialogs() {
    return UserDialogs::instance();
}

void message(const QString& text) {
    dialogs().Message(text);
}

QPointer<CloudResync>& running() {
    static QPointer<CloudResync> current;
    return current;
}

// After the windows were closed and one opened again: the timer that runs is
// shown in a main window on its project (else the front one), or, with none
// running, the paused one in the front window.
void showTimerAgain(Shell& shell) {
    if (!shell.RecentProjects)
        return;
    std::shared_ptr<Session> session;
    const int status = shell.RecentProjects->GetTimingStatus(session);
    if (!session)
        return;
    if (status == 1)
        shell.QuickStartProject(session);
    else if (status == 2)
        if (MainWindow* window = shell.GetTopWindow())
            window->Pause(session);
}

}  // namespace

// ---------------------------------------------------------------- Sync Now

bool Shell::FileSyncNow_Action() {
    return mSyncNow();
}

bool Shell::mSyncNow() {
    try {
        if (!File::FileLoaded) {
            dialogs().Beep();
            return true;
        }
        if (!Prefs || !Prefs->WinPrefSyncCloud || !Dravik || !Dravik->isLoggedIn()) {
            // Nothing to sync: the user is shown where sync is set up.
            if (!HelpWindows::ShowPreferencesPage(QStringLiteral("tbSync")))
                HelpWindows::OpenHelpPages();
            return true;
        }
        // A manual sync also lifts a pause an earlier error left.
        Dravik->PauseSyncing = false;
        Dravik->SyncNow();
        ShowSyncSpinner();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.mSyncNow"), 3, std::current_exception());
        return false;
    }
}

// ---------------------------------------------------------------- Download All From Cloud

bool Shell::HelpBellwickCloudFullResync_Action() {
    if (!File::FileLoaded) {
        dialogs().Beep();
        return true;
    }
    return FullCloudResync();
}

bool Shell::FullCloudResync() {
    if (CloudResync::Running()) {
        dialogs().Beep();
        return true;
    }
    UserDialogs::MessageDialog question;
    question.icon = UserDialogs::Icon::Caution;
    question.message = QStringLiteral("Resync with the cloud?");
    question.explanation = QStringLiteral(
        "We'll download everything from the cloud and replace your current copy.  We'll be sure to keep anything "
        "new you've made though.  However if you've made local edits that are not on your other devices, those "
        "edits will be lost.\n\nResyncing can sometimes clear up problems preventing sync.  Depending on how much "
        "data you have, this may take a few minutes.");
    question.actionCaption = QStringLiteral("OK");
    question.cancelShown = true;
    const quint64 askedOf = DataLoads;
    if (dialogs().Dialog(question) != UserDialogs::Answer::Action)
        return true;
    // The answer is for the data that was open when the user was asked.
    if (!File::FileLoaded || DataLoads != askedOf)
        return true;
    if (!Dravik || !Dravik->isLoggedIn()) {
        message(QStringLiteral("You must be logged in to resync"));
        return true;
    }
    if (!Dravik->HasDB())
        return true;
    auto* resync = new CloudResync(Dravik, this);
    running() = resync;
    resync->Start();
    return true;
}

CloudResync::CloudResync(std::shared_ptr<DravikBase> dravik, QObject* parent)
    : QObject(parent), m_dravik(std::move(dravik)) {}

CloudResync::~CloudResync() {
    delete m_progress;
}

CloudResync* CloudResync::Running() {
    CloudResync* current = running();
    return current && !current->m_done ? current : nullptr;
}

void CloudResync::Start() {
    // No new cycle starts from here on; a running one is waited for.
    m_pausedBefore = m_dravik->PauseSyncing;
    m_dravik->PauseSyncing = true;
    if (const Shell* app = Shell::instance())
        m_dataLoads = app->DataLoads;
    m_waited.start();
    m_progress = new QProgressDialog(QStringLiteral("Waiting for the sync in progress to finish..."), QString(), 0,
                                     TimeLimitMs);
    m_progress->setWindowTitle(QStringLiteral("Download All From Cloud"));
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setCancelButton(nullptr);
    m_progress->setMinimumDuration(500);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    m_timer = new QTimer(this);
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &CloudResync::poll);
    // The first look comes from the event loop, so other work gets a turn
    // before the database goes even when no cycle runs.
    QTimer::singleShot(0, this, &CloudResync::poll);
    m_timer->start();
}

bool CloudResync::askedFileGone() const {
    const Shell* app = Shell::instance();
    // A quit put off until the running cycle ends counts as begun.
    return !app || app->IsQuiting() || m_dravik->ShouldQuit.load() || !File::FileLoaded ||
           app->DataLoads != m_dataLoads;
}

void CloudResync::poll() {
    if (m_done)
        return;
    if (askedFileGone()) {
        // The program went on during the wait: another data file opened
        // (its opening may have signed the account out by the user's
        // choice), or a quit let the records go. Signing in again now would
        // take the account over the file open now and send its records up.
        // Nothing is deleted; a computer still signed in syncs as before.
        const Shell* app = Shell::instance();
        const bool quitting = !app || app->IsQuiting() || m_dravik->ShouldQuit.load();
        if (m_dravik->isLoggedIn())
            m_dravik->PauseSyncing = m_pausedBefore;
        finish(false);
        if (!quitting)
            message(QStringLiteral("Nothing was downloaded: the data file changed while Bellwick was waiting for the "
                                   "sync in progress. Choose Download All From Cloud again to download into the file "
                                   "now open."));
        return;
    }
    const qint64 waited = m_waited.elapsed();
    const bool lastCycleRuns = m_lastCycleAsked && m_dravik->SyncThreadRunning();
    if (waited > TimeLimitMs && lastCycleRuns) {
        // The last cycle only spares the other computers' deletions; the
        // download the user asked for does not wait on it.
        if (!m_lastCycleStopped) {
            m_lastCycleStopped = true;
            m_dravik->SyncHelperKill();
        }
        return;
    }
    if (waited > TimeLimitMs && !m_lastCycleAsked) {
        // Nothing was touched: syncing goes on as it did before, and the
        // user, who asked for a download, hears that none was made.
        m_dravik->PauseSyncing = m_pausedBefore;
        finish(false);
        message(QStringLiteral("The sync in progress did not finish, so nothing was downloaded. Please try again "
                               "later."));
        return;
    }
    if (m_dravik->SyncInProgress || lastCycleRuns) {
        if (m_progress)
            m_progress->setValue(int(qMin<qint64>(waited, TimeLimitMs)));
        return;
    }
    if (!m_lastCycleAsked) {
        m_lastCycleAsked = true;
        if (startLastCycle())
            return;
    }
    m_timer->stop();
    delete m_progress;
    replace();
}

// The new database knows nothing of what the server held before, so the
// upload of every record that follows the sign-in sends up each record in
// memory that it lacks: work made here and not yet sent, but also a record
// the account's other computer deleted since the last cycle, which would
// come back on every computer. One more cycle first sends what waits here
// and brings those deletions to the records. Syncing paused already (after a
// refusal of the server, say) is left paused: the download is its cure, and a
// cycle could only meet the refusal again. A cycle that fails changes
// nothing the download relies on.
bool CloudResync::startLastCycle() {
    DravikBase& d = *m_dravik;
    if (m_pausedBefore || !d.isLoggedIn() || d.SyncThreadRunning())
        return false;
    d.PauseSyncing = false;
    d.SyncStart();
    d.PauseSyncing = true;
    return d.SyncThreadRunning();
}

void CloudResync::replace() {
    Shell* app = Shell::instance();
    DravikBase& d = *m_dravik;
    // The last cycle's rows reach the records before they are gathered for
    // the upload.
    if (m_lastCycleAsked && d.MyBroadcaster)
        d.MyBroadcaster->ProcessQueue(true);
    const QString path = d.DB.isOpen() ? QString::fromUtf8(sqlite3_db_filename(d.DB.handle(), "main")) : QString();
    d.CloseDB();
    // The write-ahead log and its index go with the database: left behind,
    // the new database made under the same name would read them as its own.
    const QString companions[] = {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
    if (!path.isEmpty())
        QFile::remove(path);
    int errorCode = 0;
    for (const QString& companion : companions) {
        QFile file(companion);
        if (file.exists() && !file.remove() && errorCode == 0)
            errorCode = int(file.error());
    }
    if (app && app->Prefs)
        app->Prefs->WinPrefSyncCloud = false;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        message(QStringLiteral("Couldn't remove your local database in preparation. This is likely because something "
                               "is already using it. Try restarting your computer and try again."));
        finish(false);
        return;
    }
    if (errorCode > 0) {
        Debug::Warning(QStringLiteral("App.FullCloudResync: User requested a full Bellwick resync, but there was an "
                                      "error deleting the current localdb - ") +
                           QFileInfo(path).fileName(),
                       3);
        Debug::Warning(QStringLiteral("App.FullCloudResync: Error Code : ") + QString::number(errorCode), 3);
        message(QStringLiteral("We were unable to resync. Please sign in again from the preferences. The error number "
                               "was: ") +
                QString::number(errorCode));
        finish(true);
        return;
    }
    Debug::SyncLog(QStringLiteral("App.FullCloudResync: User requested a full Bellwick resync"), 3);
    d.PauseSyncing = false;
    if (d.SyncInProgress) {
        message(QStringLiteral("Sync in progress, please try again later"));
        finish(true);
        return;
    }
    // The sign-in window waits for the password while the program goes on.
    // A data file opened behind it is not the cloud data the user asked to
    // download: signing in then would take the account over that file and
    // send its records up. The sign-in is given up as if cancelled.
    const auto askPassword = d.ShowLoginDialog;
    const auto restore = qScopeGuard([&d, askPassword] { d.ShowLoginDialog = askPassword; });
    d.ShowLoginDialog = [this, askPassword](bool secondary) {
        DravikBase::LoginDialogResult typed = askPassword ? askPassword(secondary) : DravikBase::LoginDialogResult{};
        if (askedFileGone())
            typed.Cancelled = true;
        return typed;
    };
    const bool signedIn = d.Login(QString(), QString());
    if (signedIn)
        message(QStringLiteral("Resync complete"));
    else if (askedFileGone())
        message(QStringLiteral("Nothing was downloaded: another data file was opened while Bellwick was asking you to "
                               "sign in, and cloud sync is now off. Sign in again from the preferences to download "
                               "everything from the cloud."));
    else
        message(QStringLiteral("Error encountered while attempting cloud sign in"));
    finish(true);
}

void CloudResync::finish(bool result) {
    if (m_timer)
        m_timer->stop();
    delete m_progress;
    m_done = true;
    m_result = result;
    Q_EMIT finished(result);
    deleteLater();
}

// ---------------------------------------------------------------- Backup Database

bool Shell::HelpBellwickCloudTestLocalDbBackup_Action(int) {
    if (!File::FileLoaded) {
        dialogs().Beep();
        return true;
    }
    bool copied = false;
    // A failure says why and names the file, so the user knows what to mend
    // and where to look.
    QString why;
    // The same file every time: a second backup overwrites the first.
    const QString target = UserFolders::desktop() + QStringLiteral("/DravikTestBackup.sqlite");
    try {
        if (!Dravik || !Dravik->HasDB())
            why = QStringLiteral("There is no sync database to back up: Bellwick Cloud sync is off or not signed in.");
        else if (!(copied = Dravik->BackupLocalDB(FolderItem(target))))
            why = QStringLiteral("The backup file could not be made.");
    } catch (const std::exception& e) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.HelpBellwickCloudTestLocalDbBackup"), 3, std::current_exception());
        const auto* known = dynamic_cast<const RuntimeException*>(&e);
        why = QStringLiteral("The copy failed: ") + (known ? known->Message() : QString::fromUtf8(e.what()));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.HelpBellwickCloudTestLocalDbBackup"), 3, std::current_exception());
        why = QStringLiteral("The copy failed.");
    }
    if (copied)
        message(QStringLiteral("Backup Success!"));
    else
        message(QStringLiteral("Backup Failed!\n\n") + why + QStringLiteral("\n\nBackup file: ") + target);
    return true;
}

// ---------------------------------------------------------------- Resync With Calendar

bool Shell::EditResynchiCal_Action() {
    if (!File::FileLoaded) {
        dialogs().Beep();
        return true;
    }
    auto* calendars = dynamic_cast<::CalendarKeeper*>(CalendarKeeper.get());
    // A calendar stays listed after its last project let go of it (removed
    // its binding, or was deleted): what counts is a project that still
    // reads from or writes to one, or the resync would read and write
    // nothing after promising to.
    const auto bound = [](Project& p) {
        return !p.Deleted() && p.GetCalendar() && (p.iCalRead() || p.CalendarIsWriteable());
    };
    if (!calendars || calendars->GetTotalCalendars() == 0 || !ProjectKeeper ||
        !ProjectKeeper_o::FirstProjectWhere(ProjectKeeper->HeldProjects(), bound,
                                            QStringLiteral("App.EditResynchiCal_Action"))) {
        message(QStringLiteral("None of your projects currently integrate with a calendar.\n\nTo enable calendar "
                               "integration, please choose the menu item, Edit-->Edit This Project."));
        return true;
    }
    const QString text = QStringLiteral(
        "Ready to synchronize with your calendars\n\nBellwick automatically synchronizes in the background. Under "
        "normal circumstances, you do not need to choose this option \n\nIf you feel you are missing information, "
        "this option may restore it.\n\nIf you have many sessions or calendars, it may take a few minutes or more to "
        "synchronize during which time Bellwick may be slow to respond.  For best performance, close your calendar "
        "program first.");
    const quint64 askedOf = DataLoads;
    if (dialogs().Box(text, UserDialogs::Icon::Caution, UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok)
        return true;
    // The program goes on while the box waits. A quit begun meanwhile has
    // stopped every calendar link and let the records go: nothing is read
    // or written again for them. Another file opened (or the file closed)
    // meanwhile was never asked about: its calendars are left alone.
    if (IsQuiting())
        return true;
    if (!File::FileLoaded || DataLoads != askedOf) {
        message(QStringLiteral("Nothing was resynced: the data file changed while Bellwick was asking. Choose Resync "
                               "With Calendar again to resync the calendars of the file now open."));
        return true;
    }
    if (ProjectKeeper)
        ProjectKeeper->ResynchAllWithiCal();
    return true;
}

// ---------------------------------------------------------------- Remove Duplicates

bool Shell::EditRemoveDuplicates_Action() {
    if (!File::FileLoaded) {
        dialogs().Beep();
        return true;
    }
    try {
        UserDialogs::MessageDialog question;
        question.icon = UserDialogs::Icon::Caution;
        question.message = QStringLiteral("Remove Identical Sessions and Expenses?");
        question.explanation = QStringLiteral("This cannot be undone.\n\nIt is recommended you backup your data first.");
        question.actionCaption = QStringLiteral("OK");
        question.alternateCaption = QStringLiteral("Backup Now...");
        question.cancelShown = true;
        const quint64 askedOf = DataLoads;
        const UserDialogs::Answer answer = dialogs().Dialog(question);
        if (answer == UserDialogs::Answer::Cancel)
            return true;
        // The removal can't be undone: a backup the user asked for and that
        // was not made leaves everything as it is (the backup has said why).
        // Choosing no place for it goes on without one.
        if (answer == UserDialogs::Answer::Alternate && mBackupNow() == BackupOutcome::Failed)
            return true;
        // The answer is for the data that was open when the user was asked.
        // Another file opened (or the file closed) meanwhile was never asked
        // about.
        if (!File::FileLoaded || DataLoads != askedOf) {
            message(QStringLiteral("Nothing was removed: the data file changed while Bellwick was asking. Choose "
                                   "Remove Duplicates again to remove the duplicates of the file now open."));
            return true;
        }
        // The windows close so that none holds a session that goes; they are
        // opened again at once, so the timers they show run on (or stay
        // paused) and the new window shows the one that runs.
        {
            KeepTimersWhileWindowsClose = true;
            const auto reset = qScopeGuard([this] { KeepTimersWhileWindowsClose = false; });
            File::CloseAllWindows();
        }
        const int64_t removed = SessionKeeper ? SessionKeeper->RemoveDuplicates() : 0;
        mNewProjectsWindow();
        showTimerAgain(*this);
        message(removed > 0 ? QStringLiteral("Removed ") + QString::number(removed) + QStringLiteral(" duplicates.")
                            : QStringLiteral("No duplicates were found."));
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.EditRemoveDuplicates"), 3, std::current_exception());
        return false;
    }
}
