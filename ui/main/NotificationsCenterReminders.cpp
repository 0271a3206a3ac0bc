// The reminders of NotificationsCenter: every 2 s, while the program is in
// the background, the computer awake and the user at it, a reminder that
// nothing is timing or of what is being timed, each after its own interval.
// They need the application's records, so they live here and not beside the
// clocks in the platform layer.
#include "platform/notify/NotificationsCenter.h"

#include "core/App.h"
#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/WindowExtensions.h"
#include "core/utils/UtilsDates.h"
#include "integrations/idle/IdleKeeper.h"
#include "integrations/idle/SleepNotifier.h"
#include "model/stores/Stores.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/main/NotificationsBase.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <cmath>

// While one of these three is empty, its helper below asks Qt or the application's IdleKeeper; a
// function set here replaces that source altogether.
std::function<bool()> NotificationsCenter::Frontmost;
std::function<double()> NotificationsCenter::SystemIdleSeconds;
std::function<bool()> NotificationsCenter::Sleeping;

namespace {

// Hands out the pointer by reference, so Init can fill the one slot that Stop and the wake hook
// read. It is null until the first Init.
QTimer*& notificationTimer() {
    static QTimer* timer = nullptr;
    return timer;
}

// Throws instead of returning null, so callers use Prefs unchecked. The keepers and TimeFormatter
// are not tested here and need their own null check.
App& app() {
    App* a = App::instance();
    if (!a || !a->Prefs)
        throw NilObjectException(QStringLiteral("NotificationsCenter: no application"));
    return *a;
}

bool frontmost() {
    if (NotificationsCenter::Frontmost)
        return NotificationsCenter::Frontmost();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Seconds since the user last touched keyboard or mouse; an idle time that
// cannot be read counts as 0 (the user is there).
double systemIdle() {
    double seconds = 0;
    if (NotificationsCenter::SystemIdleSeconds)
        seconds = NotificationsCenter::SystemIdleSeconds();
    else if (App* a = App::instance(); a && a->IdleKeeper)
        seconds = a->IdleKeeper->IdleSeconds();
    // NaN, infinity and negative values become 0 too. An infinite idle time would fail every
    // "elapsed > idle" test and silence the reminders.
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

// With no application, IdleKeeper or sleep notifier to ask, the computer counts as awake.
bool sleeping() {
    if (NotificationsCenter::Sleeping)
        return NotificationsCenter::Sleeping();
    App* a = App::instance();
    return a && a->IdleKeeper && a->IdleKeeper->mSleepNotifier && a->IdleKeeper->mSleepNotifier->Sleeping;
}

}  // namespace

void NotificationsCenter::Init() {
    NotificationsBase::Init();
    ResetLastShown();
    QTimer*& timer = notificationTimer();
    // Made and connected once, so a second Init, or one after Stop, restarts the same timer and
    // does not add a second reminder per tick.
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(2000);
        QObject::connect(timer, &QTimer::timeout, [] { ShowNextNotification(); });
    }
    timer->start();
    SetHooks(
        [] {
            try {
                // Straight after a wake, frontmost or not; the next tick a
                // full period later.
                ShowNextNotification_Display();
                if (QTimer* t = notificationTimer())
                    t->start();
                Debug::Msg(QStringLiteral("Woke up. Showing next notification if available."));
            } catch (...) {
                // Must come before the warning: an exception it rethrows leaves the handler
                // without being logged as an ordinary failure.
                rethrowIfEnding(std::current_exception());
                Debug::WarningFor(QStringLiteral("NotificationsCenter.WakeUpFromSleep"), 3, std::current_exception());
            }
        },
        [] { ClickAnswered(); });
}

// Keeps the timer for a later Init and hands over empty hooks in place of the wake and click
// functions set there.
void NotificationsCenter::Stop() {
    if (QTimer* timer = notificationTimer())
        timer->stop();
    SetHooks({}, {});
}

// The timer's tick. Exceptions end here because Qt does not support them passing from a slot
// through its event loop.
void NotificationsCenter::ShowNextNotification() {
    try {
        if (frontmost())
            return;
        if (sleeping()) {
            Debug::Msg(QStringLiteral("Not showing notification. We're still asleep"));
            return;
        }
        ShowNextNotification_Display();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NotificationsCenter.ShowNextNotification"), 3, std::current_exception());
    }
}

// Shows at most one reminder a call: the timing clock is looked at only when the idle reminder was
// not due or ShowIdleNotification answered false. It does not ask frontmost or sleeping itself; a
// caller that cares must do so first.
void NotificationsCenter::ShowNextNotification_Display() {
    try {
        App& a = app();
        const qint64 idleElapsed = SinceNotTimingRestartMs() / 1000;
        // The preference is in minutes, the clocks in whole seconds. With 10, the limit is 600:
        // 600 s elapsed is not yet due, 601 s is. The second test wants input since the clock
        // restarted: 601 s elapsed with 30 s idle passes, with 700 s idle the user has been away
        // throughout and nothing is shown.
        if (a.Prefs->Notifications_NotTimingDuration.load() * 60 < idleElapsed && idleElapsed > systemIdle() &&
            ShowIdleNotification())
            return;
        const qint64 timingElapsed = SinceTimingRestartMs() / 1000;
        if (a.Prefs->Notifications_TimingDuration.load() * 60 < timingElapsed && timingElapsed > systemIdle())
            ShowTimingNotification();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NotificationsCenter.ShowNextNotification_Display"), 3,
                          std::current_exception());
    }
}

