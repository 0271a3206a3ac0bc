#pragma once
// A zone's rules (TZ) with the clock standing at a local moment of it,
// written as a local text with its offset ("2026-10-25 02:30:00 +01:00"),
// for the life of the object; the zone and clock before come back after.
#include "platform/Clock.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <memory>

class InZone {
public:
    InZone(const char* zone, const char* now) : mTZ(zone), mClock(std::make_shared<ManualClock>()), mScoped(mClock) {
        mClock->followSystemZone();
        mClock->setNow(localTextMs(QString::fromLatin1(now)));
    }

private:
    ScopedTZ mTZ;
    std::shared_ptr<ManualClock> mClock;
    ScopedClock mScoped;
};
