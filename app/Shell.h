#pragma once

#include "core/App.h"
#include "platform/files/FolderItem.h"
#include "ui/ShellCommands.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class DarkModeWatcher;
class QTimer;
class cSetCPU;
class cWaitAndUpdateMenus;
class MainWindow;
class Project;
class ProjectMenuResponder;
class Session;
class QMainWindow;
class QWidget;

// The desktop program's shell: the App that starts every service and ends
// them, runs the menus' commands, coordinates the windows and is the
// program's Qt object. It answers what the layers below ask of it
// (ShellRequests, and the windows' ShellCommands). There is one current Shell,
// reached with Shell::instance(), while it is the current App.
//
// Construction creates nothing; Init() runs the start-up steps. Main thread
// unless a member says otherwise.
class Shell : public App, public ShellCommands {
    Q_OBJECT
public:
    // How long a quit waits for the worker threads to end.
    static constexpr int kThreadStopTimeoutMs = 5000;
    // The period of the new-day check.
    static constexpr int kNewDayTickMs = 3000;

    struct Options {
        Options() = default;
        explicit Options(bool loggers) : createLoggers(loggers) {}
        // Create the crash report and sync log files (a second copy of the
        // program, and most tests, don't).
        bool createLoggers = true;
        // Safe mode asked for on the command line ("--safe-mode"); Shift
        // held at start-up asks for it too.
        bool safeMode = false;
        // Take the single-instance lock (step 4): a second copy stops there.
        // singleInstanceFolder: where the lock lives ("" the runtime folder).
        bool singleInstance = false;
        QString singleInstanceFolder;
        // Open the launch document (the new-document event) and show the
        // document windows. Tests leave both off and stay headless.
        bool launchDocument = false;
        bool showWindows = false;
        // Read the desktop's idle time, screen lock and sleep over D-Bus
        // and X (logind on the bus BELLWICK_LOGIND_BUS names: "session",
        // "none", else the system bus). Off: none, as in most tests.
        bool desktopIdleSources = false;
    };

    Shell();
    ~Shell() override;

    // The current application object when it is a shell, or null.
    static Shell* instance();

    // Start-up, in this order: the random generator, the debug window (with
    // loggers), safe mode, the single-instance check (a second copy stops
    // here), the crash report (reading and deleting one left by an earlier
    // run unless another copy runs), the two timers, the sync log, the
    // change keeper, the sync controller, the duration formatter, the session
    // broadcaster, the stores of team members, categories and projects, the
    // global menus, the calendar bindings, the session store, the
    // deleted-items registry (which asks the stores whether a UID is live),
    // the data file's settings, the paired devices, the file keeper, recent
    // projects, the idle keeper, the client store, the recent timers, the
    // settings (unless already set, then read from the preferences file,
    // which the quit writes back), the device-sync server, the menu bar; then
    // the launch document (when asked), the new-day timer and the dark-mode
    // watcher. StartUpOrder names the services in the order they were made.
    // An error ends start-up with "Bellwick was unable to start..." and a
    // quit without saving. Main thread.
    void Init(const Options& options);
    void Init() { Init(Options{}); }
    // The application-open event: Init, then AppearanceChanged.
    void Event_Open(const Options& options);
    // The names of the services Init made, in the order it made them.
    QStringList StartUpOrder;
    // True when Init stopped because another copy of the program runs.
    bool IsSecondCopy() const;
    // Start-up's single-instance step: takes the lock in the folder ("" the
    // runtime folder) or finds the copy that holds it; the first copy then
    // opens documents handed over and comes to the front when asked.
    void StartSingleInstance(const QString& folder);

    // ---- launch documents (main thread) ----
    // Once per run: the first-run file, the cloud data or the data file the
    // preferences name; a second copy hands over to the first and quits.
    void Event_NewDocument();
    // A document handed over by the desktop or by a second copy: opened
    // unless it is the file already open.
    void Event_OpenDocument(const FolderItem& file);
    // The first run: asks whether to start with demonstration entries (a
    // copy of the shipped sample at the preferences' place, or beside a file
    // already there) or an empty file; Cancel or a failure leaves no file
    // and the open-or-quit window. Nothing with cloud sync on. True when a
    // file was made.
    bool NewUser() override;

