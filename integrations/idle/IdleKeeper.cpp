#include "integrations/idle/IdleKeeper.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/idle/IdleWatcher.h"
#include "integrations/idle/NotificationObserver.h"
#include "integrations/idle/SleepNotifier.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/idle/DesktopSignals.h"
#include "platform/idle/IdleTime.h"
#include "platform/notify/NotificationsCenter.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/CloudChangeWatcher.h"

#include <algorithm>

namespace {

// The cloud change signal holds back while the user is away.
const bool idleSourceInstalled = [] {
    CloudChangeWatcher::IdleSecondsSource() = [] {
        const App* app = App::instance();
        return app && app->IdleKeeper ? app->IdleKeeper->IdleSeconds() : 0.0;
    };
    return true;
}();

}  // namespace

IdleKeeper::IdleKeeper() : IdleKeeper(Sources{}) {}

IdleKeeper::IdleKeeper(Sources sources)
    : mIdleSource(std::move(sources.idle)), mSignals(std::move(sources.signals)) {
    if (!mIdleSource && sources.fromDesktop)
        Debug::Warning(QStringLiteral("IdleKeeper: the system idle time is not available"), 2);
    mIdleWatcher = std::make_unique<::IdleWatcher>(mIdleSource.get());
    mScreenLocked = false;
    mSleepNotifier = std::make_unique<::SleepNotifier>(mSignals.get());
    ScreenLockObserver = std::make_unique<NotificationObserver>();
    DarkModeObserver = std::make_unique<NotificationObserver>();
    if (mSignals) {
        QObject::connect(mSignals.get(), &DesktopSignals::screenLockChanged, ScreenLockObserver.get(),
                         [observer = ScreenLockObserver.get()](bool locked) {
                             observer->GotNotification(locked ? QStringLiteral("com.apple.screenIsLocked")
                                                              : QStringLiteral("com.apple.screenIsUnlocked"));
                         });
    }
    if (App* app = App::instance()) {
        QObject::connect(app, &App::appearanceChanged, DarkModeObserver.get(),
                         [observer = DarkModeObserver.get()] {
                             observer->GotNotification(QStringLiteral("AppleInterfaceThemeChangedNotification"));
                         });
    }
}

IdleKeeper::~IdleKeeper() {
    // The watcher and notifier read the sources; they go first.
    mIdleWatcher.reset();
    mSleepNotifier.reset();
    ScreenLockObserver.reset();
    DarkModeObserver.reset();
}

double IdleKeeper::IdleSeconds() const {
    return mIdleSource ? mIdleSource->idleSeconds() : 0.0;
}

void IdleKeeper::dropGoneWindows() {
    mAwayWindows.removeIf([](const Entry& e) { return e.guard.isNull(); });
}

QList<AwayWindowHandle*> IdleKeeper::AwayWindows() const {
    QList<AwayWindowHandle*> list;
    for (const Entry& e : mAwayWindows)
        if (!e.guard.isNull())
            list << e.window;
    return list;
}

bool IdleKeeper::ShouldWarnNow(int64_t seconds) const {
    App* app = App::instance();
    if (!app || !app->Prefs)
        return false;
    // A user seen at every poll is "away" for the poll's own second each
    // time: a threshold under it (only an older or hand-edited preferences
    // file holds one; the page stores a minute at least) would ask a user at
    // work every second, so no absence is shorter than one poll.
    const double threshold = std::max(static_cast<double>(app->Prefs->WarnIdleTicks.load()) / 60.0,
                                      IdleWatcher::kPeriodMs / 1000.0);
    if (static_cast<double>(seconds) > threshold)
        return app->Prefs->WarnMe.load();
    return false;
}

