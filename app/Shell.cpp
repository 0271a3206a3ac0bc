#include "app/Shell.h"
#include "core/Hook.h"
#include "model/stores/Stores.h"

#include <QTimer>

#include "model/stores/SyncDeviceKeeper.h"
#include "storage/datafile/CurrentFile.h"

#include "app/FileLifeCycle.h"
#include "app/menubar/MenuBar1.h"
#include "core/WindowMakers.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/cSetCPU.h"
#include "core/bus/cWaitAndUpdateMenus.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/CrashLogger.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/DebugMessageDisplay.h"
#include "core/diagnostics/DupeAppDetector.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/diagnostics/wDebug.h"
#include "core/text/Random_o.h"
#include "core/utils/UtilsFiles.h"
#include "integrations/calendar/CalParser.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "integrations/idle/IdleKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/money/Number.h"
#include "model/session/AwayAnsweredElsewhere.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/idle/DesktopSignals.h"
#include "platform/idle/IdleTime.h"
#include "platform/notify/NotificationsCenter.h"
#include "reports/ReportWin.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice/InvoiceGeneratorV1.h"
#include "reports/merge/MergeWin.h"
#include "settings/Preferences_o.h"
#include "settings/UtilsInvoiceTemplates.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileKeeper.h"
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/DravikBase.h"
#include "sync/device/MessageServer.h"
#include "ui/controls/DarkModeWatcher.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TimerKeeper.h"
#include "windows/away/Away_win.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/clients/ClientWindows.h"
#include "windows/cloud/EmployeeManagerCloud.h"
#include "windows/cloud/ModalDravikLoginWindow.h"
#include "windows/cloud/SchemaMismatchDialog.h"
#include "windows/cloud/ServerWranglerWindow.h"
#include "windows/cloud/wSignInProgress.h"
#include "windows/preferences/Pref_win.h"
#include "windows/projects/ProjectWindows.h"
#include "windows/support/BellwickiOSAvailable.h"
#include "windows/support/Open_Quit_win.h"
#include "windows/support/RemindWin.h"
#include "windows/support/TipsWizard.h"
#include "windows/support/wTipsTaskBarPC.h"

#include "windows/projectwin/ProjectWin.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace {

// The shell is the current App while it lives; this one answers for it.
std::atomic<Shell*> s_current{nullptr};

}  // namespace

Shell::Shell()
    : m_previousShell(s_current.exchange(this)),
      m_previousRequests(Hook<ShellRequests>::Fill(this)),
      m_previousCommands(Hook<ShellCommands>::Fill(this)) {
    File::InstallLifeCycle();
}

Shell::~Shell() {
    NotificationsCenter::Stop();
    // A post still waiting when the application goes can hold its store, and
    // the store holds the bus: nobody will deliver it now, and left there the
    // pair would outlive the application.
    for (const auto& bus : Stores::Buses(*this))
        bus->EraseAll();
    Hook<ShellCommands>::Fill(m_previousCommands);
    Hook<ShellRequests>::Fill(m_previousRequests);
    Shell* expected = this;
    s_current.compare_exchange_strong(expected, m_previousShell);
}

Shell* Shell::instance() {
    // Another App made after the shell (a test's) is current instead.
    Shell* shell = s_current.load();
    return shell && App::instance() == shell ? shell : nullptr;
}

void Shell::Init(const Options& options) {
    m_showWindows = options.showWindows;
    try {
        initServices(options);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // Nothing half-started may save over the user's data.
        UserDialogs::instance().Box(StartupFailureText(std::current_exception()), UserDialogs::Icon::Stop,
                                    UserDialogs::Buttons::Ok);
        File::QuitNow(true);
    }
}

void Shell::Event_Open(const Options& options) {
    Init(options);
    if (!IsSecondCopy())
        AppearanceChanged();
}

void Shell::StartSingleInstance(const QString& folder) {
    DupeAppDetector::Actions actions;
    actions.openFile = [this](const QString& path) {
        Event_OpenDocument(FolderItem(path));
        return File::FileLoaded && Utils::Equals(Prefs->FilePath, FolderItem(path));
    };
    actions.bringToFront = [this] { BringToFront(); };
    actions.showHiddenWindows = NotificationMinimize::NotificationAreaShowAll;
    actions.quitWithoutSaving = [this] {
        SetQuiting();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                  Qt::QueuedConnection);
    };
    mDupeAppDetector = folder.isEmpty() ? std::make_shared<DupeAppDetector>(actions)
                                        : std::make_shared<DupeAppDetector>(actions, folder);
}

