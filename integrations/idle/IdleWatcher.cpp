#include "integrations/idle/IdleWatcher.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsMoments.h"
#include "integrations/idle/IdleKeeper.h"
#include "integrations/idle/SleepNotifier.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "platform/idle/IdleTime.h"
#include "sync/cloud/CloudChangeWatcher.h"

#include <algorithm>

IdleWatcher::IdleWatcher(IdleTimeSource* source, QObject* parent)
    : QTimer(parent), TimeWentIdle(Date::now()), SteadyWentIdleMs(Clock::current()->steadyMSecs()), m_source(source) {
    setInterval(kPeriodMs);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &IdleWatcher::CheckUserAway);
    start();
}

void IdleWatcher::CheckUserAway() {
    try {
        if (!File::FileLoaded)
            return;
        App* app = App::instance();
        if (!app || !app->IdleKeeper || app->BuginProgress.load() || app->IsQuiting())
            return;
        ::IdleKeeper& keeper = *app->IdleKeeper;
        if (keeper.mSleepNotifier && keeper.mSleepNotifier->Sleeping) {
            Debug::Msg(QStringLiteral("User away checking disabled. We're still asleep"));
            return;
        }
        if (keeper.ScreenLocked())
            return;
        const double idle = m_source ? m_source->idleSeconds() : 0.0;
        if (m_source && !m_source->knowsIdleTime()) {
            // The service fails: a tick that cannot tell is skipped like one
            // with the screen locked, so that an absence goes on through it.
            if (!m_blind)
                m_blindSinceMs = Clock::current()->steadyMSecs();
            m_blind = true;
            return;
        }
        // A short failure (a service restarting) is passed over as a skipped
        // tick: the reading is compared as usual, so a return just after it
        // is still seen.
        if (m_blind && Clock::current()->steadyMSecs() - m_blindSinceMs <= kShortBlindMs)
            m_blind = false;
        if (m_blind) {
            // The first reading after the failure says when the user left
            // (the minutes she worked while the service failed are no
            // absence); the reading before the failure is too old to compare
            // with, so this one only starts the next comparison.
            m_blind = false;
            const qint64 steadyNow = Clock::current()->steadyMSecs();
            const qint64 leftMs = steadyNow - static_cast<qint64>(std::clamp(idle, 0.0, 1e9) * 1000.0);
            if (leftMs > SteadyWentIdleMs) {
                TimeWentIdle = Utils::ElapsedFrom(Date::now(), -double(steadyNow - leftMs) / 1000.0);
                SteadyWentIdleMs = leftMs;
            }
            LastIdleSeconds = idle;
            return;
        }
        if (idle <= LastIdleSeconds) {
            // The absence is the time that passed, not the difference of two
            // wall-clock readings: a daylight-saving or zone change, or a clock
            // set by hand, while the user was away must not lengthen, shorten
            // or hide it.
            const qint64 steadyNow = Clock::current()->steadyMSecs();
            const int64_t away = std::max<qint64>(0, steadyNow - SteadyWentIdleMs) / 1000;
            if (app->CloudChangeWatcher)
                app->CloudChangeWatcher->UserNoLongerIdle(away);
            if (keeper.ShouldWarnNow(away)) {
                Debug::Msg(QStringLiteral("Displaying Away Window"));
                // The window offers the span from that many seconds before
                // the present moment, on the wall clock of that moment.
                keeper.DisplayAwayWindows(Utils::ElapsedFrom(Date::now(), -double(away)));
            }
            TimeWentIdle = Date::now();
            SteadyWentIdleMs = steadyNow;
        }
        LastIdleSeconds = idle;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("IdleWatcher.CheckUserAway"), 3, std::current_exception());
    }
}

void IdleWatcher::EraseAll() {
    LastIdleSeconds = 0;
    m_blind = false;
    TimeWentIdle = Date::now();
    SteadyWentIdleMs = Clock::current()->steadyMSecs();
}
