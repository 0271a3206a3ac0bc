#pragma once

#include <QMutex>

#include <cstdint>
#include <vector>

// The team change signal in its least form, until the object-store watcher
// arrives: it remembers what the sync cycle tells it (any thread).
class CloudChangeWatcher {
public:
    // Local changes reached the cloud.
    void DidUploadChangesToCloud() {
        QMutexLocker lock(&mLock);
        ++mUploads;
    }
    // A cycle ended; these team members' copies must be told to sync.
    void SyncFinished(const std::vector<int64_t>& employees) {
        QMutexLocker lock(&mLock);
        ++mFinished;
        mToTell.insert(mToTell.end(), employees.begin(), employees.end());
    }
    int Uploads() const {
        QMutexLocker lock(&mLock);
        return mUploads;
    }
    int Finished() const {
        QMutexLocker lock(&mLock);
        return mFinished;
    }
    std::vector<int64_t> ToTell() const {
        QMutexLocker lock(&mLock);
        return mToTell;
    }

private:
    mutable QMutex mLock;
    int mUploads = 0;
    int mFinished = 0;
    std::vector<int64_t> mToTell;
};
