#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <mutex>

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
    // The last answer of the zone in use: "now" is asked for many times a
    // second, always for the same moment.
    static qint64 lastMoment = 0;
    static int lastOffset = 0;
    static bool haveLast = false;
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
            fetched = now;
            zoneVariable = tz;
            haveZone = true;
            haveLast = false;
            ++generation;
        }
        if (haveLast && lastMoment == secsSinceEpoch)
            return lastOffset;
        current = zone;
        asked = generation;
    }
    const int offset = current.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::UTC));
    std::lock_guard lock(zoneMutex);
    // Kept only while the zone it came from is still the one in use.
    if (generation == asked) {
        lastMoment = secsSinceEpoch;
        lastOffset = offset;
        haveLast = true;
    }
    return offset;
}

ManualClock::ManualClock(qint64 msecsSinceEpoch, int offsetSeconds)
    : m_now(msecsSinceEpoch), m_offset(offsetSeconds) {}

qint64 ManualClock::nowMSecsSinceEpoch() const {
    return m_now.load();
}

int ManualClock::localOffsetSecondsAt(qint64) const {
    return m_offset.load();
}

void ManualClock::setNow(qint64 msecsSinceEpoch) {
    m_now.store(msecsSinceEpoch);
}

void ManualClock::advanceMSecs(qint64 msecs) {
    m_now.fetch_add(msecs);
}

void ManualClock::setOffsetSeconds(int offsetSeconds) {
    m_offset.store(offsetSeconds);
}

ScopedClock::ScopedClock(std::shared_ptr<const Clock> clock) : m_previous(Clock::current()) {
    Clock::setCurrent(std::move(clock));
}

ScopedClock::~ScopedClock() {
    Clock::setCurrent(m_previous);
}