    // ---- what the shell alone owns (made by Init) ----
    // The delayed menu refresh, the holding back of background work, and the
    // check every second whether the desktop switched between light and dark.
    std::unique_ptr<cWaitAndUpdateMenus> WaitAndUpdateTimer;
    std::unique_ptr<cSetCPU> SetCPU;
    std::unique_ptr<DarkModeWatcher> TheDarkModeWatcher;
    // Checks every 3000 ms whether the working day changed.
    QTimer* NewDayTimer = nullptr;
    // Gives a document window the shared menus (nothing before Init).
    void AddMenuBarTo(QMainWindow* window) override;

    // ---- operations (main thread) ----
    // The scheduled check for a newer version after a data file is loaded
    // (CheckUpdatesMode: 0 never, 1 daily, 2 weekly, 3 every 30 days, other
    // values every time; never in safe mode).
    void AutoCheckNewVersion() override;
    // The check the user asks for: tells the user when nothing newer exists.
    void mCheckNewVersion() override;

    // Has every report window refresh its team-member lists and every
    // version-1 project window take the data file's current team member
    // (after a merge brought new members in).
    void UpdateWindowsWithNewEmployees() override;
    // Has every open report window and version-1 project window, front to
    // back, rebuild its category lists (main windows are not told). From a
    // worker thread the call is passed to the main thread.
    void UpdateWindowswithCats() override;
    // Restarts the 200 ms countdown of the delayed menu refresh.
    void UpdateMenusAndDockAfterWait() override;
    // Holds background work back for the given number of seconds.
    void AvoidCPUforX(int seconds) override;
    // The desktop switched between light and dark: notes "Dark mode change"
    // (not while a bug report is shown), calls AppearanceChange() on every
    // open window that has it (a slot or Q_INVOKABLE) and emits
    // appearanceChanged for the global menus. Nothing while quitting.
    void AppearanceChanged() override;
    // The new-day timer's action: runs NewDayCleanup(true) when a new working
    // day began since NewDay_LastDayBroadcast.
    void NewDayCheck();
    // A working day begins at 04:00: true when `now` is at 04:00 or later and
    // on another day (year and day of the year) than `last`, a later one or,
    // after the clock was set back, an earlier one.
    static bool NewDayBegun(const Date& last, const Date& now);
    // The roll-over: the session store forgets its cached values, every main
    // window moves on to today, a signed-in user syncs, and the moment is kept
    // in NewDay_LastDayBroadcast; the preference LastSessionUserCreatedEndDate
    // is cleared. With false only the last two. On an error the rest is
    // skipped (logged), so the next tick tries again.
    void NewDayCleanup(bool rollOver);

    // ---- windows (main thread) ----
    // The framework's window list is the registry: these walk it front to
    // back and keep no list of their own.
    // Reopens the main windows saved in the preferences, rearmost first.
    void CreateWindowsFromPreferences();
    // The frontmost main window, made (for the default project) when none.
    MainWindow* GetTopWindow() override;
    // Opens a main window when no main window is open.
    void ShowWindowIfNoneOpen() override;
    // Opens a main window for the project, or the default project when none.
    void mNewProjectsWindow(const std::shared_ptr<Project>& project = nullptr) override;
    // Shows the window (a minimized one as it was before) and makes the
    // program active.
    void BringWindowToFront(QWidget* window) override;
    // Called when a document window closes; the program keeps running.
    void WindowClosed(QWidget* window) override;
    // ---- report windows (main thread; ShellReportWindows) ----
    // This year's sessions of every project, detailed. Failures are logged.
    void mReportsThisYear();
    // What is not yet invoiced of the default project, by project.
    // Failures are logged, with a beep.
    void mUninvoiced();
    // A summary by one or two subtotal keys ("none" or empty: one), of the
    // project or of every project. Failures are logged, with a beep, and
    // close the window.
    void mSummaryReport(const QString& first, const QString& second, const std::shared_ptr<Project>& project);
    // The bindings of the older Reports menu, which no item of the menu bar
    // carries: Report opens this year's report window, ReportsCategorySummary
    // a summary by category of every project. Without a data file: a beep.
    Q_INVOKABLE bool Report_Action();
    Q_INVOKABLE bool ReportsCategorySummary_Action();
    // The application became active: with a data file loaded a main window
    // is opened when none is; after a deactivation the time away goes to the
    // sync controller (a signed-in user away longer than the sync period
    // syncs at once) and the team change signal reads what it skipped while
    // the computer was idle. Failures are logged ("App.Activate").
    void Event_Activate();
    // The application stopped being active: the moment is kept.
    void Event_Deactivate();
    // The time away, in whole seconds, that the last activation handed the
    // sync controller (DravikBase::AppActivated); -1 until an activation
    // follows a deactivation.
    qint64 LastTimeAwaySeconds = -1;

