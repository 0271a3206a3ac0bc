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
// A file counts as seen (FilesObserved) once its document has been applied
// to its end, with the modification date the scan found; a file that could
// not be read or applied is queued again by the next scan.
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
    // The reader is done with the first queued file; applied: its document
    // was applied to its end, so the file is recorded as seen.
    void ThreadDidFinish(bool applied);
    void Finish();

    Observed FilesObserved;
    QStringList FilesQueued;  // full paths; the first is being applied
    FSAQueue* ParentQueue = nullptr;
    QString SyncFolder;

private:
    struct Scanned {
        QString name;
        Date modified;
    };
    // What the scan found of each queued file (by full path).
    QHash<QString, Scanned> mScanned;
};