bool Shell::IsSecondCopy() const {
    return mDupeAppDetector && mDupeAppDetector->WeAreADupeApp();
}

void Shell::initServices(const Options& options) {
    StartUpOrder.clear();
    auto made = [this](const char* name) { StartUpOrder << QLatin1String(name); };
    GetRandom = std::make_shared<Random_o>();
    made("GetRandom");
    if (options.createLoggers && !DebugWindow) {
        // Hidden until a warning of level 3 or more.
        auto debugWindow = std::make_shared<wDebug>();
        debugWindow->Init();
        DebugWindow = debugWindow;
        made("DebugWindow");
    }
    if (options.safeMode || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier)) {
        SafeMode = true;
        Debug::Warning(QStringLiteral("Booted in safe mode"), 2);
    }
    if (options.singleInstance) {
        StartSingleInstance(options.singleInstanceFolder);
        made("mDupeAppDetector");
        // A second copy makes nothing else: the document events hand over.
        if (mDupeAppDetector->WeAreADupeApp())
            return;
    }
    if (options.createLoggers) {
        CrashLogger = std::make_shared<::CrashLogger>(QStringLiteral("Bellwick crash report"), true);
        made("CrashLogger");
        if (CrashLogger->Exists() && !(mDupeAppDetector && mDupeAppDetector->AnotherAppExists())) {
            CrashLogContentsOnAppLaunch = CrashLogger->Read();
            CrashLogger->Delete();
            Debug::Warning(QStringLiteral("Bellwick did not properly exit on last run"), 3);
        }
    }
    WaitAndUpdateTimer = std::make_unique<cWaitAndUpdateMenus>();
    made("WaitAndUpdateTimer");
    SetAvoidCPU(false);
    SetCPU = std::make_unique<cSetCPU>();
    made("SetCPU");
    if (options.createLoggers) {
        SyncLogger = std::make_shared<::SyncLogger>();
        made("SyncLogger");
    }
    // The settings object is made first, not at its place below: the stores
    // read it while they are made, and nothing may find it missing once
    // start-up has begun. The preferences file is still read at its place.
    const bool madePrefs = !Prefs;
    if (madePrefs)
        Prefs = std::make_shared<Preferences_o>();
    ChangeKeeper = std::make_shared<::ChangeKeeper>();
    made("ChangeKeeper");
    Dravik = DravikBase::GetInstance();
    // The sync controller tells the team change signal it holds; the
    // application reaches that same watcher.
    CloudChangeWatcher = Dravik->ChangeWatcher;
    wireCloudSync();
    made("Dravik");
    TimeFormatter = std::make_shared<Number>();
    // Expense amounts in event titles are written as the rest of the program
    // writes money. The builders run on the main thread (session snapshots).
    CalParser::SetMoneyFormatter([](Currency amount) { return Number().FormatMoney(amount, true, true); });
    made("TimeFormatter");
    SessionBroadcaster = std::make_shared<Broadcaster>();
    made("SessionBroadcaster");
    // The stores listen on the sync controller's bus (and the session store
    // on the session bus too), so both buses come first.
    EmployeeKeeper = cEmployeeKeeper::Create();
    made("EmployeeKeeper");
    CatKeeper = CatKeeper_o::Create();
    made("CatKeeper");
    ProjectKeeper = ProjectKeeper_o::Create();
    made("ProjectKeeper");
    GlobalMenu = cGlobalMenu::Create();
    made("GlobalMenu");
    // Made in safe mode too: the links then leave the calendar store alone,
    // and the data file's calendar block is still read and kept.
    CalendarKeeper = std::make_shared<::CalendarKeeper>();
    made("CalendarKeeper");
    SessionKeeper = cSessionKeeper::Create();
    made("SessionKeeper");
    DeletedItems = std::make_shared<DeletedItemsKeeper>();
    // A UID that a live record holds must never be registered as deleted.
    DeletedItems->SetLiveRecordCheck([this](const QString& uid) { return Stores::HoldsLiveRecord(*this, uid); });
    made("DeletedItems");
    CurrentFile = std::make_shared<::CurrentFile>();
    made("CurrentFile");
    SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    made("SyncKeyKeeper");
    FileKeeper = ::FileKeeper::Create();
    FileKeeper->DoBackupsCheckCrashRecovery();
    made("FileKeeper");
    RecentProjects = std::make_shared<::RecentProjects>();
    made("RecentProjects");
    {
        // The desktop's idle time, screen lock and sleep notices (tests that
        // don't ask for them get none: never the machine's bus).
        ::IdleKeeper::Sources sources;
        if (options.desktopIdleSources) {
            sources.fromDesktop = true;
            const QDBusConnection sessionBus = QDBusConnection::sessionBus();
            sources.idle = IdleTime::OpenSystemSource(sessionBus);
            sources.signals = std::make_unique<DesktopSignals>(
                sessionBus, DesktopSignals::LogindBusNamed(qEnvironmentVariable("BELLWICK_LOGIND_BUS")));
        }
        IdleKeeper = std::make_shared<::IdleKeeper>(std::move(sources));
        IdleKeeper->MakeAwayWindow = &Away_win::Make;
        AwayAnsweredElsewhere() = [keeper = std::weak_ptr<::IdleKeeper>(IdleKeeper)](
                                      const std::shared_ptr<Session>& session, const Date& closedAt) {
            if (auto k = keeper.lock())
                k->WindowWasClosedRemotely(session, closedAt);
        };
    }
    // No sync starts while the computer sleeps.
    IdleKeeper->SleepChanged = [dravik = std::weak_ptr<DravikBase>(Dravik)](bool sleeping) {
        if (auto d = dravik.lock())
            d->ComputerSleeping = sleeping;
    };
    made("IdleKeeper");
    ClientKeeper = ::ClientKeeper::Create();
    made("ClientKeeper");
    TimerKeeper = std::make_shared<::TimerKeeper>();
    made("TimerKeeper");
    WindowMakers::Register(WindowMakers::kPreferences, [](const WindowMakers::Request&) { return Pref_win::Instance(); });
    CategoryWindows::RegisterMakers();
    WindowMakers::Register(WindowMakers::kProjectWin,
                           [](const WindowMakers::Request& r) { return new ProjectWin(r.project); });
    WindowMakers::Register(QStringLiteral("InvoiceGenerator"), [](const WindowMakers::Request& r) {
        auto* w = new InvoiceGenerator;
        w->Constructor(qobject_cast<SessionBox_o*>(r.sessionList), r.project);
        return w;
    });
    for (const bool bonus : {false, true})
        WindowMakers::Register(bonus ? QStringLiteral("ExportReportBonus") : QStringLiteral("ExportReport"),
                               [bonus](const WindowMakers::Request& r) {
                                   ExportReport* w = bonus ? new ExportReportBonus : new ExportReport;
                                   w->Constructor(qobject_cast<SessionBox_o*>(r.sessionList));
                                   return w;
                               });
    WindowMakers::Register(QStringLiteral("InvoiceGeneratorV1"), [](const WindowMakers::Request& r) {
        auto* w = new InvoiceGeneratorV1;
        w->Constructor(r.selectedOnly, r.showDetails, r.showDone, qobject_cast<SessionBox_o*>(r.sessionList),
                       r.project, qobject_cast<ReportWin*>(r.opener));
        return w;
    });
    WindowMakers::Register(WindowMakers::kMergeWin, [](const WindowMakers::Request&) { return MergeWin::ShowShared(); });
    WindowMakers::Register(WindowMakers::kReminder, [](const WindowMakers::Request&) { return new RemindWin; });
    ProjectWindows::Register();
    ClientWindows::Register();
    WindowMakers::Register(WindowMakers::kEmployeeManagerCloud,
                           [](const WindowMakers::Request&) { return EmployeeManagerCloud::MakeWindow(); });
    WindowMakers::Register(WindowMakers::kTipsWizard, [](const WindowMakers::Request&) { return TipsWizard::instance(); });
    WindowMakers::Register(WindowMakers::kMobileAppNotice,
                           [](const WindowMakers::Request&) { return BellwickiOSAvailable::instance(); });
    WindowMakers::Register(WindowMakers::kTaskBarTip,
                           [](const WindowMakers::Request&) { return wTipsTaskBarPC::ForThisPlatform(); });
    NoFileWindow = std::make_shared<Open_Quit_win>();
    // Reading the preferences file looks up the default category and project
    // and the recent projects, and listens to the sync controller, so it
    // comes once those exist. Settings a caller set up beforehand are kept.
    if (madePrefs) {
        Prefs->Read();
        m_prefsRead = true;
    }
    Dravik->ReadSettings(*Prefs);
    if (CloudChangeWatcher)
        CloudChangeWatcher->ReadSettings(*Prefs);
    SchemaMismatchDialog::DownloadPage() = Dravik->Settings.DownloadPage;
    made("Prefs");
    // The quit records the open main windows with the preferences.
    Preferences_o::SetWindowAttributeSource(&MainWindow::WriteAllWindowAttributes);
    Server = std::make_shared<MessageServer>(SafeMode.load());
    made("Server");
    // The application answers its menu items through its own handlers.
    MenuBar = std::make_shared<MenuBar1>();
    if (QAction* about = MenuBar->Lookup(QStringLiteral("FileAboutBellwick")))
        about->setText(QStringLiteral("About Bellwick"));
    made("MenuBar");
    wireGlobalMenus();
    // A badge of an earlier run never stays on the window icon.
    resetDockIcon();
    if (!Prefs->InvoiceTemplatesHaveBeenMoved2 && options.launchDocument)
        Utils::MoveInvoiceTemplates();
    if (options.launchDocument)
        Event_NewDocument();
    NewDay_LastDayBroadcast = Date::now();
    if (!NewDayTimer) {
        NewDayTimer = new QTimer(this);
        NewDayTimer->setInterval(kNewDayTickMs);
        connect(NewDayTimer, &QTimer::timeout, this, &Shell::NewDayCheck);
    }
    NewDayTimer->start();
    made("NewDayTimer");
    TheDarkModeWatcher = std::make_unique<DarkModeWatcher>();
    made("TheDarkModeWatcher");
    if (options.showWindows) {
        // The reminders that something is, or nothing is, being timed.
        NotificationsCenter::Init();
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                Event_Activate();
            else
                Event_Deactivate();
        });
    }
}