    // ---- the data file (main thread) ----
    // Finishes loading a data file that was read or made: the preferences
    // are recomputed, the file is marked loaded, the worker threads may run
    // again, projects take their menu order.
    void AfterDataCreated() override;
    // The loads of this run (each AfterDataCreated counts one). A command
    // that asks before it acts compares it after the answer: the program
    // goes on while a question waits, and an OK given for one file must not
    // act on another opened meanwhile.
    quint64 DataLoads = 0;
    // After a load, once per run each: the mobile-app notice (no paired
    // device syncing, launch 2 to 24) and the menu-bar tip (launch 3 to 19),
    // each while its preference asks for it; their windows come from
    // WindowMakers. Main thread (ShellAfterLoad).
    void ShowLoadNotices();
    bool MobileAppNoticeShown = false;
    bool TaskBarTipShown = false;
    // The sync log's line for a load: "Starting. Bellwick " with cloud sync,
    // else "New file loaded. Bellwick ", the version, the system and the
    // data file's path ("No file path!" without one).
    void LogDataLoaded();

    // File menu commands. mFileNew: a new file, asking for its place or at
    // the preferences' path (never over an existing file without asking);
    // true when it was made and saved. mFileOpen: opens the file (nil: asks),
    // saving the loaded one first; true when it opened. CreateNew fills the
    // empty stores with the default records, finishes loading and saves.
    bool mFileNew(bool askForLocation) override;
    bool mFileOpen(const FolderItem& file) override;
    void mMergeFiles() override;
    // Backup Now: Made when the copy was written, Cancelled when the user
    // chose no place, Failed when a copy was asked for and not made (the
    // place refused, the copy not written, or a copy of the last saved data
    // declined after the latest changes could not be saved).
    enum class BackupOutcome { Made, Cancelled, Failed };
    BackupOutcome mBackupNow();
    bool CreateNew();
    void CreateDefaultData();

    // The handlers of the File menu's items, by item name; each answers the
    // choice (true). A command that needs a loaded file beeps and does
    // nothing else without one.
    Q_INVOKABLE bool FileNew_Action();
    Q_INVOKABLE bool FileOpen_Action();
    // altHeld: the Alt key was down when the item was chosen (the text
    // import window instead of the merge window). From the menu the key is
    // read as the choice is made.
    bool FileMergeFiles_Action(bool altHeld);
    Q_INVOKABLE bool FileMergeFiles_Action();
    Q_INVOKABLE bool fileSaveAs_Action();
    Q_INVOKABLE bool FileBackupNow_Action();
    Q_INVOKABLE bool FileShowBackups_Action();
    Q_INVOKABLE bool FileShowMyDataFile_Action();
    Q_INVOKABLE bool ExportExportasVersion1_Action();

    // Showings of the merge window asked through mMergeFiles.
    int MergeWindowShowings = 0;
    // Calls of mEditEmployeeMenu, whether or not a window opened.
    int EmployeeManagerShowings = 0;

    // ---- record and window commands (main thread; ShellRecordCommands) ----
    // Each opens its window through WindowMakers before it returns; a window
    // with no maker registered opens nothing (its menu item is disabled).
    // mAddProject: a main window first, then a new-project dialog (the new
    // project is switched to nowhere). EditProject: the project dialog for
    // the project (null: a new one, handed to the responder). The managers of
    // projects (a message without a loaded file) and categories are modal;
    // the team window is the cloud one when cloud sync is chosen in the
    // preferences. mNewCategory: a main window first, then the one shared
    // category dialog; mNewClient: a main window first, then the client
    // editor on a new client, modal.
    void mAddProject();
    void EditProject(ProjectMenuResponder* responder, const std::shared_ptr<Project>& project) override;
    void mEditCategoriesMenu() override;
    void mEditEmployeeMenu() override;
    void mEditProjectMenu() override;
    void mNewCategory() override;
    void mNewClient() override;
    // False when the window an application menu item opens has no maker.
    bool MenuItemAvailable(const QString& itemName) const;

