/*
 * Creates the application's shared keepers, passes update requests on to its windows and shuts
 * everything down. The constructor publishes the object through an atomic pointer, and Init then
 * builds the keepers in an order that matters, since later ones use the settings and buses made
 * before them. The update methods work through signals or the visible top-level windows, and
 * several do nothing once quitting has begun. Event_CancelClose ends the run by stopping workers,
 * saving and removing the crash log, so a log found by the next Init means that end was not
 * reached.
 */
#include "core/App.h"

#include <QTimer>

#include "model/stores/SyncDeviceKeeper.h"
#include "storage/datafile/CurrentFile.h"

#include "core/bus/Broadcaster.h"
#include "core/bus/cSetCPU.h"
#include "core/bus/cWaitAndUpdateMenus.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/CrashLogger.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/DebugMessageDisplay.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/text/Random_o.h"
#include "integrations/globalmenus/RecentProjects.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/DarkModeWatcher.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/datafile/FileLifeCycle.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "integrations/idle/IdleKeeper.h"
#include "ui/main/TimerKeeper.h"
#include "windows/support/Open_Quit_win.h"

#include <QApplication>
#include <QWidget>

namespace {

// Atomic, so that instance() and Quitting() can be called from any thread without a lock.
std::atomic<App*> s_current{nullptr};

}  // namespace

// The exchange stores this object and fetches the former one in a single step. If B is made while
// A is current, B becomes current and remembers A.
App::App() : m_previous(s_current.exchange(this)) {
#ifdef BELLWICK_STAGE_CODE
    m_stageCode.store(BELLWICK_STAGE_CODE);
#endif
}

App::~App() {
    App* expected = this;
    // Restores the former object only if this one is still current; a newer one stays in place.
    // The former object must still exist then, so nested objects have to end in reverse order of
    // creation.
    s_current.compare_exchange_strong(expected, m_previous);
}

App* App::instance() {
    return s_current.load();
}

// Having no application at all counts as quitting, so callers need no null check of their own.
bool App::Quitting() {
    const App* app = s_current.load();
    return !app || app->IsQuiting();
}

void App::Init(const Options& options) {
    GetRandom = std::make_shared<Random_o>();
    if (options.createLoggers) {
        CrashLogger = std::make_shared<::CrashLogger>(QStringLiteral("Bellwick crash report"), true);
        if (CrashLogger->Exists()) {
            // The old report has to be read before it is deleted; the text is kept for the rest of
            // the run.
            CrashLogContentsOnAppLaunch = CrashLogger->Read();
            CrashLogger->Delete();
            Debug::Warning(QStringLiteral("Bellwick did not properly exit on last run"), 3);
        }
    }
    WaitAndUpdateTimer = std::make_unique<cWaitAndUpdateMenus>();
    SetAvoidCPU(false);
    SetCPU = std::make_unique<cSetCPU>();
    TheDarkModeWatcher = std::make_unique<DarkModeWatcher>();
    if (options.createLoggers)
        SyncLogger = std::make_shared<::SyncLogger>();
    // The settings come first, not last: the stores read them while they are
    // made, and nothing may find them missing once start-up has begun.
    const bool madePrefs = !Prefs;
    // Remembered in a variable because Prefs is no longer null by the end of Init, where the
    // answer decides whether the file is read.
    if (madePrefs)
        Prefs = std::make_shared<Preferences_o>();
    ChangeKeeper = std::make_shared<::ChangeKeeper>();
    CurrentFile = std::make_shared<::CurrentFile>();
    SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    FileKeeper = ::FileKeeper::Create();
    FileKeeper->DoBackupsCheckCrashRecovery();
    Dravik = DravikBase::GetInstance();
    SessionBroadcaster = std::make_shared<Broadcaster>();
    EmployeeKeeper = cEmployeeKeeper::Create();
    CatKeeper = CatKeeper_o::Create();
    // The stores listen on the sync controller's bus (and the session store
    // on the session bus too), so both buses come first.
    ProjectKeeper = ProjectKeeper_o::Create();
    SessionKeeper = cSessionKeeper::Create();
    DeletedItems = std::make_shared<DeletedItemsKeeper>();
    // A UID that a live record holds must never be registered as deleted.
    DeletedItems->SetLiveRecordCheck([this](const QString& uid) { return HoldsLiveRecord(uid); });
    ClientKeeper = ::ClientKeeper::Create();
    RecentProjects = std::make_shared<::RecentProjects>();
    GlobalMenu = std::make_shared<cGlobalMenu>();
    IdleKeeper = std::make_shared<::IdleKeeper>();
    TimerKeeper = std::make_shared<::TimerKeeper>();
    NoFileWindow = std::make_shared<Open_Quit_win>();
    // Reading the preferences file looks up the default category and project
    // and the recent projects, and listens to the sync controller, so it
    // comes once those exist. Settings a caller set up beforehand are kept.
    if (madePrefs) {
        Prefs->Read();
        // Event_CancelClose writes the settings without a data file only when this is set, so
        // settings that were never read do not replace the stored ones.
        m_prefsRead = true;
    }
}

