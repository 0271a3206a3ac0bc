#pragma once

#include "platform/Date.h"

#include <QList>

#include <optional>
#include <utility>

// From a time of day the user typed or chose to the moment meant, and spans
// of elapsed time, on the local clock (the zone of the installed Clock).
//
// The local clock shows most times of day once a day. On the night the
// clocks go back it shows the times of the hour before the change twice; on
// the night they go forward it never shows those of the hour skipped. Every
// moment given here carries the local offset in force at that moment, so its
// wall-clock fields read what a clock on the wall read then, and spans are
// time that passed, never differences of wall-clock readings. No state is
// kept: any thread may call these.
namespace Utils {

// A moment meant by a wall-clock time.
struct MomentMeant {
    Date moment;
    // The local clock never showed the time asked (it was skipped when the
    // clocks went forward): the moment is the first one after the change,
    // with the seconds asked. Callers tell the user (a beep).
    bool skipped = false;
};

// The moment (seconds since 1970-01-01 00:00:00 GMT) on the local clock.
Date LocalMoment(double unixSeconds);

// Whether the date's offset is the local one at its moment: a date made for
// "now" or by these functions is; one read from a stored wall clock with
// the offset of the day it was read on, or seen at another zone's, may not be.
bool IsOnLocalClock(const Date& date);

// The date moved to another wall-clock time (given as TotalSeconds), as a
// clock reading: a date on the local clock goes to the moment the local clock
// showed that reading, in the same pass of a repeated hour when it can, the
// first minute after the change for a skipped one; any other date keeps its
// offset.
Date AtWallClock(const Date& date, double wallTotalSeconds);

// The date `seconds` of elapsed time after `date` (before it, when negative).
// A date on the local clock (its offset the local one at its moment) gives a
// date on the local clock, at the later moment's own offset; a date seen at
// any other offset keeps that offset and moves its wall clock by the span.
Date ElapsedFrom(const Date& date, double seconds);

// Every moment at which the local clock showed the wall-clock fields of
// `wallClock` (its TotalSeconds; its offset is not read), earliest first:
// one, or two in the hour repeated when the clocks go back. A time skipped
// when the clocks went forward gives one moment, marked skipped.
QList<MomentMeant> MomentsShowing(const Date& wallClock);

// The start a time of day (hour 0-23) means when typed near `now`: the
// latest moment not after now at which the local clock showed it, so "00:00"
// typed at 14:07 is today's midnight and "14:08" yesterday's.
MomentMeant StartMeant(int hour, int minute, int second, const Date& now);

// The end a time of day means for a span that runs from `from` until `now`:
// the latest moment between the two (both included) at which the local
// clock showed it; none when it did not show it in that span.
std::optional<MomentMeant> EndMeant(int hour, int minute, int second, const Date& from, const Date& now);

// A typed range of two wall-clock times, the end not before the start on the
// wall clock, as two moments. A side given `asIs` is that moment. Where the
// clock showed a time twice: the pair that lasts least without ending before
// it starts; among equal pairs the one whose start is the latest not after
// `now`, else the earliest.
std::pair<MomentMeant, MomentMeant> RangeMeant(const Date& startWall, const Date& endWall, const Date& now,
                                               const std::optional<Date>& startAsIs = std::nullopt,
                                               const std::optional<Date>& endAsIs = std::nullopt);

}  // namespace Utils