    // ---- timing status and QuickStart (main thread; ShellTimingStatus) ----
    // Starts timing the project (or resumes the session) in the idle main
    // window on that project, else in the frontmost main window, else in a
    // new one. Nothing without a loaded file or while quitting.
    void QuickStartProject(const std::shared_ptr<Project>& project) override;
    void QuickStartProject(const std::shared_ptr<Session>& session) override;
    // Rebuilds the quick-start menus after a load.
    void BuildQuickStartMenu();
    // Opens another reminder window.
    void mRemind() override;


    // The quit sequence. Sets IsQuiting first. While a cloud sync runs with
    // record changes still queued it cancels the quit (true), asks the sync
    // to quit when its cycle ends (ShouldQuit) and clears IsQuiting again, so
    // the program goes on working meanwhile. Otherwise it flushes the queue,
    // and (unless this is a second copy) asks the worker threads to stop and
    // waits for them, saves and closes the data file with the preferences
    // (only the preferences without one), closes the device-sync server and
    // then deletes the crash report; false: the quit goes on.
    bool Event_CancelClose();
    // True once the quit sequence ran to its end.
    bool QuitSequenceDone() const { return m_quitDone; }
    // Quits through the quit sequence: false when it was cancelled.
    bool Quit();
    // For the sync thread, which queues it on the main thread: quits.
    Q_INVOKABLE void CloseApplicationFromThread();
    // Listens for the requests to end that come from outside the program:
    // SIGTERM, SIGINT and SIGHUP (QuitSignals) and the end of the desktop
    // session (the application's commitDataRequest, answered only once the
    // data is saved). Each is QuitFromOutside. Once, at start-up, main thread.
    void ListenForQuitRequests();
    // Quits as the Quit command does, bounded in time (QuitSignals). Main
    // thread.
    void QuitFromOutside();
    // An error no handler caught. The data file is saved when it can be,
    // the report (number, description, type, notes trace, stack) goes to the
    // crash report and the bug-report window, and the run ends without
    // saving again. Ending exceptions and a null error are logged only.
    // True: handled. Main thread.
    bool Event_UnhandledException(const std::exception_ptr& error) override;
    // The report text of an error.
    static QString UnhandledExceptionReport(const std::exception_ptr& error);
    // The start-up failure text: "Bellwick was unable to start. Please
    // report this to <address>.  The error  was: " and the details.
    static QString StartupFailureText(const std::exception_ptr& error);
    // Opens a bug-report e-mail; true when the link was handed on.
    bool HelpReportBugHelper();

    // ---- menu handlers of the application (by item name) ----
    Q_INVOKABLE bool FileNewWindow_Action();
    Q_INVOKABLE bool WindowBringAlltoFront_Action();
    Q_INVOKABLE bool WindowMinimizetoNotificationArea_Action();
    Q_INVOKABLE bool HelpReportBug_Action();
    Q_INVOKABLE bool HelpCheckforNewVersion_Action();
    Q_INVOKABLE bool HelpWhatsNew_Action();
    Q_INVOKABLE bool HelpQuickHelp_Action();
    Q_INVOKABLE bool HelpRequestFeature_Action();
    Q_INVOKABLE bool FileNewProject_Action();
    Q_INVOKABLE bool FileNewCategory_Action();
    Q_INVOKABLE bool fileNewClient_Action();
    Q_INVOKABLE bool EditEditProjects_Action();
    Q_INVOKABLE bool EditEditCategories_Action();
    Q_INVOKABLE bool editeditClients_Action();
    Q_INVOKABLE bool EditEditEmployees_Action();

