// A drill-down into a day row where the clocks change at midnight (Havana,
// Santiago): the back view admits every session of that day, also those of
// an hour that comes twice, and none of the days beside it.
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

namespace {

struct Started {
    // The offset tells apart the two passes of one wall-clock hour: 00:30 at -04:00 is 04:30 UTC,
    // 00:30 at -05:00 is 05:30 UTC, and in Havana both read Nov 1.
    const char* at;  // local text with its offset
    const char* notes;
};

class DrillingIntoADayWhoseMidnightTurns : public SessionListFixture {
public:
    // Also runs at the start of each row, so it must cope with an empty list and no zone set. The
    // sessions are let go before the fixture is torn down, and the zone goes last, so that
    // teardown still happens in the zone the records were made in.
    void TearDown() override {
        made.clear();
        SessionListFixture::TearDown();
        tz.reset();
    }
    std::optional<ScopedTZ> tz;
    std::vector<std::shared_ptr<Session>> made;
};

}  // namespace

// G1-G3.
TEST_F(DrillingIntoADayWhoseMidnightTurns, TheBackViewAdmitsTheWholeDayAndNoOther) {
    // Each row puts a session just outside the day beside those within it, so a day bound that is
    // an hour off shows. Santiago's Sep 6 begins at 01:00: 23:30 at -04:00 and 01:30 at -03:00 are
    // one hour apart, yet on different days.
    const struct {
        const char* zone;
        std::vector<Started> sessions;
        const char* day;
        QStringList drilled;
    } rows[] = {
        {"America/Havana",
         {{"2026-10-31 23:30:00 -04:00", "saturday night"},
          {"2026-11-01 00:30:00 -04:00", "first pass"},
          {"2026-11-01 00:30:00 -05:00", "second pass"},
          {"2026-11-02 00:30:00 -05:00", "monday early"}},
         "Sun Nov 1",
         {QStringLiteral("first pass"), QStringLiteral("second pass")}},
        {"America/Santiago",
         {{"2026-09-05 23:30:00 -04:00", "saturday night"},
          {"2026-09-06 01:30:00 -03:00", "sunday early"},
          {"2026-09-06 23:30:00 -03:00", "sunday night"},
          {"2026-09-07 00:30:00 -03:00", "monday early"}},
         "Sun Sep 6",
         {QStringLiteral("sunday early"), QStringLiteral("sunday night")}},
        {"America/Santiago",
         {{"2026-04-04 23:30:00 -03:00", "first pass"},
          {"2026-04-04 23:30:00 -04:00", "second pass"},
          {"2026-04-05 00:30:00 -04:00", "sunday early"}},
         "Sat Apr 4",
         {QStringLiteral("first pass"), QStringLiteral("second pass")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.day);
        TearDown();
        SetUp();
        // The zone has to stand before the clock follows it and before the sessions' texts become
        // local dates.
        tz.emplace(QByteArray(row.zone));
        clock->followSystemZone();
        auto web = newProject(QStringLiteral("Web"));
        // Ten minutes each, so a session begun at 23:30 ends at 23:40, within its day.
        for (const Started& s : row.sessions)
            made.push_back(web->AddSession(localDate(QString::fromLatin1(s.at)), 600, QString::fromLatin1(s.notes),
                                           nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                           QString(), true, false));
        deliver(made);
        buildOver(made, {2, 4}, false);
        const auto drilled = rowLabelled(QString::fromLatin1(row.day));
        ASSERT_TRUE(drilled) << listing(*list).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(backViewNotes(drilled), row.drilled) << listing(*list).join(QLatin1Char(10)).toStdString();
    }
}
