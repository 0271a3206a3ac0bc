#pragma once

// Holds a record's Freeze flag raised for one scope and gives it back on every
// way out, a thrown error included: either the value it had before, or false
// (for operations that end unfrozen whatever they found).
class FreezeGuard {
public:
    enum class OnExit { Restore, Clear };
    explicit FreezeGuard(bool& flag, OnExit onExit = OnExit::Restore)
        : mFlag(flag), mPrevious(flag), mOnExit(onExit) {
        mFlag = true;
    }
    ~FreezeGuard() { mFlag = mOnExit == OnExit::Restore ? mPrevious : false; }
    FreezeGuard(const FreezeGuard&) = delete;
    FreezeGuard& operator=(const FreezeGuard&) = delete;

private:
    bool& mFlag;
    bool mPrevious;
    OnExit mOnExit;
};
