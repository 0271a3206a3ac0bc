#pragma once

#include <QRecursiveMutex>

// The session list's lock: re-entrant, so that an operation holding it may
// call another that takes it again (a set change reloads the list, whose
// filter asks the category set under the same lock). It counts how deep the
// holding thread is, so that a test can see it free after every operation.
// The list is a main-thread control; the lock guards its sets and session
// list against re-entry from that thread's own calls.
class SafetyLock {
public:
    void Enter() {
        mMutex.lock();
        ++mDepth;
    }
    void Leave() {
        --mDepth;
        mMutex.unlock();
    }
    // How many times the holding thread has entered and not yet left.
    int Depth() const { return mDepth; }
    bool IsFree() const { return mDepth == 0; }

    // Holds the lock for its scope: left once on every way out.
    class Hold {
    public:
        explicit Hold(SafetyLock& lock) : mLock(lock) { mLock.Enter(); }
        ~Hold() { mLock.Leave(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SafetyLock& mLock;
    };

private:
    QRecursiveMutex mMutex;
    int mDepth = 0;
};
