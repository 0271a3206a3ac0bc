#include "core/utils/UtilsMoments.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Utils {

namespace {

// No zone is further than this from GMT: the moments a wall-clock time can
// name lie within it on either side.
constexpr qint64 kWidestOffset = 14 * 3600;

int offsetAt(qint64 secsSinceEpoch) {
    return Clock::localOffsetAt(secsSinceEpoch);
}

// Seconds since 1970-01-01 00:00:00 on the wall clock of the date.
qint64 wallSeconds(const Date& date) {
    return qint64(std::floor(date.TotalSeconds())) - Date::kSecondsFrom1904To1970;
}

int ownOffset(const Date& date) {
    return int(std::lround(date.GMTOffset() * 3600.0));
}

// The first moment after `before` whose local offset differs from the one at
// `before`; `after` is known to have another.
qint64 changeBetween(qint64 before, qint64 after) {
    const int first = offsetAt(before);
    while (after - before > 1) {
        const qint64 mid = before + (after - before) / 2;
        if (offsetAt(mid) == first)
            before = mid;
        else
            after = mid;
    }
    return after;
}

// The wall-clock time of day on the calendar day `days` after the one the
// local clock shows at `now`.
Date onDayFromNow(const Date& now, int days, int hour, int minute, int second) {
    const Date local = LocalMoment(now.UnixSeconds());
    return Date::fromFields(local.Year(), local.Month(), local.Day() + days, hour, minute, second, 0);
}

QList<MomentMeant> nearNow(const Date& now, std::initializer_list<int> days, int hour, int minute, int second) {
    QList<MomentMeant> all;
    for (const int day : days)
        all += MomentsShowing(onDayFromNow(now, day, hour, minute, second));
    return all;
}

}  // namespace

Date LocalMoment(double unixSeconds) {
    const int offset = offsetAt(qint64(std::floor(unixSeconds)));
    return Date::fromUnixSeconds(unixSeconds, offset / 3600.0);
}

bool IsOnLocalClock(const Date& date) {
    return offsetAt(qint64(std::floor(date.UnixSeconds()))) == ownOffset(date);
}

Date AtWallClock(const Date& date, double wallTotalSeconds) {
    Date moved = date;
    moved.SetTotalSeconds(wallTotalSeconds);
    if (!IsOnLocalClock(date))
        return moved;
    const QList<MomentMeant> moments = MomentsShowing(moved);
    for (const MomentMeant& m : moments)
        if (ownOffset(m.moment) == ownOffset(date))
            return m.moment;
    return moments.first().moment;
}

Date ElapsedFrom(const Date& date, double seconds) {
    if (IsOnLocalClock(date))
        return LocalMoment(date.UnixSeconds() + seconds);
    Date moved = date;
    moved.SetTotalSeconds(date.TotalSeconds() + seconds);
    return moved;
}

QList<MomentMeant> MomentsShowing(const Date& wallClock) {
    const qint64 wall = wallSeconds(wallClock);
    // The offsets in force around the time: on a night the clocks change,
    // the one before the change and the one after it.
    QList<int> offsets;
    for (const qint64 probe : {wall - kWidestOffset, wall, wall + kWidestOffset}) {
        const int offset = offsetAt(probe);
        if (!offsets.contains(offset))
            offsets << offset;
    }
    std::sort(offsets.begin(), offsets.end());
    QList<qint64> moments;
    for (const int offset : offsets) {
        const qint64 moment = wall - offset;
        if (offsetAt(moment) == offset && !moments.contains(moment))
            moments << moment;
    }
    std::sort(moments.begin(), moments.end());
    QList<MomentMeant> meant;
    for (const qint64 moment : moments)
        meant << MomentMeant{LocalMoment(double(moment)), false};
    if (!meant.isEmpty())
        return meant;
    // Skipped: the clock jumped over it. Read at the larger offset the time
    // lies before the change, at the smaller one after it; the change itself
    // is the first moment the clock shows again.
    const qint64 earlier = wall - offsets.last();
    const qint64 later = wall - offsets.first();
    const qint64 change = earlier < later ? changeBetween(earlier, later) : later;
    const qint64 secondsAsked = ((wall % 60) + 60) % 60;
    meant << MomentMeant{LocalMoment(double(change + secondsAsked)), true};
    return meant;
}

MomentMeant StartMeant(int hour, int minute, int second, const Date& now) {
    const double present = now.UnixSeconds();
    // Two days back always hold a moment not after now, skipped hours and
    // repeated ones included.
    const QList<MomentMeant> all = nearNow(now, {-2, -1, 0}, hour, minute, second);
    const MomentMeant* latestPast = nullptr;
    for (const MomentMeant& m : all) {
        const double at = m.moment.UnixSeconds();
        if (at <= present && (!latestPast || at > latestPast->moment.UnixSeconds()))
            latestPast = &m;
    }
    return latestPast ? *latestPast : all.first();
}

std::optional<MomentMeant> EndMeant(int hour, int minute, int second, const Date& from, const Date& now) {
    const double start = from.UnixSeconds();
    const double present = now.UnixSeconds();
    std::optional<MomentMeant> best;
    for (const MomentMeant& m : nearNow(now, {-1, 0}, hour, minute, second)) {
        const double at = m.moment.UnixSeconds();
        if (at < start || at > present)
            continue;
        if (!best || at > best->moment.UnixSeconds())
            best = m;
    }
    return best;
}

std::pair<MomentMeant, MomentMeant> RangeMeant(const Date& startWall, const Date& endWall, const Date& now,
                                               const std::optional<Date>& startAsIs,
                                               const std::optional<Date>& endAsIs) {
    const QList<MomentMeant> starts = startAsIs ? QList<MomentMeant>{{*startAsIs, false}} : MomentsShowing(startWall);
    const QList<MomentMeant> ends = endAsIs ? QList<MomentMeant>{{*endAsIs, false}} : MomentsShowing(endWall);
    const double present = now.UnixSeconds();
    const MomentMeant* bestStart = nullptr;
    const MomentMeant* bestEnd = nullptr;
    double bestSpan = std::numeric_limits<double>::infinity();
    const auto better = [present](double start, double than) {
        const bool past = start <= present, thanPast = than <= present;
        if (past != thanPast)
            return past;
        return past ? start > than : start < than;
    };
    for (const MomentMeant& s : starts) {
        for (const MomentMeant& e : ends) {
            const double span = e.moment.UnixSeconds() - s.moment.UnixSeconds();
            if (span < 0)
                continue;
            if (span < bestSpan ||
                (span == bestSpan && better(s.moment.UnixSeconds(), bestStart->moment.UnixSeconds()))) {
                bestSpan = span;
                bestStart = &s;
                bestEnd = &e;
            }
        }
    }
    if (!bestStart) {
        // No reading of the end at or after the start (a start given as it
        // is that lies after them): the range is empty.
        const MomentMeant& s = starts.last();
        return {s, MomentMeant{s.moment, ends.first().skipped}};
    }
    return {*bestStart, *bestEnd};
}

}  // namespace Utils
