#pragma once

#include <QString>

// A line from the records to the sync log (App::SyncLogger), as an ordinary
// line, not a warning. Nothing happens without an App or a sync log.
// Main thread only.
namespace RecordSyncLog {

void Append(const QString& text);

}  // namespace RecordSyncLog
