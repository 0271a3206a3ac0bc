#pragma once

// The moments at which a date is most easily taken on the wrong day or at the
// wrong offset, in the zone the test runs in (TZ; the clock matrix runs the
// date tests under each zone below): both passes of the hour the clocks go
// back, just after the hour they skip going forward, 00:10 on the day after
// the skipped hour and 23:55 on the day of the repeated one (a day of 23 and
// one of 25 hours), the year's last and first minutes, and 29 February.
//
// Written out from the zone database as local texts with their offset
// (LocalTimeText.h), so a row says which wall clock the clock shows and at
// which offset. A zone without clock changes has no rows for them; its other
// rows fall on the same days as Berlin's. tests/platform/ClockEdgesTest.cpp
// checks the tables against the zone rules.

#include "tests/support/LocalTimeText.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

struct ClockEdge {
    const char* name;
    const char* at;  // "2026-10-25 02:30:00 +02:00"
};

// The zones of the matrix, UTC first.
inline QList<QByteArray> ClockMatrixZones() {
    return {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu"};
}

// The edges of a zone of the matrix; empty for any other zone.
inline QList<ClockEdge> ClockEdgesOf(const QByteArray& zone) {
    if (zone == "Europe/Berlin")
        return {
            {"autumn night, first 02:30", "2026-10-25 02:30:00 +02:00"},
            {"autumn night, second 02:30", "2026-10-25 02:30:00 +01:00"},
            {"spring night, after the skipped hour", "2026-03-29 03:10:00 +02:00"},
            {"00:10 after the skipped hour", "2026-03-30 00:10:00 +02:00"},
            {"23:55 after the repeated hour", "2026-10-25 23:55:00 +01:00"},
            {"31 December 23:55", "2026-12-31 23:55:00 +01:00"},
            {"1 January 00:10", "2027-01-01 00:10:00 +01:00"},
            {"29 February", "2028-02-29 12:00:00 +01:00"},
        };
    if (zone == "America/New_York")
        return {
            {"autumn night, first 01:30", "2026-11-01 01:30:00 -04:00"},
            {"autumn night, second 01:30", "2026-11-01 01:30:00 -05:00"},
            {"spring night, after the skipped hour", "2026-03-08 03:10:00 -04:00"},
            {"00:10 after the skipped hour", "2026-03-09 00:10:00 -04:00"},
            {"23:55 after the repeated hour", "2026-11-01 23:55:00 -05:00"},
            {"31 December 23:55", "2026-12-31 23:55:00 -05:00"},
            {"1 January 00:10", "2027-01-01 00:10:00 -05:00"},
            {"29 February", "2028-02-29 12:00:00 -05:00"},
        };
    // Half an hour back in April, half an hour forward in October.
    if (zone == "Australia/Lord_Howe")
        return {
            {"autumn night, first 01:45", "2026-04-05 01:45:00 +11:00"},
            {"autumn night, second 01:45", "2026-04-05 01:45:00 +10:30"},
            {"spring night, after the skipped half hour", "2026-10-04 02:40:00 +11:00"},
            {"00:10 after the skipped half hour", "2026-10-05 00:10:00 +11:00"},
            {"23:55 after the repeated half hour", "2026-04-05 23:55:00 +10:30"},
            {"31 December 23:55", "2026-12-31 23:55:00 +11:00"},
            {"1 January 00:10", "2027-01-01 00:10:00 +11:00"},
            {"29 February", "2028-02-29 12:00:00 +11:00"},
        };
    if (zone == "Asia/Kathmandu")
        return {
            {"00:10", "2026-03-30 00:10:00 +05:45"},
            {"23:55", "2026-10-25 23:55:00 +05:45"},
            {"31 December 23:55", "2026-12-31 23:55:00 +05:45"},
            {"1 January 00:10", "2027-01-01 00:10:00 +05:45"},
            {"29 February", "2028-02-29 12:00:00 +05:45"},
        };
    if (zone == "UTC")
        return {
            {"00:10", "2026-03-30 00:10:00 +00:00"},
            {"23:55", "2026-10-25 23:55:00 +00:00"},
            {"31 December 23:55", "2026-12-31 23:55:00 +00:00"},
            {"1 January 00:10", "2027-01-01 00:10:00 +00:00"},
            {"29 February", "2028-02-29 12:00:00 +00:00"},
        };
    return {};
}

// The zone the test runs in: TZ, which the test main sets to UTC when it is
// not set.
inline QByteArray TestZone() {
    return qgetenv("TZ");
}

// The edges of the zone the test runs in; none for a zone outside the
// matrix, whose edges are not written out (a test that walks them asserts
// that there are some).
inline QList<ClockEdge> ClockEdges() {
    return ClockEdgesOf(TestZone());
}
