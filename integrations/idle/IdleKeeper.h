#pragma once

#include "integrations/idle/AwayWindowHandle.h"
#include "platform/Date.h"
#include "platform/idle/DesktopSignals.h"
#include "platform/idle/IdleTime.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class IdleWatcher;
class NotificationObserver;
class QObject;
class Session;
class SleepNotifier;

// The one owner of idle and away detection: the 1000 ms idle poll, the sleep
// notifier, the screen-lock and appearance observers and the open away
// windows (one per timing session). Main thread.
class IdleKeeper {
public:
    // Where the keeper reads the desktop. Both may be null: the idle time
    // is then "not available" (reads 0, so no away window ever opens) and no
    // sleep or lock is ever seen.
    struct Sources {
        std::unique_ptr<IdleTimeSource> idle;
        std::unique_ptr<DesktopSignals> signals;
        // The desktop was asked: a missing facility is noted then.
        bool fromDesktop = false;
    };
    IdleKeeper();
    explicit IdleKeeper(Sources sources);
    ~IdleKeeper();
    IdleKeeper(const IdleKeeper&) = delete;
    IdleKeeper& operator=(const IdleKeeper&) = delete;

    // Opens an away window, counting from wentIdle, for every session that
    // is timing on this computer and has none; one already open comes to the
    // front. The preference DateWentIdle takes wentIdle
    // (unmoved) when a window opened. askedBefore: the question was already
    // open on this computer (a start asking again about an absence the last
    // run left unanswered), so an answer given elsewhere since the absence
    // began answers these windows too.
    void DisplayAwayWindows(const Date& wentIdle, bool askedBefore = false);
    // The absence is measured from now on.
    void EraseAll();
    // An absence of that many seconds asks the user (WarnMe) when it is
    // longer than WarnIdleTicks / 60 seconds.
    bool ShouldWarnNow(int64_t seconds) const;
    // After a wake: the timing sessions, the change watcher and the
    // reminders are brought up to date (nothing more without a data file).
    void WakeUpFromSleep(double seconds);
    // An away window is closing: it leaves the list, and the preference
    // clears once no other away window is open. Unknown windows change
    // nothing.
    void WindowWasClosed(AwayWindowHandle* window);
    // The session's absence was answered on another computer at closedAt:
    // its windows asked before that moment close, keeping that stamp. A
    // window a start opened again counts as asked from the absence's start.
    void WindowWasClosedRemotely(const std::shared_ptr<Session>& session, const Date& closedAt);

    bool ScreenLocked() const { return mScreenLocked; }
    void SetScreenLocked(bool locked) { mScreenLocked = locked; }
    // The idle time as the source reads it now (0 when not available).
    double IdleSeconds() const;
    bool IdleTimeAvailable() const { return mIdleSource != nullptr; }

    // Makes the away windows; start-up fills it (no window without it).
    AwayWindowMaker MakeAwayWindow;
    // Told when Sleeping changes (the sync controller holds back meanwhile).
    std::function<void(bool sleeping)> SleepChanged;

    // The open away windows, in the order of opening.
    QList<AwayWindowHandle*> AwayWindows() const;

    std::unique_ptr<IdleTimeSource> mIdleSource;
    std::unique_ptr<DesktopSignals> mSignals;
    std::unique_ptr<::IdleWatcher> mIdleWatcher;
    std::unique_ptr<::SleepNotifier> mSleepNotifier;
    std::unique_ptr<NotificationObserver> ScreenLockObserver;
    std::unique_ptr<NotificationObserver> DarkModeObserver;

private:
    struct Entry {
        AwayWindowHandle* window;
        QPointer<QObject> guard;
        // Set for a question a start asked again: the moment the absence
        // began, since which this computer had it open or was closed.
        std::optional<Date> askedSince;
    };
    void dropGoneWindows();
    QList<Entry> mAwayWindows;
    bool mScreenLocked = false;
};
