// The running timer of a session: stopped, timing or paused, with the running
// interval held apart from the stored duration.
#include "model/session/Session.h"

#include "core/App.h"
#include "core/utils/FieldRanges.h"
#include "core/diagnostics/Debug.h"
#include "model/RecordSyncLog.h"
#include "model/SyncKeeperState.h"
#include "model/project/Project.h"
#include "model/session/FreezeGuard.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/notify/NotificationsCenter.h"
#include "core/sound/Sounds.h"
#include "settings/Preferences_o.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
// Project name, two blanks, notes, a blank and the UID: the tail of the
// timer lines of the sync log.
QString timerLogText(Session& s) {
    const auto project = s.myProject();
    return (project ? project->Name() : QString()) + QStringLiteral("  ") + s.Comment() +
           QLatin1Char(' ') + s.GetUID();
}

// Plays a timer sound unless the user muted them.
void timerSound(TimerSound sound) {
    // Asked again at each retry: a sound still waiting when the user mutes
    // sounds is never heard.
    Sounds::Play(sound, Sounds::MuteQuery([] {
        const App* app = App::instance();
        return app && app->Prefs && app->Prefs->Mute.load();
    }));
}

cSessionKeeper* sessionStore() {
    App* app = App::instance();
    return app ? app->SessionKeeper.get() : nullptr;
}
}  // namespace

int64_t Session::GetActiveTimerDuration() {
    try {
        if (!Timing || !ActiveTimerStartTime)
            return 0;
        // Below zero when the clock was set back while the timer ran, or the
        // timer was started on a device whose clock is ahead: what runs then
        // counts from zero, and never takes back the time already stored.
        const double seconds = Date::now().UnixSeconds() - ActiveTimerStartTime->UnixSeconds();
        const int64_t run = seconds > 0 ? int64_t(std::trunc(seconds)) : 0;
        if (mRunFloor && mRunFloor->start == *ActiveTimerStartTime)
            return std::max(run, mRunFloor->seconds);
        return run;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.GetActiveTimerDuration"), 3, &e);
        return 0;
    }
}

int Session::GetTimingState() const {
    if (Paused)
        return 2;
    return Timing ? 1 : 0;
}


