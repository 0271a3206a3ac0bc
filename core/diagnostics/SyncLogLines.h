#pragma once

#include <QStringList>

namespace Debug {

// Detail lines (kind 3 of SyncLog) of one batch, each written as SyncLog
// writes it, the waiting header first; the sync log file is opened once and
// the system-log lines are handed over together. For a line per record of a
// large sync. Any thread.
void SyncLogLines(const QStringList& texts);

}  // namespace Debug