// The null checks matter during Init: DeletedItems receives this check before ClientKeeper is
// made, so a call in between must skip that store.
bool App::HoldsLiveRecord(const QString& uid) const {
    return (ProjectKeeper && ProjectKeeper->FindProjectByUID(uid)) ||
           (CatKeeper && CatKeeper->FindCategoryByUID(uid)) ||
           (SessionKeeper && SessionKeeper->GetSession(uid)) ||
           (ClientKeeper && ClientKeeper->Get(uid));
}

QString App::GetVersion() const {
    QString version = QStringLiteral("%1.%2.%3")
                          .arg(BELLWICK_VERSION_MAJOR)
                          .arg(BELLWICK_VERSION_MINOR)
                          .arg(BELLWICK_VERSION_PATCH);
    // Version 3.1.4 with non-release number 2 gives "3.1.4 (Beta 2)", and in the final stage plain
    // "3.1.4". The notice check cuts the text at the first space, so the number must stay in front
    // of it.
    if (StageCode() != kFinalStage)
        version += QStringLiteral(" (Beta %1)").arg(BELLWICK_NON_RELEASE);
    return version;
}

void App::UpdateAllWindows() {
    if (IsQuiting() || !File::FileLoaded)
        return;
    try {
        Q_EMIT allWindowsUpdateRequested();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("App.UpdateAllWindows"), 3, &e);
    }
}

void App::UpdateMenusAndDock() {
    try {
        const auto windows = QApplication::topLevelWidgets();
        for (const QWidget* w : windows) {
            if (w->isVisible()) {
                // One visible window is enough: the signal goes out once, not once per window.
                // With none visible it is not sent.
                Q_EMIT menusAndDockUpdateRequested();
                return;
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("App.UpdateMenusAndDock"), 3, &e);
    }
}

void App::UpdateMenusAndDockAfterWait() {
    if (!IsQuiting() && WaitAndUpdateTimer)
        WaitAndUpdateTimer->Sleep();
}

void App::AvoidCPUforX(int seconds) {
    try {
        SetAvoidCPU(true);
        if (SetCPU)
            SetCPU->SetLowCPUinX(seconds);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("App.AvoidCPUforX"), 3, &e);
    }
}

void App::BringToFront() {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible()) {
            w->raise();
            // Windows are activated in list order, so the last visible one makes the final request
            // for the focus.
            w->activateWindow();
        }
    }
}

void App::AppearanceChanged() {
    if (IsQuiting())
        return;
    try {
        if (!BuginProgress.load())
            Debug::Msg(QStringLiteral("Dark mode change"));
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            // Windows take part by having an invokable AppearanceChange() without arguments, found
            // by name, so they need no common base class. The direct call makes each of them
            // finish before appearanceChanged goes out.
            if (w->isVisible() && w->metaObject()->indexOfMethod("AppearanceChange()") >= 0)
                QMetaObject::invokeMethod(w, "AppearanceChange", Qt::DirectConnection);
        }
        Q_EMIT appearanceChanged();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("App.AppearanceChanged"), 3, &e);
    }
}

void App::NewDayCleanup(bool rollOver) {
    Q_UNUSED(rollOver);
    try {
        NewDay_LastDayBroadcast = Date::now();
        if (Prefs)
            Prefs->LastSessionUserCreatedEndDate.reset();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("App.NewDayCleanup"), 3, &e);
    }
}

// Does nothing unless frozen. Zero or less thaws at once and drops a pending timer; a positive
// delay thaws later.
void App::Unfreeze(int milliseconds) {
    if (!Freeze.load())
        return;
    auto thaw = [this] {
        // Cleared before the update, so that windows redrawing in response already find the freeze
        // lifted.
        Freeze.store(false);
        UpdateAllWindows();
    };
    if (milliseconds <= 0) {
        if (m_freezeTimer)
            m_freezeTimer->stop();
        thaw();
        return;
    }
    if (!m_freezeTimer) {
        // Made and connected once, then reused, so that one timeout runs thaw once.
        m_freezeTimer = new QTimer(this);
        m_freezeTimer->setSingleShot(true);
        connect(m_freezeTimer, &QTimer::timeout, this, thaw);
    }
    // Starting a running timer restarts it. Unfreeze(500) called again after 200 ms therefore
    // thaws 700 ms after the first call.
    m_freezeTimer->start(milliseconds);
}

bool App::Event_CancelClose() {
    // Set first, so that UpdateAllWindows and the other methods that check it do nothing while
    // workers stop and the file is saved.
    SetQuiting();
    // Workers finish the step they are in and let go of their locks; none is
    // killed. A worker that does not end in time is left to the process exit.
    ThreadKeeper::StopThreads();
    ThreadKeeper::WaitForThreads(kThreadStopTimeoutMs);
    // The data file is saved with the settings and closed; without one the
    // settings are still kept.
    if (File::FileLoaded)
        File::SaveAndClose(false);
    else if (m_prefsRead && Prefs)
        Prefs->Write();
    // Removed only after saving: a crash during the save still leaves the log for the next start
    // to find.
    if (CrashLogger)
        CrashLogger->Delete();
    // False means the close is not cancelled.
    return false;
}