void Session::StartTiming(bool remote) {
    try {
        // A timer a row starts here while signed in runs on another
        // computer: the user's absence from this one says nothing of it (the
        // away question skips it). The rows a sign-in loads bring back every
        // timer that ran on, this computer's own too (the data file keeps
        // none running), and nothing tells them apart: those are asked about,
        // as a timer started here is.
        const bool elsewhere = remote && !SyncKeeper::LoginInProcess;
        if (Paused) {
            Resume(!remote, false);
            if (elsewhere && Timing)
                TimerStartedRemotely = true;
            return;
        }
        if (Timing)
            return;
        mDoNotRound = true;
        Timing = true;
        Paused = false;
        TimerStartedRemotely = elsewhere;
        auto self = shared_from_this();
        if (remote) {
            RecordSyncLog::Append(QStringLiteral("Remote timer starting: ") + timerLogText(*this));
        } else {
            ResetActiveTimer(false);
            if (auto* store = sessionStore())
                store->StopOthers(self);
            // The others' pause or stop sounds were asked for first.
            timerSound(TimerSound::Start);
            NotificationsCenter::ResetLastShown();
        }
        if (mmyProject)
            mmyProject->SessionDidStart(self);
        if (auto* store = sessionStore())
            store->SessionStartedLater(self);
        startUpdateTimer();
        Update(true, false, std::nullopt, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.StartTiming"), 3, &e);
    }
}

void Session::Pause(bool local, bool quiet) {
    if (Paused)
        return;
    try {
        auto self = shared_from_this();
        {
            FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
            if (!quiet) {
                timerSound(TimerSound::Pause);
                NotificationsCenter::ResetLastShown();
            }
            if (File::FileLoaded)
                RecordSyncLog::Append((local ? QStringLiteral("Stopped paused locally: ")
                               : QStringLiteral("Stopped paused remotely: ")) +
                        timerLogText(*this));
            if (local)
                ResetActiveTimer(true);
            Paused = true;
            Timing = false;
            TimerStartedRemotely = false;
            mRunFloor.reset();
            stopUpdateTimer();
            if (mmyProject)
                mmyProject->SessionDidPause(self);
            if (auto* store = sessionStore())
                store->SessionStopped(self);
        }
        Update(false, false, std::nullopt, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.Pause"), 3, &e);
    }
}

void Session::Resume(bool local, bool quiet) {
    if (Timing)
        return;
    try {
        auto self = shared_from_this();
        const bool wasPaused = Paused;
        Paused = false;
        Timing = true;
        if (local)
            ResetActiveTimer(false);
        if (auto* store = sessionStore())
            store->StopOthers(self);
        // A resume never resets the reminder clocks.
        if (!quiet)
            timerSound(TimerSound::Resume);
        SetDurationNotIncludingRunningTimer(mDurationNotIncludingRunningTimer - LastRoundAmount);
        LastRoundAmount = 0;
        mDoNotRound = true;
        startUpdateTimer();
        if (mmyProject) {
            if (wasPaused)
                mmyProject->SessionDidResume(self);
            else
                mmyProject->SessionDidStart(self);
        }
        Update(false, false, std::nullopt, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.Resume"), 3, &e);
    }
}

void Session::StopTiming(bool local, bool quiet) {
    if (!Timing && !Paused)
        return;
    try {
        auto self = shared_from_this();
        {
            FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Restore);
            if (!quiet) {
                timerSound(TimerSound::Stop);
                NotificationsCenter::ResetLastShown();
            }
            stopUpdateTimer();
            if (local) {
                ResetActiveTimer(true);
            } else {
                ActiveTimerStartTime.reset();
                RecordSyncLog::Append(QStringLiteral("Stopped timer remotely: ") +
                                      timerLogText(*this));
            }
            Timing = false;
            Paused = false;
            mRunFloor.reset();
            if (mmyProject)
                mmyProject->SessionDidStop(self);
            TimerStartedRemotely = false;
            SetDoNotRound(false);
        }
        if (auto* store = sessionStore())
            store->SessionStopped(self);
        Update(local, false, std::nullopt, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.StopTiming"), 3, &e);
    }
}

void Session::ResetActiveTimer(bool clear) {
    try {
        if (!Timing)
            return;
        // The time run so far goes into the stored time, up to the longest
        // time a session holds (beyond it the stored time would not change).
        SetDurationNotIncludingRunningTimer(std::min(mDurationNotIncludingRunningTimer + GetActiveTimerDuration(),
                                                     int64_t(FieldRanges::kSessionTime.highest)));
        if (mDurationNotIncludingRunningTimer < 0)
            SetDurationNotIncludingRunningTimer(0);
        mRunFloor.reset();
        if (clear)
            ActiveTimerStartTime.reset();
        else
            ActiveTimerStartTime = Date::now();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.ResetActiveTimer"), 3, &e);
    }
}

void Session::WakeUpFromSleep() {
    try {
        if (!Timing)
            return;
        const bool remembered = mUpdateForCloud;
        mUpdateForCloud = false;
        // Only a redraw, as the minute tick is: stamped with the moment of
        // waking, the session would look newer than what was changed on
        // another computer while this one slept (the timer stopped there, new
        // notes), and the sync after the wake would drop that as older.
        Update(true, false, mLastModified, false);
        mUpdateForCloud = remembered;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.WakeUpFromSleep"), 3, &e);
    }
}

void Session::RestoreTimer(int64_t stored, const std::optional<Date>& started, bool paused,
                           const std::optional<Date>& stopAt) {
    try {
        auto self = shared_from_this();
        // What the session held before its timer is given back: the time the
        // file or the close left it, which is the time already run.
        const int64_t had = std::min(mDurationNotIncludingRunningTimer + GetActiveTimerDuration(),
                                     int64_t(FieldRanges::kSessionTime.highest));
        stopUpdateTimer();
        // The values are put back without a post of their own: each would
        // stamp the session with the present moment. The one post below
        // carries the right moment.
        std::optional<FreezeGuard> frozen;
        frozen.emplace(Freeze, FreezeGuard::OnExit::Restore);
        if ((Timing || Paused) && mmyProject)
            mmyProject->SessionDidStop(self);
        Timing = false;
        Paused = false;
        TimerStartedRemotely = false;
        ActiveTimerStartTime.reset();
        mRunFloor.reset();
        int64_t seconds = std::max<int64_t>(stored, 0);
        if (stopAt) {
            if (started && stopAt->UnixSeconds() > started->UnixSeconds())
                seconds += int64_t(std::trunc(stopAt->UnixSeconds() - started->UnixSeconds()));
            SetDurationNotIncludingRunningTimer(seconds);
            SetDoNotRound(false);
        } else if (paused) {
            SetDurationNotIncludingRunningTimer(seconds);
            Paused = true;
            if (mmyProject)
                mmyProject->SessionDidPause(self);
        } else if (started) {
            SetDurationNotIncludingRunningTimer(seconds);
            mDoNotRound = true;
            Timing = true;
            ActiveTimerStartTime = started;
            // The clock set back before the start must not take back time
            // the session already had; the clock that comes right again
            // gives the true length from the same start.
            if (had > seconds)
                mRunFloor = std::make_unique<RunFloor>(RunFloor{*started, had - seconds});
            if (mmyProject)
                mmyProject->SessionDidStart(self);
            if (auto* store = sessionStore())
                store->SessionStartedLater(self);
            startUpdateTimer();
        } else {
            SetDurationNotIncludingRunningTimer(seconds);
        }
        frozen.reset();
        // A timer given back as it ran is no change: the session keeps the
        // moment of its last real change, or a change made meanwhile on
        // another computer would arrive as older and be dropped. A timer
        // stopped or discarded on the way back is a change made now.
        Update(false, false, stopAt ? std::optional<Date>() : mLastModified, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.RestoreTimer"), 3, &e);
    }
}

void Session::startUpdateTimer() {
    try {
        if (!UpdateTimer) {
            UpdateTimer = std::make_unique<QTimer>();
            UpdateTimer->setInterval(60000);
            std::weak_ptr<Session> weak = weak_from_this();
            QObject::connect(UpdateTimer.get(), &QTimer::timeout, [weak] {
                if (auto s = weak.lock())
                    s->PerformAction();
            });
        }
        const int64_t d = GetTimeUnrounded();
        const int64_t untilNextMinute = (d + 59) / 60 * 60 - d;
        UpdateTimer->setSingleShot(false);
        UpdateTimer->start(int(untilNextMinute * 1000));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.StartUpdateTimer"), 3, &e);
    }
}

void Session::stopUpdateTimer() {
    if (UpdateTimer) {
        UpdateTimer->stop();
        UpdateTimer.reset();
    }
}

int Session::MinuteTimerInterval() const {
    return UpdateTimer && UpdateTimer->isActive() ? UpdateTimer->interval() : -1;
}
