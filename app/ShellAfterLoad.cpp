// What a load shows and logs once the records are in memory.
#include "app/Shell.h"

#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/Preferences_o.h"

#include <QSysInfo>

void Shell::ShowLoadNotices() {
    if (!Prefs)
        return;
    const int64_t launches = Prefs->LaunchCount;
    if (!MobileAppNoticeShown && Prefs->ShowBellwickiOSAd && !(SyncKeyKeeper && SyncKeyKeeper->isSyncing()) &&
        launches > 1 && launches < 25) {
        if (QWidget* notice = WindowMakers::Make(WindowMakers::kMobileAppNotice)) {
            notice->show();
            MobileAppNoticeShown = true;
        }
    }
    if (!TaskBarTipShown && Prefs->ShowTaskBarTip && launches > 2 && launches < 20 &&
        WindowMakers::Has(WindowMakers::kTaskBarTip)) {
        // A platform without an icon gives no window; the tip still counts as
        // offered for this run.
        if (QWidget* tip = WindowMakers::Make(WindowMakers::kTaskBarTip))
            tip->show();
        TaskBarTipShown = true;
    }
}

void Shell::LogDataLoaded() {
    const bool cloud = Prefs && Prefs->WinPrefSyncCloud;
    const QString path =
        Prefs && !Prefs->FilePath.isNil() ? Prefs->FilePath.nativePath() : QStringLiteral("No file path!");
    Debug::SyncLog(QString(cloud ? "Starting. Bellwick " : "New file loaded. Bellwick ") + GetVersion() +
                       QLatin1Char(' ') + QSysInfo::prettyProductName() + QStringLiteral("  ") + path,
                   3);
}
