// Restoring and activating windows, and the new-day roll-over. The window
// list itself (the windows front to back) is the registry's (core/App).
#include "app/Shell.h"
#include "sync/cloud/CloudChangeWatcher.h"

#include "app/menubar/MenuBar1.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/WindowExtensions.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/ReportWin.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// The size of a restored window whose size was not saved.
constexpr int kRestoredWidth = 900;
constexpr int kRestoredHeight = 534;
// The windows a restore reopens at most: the attributes come from a file,
// and a damaged one must not open thousands of windows.
constexpr int kMostRestoredWindows = 30;

// A saved number (integer or text) within [low, high]; fallback when it is
// no number at all.
int boundedInt(const QVariant& value, int low, int high, int fallback) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || std::isnan(d))
        return fallback;
    return static_cast<int>(std::clamp(d, double(low), double(high)));
}

// The range a window's position may take: the desktop of all screens.
QRect desktopRange() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 4096, 4096);
}

}  // namespace

void Shell::AddMenuBarTo(QMainWindow* window) {
    if (MenuBar)
        MenuBar1::OfApp(this)->AddTo(window);
}

void Shell::CreateWindowsFromPreferences() {
    const QRect desktop = desktopRange();
    for (int n = 0;; ++n) {
        const QVariant left = Prefs->GetWindowAttribute(n, QStringLiteral("left"));
        if (!left.isValid())
            return;
        if (n >= kMostRestoredWindows) {
            int more = 0;
            while (Prefs->GetWindowAttribute(n + more, QStringLiteral("left")).isValid() && more < 1000000)
                ++more;
            Debug::Warning(QStringLiteral("App.CreateWindowsFromPreferences: ") + QString::number(more) +
                               QStringLiteral(" more saved windows not reopened"),
                           2);
            return;
        }
        // The defaults are taken afresh for every window. They are the size
        // of a window saved before its size was, not the window's design size.
        // Every value is kept within what a window and the screens can take.
        const int widest = std::clamp(desktop.width(), kRestoredWidth, QWIDGETSIZE_MAX);
        const int tallest = std::clamp(desktop.height(), kRestoredHeight, QWIDGETSIZE_MAX);
        const int x = boundedInt(left, desktop.left(), desktop.right(), 0);
        const int y = boundedInt(Prefs->GetWindowAttribute(n, QStringLiteral("top")), desktop.top(), desktop.bottom(), 0);
        const int width = boundedInt(Prefs->GetWindowAttribute(n, QStringLiteral("width")), 0, widest, kRestoredWidth);
        const int height =
            boundedInt(Prefs->GetWindowAttribute(n, QStringLiteral("height")), 0, tallest, kRestoredHeight);
        // Segments count from 1: a lower one (a damaged file) would open a
        // window on no view at all.
        const int segment = boundedInt(Prefs->GetWindowAttribute(n, QStringLiteral("segment")), 1, 1000, 1);
        std::shared_ptr<Project> project;
        const QVariant uid = Prefs->GetWindowAttribute(n, QStringLiteral("projectUID"));
        // The project as it goes on now: one merged into another since the
        // window was saved opens as the one its sessions went to; a deleted
        // one gives the default project.
        if (uid.isValid() && ProjectKeeper)
            project = LiveRecord::ProjectOf(*ProjectKeeper, uid.toString());
        // Every restored window opens in the first navigation mode.
        new MainWindow(x, y, width, height, 1, segment, project);
    }
}

MainWindow* Shell::GetTopWindow() {
    const QList<QWidget*> windows = WindowList();
    // A window the user has closed stays listed until it is destroyed, with
    // its view state already gone: a command shown there would be shown
    // nowhere.
    for (QWidget* w : windows)
        if (auto* main = qobject_cast<MainWindow*>(w); main && !main->WindowWasClosed)
            return main;
    auto* window = new MainWindow(std::shared_ptr<Project>());
    window->show();
    return window;
}

void Shell::ShowWindowIfNoneOpen() {
    try {
        const QList<QWidget*> windows = WindowList();
        for (QWidget* w : windows) {
            auto* main = qobject_cast<MainWindow*>(w);
            if (main && !main->WindowWasClosed)
                return;
        }
        mNewProjectsWindow();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.ShowWindowIfNoneOpen"), 3, std::current_exception());
    }
}

void Shell::mNewProjectsWindow(const std::shared_ptr<Project>& project) {
    try {
        auto* window = new MainWindow(project);
        window->show();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.mNewProjectsWindow"), 3, std::current_exception());
    }
}

