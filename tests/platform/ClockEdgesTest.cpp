// The clock matrix's edges are what they say: each text's offset is the one
// its zone has at that moment, the two passes of the repeated hour show the
// same wall clock one change apart, and the row after the skipped hour lies
// within the hour after the clocks went forward.
#include "tests/support/ClockEdges.h"

#include <QTimeZone>
#include <gtest/gtest.h>

TEST(ClockEdges, EachZoneOfTheMatrixHasItsEdgesAtItsOwnOffsets) {
    struct Row {
        const char* zone;
        int edges;
        int changeSeconds;  // how far the clocks go back and forward; 0 for none
    };
    const Row rows[] = {
        {"UTC", 5, 0},
        {"Europe/Berlin", 8, 3600},
        {"America/New_York", 8, 3600},
        {"Australia/Lord_Howe", 8, 1800},
        {"Asia/Kathmandu", 5, 0},
    };
    ASSERT_EQ(ClockMatrixZones().size(), int(std::size(rows)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zone);
        EXPECT_TRUE(ClockMatrixZones().contains(QByteArray(row.zone)));
        const QTimeZone zone(row.zone);
        ASSERT_TRUE(zone.isValid());
        const QList<ClockEdge> edges = ClockEdgesOf(row.zone);
        ASSERT_EQ(edges.size(), row.edges);
        for (const ClockEdge& e : edges) {
            SCOPED_TRACE(e.name);
            const QDateTime at = localTextDateTime(QString::fromLatin1(e.at));
            ASSERT_TRUE(at.isValid());
            EXPECT_EQ(zone.offsetFromUtc(at), at.offsetFromUtc()) << "the zone's offset at that moment";
        }
        if (row.changeSeconds == 0)
            continue;
        // The two passes: one wall clock, the later one a change after.
        const QDateTime first = localTextDateTime(QString::fromLatin1(edges[0].at));
        const QDateTime second = localTextDateTime(QString::fromLatin1(edges[1].at));
        EXPECT_EQ(QByteArray(edges[0].at).left(19), QByteArray(edges[1].at).left(19));
        EXPECT_EQ(first.secsTo(second), row.changeSeconds);
        // After the skipped hour: the clocks went forward within the hour before.
        const QDateTime spring = localTextDateTime(QString::fromLatin1(edges[2].at));
        const QTimeZone::OffsetData change = zone.previousTransition(spring);
        EXPECT_LE(change.atUtc.secsTo(spring), 3600);
        EXPECT_EQ(zone.offsetFromUtc(change.atUtc.addSecs(-1)) + row.changeSeconds, change.offsetFromUtc);
    }
}
