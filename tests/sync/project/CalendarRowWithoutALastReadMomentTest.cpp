// A row from the team that keeps a project's calendar settings but brings no
// last-read moment (a NULL in the local sync database): the project stays
// bound and, above all, can still be written to the data file. A bound
// project without the moment cannot write its block, and one such project
// makes every save of the file fail.
#include "tests/sync/project/ProjectRowFixture.h"

#include "core/text/DiskIO.h"

// E1
TEST_F(ProjectCloudRow, ABoundProjectStillSavesWhenARowBringsNoLastReadMoment) {
    ownedByMe(acme);
    auto calendars = std::make_shared<RecordingCalendars>();
    app->CalendarKeeper = calendars;
    const Date read = Date::fromUnixSeconds(1773100000, 0);
    acme->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, read);
    ASSERT_TRUE(acme->GetCalendar());

    const struct {
        const char* row;
        QVariant lastRead;
    } rows[] = {
        {"NULL", QVariant()},
        {"empty text", QVariant(QString())},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        // The same settings as the project's: no rebind follows the row.
        acme->SyncImport(textRow(acme, {},
                                 {{"cal_name", QStringLiteral("Work")},
                                  {"cal_read", QStringLiteral("1")},
                                  {"cal_read_all", QStringLiteral("0")},
                                  {"cal_write", QStringLiteral("0")},
                                  {"cal_last_read", r.lastRead}}));
        ASSERT_TRUE(acme->GetCalendar()) << "still bound";
        DiskIO io;
        EXPECT_TRUE(acme->Write(io)) << "a project that cannot write its block abandons the save";
    }
}
