/*
 * Follows the machine through sleep and wake. The desktop signal reaches SleepNotifierLinux, which
 * stamps the boot clock and calls its parent. The parent flips Sleeping, tells SleepChanged and,
 * on waking, passes the seconds slept to the idle keeper before it emits wokeUp.
 */
#include "integrations/idle/SleepNotifier.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/idle/IdleKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/idle/BootClock.h"
#include "platform/idle/DesktopSignals.h"

SleepNotifier::SleepNotifier(DesktopSignals* signals, QObject* parent) : QObject(parent) {
    Sleeping = false;
    // The helper has two owners, this pointer and its QObject parent. The pointer goes first on
    // destruction and takes the helper off the parent's child list, so it is deleted once.
    MyNotifierLinux = std::make_unique<SleepNotifierLinux>(this, signals);
}

SleepNotifier::~SleepNotifier() = default;

void SleepNotifier::GoingToSleep() {
    Sleeping = true;
    if (App* app = App::instance(); app && app->IdleKeeper && app->IdleKeeper->SleepChanged)
        app->IdleKeeper->SleepChanged(true);
}

void SleepNotifier::WakeUp(double seconds) {
    try {
        // Cleared before anything that can throw: while it stays true, IdleWatcher skips its
        // ticks.
        Sleeping = false;
        App* app = App::instance();
        if (app && app->IdleKeeper && app->IdleKeeper->SleepChanged)
            app->IdleKeeper->SleepChanged(false);
        Debug::Msg(QStringLiteral("Slept for ") + QString::number(seconds) + QStringLiteral("seconds (") +
                   QString::number(seconds / 60.0) + QStringLiteral(" minutes) Sleepnotifer.wake up"));
        const double idle = app && app->IdleKeeper ? app->IdleKeeper->IdleSeconds() : 0.0;
        Debug::Msg(QStringLiteral("Have been idle for ") + QString::number(idle));
        if (app && app->IdleKeeper)
            app->IdleKeeper->WakeUpFromSleep(seconds);
        Q_EMIT wokeUp(seconds);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SleepNotifier.WakeUp"), 4, std::current_exception());
    }
}

SleepNotifierLinux::SleepNotifierLinux(SleepNotifier* parent, DesktopSignals* signals)
    : QObject(parent), MyParent(parent) {
    // Null signals leave the helper invalid without a warning.
    if (signals && signals->sleepAvailable()) {
        m_valid = true;
        connect(signals, &DesktopSignals::prepareForSleep, this, &SleepNotifierLinux::PrepareForSleep);
    } else if (signals) {
        // Asked for the desktop's notices, but no logind answers.
        Debug::Warning(QStringLiteral("SleepNotifier failed to initialize!"), 2);
    }
}

void SleepNotifierLinux::PrepareForSleep(bool goingToSleep) {
    if (goingToSleep) {
        LastSleepTime = BootClock::Seconds();
        MyParent->GoingToSleep();
        return;
    }
    LastWakeTime = BootClock::Seconds();
    // Returning here leaves Sleeping untouched and emits no wokeUp, since no duration can be
    // given.
    if (!LastSleepTime) {
        Debug::Warning(QStringLiteral("SleepNotifierLinux.PrepareForSleep woke without a recorded sleep"), 3);
        return;
    }
    // Asleep at 1000 s and awake at 4600 s gives 3600 s, which WakeUp logs as 60 minutes.
    const double seconds = *LastWakeTime - *LastSleepTime;
    // Each sleep is measured once: a second wake notice finds none.
    LastSleepTime.reset();
    MyParent->WakeUp(seconds);
}
