#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <mutex>
#include <utility>

#include <time.h>

namespace {

// The installed clock. Each thread keeps its own reference to it and takes
// the lock only when the generation says another was installed since: the
// threads that write a long list ask for the clock for every date.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    std::atomic<quint64> generation{1};
};

Installed& installed() {
    static Installed in;
    return in;
}

// Set once this thread's own copies (of the clock, of the zone) are being
// let go, at its end, where the destructors of other objects may still ask
// for the time: such late calls take the lock.
thread_local bool threadEnded = false;

struct ClockSeen {
    quint64 generation = 0;
    std::shared_ptr<const Clock> clock;
    ~ClockSeen() { threadEnded = true; }
};

std::shared_ptr<const Clock> lockedClock() {
    Installed& in = installed();
    std::lock_guard lock(in.mutex);
    return in.clock;
}

// The clock in use as this thread holds it; null once the thread's own
// references are gone.
const Clock* clockInUse() {
    if (threadEnded)
        return nullptr;
    thread_local ClockSeen seen;
    Installed& in = installed();
    if (seen.generation != in.generation.load(std::memory_order_acquire)) {
        std::shared_ptr<const Clock> previous;
        std::lock_guard lock(in.mutex);
        previous = std::exchange(seen.clock, in.clock);
        seen.generation = in.generation.load(std::memory_order_relaxed);
    }
    return seen.clock.get();
}

// Milliseconds on the system's clock `id`, or on the standard library's
// steady clock should that one fail.
qint64 systemClockMSecs(clockid_t id) {
    timespec ts{};
    if (clock_gettime(id, &ts) == 0)
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Milliseconds on a clock that costs little to read; the zone's once-a-second
// look-up needs no finer one.
qint64 coarseSteadyMSecs() {
#ifdef CLOCK_MONOTONIC_COARSE
    return systemClockMSecs(CLOCK_MONOTONIC_COARSE);
#else
    return systemClockMSecs(CLOCK_MONOTONIC);
#endif
}

// The system's zone as last looked up. Finding it reads the zone settings
// from disk; reading a data file asks for thousands of offsets, on several
// threads when a long list is written. Each thread keeps its own copy and
// its own spans (ZoneSeen) and takes the lock only when the generation moved:
// on a change of TZ (SystemClock::zoneChanged) or of the machine's zone.
struct SystemZone {
    std::mutex mutex;
    QTimeZone zone;
    std::atomic<quint64> generation{0};  // 0: not looked up yet
    std::atomic<qint64> checkedMs{0};
};

SystemZone& systemZone() {
    static SystemZone z;
    return z;
}

// With the lock held: the zone looked up again, a new generation when it
// is another zone (or when told the zone changed).
void lookUpZone(SystemZone& z, qint64 nowMs, bool changed) {
    QTimeZone fresh = QTimeZone::systemTimeZone();
    if (changed || z.generation.load(std::memory_order_relaxed) == 0 || fresh.id() != z.zone.id()) {
        z.zone = std::move(fresh);
        z.generation.fetch_add(1, std::memory_order_release);
    }
    z.checkedMs.store(nowMs, std::memory_order_relaxed);
}

// The last spans between two transitions of the zone, with their offsets:
// dates asked for in a row (a calendar's events, "now") mostly fall in one
// or two of them, and the zone's rules are costly to consult.
struct ZoneSeen {
    struct Span {
        qint64 from = 0, until = 0;
        int offset = 0;
    };
    quint64 generation = 0;
    QTimeZone zone;
    Span spans[4];
    int spanCount = 0;
    int nextSpan = 0;
    ~ZoneSeen() { threadEnded = true; }
};

}  // namespace

Clock::~Clock() = default;

qint64 Clock::steadyMSecs() const {
#ifdef CLOCK_BOOTTIME
    return systemClockMSecs(CLOCK_BOOTTIME);
#else
    return systemClockMSecs(CLOCK_MONOTONIC);
#endif
}

std::shared_ptr<const Clock> Clock::current() {
    return lockedClock();
}

qint64 Clock::nowMSecs() {
    if (const Clock* clock = clockInUse())
        return clock->nowMSecsSinceEpoch();
    return lockedClock()->nowMSecsSinceEpoch();
}

int Clock::localOffsetAt(qint64 secsSinceEpoch) {
    if (const Clock* clock = clockInUse())
        return clock->localOffsetSecondsAt(secsSinceEpoch);
    return lockedClock()->localOffsetSecondsAt(secsSinceEpoch);
}

