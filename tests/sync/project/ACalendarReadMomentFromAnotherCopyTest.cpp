// The moment up to which a project's calendar has been read, as another copy
// of the account sends it in its row. That copy read the calendar earlier
// (or never since its own start): taking its older moment here would have
// this copy read again events it already made sessions of, and make them a
// second time. A later moment from the other copy is taken.
#include "tests/sync/project/ProjectRowFixture.h"

// A2
TEST_F(ProjectCloudRow, AnOlderCalendarReadMomentFromTheOtherCopyIsNotTaken) {
    ownedByMe(acme);
    auto calendars = std::make_shared<RecordingCalendars>();
    app->CalendarKeeper = calendars;
    const qint64 readHere = 1798797600;  // 2027-01-01 12:00 UTC
    const struct {
        const char* row;
        qint64 lastRead;
        qint64 want;
    } rows[] = {
        {"a month older", 1796126400, readHere},         // 2026-12-01 12:00 UTC
        {"one second older", readHere - 1, readHere},
        {"the same moment", readHere, readHere},
        {"an hour later", readHere + 3600, readHere + 3600},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        acme->SetCalendar(QStringLiteral("Work"), QString(), true, false, false,
                          Date::fromUnixSeconds(readHere, 0));
        ASSERT_TRUE(acme->GetCalendar());
        ASSERT_EQ(unixOf(*acme->GetDateCalLastRead()), readHere);
        // The same settings as the project's: no rebind follows the row.
        acme->SyncImport(textRow(acme, {},
                                 {{"cal_name", QStringLiteral("Work")},
                                  {"cal_read", QStringLiteral("1")},
                                  {"cal_read_all", QStringLiteral("0")},
                                  {"cal_write", QStringLiteral("0")},
                                  {"cal_last_read", QString::number(r.lastRead)}}));
        ASSERT_TRUE(acme->GetDateCalLastRead());
        EXPECT_EQ(unixOf(*acme->GetDateCalLastRead()), r.want);
    }
}
