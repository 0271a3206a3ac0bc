#pragma once

#include "platform/Date.h"
#include "platform/files/FolderItem.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// The data file's open state belongs to the context because the records read
// it: true while a data file is loaded. Read on any thread without a lock.
namespace File {
inline std::atomic<bool> FileLoaded{false};
}

class Broadcaster;
class CalendarBindings;
class QTimer;
class CatKeeper_o;
class ChangeKeeper;
class ClientKeeper;
class CrashLogger;
class DarkModeWatcher;
class DebugMessageDisplay;
class DravikBase;
class DeletedItemsKeeper;
class DupeAppDetector;
class FileKeeper;
class IdleKeeper;
class Open_Quit_win;
class TimerKeeper;
class cGlobalMenu;
class Number;
class Preferences_o;
class ProjectKeeper_o;
class Random_o;
class RecentProjects;
class SyncLogger;
class cEmployeeKeeper;
class CurrentFile;
class SyncDeviceKeeper;
class cSessionKeeper;
class cSetCPU;
class cWaitAndUpdateMenus;

// The application object: holds every long-lived service from start-up until
// the program ends, and the flags the whole program reads. There is one
// current App, reached with App::instance(); constructing another makes it
// current until it is destroyed (tests build their own, headless).
//
// Construction creates nothing; Init() runs the start-up steps of the
// services that exist. Services are set on the main thread during Init and
// only read afterwards, so worker threads may read them. Flags are atomics.
class App : public QObject {
    Q_OBJECT
public:
    static constexpr int kFinalStage = 3;
    // How long a quit waits for the worker threads to end.
    static constexpr int kThreadStopTimeoutMs = 5000;

    struct Options {
        // Create the crash report and sync log files (a second copy of the
        // program, and most tests, don't).
        bool createLoggers = true;
    };

    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The current application object, or null.
    static App* instance();
    // True when there is no application object or it is quitting: the bus
    // delivers nothing and warnings are dropped.
    static bool Quitting();

    // Start-up, in this order: the random generator, the crash report
    // (reading and deleting one left by an earlier run), the two timers, the
    // dark-mode watcher, the sync log, the settings (unless already set), the
    // change keeper, the
    // sync controller, the session broadcaster, the stores of team members,
    // categories, projects and sessions, the deleted-items registry (which
    // asks the stores whether a UID is live), the client store and recent
    // projects; then, when it made the settings, it reads the preferences file
    // into them (and the quit writes them back). Main thread.
    void Init(const Options& options);
    void Init() { Init(Options{}); }

    // True when a project, category, session or client of the stores holds
    // the UID.
    // Main thread.
    bool HoldsLiveRecord(const QString& uid) const;

    // ---- services (null until Init makes them) ----
    std::shared_ptr<Preferences_o> Prefs;
    std::shared_ptr<::ChangeKeeper> ChangeKeeper;
    std::shared_ptr<DeletedItemsKeeper> DeletedItems;
    std::shared_ptr<Broadcaster> SessionBroadcaster;
    std::shared_ptr<CatKeeper_o> CatKeeper;
    std::shared_ptr<ProjectKeeper_o> ProjectKeeper;
    std::shared_ptr<cSessionKeeper> SessionKeeper;
    std::shared_ptr<::ClientKeeper> ClientKeeper;
    // The open data file's own settings, and its paired mobile devices.
    std::shared_ptr<::CurrentFile> CurrentFile;
    std::shared_ptr<SyncDeviceKeeper> SyncKeyKeeper;
    // Auto-save every 30 minutes, backups and the crash-recovery copy.
    std::shared_ptr<::FileKeeper> FileKeeper;
    // Least forms of services that arrive later (see their headers).
    std::shared_ptr<::TimerKeeper> TimerKeeper;
    std::shared_ptr<::IdleKeeper> IdleKeeper;
    std::shared_ptr<cGlobalMenu> GlobalMenu;
    std::shared_ptr<Open_Quit_win> NoFileWindow;
    std::shared_ptr<cEmployeeKeeper> EmployeeKeeper;
    // The cloud sync controller; null before it is created.
    std::shared_ptr<DravikBase> Dravik;
    // The calendar bindings the projects use; null while calendar sync is
    // not there (no project can then be bound).
    std::shared_ptr<CalendarBindings> CalendarKeeper;
    // The projects timed most recently, for the quick-start menus.
    std::shared_ptr<::RecentProjects> RecentProjects;
    std::shared_ptr<::CrashLogger> CrashLogger;
    std::shared_ptr<::SyncLogger> SyncLogger;
    std::shared_ptr<Random_o> GetRandom;
    std::shared_ptr<Number> TimeFormatter;
    std::unique_ptr<cWaitAndUpdateMenus> WaitAndUpdateTimer;
    std::unique_ptr<cSetCPU> SetCPU;
    std::shared_ptr<DupeAppDetector> mDupeAppDetector;
    // Where a pre-release build shows warnings; may be absent.
    std::shared_ptr<DebugMessageDisplay> DebugWindow;
    // Checks every second whether the desktop switched between light and
    // dark; made by Init.
    std::unique_ptr<DarkModeWatcher> TheDarkModeWatcher;

    // ---- flags and values ----
    // Set when quitting begins; never cleared.
    bool IsQuiting() const { return m_isQuiting.load(); }
    void SetQuiting() { m_isQuiting.store(true); }
    // The release stage: kFinalStage (3) in a shipped build.
    int StageCode() const { return m_stageCode.load(); }
    void SetStageCode(int stage) { m_stageCode.store(stage); }