    // ---- the Reports menu (main thread; ShellReportCommands) ----
    // Each turns the front main window (a new one when none is open) into
    // the report of its row of ReportCommands, or beeps without a data file;
    // true when handled. Four items carry a menu index, which is ignored.
    Q_INVOKABLE bool ReportsQuickReport_Action();
    Q_INVOKABLE bool ReportsQuickDetails_Action();
    Q_INVOKABLE bool ReportsClientSummary_Action();
    Q_INVOKABLE bool ClientSummaryByProject_Action();
    Q_INVOKABLE bool ClientSummaryByCategory_Action();
    Q_INVOKABLE bool ClientSummaryByTeam_Action();
    Q_INVOKABLE bool ClientSummaryByDay_Action();
    Q_INVOKABLE bool ClientSummaryByWeek_Action();
    Q_INVOKABLE bool ClientSummaryByMonth_Action();
    Q_INVOKABLE bool ClientSummaryByYear_Action();
    Q_INVOKABLE bool SummarizeByProject_Action();
    Q_INVOKABLE bool SummarizeProjectByCategory_Action();
    Q_INVOKABLE bool SummarizeProjectByEmployee_Action();
    Q_INVOKABLE bool SummazireProjectByDay_Action();
    Q_INVOKABLE bool SummazireProjectByWeek_Action();
    Q_INVOKABLE bool SummazireProjectByMonth_Action();
    Q_INVOKABLE bool SummazireProjectByYear_Action();
    Q_INVOKABLE bool SummarizeByCategory_Action();
    Q_INVOKABLE bool CategorySummaryByClient_Action();
    Q_INVOKABLE bool SummarizeCategoryByProject_Action();
    Q_INVOKABLE bool SummarizeCategoryByEmployee_Action();
    Q_INVOKABLE bool SummarizeCategoryByDay_Action();
    Q_INVOKABLE bool SummarizeCategoryByWeek_Action();
    Q_INVOKABLE bool SummarizeCategoryByMonth_Action();
    Q_INVOKABLE bool SummarizeCategoryByYear_Action();
    Q_INVOKABLE bool SummarizeByEmployee_Action();
    Q_INVOKABLE bool TeamSummaryByClient_Action();
    Q_INVOKABLE bool SummarizeEmployeeByProject_Action();
    Q_INVOKABLE bool SummarizeEmployeeByCategory_Action();
    Q_INVOKABLE bool SummarizeEmployeeByDay_Action();
    Q_INVOKABLE bool SummarizeEmployeeByWeek_Action();
    Q_INVOKABLE bool SummarizeEmployeeByMonth_Action();
    Q_INVOKABLE bool SummarizeEmployeeByYear_Action();
    Q_INVOKABLE bool ReportToday_Action();
    Q_INVOKABLE bool ReportsYesterday_Action();
    Q_INVOKABLE bool DaySummaryByClient_Action();
    Q_INVOKABLE bool SummarizeDayByCategory_Action();
    Q_INVOKABLE bool SummarizeDayByProject_Action();
    Q_INVOKABLE bool SummarizeDayByEmployee_Action();
    Q_INVOKABLE bool SummarizeDayByDay_Action();
    Q_INVOKABLE bool ReportsThisWeek_Action();
    Q_INVOKABLE bool ReportsLastWeek_Action();
    Q_INVOKABLE bool WeekSummaryByClient_Action();
    Q_INVOKABLE bool SumarizeWeekByCategory_Action();
    Q_INVOKABLE bool SumarizeWeekByProject_Action();
    Q_INVOKABLE bool SumarizeWeekByEmployee_Action();
    Q_INVOKABLE bool SumarizeWeekByDay_Action(int index);
    Q_INVOKABLE bool SummarizeWeekByWeek_Action(int index);
    Q_INVOKABLE bool ReportsThisMonth_Action();
    Q_INVOKABLE bool ReportsLastMonth_Action();
    Q_INVOKABLE bool MonthSummaryByClient_Action();
    Q_INVOKABLE bool SummarizeMonthByCategory_Action();
    Q_INVOKABLE bool SummarizeMonthByProject_Action();
    Q_INVOKABLE bool SummarizeMonthByEmployee_Action();
    Q_INVOKABLE bool SummarizeMonthByDay_Action();
    Q_INVOKABLE bool SummarizeMonthByWeek_Action(int index);
    Q_INVOKABLE bool SummarizeMonthByMonth_Action(int index);
    Q_INVOKABLE bool ReportsThisYear_Action();
    Q_INVOKABLE bool ReportsLastYear_Action();
    Q_INVOKABLE bool YearSummaryByClient_Action();
    Q_INVOKABLE bool SummarizeYearByCategory_Action();
    Q_INVOKABLE bool SummarizeYearByProject_Action();
    Q_INVOKABLE bool SummarizeYearByEmployee_Action();
    Q_INVOKABLE bool SummarizeYearByDay_Action();
    Q_INVOKABLE bool SummarizeYearByWeek_Action();
    Q_INVOKABLE bool SummarizeYearByMonth_Action();
    Q_INVOKABLE bool SummarizeYearByYear_Action();
    Q_INVOKABLE bool ReportsExpenses_Action();
    Q_INVOKABLE bool ReportsUninvoiced_Action();
    // Runs the command of that menu item.
    bool RunReportCommand(const QString& item);
    Q_INVOKABLE bool Preferences_Action();
    Q_INVOKABLE bool FileExportReport_Action();
    Q_INVOKABLE bool DeveloperDebugShowLog_Action();
    // The desktop's character palette, with or without a data file; a
    // beep when the desktop has none. No item of the menu bar carries it.
    Q_INVOKABLE bool EditSpecialCharacters_Action();
    Q_INVOKABLE bool QuickStartEditMenu_Action();
    Q_INVOKABLE bool QuickStartRemindMe_Action();

