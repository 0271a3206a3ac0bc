#pragma once

#include "platform/Date.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The data file's open state belongs to the context because the records and
// the preferences read it: FileLoaded is true while a data file is loaded;
// while DontSave is true nothing is saved (set when the program quits without
// saving). Read on any thread without a lock.
namespace File {
inline std::atomic<bool> FileLoaded{false};
inline std::atomic<bool> DontSave{false};
}

class Broadcaster;
class CalendarBindings;
class CatKeeper_o;
class ChangeKeeper;
class ClientKeeper;
class CloudChangeWatcher;
class CrashLogger;
class DebugMessageDisplay;
class DravikBase;
class DeletedItemsKeeper;
class DupeAppDetector;
class FileKeeper;
class IdleKeeper;
class Open_Quit_win;
class Pref_win;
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
class MenuBarItems;
class MessageServer;
class QEvent;
class QTimer;
class QWidget;

// The application's registry: every long-lived service from start-up until
// the program ends, and the flags of the run, for every layer to read. There
// is one current App, reached with App::instance(); constructing another
// makes it current until it is destroyed. The desktop program's shell
// (app/Shell) is the App that starts and ends the services; a test builds a
// bare App and sets the services it needs.
//
// Services are set on the main thread while the shell starts and only read
// afterwards, so worker threads may read them. Flags are atomics.
//
// A layer below the shell asks it for window work through ShellRequests.
class App : public QObject {
    Q_OBJECT
public:
    static constexpr int kFinalStage = 3;

    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The current application object, or null.
    static App* instance();
    // True when there is no application object or it is quitting: the bus
    // delivers nothing and warnings are dropped.
    static bool Quitting();

    // ---- services (null until the shell makes them) ----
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
    // The recent timers, idle and away detection, the tray and window-icon
    // menus, and the window shown while no data file is open.
    std::shared_ptr<::TimerKeeper> TimerKeeper;
    std::shared_ptr<::IdleKeeper> IdleKeeper;
    std::shared_ptr<cGlobalMenu> GlobalMenu;
    std::shared_ptr<Open_Quit_win> NoFileWindow;
    // The one preferences window while it is open (it deletes itself on
    // close, which empties this).
    QPointer<Pref_win> PreferencesWindow;
    std::shared_ptr<cEmployeeKeeper> EmployeeKeeper;
    // The cloud sync controller; null before it is created.
    std::shared_ptr<DravikBase> Dravik;
    // The team change signal (the one the sync controller tells).
    std::shared_ptr<::CloudChangeWatcher> CloudChangeWatcher;
    // The calendar bindings the projects use; null while calendar sync is
    // not there (no project can then be bound).
    std::shared_ptr<CalendarBindings> CalendarKeeper;
    // The projects timed most recently, for the quick-start menus.
    std::shared_ptr<::RecentProjects> RecentProjects;
    std::shared_ptr<::CrashLogger> CrashLogger;
    std::shared_ptr<::SyncLogger> SyncLogger;
    std::shared_ptr<Random_o> GetRandom;
    std::shared_ptr<Number> TimeFormatter;
    std::shared_ptr<DupeAppDetector> mDupeAppDetector;
    // Where a pre-release build shows warnings; may be absent.
    std::shared_ptr<DebugMessageDisplay> DebugWindow;
    // The listening socket of device sync.
    std::shared_ptr<MessageServer> Server;
    // The one menu bar of the run (the shell's MenuBar1).
    std::shared_ptr<MenuBarItems> MenuBar;

    // ---- flags and values ----
    // Set when quitting begins; never cleared.
    bool IsQuiting() const { return m_isQuiting.load(); }
    void SetQuiting() { m_isQuiting.store(true); }
    // The release stage: kFinalStage (3) in a shipped build.
    int StageCode() const { return m_stageCode.load(); }
    void SetStageCode(int stage) { m_stageCode.store(stage); }
    // "major.minor.bug", with " (Beta n)" in a pre-release stage.
    QString GetVersion() const;
    // The build's pre-release number (shown by the About window).
    int NonReleaseVersion() const;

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
    // True while the shell closes every window only to open one again (Remove
    // Duplicates): a window that closes then leaves the timer it shows
    // running, or paused, instead of stopping it.
    std::atomic<bool> KeepTimersWhileWindowsClose{false};
    // When the new-day roll-over last ran (start-up, then each roll-over).
    std::optional<Date> NewDay_LastDayBroadcast;
    // When the application last stopped being the active one; none before.
    std::optional<Date> TimeAppDeactivated;
    // The whole text of a crash report left by the previous run, or "".
    QString CrashLogContentsOnAppLaunch;

