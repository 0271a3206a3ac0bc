// The version check on its schedule and on request, and the help commands.
#include "app/Shell.h"

#include "app/VersionCheckerWin.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsMail.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "settings/Preferences_o.h"

#include <QUrl>

namespace {

// How long after the last check the next one is due, by CheckUpdatesMode;
// nullopt: every time.
std::optional<double> checkInterval(int64_t mode) {
    switch (mode) {
    case 1:
        return 86400.0;
    case 2:
        return 604800.0;
    case 3:
        return 2592000.0;
    default:
        return std::nullopt;
    }
}

QString shortDateAndTime(const Date& date) {
    return Utils::ShortDateWorking(date) + QLatin1Char(' ') + Utils::ShortTimeWorking(date);
}

}  // namespace

void Shell::AutoCheckNewVersion() {
    try {
        if (SafeMode)
            return;
        const Date now = Date::now();
        if (!Prefs || !Prefs->CheckUpdatesLastCheck)
            throw NilObjectException(QStringLiteral("no last check date"));
        const Date last = *Prefs->CheckUpdatesLastCheck;
        Debug::Msg(QStringLiteral("Last checked: ") + shortDateAndTime(last));
        Debug::Msg(QStringLiteral("vs now: ") + shortDateAndTime(now));
        const int64_t mode = Prefs->CheckUpdatesMode.load();
        if (mode == 0)
            return;
        // A last check after now was taken on a clock since set back: the
        // check is due rather than put off until the clock reaches it again.
        if (const auto interval = checkInterval(mode); interval && last.UnixSeconds() <= now.UnixSeconds() &&
                                                       now.UnixSeconds() < last.UnixSeconds() + *interval)
            return;
        Debug::Msg(QStringLiteral("Autochecking for new version...."));
        auto* checker = new VersionCheckerWin(false);
        checker->hide();
        // A due check that then fails on the network still counts as done.
        Prefs->CheckUpdatesLastCheck = now;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.AutoCheckNewVersion"), 3, std::current_exception());
    }
}

void Shell::mCheckNewVersion() {
    auto* checker = new VersionCheckerWin(true);
    checker->hide();
}

bool Shell::HelpCheckforNewVersion_Action() {
    mCheckNewVersion();
    return true;
}

bool Shell::HelpWhatsNew_Action() {
    DesktopShell::instance().openUrlOrTell(QUrl(VendorSite.Address + QStringLiteral("/releasenotes.html")));
    return true;
}

bool Shell::HelpQuickHelp_Action() {
    DesktopShell::instance().openUrlOrTell(QUrl(VendorSite.Address + QStringLiteral("/dev/help/")));
    return true;
}

bool Shell::HelpRequestFeature_Action() {
    DesktopShell::instance().openUrlOrTell(QUrl(Utils::GetMailURL(QStringLiteral("FEATURE REQUEST"), QString())));
    return true;
}
