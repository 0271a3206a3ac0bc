#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

// The source of "now" and of the local time zone's offset. The program uses
// the system clock; tests install a ManualClock so that every date made "for
// the current moment" is predictable. Safe to call from any thread.
class Clock {
public:
    virtual ~Clock();

    // Milliseconds since 1970-01-01 00:00:00 GMT.
    virtual qint64 nowMSecsSinceEpoch() const = 0;

    // The local time zone's offset from GMT, in seconds, at the given moment
    // (seconds since 1970-01-01 00:00:00 GMT).
    virtual int localOffsetSecondsAt(qint64 secsSinceEpoch) const = 0;

    // Milliseconds on a clock that only runs forward and counts the time the
    // machine sleeps: spans between two moments are measured on it, so that
    // neither a daylight-saving or zone change nor a wall clock set by hand
    // moves them. Its zero is arbitrary. By default the system's boot clock.
    virtual qint64 steadyMSecs() const;

    // The clock in use. Never null.
    static std::shared_ptr<const Clock> current();

    // What the clock in use answers, without handing the clock out: a long
    // list's dates are written on several threads at once, and each asks
    // for many offsets. A clock installed is seen by the next call on any
    // thread.
    static qint64 nowMSecs();
    static int localOffsetAt(qint64 secsSinceEpoch);

    // Installs a clock; null puts the system clock back.
    static void setCurrent(std::shared_ptr<const Clock> clock);
};

// The operating system's clock and time zone. The zone is looked up again
// once a second at most, so a change of the machine's zone is followed
// within a second.
class SystemClock : public Clock {
public:
    qint64 nowMSecsSinceEpoch() const override;
    int localOffsetSecondsAt(qint64 secsSinceEpoch) const override;

    // Tells the clock that the process's zone changed (the TZ variable set
    // or removed): the next offset asked for, on any thread, is the new
    // zone's. Whatever changes TZ calls it, after the change.
    static void zoneChanged();
};

// A clock for tests: stands still at a set moment, with a fixed offset, or
// with the offsets of the system's time zone (the TZ variable) once
// followSystemZone is called. advanceMSecs is time passing (the steady clock
// moves with it); setNow sets the wall clock by hand and leaves the steady
// clock where it is. Setters may be called while other threads read it.
class ManualClock : public Clock {
public:
    explicit ManualClock(qint64 msecsSinceEpoch = 0, int offsetSeconds = 0);

    qint64 nowMSecsSinceEpoch() const override;
    int localOffsetSecondsAt(qint64 secsSinceEpoch) const override;
    qint64 steadyMSecs() const override;

    void setNow(qint64 msecsSinceEpoch);
    void advanceMSecs(qint64 msecs);
    // A fixed offset again, at every moment.
    void setOffsetSeconds(int offsetSeconds);
    // The offset at each moment as the system clock gives it, so that the
    // moments on either side of a daylight-saving change get their own.
    void followSystemZone();

private:
    std::atomic<qint64> m_now;
    std::atomic<qint64> m_steady{0};
    std::atomic<int> m_offset;
    std::atomic<bool> m_systemZone{false};
};

// Installs a clock for the life of the object, then puts the previous one back.
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<const Clock> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<const Clock> m_previous;
};