    // The vendor's web site: version documents for the update check, the
    // release notes and the help pages. Tests point it at a local stand-in.
    struct WebSite {
        QString Address = QStringLiteral("https://bellwick.example.org");
        QString Name = QStringLiteral("bellwick.example.org");
        QString SupportMail = QStringLiteral("support@bellwick.example.org");
        // The remote notice file, on the same site.
        QString NoticeFile = QStringLiteral("/UsedByDesktopApp/notice2.txt");
    };
    WebSite VendorSite;

    // ---- held window refreshes ----
    // While true, windows hold back their refreshes. Any thread may read it.
    std::atomic<bool> Freeze{false};
    // A subtotal row that owes an update because it was asked while frozen.
    class FrozenSubtotal {
    public:
        virtual ~FrozenSubtotal() = default;
        // Performs what the row noted while frozen.
        virtual void Update(bool rowNumberFirst) = 0;
    };
    // Notes a row that asked to update while frozen, once per request. From
    // a worker the note is posted to the main thread, which alone touches the
    // list. Rows that are gone when the replay comes are skipped.
    void AddFrozenSubtotal(const std::shared_ptr<FrozenSubtotal>& row);
    // The rows noted so far (main thread).
    qsizetype FrozenSubtotalCount() const { return qsizetype(m_frozenSubtotals.size()); }
    // Replays at most this many noted rows one by one; more give one full
    // refresh instead.
    static constexpr int kMostReplayedSubtotals = 21;
    // Ends the freeze: at once with 0, else when a one-shot timer of that
    // period fires (each call restarts it); then UnfreezeAction. Nothing
    // while Freeze is false. From a worker thread the call is passed to the
    // main thread, where every refresh happens.
    void Unfreeze(int milliseconds);
    // The replay: Freeze ends, every window that shows records performs
    // what it owes (its ReplayFrozenUpdates, called by name), the noted rows
    // update in order (a full refresh instead when more than
    // kMostReplayedSubtotals are noted, or when a freeze began again
    // meanwhile), the windows read their totals again (FrozenRowsReplayed),
    // then the global menus. Nothing when Freeze is already false. Main
    // thread.
    void UnfreezeAction();

    // ---- windows ----
    // The framework's window list is the registry: the program's windows,
    // frontmost first, in the order they were last shown or activated in.
    // Entries are guarded pointers, so a window that went is simply gone.
    QList<QWidget*> WindowList();
    // Raises and activates the program's visible windows.
    void BringToFront();
    // Has every window refresh its lists and menus (nothing while quitting or
    // with no data file loaded): the noted subtotal rows are forgotten, a
    // freeze ends when any window is open, every refresh registered with
    // OnFullRefresh runs (in the order registered), then
    // allWindowsUpdateRequested and menusAndDockUpdateRequested are told. A
    // refresh that fails is logged and the others still run. From a worker
    // thread the call is passed to the main thread.
    void UpdateAllWindows();
    // Registers what the holder (a window, or the object that keeps the
    // menus) does when every window is refreshed: reload its lists, read its
    // totals and charts again, rebuild its menus. Every holder of records
    // shown to the user registers once, when it is made; the entry goes with
    // the holder. Main thread.
    void OnFullRefresh(QObject* holder, std::function<void()> refresh);
    // Tells menusAndDockUpdateRequested when a window is visible.
    void UpdateMenusAndDock();
    // Tells syncSpinnerRequested on the main thread.
    void ShowSyncSpinner();

Q_SIGNALS:
    // A full refresh has run (every registered holder refreshed); windows
    // register with OnFullRefresh rather than listen here.
    void allWindowsUpdateRequested();
    void menusAndDockUpdateRequested();
    void appearanceChanged();
    // A sync started: windows show their sync spinner.
    void syncSpinnerRequested();

protected:
    // A quit that was asked for does not happen after all (the shell's quit
    // sequence, while a sync must end first).
    void CancelQuiting() { m_isQuiting.store(false); }
    // The rows noted while frozen (main thread).
    std::vector<std::weak_ptr<FrozenSubtotal>> m_frozenSubtotals;

private:
    void noteWindowInFront(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

    App* m_previous = nullptr;
    std::atomic<bool> m_isQuiting{false};
    std::atomic<int> m_stageCode{kFinalStage};
    std::atomic<bool> m_avoidCPU{false};
    QList<QPointer<QWidget>> m_windowOrder;
    struct FullRefresh {
        QPointer<QObject> holder;
        std::function<void()> refresh;
    };
    std::vector<FullRefresh> m_fullRefreshes;
    QTimer* m_freezeTimer = nullptr;
};