bool Shell::FileNewWindow_Action() {
    try {
        if (!File::FileLoaded) {
            UserDialogs::instance().Beep();
        } else {
            // The new window reads the saved views: those of the main windows
            // open now, not of one closed earlier. The front window saves
            // last, so that its view stands where two windows differ.
            const QList<QWidget*> frontFirst = WindowList();
            for (qsizetype n = frontFirst.size(); n >= 1; --n)
                if (auto* main = qobject_cast<MainWindow*>(frontFirst[n - 1]); main && !main->WindowWasClosed)
                    if (UIState* state = main->TheUIState())
                        state->Save();
            mNewProjectsWindow();
        }
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.FileNewWindow"), 3, std::current_exception());
        return false;
    }
}

bool Shell::WindowBringAlltoFront_Action() {
    if (!File::FileLoaded) {
        UserDialogs::instance().Beep();
        return true;
    }
    // Drawers, the debug and preferences windows, reminders, the project
    // chooser and the date picker keep their place.
    static const QStringList kept{"CatPopupWin", "EmployeeDrawerWin", "ProjectDrawerWin", "wDebug",
                                  "Pref_win",    "RemindWin",         "NothingOpen",      "CalendarWindow"};
    const QList<QWidget*> windows = WindowList();
    for (const QPointer<QWidget> w : windows) {
        if (!w || !w->isVisible() || kept.contains(QLatin1String(w->metaObject()->className())))
            continue;
        w->show();
        w->raise();
    }
    return true;
}

bool Shell::WindowMinimizetoNotificationArea_Action() {
    // Every visible window goes; the tray brings them back.
    NotificationMinimize::NotificationAreaHideAll();
    return false;
}

void Shell::BringWindowToFront(QWidget* window) {
    if (!window)
        throw NilObjectException(QStringLiteral("App.BringWindowToFront"));
    WindowExtensions::BringForward(window);
}

void Shell::WindowClosed(QWidget*) {
    // Closing the last window leaves the program running.
}

void Shell::Event_Activate() {
    if (IsQuiting())
        return;
    try {
        if (File::FileLoaded && m_showWindows)
            ShowWindowIfNoneOpen();
        if (!TimeAppDeactivated || !Dravik)
            return;
        // The sync controller syncs at once when a signed-in user was away
        // longer than the sync period; with cloud sync off it has nothing to do.
        LastTimeAwaySeconds = qint64(Date::now().UnixSeconds() - TimeAppDeactivated->UnixSeconds());
        Dravik->AppActivated(LastTimeAwaySeconds);
        // A read a tick skipped while the computer was idle.
        if (CloudChangeWatcher)
            CloudChangeWatcher->AppActivated();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.Activate"), 3, std::current_exception());
    }
}

void Shell::Event_Deactivate() {
    TimeAppDeactivated = Date::now();
}

// ---------------------------------------------------------------- new day

bool Shell::NewDayBegun(const Date& last, const Date& now) {
    // Any other day: a clock set back to an earlier day moves the windows to
    // that day too, instead of leaving them on a day still to come.
    if (now.Hour() > 3 && (last.Year() != now.Year() || last.DayOfYear() != now.DayOfYear()))
        return true;
    // A computer asleep through the whole of the next working day and woken
    // before 04:00: that day's 04:00 has passed, so the first tick after
    // waking moves the windows on, not the 04:00 still to come.
    const QDate lastDay(last.Year(), last.Month(), last.Day());
    const QDate nowDay(now.Year(), now.Month(), now.Day());
    return nowDay > lastDay.addDays(1);
}

void Shell::NewDayCheck() {
    try {
        if (NewDay_LastDayBroadcast && NewDayBegun(*NewDay_LastDayBroadcast, Date::now()))
            NewDayCleanup(true);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.NewDayCheck"), 3, std::current_exception());
    }
}

void Shell::NewDayCleanup(bool rollOver) {
    try {
        if (rollOver) {
            if (SessionKeeper)
                SessionKeeper->ClearCache();
            // Copied first: a window may open or close another on its way.
            QList<QPointer<QWidget>> windows;
            for (QWidget* w : WindowList())
                windows << w;
            for (const QPointer<QWidget>& w : windows)
                if (auto* main = qobject_cast<MainWindow*>(w.data()))
                    main->NewDay();
                else if (auto* report = qobject_cast<ReportWin*>(w.data()))
                    report->NewDay();
            // A signed-in user syncs at the start of every day.
            if (Dravik && Dravik->isLoggedIn())
                Dravik->SyncNow();
            Debug::Msg(QStringLiteral("New Day! Updating windows"));
        }
        NewDay_LastDayBroadcast = Date::now();
        if (Prefs)
            Prefs->LastSessionUserCreatedEndDate.reset();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.NewDayCleanup"), 3, std::current_exception());
    }
}
