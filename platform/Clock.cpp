#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <mutex>

#include <time.h>

namespace {

std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<const Clock>& installedClock() {
    static std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

Clock::~Clock() = default;

qint64 Clock::steadyMSecs() const {
    timespec ts{};
#ifdef CLOCK_BOOTTIME
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<const Clock> Clock::current() {
    std::lock_guard lock(clockMutex());
    return installedClock();
}

void Clock::setCurrent(std::shared_ptr<const Clock> clock) {
    std::lock_guard lock(clockMutex());
    installedClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

qint64 SystemClock::nowMSecsSinceEpoch() const {
    return QDateTime::currentMSecsSinceEpoch();
}

int SystemClock::localOffsetSecondsAt(qint64 secsSinceEpoch) const {
    // Finding the system's zone reads the zone settings from disk each time;
    // reading a data file asks for thousands of offsets. The zone is looked
    // up again once a second at most, so a change of zone is still followed.
    static std::mutex zoneMutex;
    static QTimeZone zone;
    static std::chrono::steady_clock::time_point fetched;
    static bool haveZone = false;
    static QByteArray zoneVariable;
    // The last spans between two transitions of the zone in use, with their
    // offsets: dates asked for in a row (a calendar's events, "now") mostly
    // fall in one or two of them, and the zone's rules are costly to consult.
    struct Span {
        qint64 from = 0, until = 0;
        int offset = 0;
    };
    static Span spans[4];
    static int spanCount = 0;
    static int nextSpan = 0;
    static quint64 generation = 0;
    QTimeZone current;
    quint64 asked = 0;
    {
        std::lock_guard lock(zoneMutex);
        const auto now = std::chrono::steady_clock::now();
        // A change of the TZ variable takes effect at once.
        const QByteArray tz = qgetenv("TZ");
        if (!haveZone || tz != zoneVariable || now - fetched >= std::chrono::seconds(1)) {
            zone = QTimeZone::systemTimeZone();
            spanCount = 0;
            nextSpan = 0;
            ++generation;
            fetched = now;
            zoneVariable = tz;
            haveZone = true;
        }
        for (int i = 0; i < spanCount; ++i) {
            if (secsSinceEpoch >= spans[i].from && secsSinceEpoch < spans[i].until)
                return spans[i].offset;
        }
        current = zone;
        asked = generation;
    }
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
    std::lock_guard lock(zoneMutex);
    // Kept only while the zone it came from is still the one in use.
    if (spanKnown && generation == asked) {
        spans[nextSpan] = Span{from, until, offset};
        nextSpan = (nextSpan + 1) % int(std::size(spans));
        spanCount = std::min(spanCount + 1, int(std::size(spans)));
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
