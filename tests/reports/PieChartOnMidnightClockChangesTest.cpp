// The pie chart's "today, then wider" grouping on days whose midnight the
// clocks change: a day with no 00:00 (Santiago on 6 September 2026, Havana
// on 8 March 2026) and a day whose last hour comes twice (Santiago on
// 4 April 2026). Today, and yesterday seen from just after such a day, hold
// that whole day from its first moment to its last, both passes of the
// repeated hour included. The zones are written out: the clock matrix's
// zones change their clocks at other hours.
#include "tests/reports/ChartFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

namespace {

class PieChartOnMidnightClockChanges : public ChartFixture {};

qint64 utcMs(int y, int m, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), QTimeZone::utc()).toMSecsSinceEpoch();
}

TEST_F(PieChartOnMidnightClockChanges, TodayAndYesterdayHoldTheWholeDay) {
    struct Row {
        const char* id;
        const char* zone;
        qint64 now;  // in UTC
        // project, start in UTC, seconds
        std::vector<std::tuple<const char*, qint64, int64_t>> sessions;
        QStringList names;  // smallest first
        const char* caption;
    };
    const Row rows[] = {
        // M1: Santiago, Sunday 6 September 2026 starts at 01:00 (-03:00, 04:00
        // UTC). Its first minute and its last second are today; 23:59:59 of
        // Saturday (-04:00) is not.
        {"M1_ADayWithoutMidnight",
         "America/Santiago",
         utcMs(2026, 9, 6, 15, 0),
         {{"First", utcMs(2026, 9, 6, 4, 0), 600},
          {"Last", utcMs(2026, 9, 7, 2, 59, 59), 1200},
          {"Saturday", utcMs(2026, 9, 6, 3, 59, 59), 1800}},
         {"First", "Last"},
         "TODAY"},
        // M2: half past midnight on Monday 7 September: yesterday is Sunday
        // from 01:00, not Saturday.
        {"M2_YesterdayWasADayWithoutMidnight",
         "America/Santiago",
         utcMs(2026, 9, 7, 3, 30),
         {{"Today", utcMs(2026, 9, 7, 3, 10), 300},
          {"A", utcMs(2026, 9, 6, 4, 30), 600},
          {"B", utcMs(2026, 9, 7, 2, 0), 1200},
          {"Saturday", utcMs(2026, 9, 5, 15, 0), 1800}},
         {"A", "B"},
         "YESTERDAY"},
        // M3: Havana, Sunday 8 March 2026 starts at 01:00 (-04:00, 05:00 UTC).
        {"M3_HavanaWithoutMidnight",
         "America/Havana",
         utcMs(2026, 3, 8, 16, 0),
         {{"First", utcMs(2026, 3, 8, 5, 0), 600},
          {"Last", utcMs(2026, 3, 9, 3, 59, 59), 1200},
          {"Saturday", utcMs(2026, 3, 8, 4, 59, 59), 1800}},
         {"First", "Last"},
         "TODAY"},
        // M4: Santiago, Saturday 4 April 2026: 23:00 to 23:59 comes at -03:00
        // and again at -04:00. Work in the second pass of 23:30 (03:30 UTC on
        // the 5th) is Saturday's; Sunday's 00:10 is not.
        {"M4_TheLastHourTwice",
         "America/Santiago",
         utcMs(2026, 4, 4, 15, 0),
         {{"Noon", utcMs(2026, 4, 4, 15, 0), 600},
          {"SecondPass", utcMs(2026, 4, 5, 3, 30), 1200},
          {"Sunday", utcMs(2026, 4, 5, 4, 10), 1800}},
         {"Noon", "SecondPass"},
         "TODAY"},
        // M5: from Sunday 5 April at 00:30, yesterday holds both passes of
        // Saturday's last hour.
        {"M5_YesterdayHeldItsLastHourTwice",
         "America/Santiago",
         utcMs(2026, 4, 5, 4, 30),
         {{"Today", utcMs(2026, 4, 5, 4, 5), 300},
          {"FirstPass", utcMs(2026, 4, 5, 2, 30), 600},
          {"SecondPass", utcMs(2026, 4, 5, 3, 30), 1200},
          {"Friday", utcMs(2026, 4, 4, 2, 30), 1800}},
         {"FirstPass", "SecondPass"},
         "YESTERDAY"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedTZ zone(row.zone);
        clock->followSystemZone();
        clock->setNow(row.now);
        std::vector<std::shared_ptr<Session>> sessions;
        for (const auto& [project, startMs, seconds] : row.sessions)
            sessions.push_back(sessionAt(newProject(QString::fromLatin1(project)),
                                         Date::fromQDateTime(QDateTime::fromMSecsSinceEpoch(
                                             startMs, QTimeZone(QByteArray(row.zone)))),
                                         seconds));
        host->list.held = sessions;
        chart->SetMode(Graph::kProjects, false);
        chart->SetMode(Graph::kDateRange, false);
        chart->Reload();
        EXPECT_EQ(chart->Names, row.names);
        EXPECT_EQ(host->caption->text(), QString::fromLatin1(row.caption));
    }
}

}  // namespace