// True only when a reminder was posted, which ends the caller's round; each other way out, a
// caught exception included, lets it go on to the timing reminder.
bool NotificationsCenter::ShowIdleNotification() {
    try {
        App& a = app();
        // The clock is left running here, so switching the reminder on later can bring one at the
        // next tick.
        if (!a.Prefs->Notifications_ShowWhenNotTiming.load() || a.Prefs->Notifications_NotTimingDuration.load() == 0)
            return false;
        std::shared_ptr<Session> ignored;
        // Status 1 means something is being timed. Without the restart the interval would stay
        // exceeded and each tick would come back here.
        if (Stores::TimingStatus(a, ignored) == 1) {
            RestartNotTiming();
            return false;
        }
        const std::optional<Date> lastStop = a.SessionKeeper ? a.SessionKeeper->GetDateLastSessionStopped() : std::nullopt;
        const Date now = Date::now();
        // Stays empty, leaving the title alone, when no stop is known or it was on another
        // calendar day: a stop at 23:50 is not mentioned at 00:10, though only 20 minutes have
        // passed. A stop at 14:00 seen at 14:25 gives 1500 seconds to format.
        QString body;
        // A stop later than now (the clock set back since) gives no "ago".
        if (lastStop && lastStop->Year() == now.Year() && lastStop->Month() == now.Month() &&
            lastStop->Day() == now.Day() && lastStop->UnixSeconds() <= now.UnixSeconds()) {
            const auto seconds = static_cast<qint64>(now.UnixSeconds() - lastStop->UnixSeconds());
            const Number& formatter = a.TimeFormatter ? *a.TimeFormatter : Number::Shared();
            body = QStringLiteral("Stopped ") + formatter.FormatTime(seconds, 6) + QStringLiteral(" ago (") +
                   Utils::ShortTimeWorking(*lastStop) + QLatin1Char(')');
        }
        NotificationsBase::SendNotification(QStringLiteral("Not currently timing..."), QString(), body, 0);
        RestartNotTiming();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NotificationsCenter.ShowIdleNotification"), 3, std::current_exception());
        return false;
    }
}

// Has no handler of its own: what app or the stores throw is caught in
// ShowNextNotification_Display.
void NotificationsCenter::ShowTimingNotification() {
    App& a = app();
    if (!a.Prefs->Notifications_ShowWhenTiming.load() || a.Prefs->Notifications_TimingDuration.load() == 0)
        return;
    std::shared_ptr<Session> ignored;
    // The mirror of the idle case: nothing is being timed, so this clock starts over and no
    // reminder is posted.
    if (Stores::TimingStatus(a, ignored) != 1) {
        RestartTiming();
        return;
    }
    const auto projects = a.ProjectKeeper ? a.ProjectKeeper->GetTimingProjects() : ProjectKeeper_o::ProjectList();
    QString title;
    // Each name brings its leading space, and " and" follows all but the last: A and B give " A
    // and B", trimmed below to "A and B being timed...". An empty list leaves "being timed...".
    for (size_t i = 0; i < projects.size(); ++i) {
        title += QLatin1Char(' ') + projects[i]->Name();
        if (i + 1 < projects.size())
            title += QStringLiteral(" and");
    }
    title = (title + QStringLiteral(" being timed...")).trimmed();
    NotificationsBase::SendNotification(title, QString(), QString(), 0);
    RestartTiming();
}

// Brings the program forward on each click, then asks about the reminders as long as the
// preference allows it.
void NotificationsCenter::ClickAnswered() {
    try {
        App& a = app();
        a.BringToFront();
        if (!a.Prefs->Notifications_DisplayChangePrefDialog.load())
            return;
        UserDialogs::MessageDialog dialog;
        dialog.icon = UserDialogs::Icon::Question;
        dialog.message = QStringLiteral("Customize when you are reminded?");
        dialog.explanation = QStringLiteral("Turn off notifications or change how often you see them.");
        dialog.actionCaption = QStringLiteral("Yes");
        dialog.alternateCaption = QStringLiteral("No");
        dialog.cancelShown = true;
        const auto answer = UserDialogs::instance().Dialog(dialog);
        // Only Yes and No clear the preference; after Cancel the question returns with the next
        // click.
        if (answer == UserDialogs::Answer::Action) {
            // The preferences window on its Notifications page, when the
            // window offers pages; else the window as it opens.
            if (QWidget* prefs = WindowMakers::Make(WindowMakers::kPreferences)) {
                WindowExtensions::BringForward(prefs);
                // Found by name at run time, so renaming PressButton or changing its arguments
                // still compiles but leaves the page unselected.
                QMetaObject::invokeMethod(prefs, "PressButton", Q_ARG(QString, QStringLiteral("tbNotifications")),
                                          Q_ARG(bool, true));
            }
            // Cleared even when no preferences window could be made.
            a.Prefs->Notifications_DisplayChangePrefDialog = false;
        } else if (answer == UserDialogs::Answer::Alternate) {
            UserDialogs::instance().Message(
                QStringLiteral("You can always change notifications later by choosing Edit->Preferences from the menu"));
            a.Prefs->Notifications_DisplayChangePrefDialog = false;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NotificationsCenter.NotificationClicked"), 3, std::current_exception());
    }
}
