#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <memory>

class FolderCalendarStore;

// Watches the calendar root and each calendar folder of a folder store and
// has the store compare the folders with what it saw last: changes are
// gathered for a short while after the first sign of one, and the folders
// are looked at again every 30 s in any case (file systems where change
// events go missing). Lives on the main thread; the store's notifications
// are sent from there.
class FolderCalendarWatcher : public QObject {
    Q_OBJECT
public:
    FolderCalendarWatcher(std::weak_ptr<FolderCalendarStore> store, int gatherMs, int rescanMs);

    // Watches these folders as well (the root and the calendar folders).
    void watch(const QStringList& folders);

private:
    void changed();
    void look();

    std::weak_ptr<FolderCalendarStore> mStore;
    QFileSystemWatcher mWatcher;
    QTimer mGather;
    QTimer mRescan;
};