void Shell::wireCloudSync() {
    // The controller outlives an application object in tests: the hooks
    // reach the application through a guarded pointer.
    const QPointer<Shell> app(this);
    const auto quit = [app] {
        if (app)
            app->Quit();
    };
    Dravik->QuitApplication = quit;
    SchemaMismatchDialog::QuitHook() = quit;
    Dravik->ShowSchemaMismatchDialog = [] {
        SchemaMismatchDialog dialog;
        dialog.exec();
    };
    Dravik->ShowLoginDialog = [app](bool secondary) {
        // A program that shows no windows has nobody to ask: cancelled.
        if (!app || !app->m_showWindows)
            return DravikBase::LoginDialogResult{};
        ModalDravikLoginWindow dialog(secondary);
        dialog.exec();
        DravikBase::LoginDialogResult r;
        r.Cancelled = dialog.Cancelled;
        r.UserName = dialog.UserName;
        r.Password = dialog.Password;
        r.RememberMe = dialog.RememberMe;
        return r;
    };
    Dravik->ShowServerProblemWindow = [app] {
        if (!app || !app->m_showWindows)
            return;
        ServerWranglerWindow window;
        window.exec();
    };
    Dravik->CloseNoFileWindow = [app] {
        if (app && app->NoFileWindow)
            app->NoFileWindow->CloseMe();
    };
    Dravik->ShowNoFileWindow = [app] {
        if (app && app->NoFileWindow)
            app->NoFileWindow->ShowModal();
    };
    WindowMakers::Register(QStringLiteral("wSignInProgress"),
                           [](const WindowMakers::Request&) { return new wSignInProgress; });
}

void Shell::UpdateMenusAndDockAfterWait() {
    if (!IsQuiting() && WaitAndUpdateTimer)
        WaitAndUpdateTimer->Sleep();
}

void Shell::AvoidCPUforX(int seconds) {
    try {
        SetAvoidCPU(true);
        if (SetCPU)
            SetCPU->SetLowCPUinX(seconds);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("App.AvoidCPUforX"), 3, &e);
    }
}

void Shell::AppearanceChanged() {
    if (IsQuiting())
        return;
    try {
        if (!BuginProgress.load())
            Debug::Msg(QStringLiteral("Dark mode change"));
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w->isVisible() && w->metaObject()->indexOfMethod("AppearanceChange()") >= 0)
                QMetaObject::invokeMethod(w, "AppearanceChange", Qt::DirectConnection);
        }
        Q_EMIT appearanceChanged();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("App.AppearanceChanged"), 3, &e);
    }
}

