/*
 * Turns file system signals and a steady timer into calls of the store's scanForChanges, joining
 * bursts of signals into one scan.
 */
#include "integrations/calendar/FolderCalendarWatcher.h"

#include "integrations/calendar/FolderCalendarStore.h"

FolderCalendarWatcher::FolderCalendarWatcher(std::weak_ptr<FolderCalendarStore> store, int gatherMs,
                                             int rescanMs)
    : mStore(std::move(store)) {
    // Single shot: the timer rests after a scan until the next sign starts it.
    mGather.setSingleShot(true);
    mGather.setInterval(gatherMs);
    mRescan.setInterval(rescanMs);
    connect(&mWatcher, &QFileSystemWatcher::directoryChanged, this, &FolderCalendarWatcher::changed);
    connect(&mWatcher, &QFileSystemWatcher::fileChanged, this, &FolderCalendarWatcher::changed);
    connect(&mGather, &QTimer::timeout, this, &FolderCalendarWatcher::look);
    connect(&mRescan, &QTimer::timeout, this, &FolderCalendarWatcher::look);
    mRescan.start();
}

void FolderCalendarWatcher::watch(const QStringList& folders) {
    QStringList missing;
    const QStringList watched = mWatcher.directories();
    for (const QString& folder : folders) {
        // Adding just new folders keeps repeated calls harmless. Qt drops a deleted directory from
        // its list, so a recreated one is added again.
        if (!watched.contains(folder))
            missing << folder;
    }
    if (!missing.isEmpty())
        mWatcher.addPaths(missing);
}

void FolderCalendarWatcher::changed() {
    // The first sign starts the gathering; later ones within it ride along.
    if (!mGather.isActive())
        mGather.start();
}

void FolderCalendarWatcher::look() {
    // The lock keeps the store alive during the scan; once it is gone, ticks do nothing.
    if (const auto store = mStore.lock())
        store->scanForChanges();
}
