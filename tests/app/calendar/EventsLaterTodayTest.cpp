// An event later today belongs to today's work on every night of the year:
// the calendar's reads end, and its "not yet" rule begins, at the end of the
// day the clock shows, at the offset that day ends at. On the night the clocks
// go back the day ends an hour (half an hour on Lord Howe) later on the clock
// of its first hours, and an event of the late evening is still today's.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/ClockEdges.h"
#include "tests/support/QtPrinters.h"

#include <QTimeZone>

namespace {

class EventsLaterToday : public CalendarProgramFixture {
protected:
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    static QByteArray ics(qint64 secs) {
        return QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc())
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
            .toLatin1();
    }
    // That wall-clock time of the day the clock shows at `now`, by Qt's
    // reading of the zone (23:30 is never in an hour the clocks skip).
    static qint64 todayAt(qint64 now, QTime time) {
        const QDateTime here = QDateTime::fromSecsSinceEpoch(now, QTimeZone::systemTimeZone());
        return QDateTime(here.date(), time, QTimeZone::systemTimeZone()).toSecsSinceEpoch();
    }
};

// C2: at each clock edge of the zone, an event of 23:30-23:45 today, written
// by another program, is read as today's session with its moment and its
// fifteen minutes, by the regular read and by a forced one; tomorrow's 00:05
// stays out.
TEST_F(EventsLaterToday, C2_TheLateEveningIsTodayAtEveryClockEdge) {
    makeShed();
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty()) << TestZone().toStdString();
    const struct {
        const char* read;
        bool forced;
    } reads[] = {{"regular read", false}, {"forced read", true}};
    int n = 0;
    for (const auto& read : reads) {
        for (const ClockEdge& edge : edges) {
            SCOPED_TRACE(std::string(edge.name) + ", " + read.read);
            ++n;
            const qint64 now = localTextMs(QString::fromUtf8(edge.at)) / 1000;
            clock->setNow(now * 1000);
            const qint64 late = todayAt(now, QTime(23, 30));
            const QDateTime here = QDateTime::fromSecsSinceEpoch(now, QTimeZone::systemTimeZone());
            const qint64 tomorrow =
                QDateTime(here.date().addDays(1), QTime(0, 5), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
            const QString evening = QStringLiteral("late-%1").arg(n);
            const QString next = QStringLiteral("next-%1").arg(n);
            writeEvent(evening, "DTSTART:" + ics(late) + "\r\nDTEND:" + ics(late + 900) + "\r\nSUMMARY:GS-12 late " +
                                    QByteArray::number(n) + "\r\n");
            writeEvent(next, "DTSTART:" + ics(tomorrow) + "\r\nDTEND:" + ics(tomorrow + 900) +
                                 "\r\nSUMMARY:GS-12 next " + QByteArray::number(n) + "\r\n");
            auto link = work();
            ASSERT_NE(link, nullptr);
            if (read.forced)
                link->ReadCalUpdateProjectsForced(Date());
            else
                link->ReadCalUpdateProjectsForRecentChanges();
            settle();
            const auto s = importedAs(evening);
            ASSERT_NE(s, nullptr) << "today's 23:30 at " << edge.at;
            EXPECT_EQ(qint64(s->TheDate().UnixSeconds()), late);
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 900);
            EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(next), nullptr) << "tomorrow's event before its day";
        }
    }
    EXPECT_FALSE(app->Event_CancelClose());
}

}  // namespace
