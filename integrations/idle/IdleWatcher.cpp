#include "integrations/idle/IdleWatcher.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/idle/IdleKeeper.h"
#include "integrations/idle/SleepNotifier.h"
#include "platform/RuntimeException.h"
#include "platform/idle/IdleTime.h"
#include "sync/cloud/CloudChangeWatcher.h"

IdleWatcher::IdleWatcher(IdleTimeSource* source, QObject* parent)
    : QTimer(parent), TimeWentIdle(Date::now()), m_source(source) {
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
        if (idle <= LastIdleSeconds) {
            const Date now = Date::now();
            const auto away = static_cast<int64_t>(now.TotalSeconds() - TimeWentIdle.TotalSeconds());
            if (app->CloudChangeWatcher)
                app->CloudChangeWatcher->UserNoLongerIdle(away);
            if (keeper.ShouldWarnNow(away)) {
                Debug::Msg(QStringLiteral("Displaying Away Window"));
                keeper.DisplayAwayWindows(TimeWentIdle);
            }
            TimeWentIdle = Date::now();
        }
        LastIdleSeconds = idle;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("IdleWatcher.CheckUserAway"), 3, std::current_exception());
    }
}

void IdleWatcher::EraseAll() {
    LastIdleSeconds = 0;
    TimeWentIdle = Date::now();
}
