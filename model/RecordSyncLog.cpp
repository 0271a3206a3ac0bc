/*
 * Looks the logger up at each call, so a line sent before there is one is dropped.
 */
#include "model/RecordSyncLog.h"

#include "core/App.h"
#include "core/diagnostics/SyncLogger.h"

namespace RecordSyncLog {

void Append(const QString& text) {
    App* app = App::instance();
    if (app && app->SyncLogger)
        app->SyncLogger->Append(text, false);
}

}  // namespace RecordSyncLog
