#pragma once

#include "platform/Date.h"
#include "sync/device/FSAQueue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

// A file-sync action: scans a shared sync folder for files that are new or
// changed since the last scan and applies each, one after another, as a
// device sync document (master files first, then the others oldest first).
// Files carrying the user's UID in their names are the user's own and are
// left out. A file larger than the document size cap is dropped.
//
// The reader tells the action through a queued call on the main thread, so
// every member is touched on the main thread only.
class FSARead : public FileSyncAction, public std::enable_shared_from_this<FSARead> {
public:
    // What the scans have seen: file name to modification date. Shared by
    // the creator across the actions it makes.
    using Observed = std::shared_ptr<QHash<QString, Date>>;

    FSARead(Observed filesObserved, QString syncFolder);

    void Start(FSAQueue& queue) override;
    void QueueChangedFiles(bool includeOwnFiles);
    void ProcessNextInQueue();
    void ThreadDidFinish();
    void Finish();

    Observed FilesObserved;
    QStringList FilesQueued;  // full paths; the first is being applied
    FSAQueue* ParentQueue = nullptr;
    QString SyncFolder;
};
