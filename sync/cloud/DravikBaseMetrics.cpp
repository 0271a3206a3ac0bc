// Diagnostic rows in the local sync database's system_metrics table.
#include "sync/cloud/DravikBase.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/Clock.h"
#include "settings/Preferences_o.h"

void DravikBase::WriteToSystemMetrics(const QString& message, SystemLogType type) {
    App* app = App::instance();
    if (!isLoggedIn() || !app || !app->Prefs || !app->Prefs->WinPrefSyncCloud) {
        Debug::Warning(QStringLiteral("DravikBase.WriteToSystemMetrics - Can't write to system_metrics since we are "
                                      "not logged in or WinPrefSyncCloud is false"),
                       3);
        return;
    }
    const int64_t secs = Clock::nowMSecs() / 1000;
    const int64_t date = secs < 0 ? 0 : (secs > 0xffffffffLL ? 0xffffffffLL : secs);
    // The transaction path of the outbound writer: on the shared connection
    // this row never joins, or rolls back, the other thread's transaction.
    const DBOutcome begun = BeginTransaction();
    if (begun.error) {
        Debug::Warning(QStringLiteral("DravikBase.WriteToSystemMetrics - An error occured writing to system_metrics, "
                                      "Error: ") +
                           begun.message,
                       3);
        return;
    }
    const DBResult r = DB.exec(QStringLiteral("INSERT INTO system_metrics (date, message, type, zuser_id) "
                                              "VALUES (?, ?, ?, ?)"),
                               {SQLiteValue::ofInteger(date), SQLiteValue::ofText(message),
                                SQLiteValue::ofInteger(int64_t(type)), SQLiteValue::ofInteger(CurrentUserID)});
    if (!r.ok()) {
        Debug::Warning(QStringLiteral("DravikBase.WriteToSystemMetrics - An error occured writing to system_metrics, "
                                      "Error: ") +
                           r.outcome.message,
                       3);
        DB.rollback();
        return;
    }
    const DBOutcome done = EndTransaction();
    if (done.error)
        Debug::Warning(QStringLiteral("DravikBase.WriteToSystemMetrics - An error occured writing to system_metrics, "
                                      "Error: ") +
                           done.message,
                       3);
}