    // While true, background work (auto-save, the sync timer) holds back.
    bool AvoidCPU() const { return m_avoidCPU.load() || DeviceSyncApplying.load() > 0; }
    void SetAvoidCPU(bool avoid) { m_avoidCPU.store(avoid); }
    // Received device sync documents being applied now (each holds background
    // work back from its first element to its last).
    std::atomic<int> DeviceSyncApplying{0};

    // Safe mode: cloud sync is refused and the calendar layer gives no
    // store. Off unless start-up sets it.
    std::atomic<bool> SafeMode{false};
    // Keeps the calendar layer away from the calendar store; nothing in the
    // program sets it.
    std::atomic<bool> SafeModeForCalendarSync{false};
    // True while a report of an unhandled error is being prepared and shown
    // (nothing is saved meanwhile, and appearance changes are not noted).
    std::atomic<bool> BuginProgress{false};
    // When the new-day roll-over last ran.
    std::optional<Date> NewDay_LastDayBroadcast;

    // The whole text of a crash report left by the previous run, or "".
    QString CrashLogContentsOnAppLaunch;

    // ---- operations (main thread) ----
    // "major.minor.bug", with " (Beta n)" in a pre-release stage.
    QString GetVersion() const;

    // Has every window refresh its lists and menus (nothing while quitting or
    // with no data file loaded).
    // Windows connect to allWindowsUpdateRequested.
    void UpdateAllWindows();
    // Rebuilds the status-bar and Dock menus when a window is open.
    void UpdateMenusAndDock();
    // Restarts the 200 ms countdown of the delayed menu refresh.
    void UpdateMenusAndDockAfterWait();
    // Holds background work back for the given number of seconds.
    void AvoidCPUforX(int seconds);
    // Raises and activates the program's visible windows.
    void BringToFront();
    // The desktop switched between light and dark: notes "Dark mode change"
    // (not while a bug report is shown), calls AppearanceChange() on every
    // open window that has it (a slot or Q_INVOKABLE) and emits
    // appearanceChanged for the global menus. Nothing while quitting.
    void AppearanceChanged();
    // The roll-over to a new calendar day. The session store and the main
    // windows have nothing to roll over yet; in every case the moment is kept
    // in NewDay_LastDayBroadcast and the preference
    // LastSessionUserCreatedEndDate is cleared.
    void NewDayCleanup(bool rollOver);

    // ---- the data file (main thread) ----
    // Finishes loading a data file that was read or made: the preferences
    // are recomputed, the file is marked loaded, the worker threads may run
    // again, projects take their menu order.
    void AfterDataCreated();

    // Open and save dialogs of data files. ShowOpenDialog gives a file whose
    // first line is the data file's magic comment (or any ".dat" file), nil
    // when cancelled or refused with a message. ShowSaveDialog gives a place
    // to write to whose folder can be written to, with the extension
    // (".bwd" for "") added when the name lacks it; nil when cancelled or
    // refused. GetDefaultFolder: Documents/Bellwick when it is a folder, else
    // Documents.
    FolderItem ShowOpenDialog();
    FolderItem ShowSaveDialog(const FolderItem& start, const QString& suggestedName, const QString& title,
                              const QString& prompt, const QString& extension);
    FolderItem GetDefaultFolder();

    // File menu commands. mFileNew: a new file, asking for its place or at
    // the preferences' path (never over an existing file without asking);
    // true when it was made and saved. mFileOpen: opens the file (nil: asks),
    // saving the loaded one first; true when it opened. CreateNew fills the
    // empty stores with the default records, finishes loading and saves.
    bool mFileNew(bool askForLocation);
    bool mFileOpen(const FolderItem& file);
    void mMergeFiles();
    void mBackupNow();
    bool CreateNew();
    void CreateDefaultData();

    // The handlers of the File menu's items, by item name. A command that
    // needs a loaded file beeps and does nothing else without one.
    void FileNew_Action();
    void FileOpen_Action();
    // altHeld: the Alt key was down when the item was chosen (the text
    // import window instead of the merge window).
    void FileMergeFiles_Action(bool altHeld);
    void fileSaveAs_Action();
    void FileBackupNow_Action();
    void FileShowBackups_Action();
    void FileShowMyDataFile_Action();
    void ExportExportasVersion1_Action();

    // The merge window and the team-member manager are not there yet:
    // mMergeFiles and mEditEmployeeMenu count their showings.
    int MergeWindowShowings = 0;
    void mEditEmployeeMenu() { ++EmployeeManagerShowings; }
    int EmployeeManagerShowings = 0;

    // ---- held window refreshes (device sync batches) ----
    // While true, windows hold back their refreshes. Any thread may read it.
    std::atomic<bool> Freeze{false};
    // Ends the freeze: at once with 0, else when a one-shot timer of that
    // period fires (each call restarts it); then asks every window to
    // refresh. Nothing while Freeze is false. Main thread.
    void Unfreeze(int milliseconds);

    // The clean quit: sets IsQuiting first, asks the registered worker
    // threads to stop and waits for them (with a time-out), writes the
    // preferences file when Init read it, then deletes the crash report.
    // Returns false (the quit goes on).
    bool Event_CancelClose();

Q_SIGNALS:
    void allWindowsUpdateRequested();
    void menusAndDockUpdateRequested();
    void appearanceChanged();

private:
    App* m_previous = nullptr;
    std::atomic<bool> m_isQuiting{false};
    std::atomic<int> m_stageCode{kFinalStage};
    std::atomic<bool> m_avoidCPU{false};
    bool m_prefsRead = false;
    QTimer* m_freezeTimer = nullptr;
};