void Clock::setCurrent(std::shared_ptr<const Clock> clock) {
    Installed& in = installed();
    std::shared_ptr<const Clock> previous;
    std::lock_guard lock(in.mutex);
    previous = std::exchange(in.clock, clock ? std::move(clock) : std::make_shared<SystemClock>());
    in.generation.fetch_add(1, std::memory_order_release);
}

qint64 SystemClock::nowMSecsSinceEpoch() const {
    return QDateTime::currentMSecsSinceEpoch();
}

void SystemClock::zoneChanged() {
    SystemZone& z = systemZone();
    std::lock_guard lock(z.mutex);
    lookUpZone(z, coarseSteadyMSecs(), true);
}

int SystemClock::localOffsetSecondsAt(qint64 secsSinceEpoch) const {
    SystemZone& z = systemZone();
    const qint64 nowMs = coarseSteadyMSecs();
    if (z.generation.load(std::memory_order_acquire) == 0 ||
        nowMs - z.checkedMs.load(std::memory_order_relaxed) >= 1000) {
        std::lock_guard lock(z.mutex);
        // Another thread may have looked it up while this one waited.
        if (z.generation.load(std::memory_order_relaxed) == 0 ||
            nowMs - z.checkedMs.load(std::memory_order_relaxed) >= 1000)
            lookUpZone(z, nowMs, false);
    }
    if (threadEnded) {
        QTimeZone zone;
        {
            std::lock_guard lock(z.mutex);
            zone = z.zone;
        }
        return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::UTC));
    }
    thread_local ZoneSeen seen;
    if (seen.generation != z.generation.load(std::memory_order_acquire)) {
        std::lock_guard lock(z.mutex);
        seen.zone = z.zone;
        seen.generation = z.generation.load(std::memory_order_relaxed);
        seen.spanCount = 0;
        seen.nextSpan = 0;
    }
    for (int i = 0; i < seen.spanCount; ++i) {
        if (secsSinceEpoch >= seen.spans[i].from && secsSinceEpoch < seen.spans[i].until)
            return seen.spans[i].offset;
    }
    const QTimeZone& current = seen.zone;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::UTC);
    const int offset = current.offsetFromUtc(at);
    // The span holding the moment: from the last transition at or before it
    // to the first one after it. Without transitions the offset holds always.
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 until = std::numeric_limits<qint64>::max();
    bool spanKnown = true;
    if (current.hasTransitions()) {
        const QTimeZone::OffsetData before = current.previousTransition(at.addSecs(1));
        const QTimeZone::OffsetData after = current.nextTransition(at);
        if (before.atUtc.isValid()) {
            from = before.atUtc.toSecsSinceEpoch();
            // A transition that does not give the offset just read means the
            // rules answer differently than they describe: keep nothing.
            spanKnown = before.offsetFromUtc == offset;
        }
        if (after.atUtc.isValid())
            until = after.atUtc.toSecsSinceEpoch();
        spanKnown = spanKnown && from <= secsSinceEpoch && secsSinceEpoch < until;
    } else {
        spanKnown = !current.hasDaylightTime();
    }
    if (spanKnown) {
        seen.spans[seen.nextSpan] = ZoneSeen::Span{from, until, offset};
        seen.nextSpan = (seen.nextSpan + 1) % int(std::size(seen.spans));
        seen.spanCount = std::min(seen.spanCount + 1, int(std::size(seen.spans)));
    }
    return offset;
}

ManualClock::ManualClock(qint64 msecsSinceEpoch, int offsetSeconds)
    : m_now(msecsSinceEpoch), m_offset(offsetSeconds) {}

qint64 ManualClock::nowMSecsSinceEpoch() const {
    return m_now.load();
}

int ManualClock::localOffsetSecondsAt(qint64 secsSinceEpoch) const {
    if (m_systemZone.load()) {
        static const SystemClock system;
        return system.localOffsetSecondsAt(secsSinceEpoch);
    }
    return m_offset.load();
}

void ManualClock::setNow(qint64 msecsSinceEpoch) {
    m_now.store(msecsSinceEpoch);
}

qint64 ManualClock::steadyMSecs() const {
    return m_steady.load();
}

void ManualClock::advanceMSecs(qint64 msecs) {
    m_now.fetch_add(msecs);
    m_steady.fetch_add(msecs);
}

void ManualClock::setOffsetSeconds(int offsetSeconds) {
    m_offset.store(offsetSeconds);
    m_systemZone.store(false);
}

void ManualClock::followSystemZone() {
    m_systemZone.store(true);
}

ScopedClock::ScopedClock(std::shared_ptr<const Clock> clock) : m_previous(Clock::current()) {
    Clock::setCurrent(std::move(clock));
}

ScopedClock::~ScopedClock() {
    Clock::setCurrent(m_previous);
}