    // ---- menu enabling, maintenance, help windows, About (ShellMenuEnabling,
    // ShellMaintenance, ShellHelpWindows, About_win) ----
    // The application's step of every enabling pass: with a modal window in
    // front every item directly under a menu but Quit is disabled and the
    // step ends; else New File, Open and Move File are hidden while cloud
    // sync is on, Bring All to Front is enabled and the Window menu's
    // entries are rebuilt, one per open project display window, backmost
    // first. Main thread.
    void Event_EnableMenuItems();
    // Sync Now: syncs when signed in to cloud sync, else opens the Sync page
    // of the preferences. False when an error ended it.
    bool mSyncNow() override;
    // Download All From Cloud: after the question, pauses syncing and waits
    // (without blocking, with progress, at most CloudResync's limit) for a
    // running sync to end, then deletes the local sync database with its
    // -wal and -shm files and signs in again. The outcome comes later
    // (CloudResync::finished). True: answered.
    bool FullCloudResync();
    // Tells the windows that a sync runs; from a worker thread the call is
    // passed to the main thread.
    // The time-travel joke: two message boxes.
    void ShowEasterEgg() override;
    Q_INVOKABLE bool FileSyncNow_Action();
    Q_INVOKABLE bool HelpBellwickCloudFullResync_Action();
    Q_INVOKABLE bool HelpBellwickCloudTestLocalDbBackup_Action(int index);
    Q_INVOKABLE bool EditResynchiCal_Action();
    Q_INVOKABLE bool EditRemoveDuplicates_Action();
    Q_INVOKABLE bool FileAboutBellwick_Action();
    Q_INVOKABLE bool helpEasterEgg_Action();
    Q_INVOKABLE bool HelpiPhoneSync_Action();
    Q_INVOKABLE bool HelpTipsWizard_Action();

private:
    void initServices(const Options& options);
    // Fills the sync controller's hooks into the windows and the quit.
    void wireCloudSync();
    // Fills the global menus' links to the windows and the menu bar.
    void wireGlobalMenus();
    // Gives the window icon back its normal picture (no running-time badge).
    void resetDockIcon();
    // When the file in use is one of the safe writer's temporary files or an
    // automatic copy, points the preferences at the first free "Bellwick
    // Data" name of the data folder, so that the next save goes there; true
    // when it did.
    bool leaveAutomaticCopy();

    Shell* m_previousShell = nullptr;
    ShellRequests* m_previousRequests = nullptr;
    ShellCommands* m_previousCommands = nullptr;
    bool m_prefsRead = false;
    bool m_quitDone = false;
    bool m_newDocumentDone = false;
    bool m_showWindows = false;
};
