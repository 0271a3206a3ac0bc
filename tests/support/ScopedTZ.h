#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Sets the process's time zone (TZ, and tells the C library and the system
// clock) for the life of the object, then puts the previous one back.
class ScopedTZ {
public:
    explicit ScopedTZ(const QByteArray& zone) : mHad(qEnvironmentVariableIsSet("TZ")), mOld(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
        SystemClock::zoneChanged();
    }
    ~ScopedTZ() {
        if (mHad)
            qputenv("TZ", mOld);
        else
            qunsetenv("TZ");
        tzset();
        SystemClock::zoneChanged();
    }
    ScopedTZ(const ScopedTZ&) = delete;
    ScopedTZ& operator=(const ScopedTZ&) = delete;

private:
    bool mHad;
    QByteArray mOld;
};
