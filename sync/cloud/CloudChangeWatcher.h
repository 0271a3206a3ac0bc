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
    // The user came back after that many seconds away (the idle poll tells
    // it on every poll that finds the user present). Until the object-store
    // watcher arrives nothing was skipped while idle: this least form only
    // keeps the latest value.
    void UserNoLongerIdle(int64_t secondsAway) {
        QMutexLocker lock(&mLock);
        ++mNoLongerIdle;
        mLastSecondsAway = secondsAway;
    }
    // After a wake: the failure count starts again.
    void WakeUpFromSleep() {
        QMutexLocker lock(&mLock);
        ++mWakeUps;
        HowManyTimesFailedToContactAWS = 0;
    }
    int NoLongerIdleCalls() const {
        QMutexLocker lock(&mLock);
        return mNoLongerIdle;
    }
    int64_t LastSecondsAway() const {
        QMutexLocker lock(&mLock);
        return mLastSecondsAway;
    }
    int WakeUps() const {
        QMutexLocker lock(&mLock);
        return mWakeUps;
    }
    int HowManyTimesFailedToContactAWS = 0;
    std::vector<int64_t> ToTell() const {
        QMutexLocker lock(&mLock);
        return mToTell;
    }

private:
    mutable QMutex mLock;
    int mUploads = 0;
    int mFinished = 0;
    std::vector<int64_t> mToTell;
    int mNoLongerIdle = 0;
    int64_t mLastSecondsAway = 0;
    int mWakeUps = 0;
};
