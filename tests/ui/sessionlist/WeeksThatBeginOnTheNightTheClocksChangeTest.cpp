// Weeks that start on Sunday, in zones whose clocks change on a Sunday
// night: the week that begins with the change runs to its Saturday, its
// row is named so, holds that Saturday's late session, and a drill-down
// into it lists its sessions and not the next Sunday's, under a month row
// too.

#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/ScopedTZ.h"

#include <optional>

namespace {

struct At {
    // Wall time with its UTC offset written out, so each instant stays fixed whatever zone the row
    // runs in.
    const char* at;  // "2026-10-25 00:30:00 +02:00"
    int64_t seconds;
    const char* notes;
};

class WeeksThatBeginOnTheNightTheClocksChange : public SessionListFixture {
public:
    // Runs before each table row as well as at the end, so it must work while tz is still empty,
    // as on the first pass. The sessions are let go before the base fixture is torn down, and the
    // zone goes last, so the base's teardown still runs under it.
    void TearDown() override {
        made.clear();
        SessionListFixture::TearDown();
        tz.reset();
    }
    std::optional<ScopedTZ> tz;
    std::vector<std::shared_ptr<Session>> made;
};

}  // namespace

// A week counted as 168 fixed hours fails here. In autumn the first Sunday has 25 hours, so 168
// hours end on Saturday at 23:00 and lose the 23:30 session; in spring it has 23, so they end on
// the next Sunday at 01:00 and take in the 00:10 session.
TEST_F(WeeksThatBeginOnTheNightTheClocksChange, TheWeekRunsToItsSaturdayNight) {
    const struct {
        const char* name;
        const char* zone;
        std::vector<int> kinds;
        // Listed oldest first, while the expected rows and notes run newest first. The first two
        // belong to the week under test: 600 + 1800 seconds make its 0:40.
        std::vector<At> sessions;
        QStringList lines;
        const char* drill;  // the week row drilled into, by its label
        QStringList drilled;
    } rows[] = {
        {"C6 Berlin, the autumn week",
         "Europe/Berlin",
         {2, 5},
         {{"2026-10-25 00:30:00 +02:00", 600, "sunday early"},
          {"2026-10-31 23:30:00 +01:00", 1800, "saturday night"},
          {"2026-11-01 00:10:00 +01:00", 1200, "next sunday"}},
         {QStringLiteral("S1 k5 Nov 1 - Nov 7 | 0:20 | "), QStringLiteral("-"),
          QStringLiteral("S1 k5 Oct 25 - Oct 31 | 0:40 | ")},
         "Oct 25 - Oct 31",
         {QStringLiteral("saturday night"), QStringLiteral("sunday early")}},
        {"C6 Berlin, the spring week",
         "Europe/Berlin",
         {2, 5},
         {{"2026-03-29 00:30:00 +01:00", 600, "sunday early"},
          {"2026-04-04 23:30:00 +02:00", 1800, "saturday night"},
          {"2026-04-05 00:10:00 +02:00", 1200, "next sunday"}},
         {QStringLiteral("S1 k5 Apr 5 - Apr 11 | 0:20 | "), QStringLiteral("-"),
          QStringLiteral("S1 k5 Mar 29 - Apr 4 | 0:40 | ")},
         "Mar 29 - Apr 4",
         {QStringLiteral("saturday night"), QStringLiteral("sunday early")}},
        {"C6 New York, the autumn week",
         "America/New_York",
         {2, 5},
         {{"2026-11-01 00:30:00 -04:00", 600, "sunday early"},
          {"2026-11-07 23:30:00 -05:00", 1800, "saturday night"},
          {"2026-11-08 00:10:00 -05:00", 1200, "next sunday"}},
         {QStringLiteral("S1 k5 Nov 8 - Nov 14 | 0:20 | "), QStringLiteral("-"),
          QStringLiteral("S1 k5 Nov 1 - Nov 7 | 0:40 | ")},
         "Nov 1 - Nov 7",
         {QStringLiteral("saturday night"), QStringLiteral("sunday early")}},
        {"C6 Berlin, the autumn week under its month",
         "Europe/Berlin",
         {2, 6, 5},
         {{"2026-10-25 00:30:00 +02:00", 600, "sunday early"},
          {"2026-10-31 23:30:00 +01:00", 1800, "saturday night"},
          {"2026-11-01 00:10:00 +01:00", 1200, "next sunday"}},
         {QStringLiteral("S1 k6 November | 0:20 | "), QStringLiteral("S2 k5    Nov 1 - Nov 7 | 0:20 | "),
          QStringLiteral("-"), QStringLiteral("S1 k6 October | 0:40 | "),
          QStringLiteral("S2 k5    Oct 25 - Oct 31 | 0:40 | ")},
         "Oct 25 - Oct 31",
         {QStringLiteral("saturday night"), QStringLiteral("sunday early")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Undoes the previous row's setup, or on the first pass the framework's own.
        TearDown();
        SetUp();
        tz.emplace(QByteArray(row.zone));
        // Comes after the zone is set and before any session is made.
        clock->followSystemZone();
        app->Prefs->WeekStartDay = 1;
        auto web = newProject(QStringLiteral("Web"));
        for (const At& at : row.sessions)
            made.push_back(web->AddSession(localDate(QString::fromLatin1(at.at)), at.seconds,
                                           QString::fromLatin1(at.notes), nullptr, Currency(), Currency(), QString(),
                                           true, false, nullptr, false, QString(), true, false));
        deliver(made);
        EXPECT_EQ(buildOver(made, row.kinds, false), row.lines);
        const auto drilled = rowLabelled(QString::fromLatin1(row.drill));
        // A missing row ends the whole test, so later table rows don't run.
        ASSERT_TRUE(drilled);
        EXPECT_EQ(backViewNotes(drilled), row.drilled);
    }
}
