// Events another program timed to the second: the session's length is the
// length the calendar shows, from the start's minute to the end's minute,
// and an event that only looks a day long once its seconds are dropped is an
// all-day event like any other.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"

namespace {

class EventsTimedToTheSecond : public CalendarProgramFixture {};

// C22
TEST_F(EventsTimedToTheSecond, C22_LengthsRunFromMinuteToMinute) {
    makeShed();
    const struct {
        const char* id;
        const char* start;
        const char* end;
        int64_t seconds;  // -1: no session
    } rows[] = {
        {"C22a", "20260309T090030Z", "20260309T094550Z", 2700},
        {"C22b", "20260309T100050Z", "20260309T100110Z", 60},
        {"C22c", "20260309T235930Z", "20260310T000030Z", 60},
        {"C22d", "20260308T090030Z", "20260309T090010Z", -1},
        {"C22e", "20260308T110000Z", "20260308T113059Z", 1800},
    };
    for (const auto& row : rows)
        writeEvent(QString::fromUtf8(row.id), QByteArray("DTSTART:") + row.start + "\r\nDTEND:" + row.end +
                                                  "\r\nSUMMARY:GS-12 " + row.id + "\r\n");
    auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
    ASSERT_TRUE(keeper && keeper->GetiCal(QStringLiteral("Work")));
    keeper->GetiCal(QStringLiteral("Work"))->ReadCalUpdateProjectsForced(Date());
    settle();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto s = app->SessionKeeper->GetSessionbyCalUID(QString::fromUtf8(row.id));
        if (row.seconds < 0) {
            EXPECT_TRUE(!s || s->Deleted());
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        Date start = s->TheDate();
        start.SetGMTOffset(0);
        EXPECT_EQ(start.SQLDateTime().left(16).toStdString(),
                  QString::fromLatin1(row.start).left(13).insert(4, '-').insert(7, '-').replace('T', ' ')
                      .insert(13, ':').toStdString());
    }
    EXPECT_FALSE(app->Event_CancelClose());
}

}  // namespace