void IdleKeeper::DisplayAwayWindows(const Date& wentIdle, bool askedBefore) {
    try {
        App* app = App::instance();
        if (!app || !app->SessionKeeper)
            return;
        const auto sessions = app->SessionKeeper->GetTimingAndPausedSessions();
        const double idle = Date::now().UnixSeconds() - wentIdle.UnixSeconds();
        Debug::Msg(QStringLiteral("User Back! Check windows. Idle for ") + QString::number(idle) +
                   QStringLiteral("seconds (") + QString::number(idle / 60.0) + QStringLiteral("minutes) "));
        dropGoneWindows();
        bool storedAnew = false;
        for (const auto& session : sessions) {
            if (!session || session->IsPaused() || session->TimerStartedRemotely)
                continue;
            if (!session->IsTiming()) {
                Debug::Warning(QStringLiteral("IdleKeeper.DisplayAwayWindows is getting non timing sessions"), 3);
                continue;
            }
            bool found = false;
            for (const Entry& e : QList<Entry>(mAwayWindows)) {
                if (!e.guard.isNull() && e.window->mySession() == session) {
                    found = true;
                    e.window->BringToFront();
                }
            }
            if (found)
                continue;
            // A question a start asks again was the last run's: a timer whose
            // own window was answered there while another timer's stayed open
            // has had its answer, and asking it again would offer the minutes
            // taken already and the work done since for a second cut.
            if (askedBefore &&
                app->Prefs->DateWentIdleAnswered.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(session->UID))
                continue;
            if (!MakeAwayWindow)
                continue;
            // Each window gets its own copy: a window that moves its start to
            // its session's start must not move the others' or the stored one.
            AwayWindowHandle* window = MakeAwayWindow(Date(wentIdle), session);
            if (!window)
                continue;
            mAwayWindows.append(Entry{window, QPointer<QObject>(window->AsObject()),
                                      askedBefore ? std::optional<Date>(wentIdle) : std::nullopt});
            const int64_t stored = app->Prefs->DateWentIdleGMTSecondsSince1904.load();
            app->Prefs->SetDateWentIdle(wentIdle);
            storedAnew = storedAnew || app->Prefs->DateWentIdleGMTSecondsSince1904.load() != stored;
        }
        // Written at once: a run killed with the question open must ask it
        // at the next start, where the timer comes back timing. The moment
        // a start read from the file is on disk already.
        if (storedAnew)
            app->Prefs->Write();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("IdleKeeper.DisplayAwayWindows"), 3, std::current_exception());
    }
}

void IdleKeeper::EraseAll() {
    mIdleWatcher->EraseAll();
}

void IdleKeeper::WindowWasClosed(AwayWindowHandle* window) {
    for (qsizetype i = 0; i < mAwayWindows.size(); ++i) {
        if (mAwayWindows[i].window == window) {
            const auto session = window->mySession();
            mAwayWindows.removeAt(i);
            // The stored moment is the question of every window still open:
            // cleared with one of them answered, the next start would count
            // the others' absence from the quit instead.
            dropGoneWindows();
            // A window that closes with its data (the file closed while the
            // timer runs on, a sign-out) was not answered: the moment stays
            // for the next open to ask again.
            if (!File::FileLoaded)
                return;
            // Answered while others stay open: the moment stays for them, and
            // this timer is noted as answered (on disk at once, for a kill),
            // so that a start asks it again of the others only.
            if (App* app = App::instance(); app && app->Prefs && !mAwayWindows.isEmpty() &&
                                            app->Prefs->DateWentIdle() && session) {
                QStringList answered =
                    app->Prefs->DateWentIdleAnswered.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (!answered.contains(session->UID)) {
                    answered << session->UID;
                    app->Prefs->DateWentIdleAnswered = answered.join(QLatin1Char(' '));
                    app->Prefs->Write();
                }
                return;
            }
            // Spent, it is written at once too: a run killed after the answer
            // must not offer the hours since as time away at the next start.
            if (App* app = App::instance(); app && app->Prefs && mAwayWindows.isEmpty() &&
                                            app->Prefs->DateWentIdle()) {
                app->Prefs->SetDateWentIdle(std::nullopt);
                app->Prefs->Write();
            }
            return;
        }
    }
}

void IdleKeeper::WindowWasClosedRemotely(const std::shared_ptr<Session>& session, const Date& closedAt) {
    dropGoneWindows();
    for (const Entry& e : QList<Entry>(mAwayWindows)) {
        if (e.guard.isNull() || e.window->mySession() != session)
            continue;
        // A question asked again by a start was open here (or this computer
        // was closed) since the absence began: an answer there after that
        // moment, even one given while this computer was closed, is the
        // answer to it. Left open, it would offer the minutes cut there
        // for a second cut here.
        const Date asked = e.askedSince ? *e.askedSince : e.window->DateWindowShown();
        if (asked < closedAt)
            e.window->CloseRemotely(closedAt);
    }
}

void IdleKeeper::WakeUpFromSleep(double seconds) {
    try {
        Debug::Msg(QStringLiteral("Woke up. Slept for ") + QString::number(seconds));
        if (!File::FileLoaded)
            return;
        App* app = App::instance();
        if (!app)
            return;
        if (app->SessionKeeper) {
            for (const auto& session : app->SessionKeeper->GetTimingAndPausedSessions())
                if (session)
                    session->WakeUpFromSleep();
        }
        if (app->CloudChangeWatcher)
            app->CloudChangeWatcher->WakeUpFromSleep();
        NotificationsCenter::WakeUpFromSleep();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("IdleKeeper.WakeUpFromSleep"), 3, std::current_exception());
    }
}
