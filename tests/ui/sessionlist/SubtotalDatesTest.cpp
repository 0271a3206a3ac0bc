// Day, week and month rows of the session list, and their drill-downs,
// where the calendar turns: midnight under a running timer, one week across
// the year's turn, a summer day seen in winter, the autumn night's two hours.
// Each row of a table names its zone; the test clock follows that zone.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <optional>

namespace {

// Builds session lists from sessions placed close to a date boundary, then compares the list's
// lines, and the notes behind one chosen row, with what the tables spell out. The first test
// starts each entry from a new fixture and sets zone, week start and sessions before it builds the
// list. The second builds once per zone under a running timer, moves the clock past midnight and
// expects the list to follow without another build. Both share made, the sessions handed to the
// list and its checks, and tz, the zone in force, which is set before the sessions are made.
struct Dated {
    // The offset is spelled out because local time alone can be ambiguous: in Berlin 02:30 on
    // 2026-10-25 comes at +02:00 and again, one hour later, at +01:00.
    const char* at;  // "2026-07-15 00:30:00 +02:00"
    int64_t seconds;
    // Notes identify a session in the drill-down check, so they differ within a case.
    const char* notes;
};

class SubtotalDatesTest : public SessionListFixture {
public:
    // Call it after SetUp and before adding sessions. A null zone means GMT.
    void inZone(const char* zone) {
        // Without this a null zone would leave the previous case's ScopedTZ in force, as that
        // branch puts nothing in its place.
        tz.reset();
        if (zone) {
            tz.emplace(QByteArray(zone));
            clock->followSystemZone();
        } else {
            clock->setOffsetSeconds(0);
        }
    }
    // Keeps the session in made as well, since build, deliver and the invariant checks work from
    // that vector.
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const Date& start, int64_t seconds,
                                 const QString& notes) {
        auto s = p->AddSession(start, seconds, notes, nullptr, Currency(), Currency(), QString(), true, false,
                               nullptr, false, QString(), true, false);
        made.push_back(s);
        return s;
    }
    void build(const std::vector<int>& kinds) { buildOver(made, kinds, false); }
    // Rows whose sessions start on more than one calendar day.
    QStringList rowsMixingDays() const {
        QStringList mixed;
        for (int i = 0; i < list->ListCount(); ++i) {
            auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
            // The cast gives null for lines that are not subtotal rows. Kind 4 is the day row;
            // week, month and year rows may rightly span several days.
            if (!row || row->GetSubtotalKind() != 4)
                continue;
            QSet<QString> days;
            for (const auto& s : row->GetSessions())
                days << s->TheDate().SQLDateTime().left(10);
            if (days.size() > 1)
                mixed << row->Name;
        }
        return mixed;
    }


    // Lives in the fixture object, so the zone also ends when a failed ASSERT leaves a test before
    // its closing reset.
    std::optional<ScopedTZ> tz;
    std::vector<std::shared_ptr<Session>> made;
};

struct DatesCase {
    const char* name;  // with its case id
    const char* zone;  // none: the clock at GMT
    int weekStartDay;  // 1 Sunday, 2 Monday
    // Outermost first: 4 groups by day, 5 by week, 6 by month, 8 by year. The leading 2 has no
    // line of its own in the listings, so the kind after it appears as S1.
    std::vector<int> kinds;
    std::vector<Dated> sessions;
    // A subtotal line reads S with its level, k with its kind, then label, hours and money; a lone
    // dash is a blank line. Order counts.
    QStringList lines;        // the list's lines (listing of the fixture)
    const char* drillLabel;   // none: no drill-down
    QStringList drilled;      // notes the back view admits, sorted
};

// Today is 2026-03-10 (a Tuesday) on the test clock.
TEST_F(SubtotalDatesTest, DateRowsGroupAndDrillDownByTheSessionsOwnDays) {
    // Most starts are chosen so that a wrong offset moves them to another row. In R17-17, 00:30 at
    // +02:00 on July 15 is 22:30 GMT on July 14, and 23:30 on July 14 at Berlin's winter offset,
    // yet it has to count for July 15: 1200 + 1200 seconds make 0:40. In the New York case, 23:50
    // on December 31 is already 2027 at GMT but belongs to 2026.
    const DatesCase cases[] = {
        {"R17-16 one week across the year's turn is one row",
         nullptr,
         2,
         {2, 5},
         {{"2026-12-30 10:00:00 +00:00", 3600, "wednesday"}, {"2027-01-02 10:00:00 +00:00", 7200, "saturday"}},
         {QStringLiteral("S1 k5 Dec 28 - Jan 3 | 3:00 | ")},
         nullptr,
         {}},
        {"R17-17 a summer day's row seen in winter narrows to that day",
         "Europe/Berlin",
         1,
         {2, 4},
         {{"2026-07-14 23:30:00 +02:00", 1200, "the evening before"},
          {"2026-07-15 00:30:00 +02:00", 1200, "after midnight"},
          {"2026-07-15 23:45:00 +02:00", 1200, "late"}},
         {QStringLiteral("S1 k4 Wed July 15 | 0:40 | "), QStringLiteral("-"),
          QStringLiteral("S1 k4 Tues July 14 | 0:20 | ")},
         "Wed July 15",
         {QStringLiteral("after midnight"), QStringLiteral("late")}},
        {"R17-18 October's row across the autumn change narrows to October",
         "Europe/Berlin",
         1,
         {2, 6},
         {{"2026-09-30 23:50:00 +02:00", 600, "september last"},
          {"2026-10-01 00:15:00 +02:00", 600, "october first"},
          {"2026-10-31 23:50:00 +01:00", 600, "october last"},
          {"2026-11-01 00:10:00 +01:00", 600, "november first"}},
         {QStringLiteral("S1 k6 November | 0:10 | "), QStringLiteral("-"), QStringLiteral("S1 k6 October | 0:20 | "),
          QStringLiteral("-"), QStringLiteral("S1 k6 September | 0:10 | ")},
         "October",
         {QStringLiteral("october first"), QStringLiteral("october last")}},
        {"R17-19 both hours of the autumn night are one day",
         "Europe/Berlin",
         1,
         {2, 4},
         {{"2026-10-25 02:30:00 +02:00", 1800, "first 02:30"},
          {"2026-10-25 02:30:00 +01:00", 1800, "second 02:30"},
          {"2026-10-25 23:30:00 +01:00", 1800, "sunday night"},
          {"2026-10-24 23:30:00 +02:00", 1800, "saturday night"}},
         {QStringLiteral("S1 k4 Sun Oct 25 | 1:30 | "), QStringLiteral("-"),
          QStringLiteral("S1 k4 Sat Oct 24 | 0:30 | ")},
         "Sun Oct 25",
         {QStringLiteral("first 02:30"), QStringLiteral("second 02:30"), QStringLiteral("sunday night")}},
        {"R17-20 a week cut by its months, drilled under April",
         nullptr,
         2,
         {2, 6, 5},
         {{"2026-03-31 10:00:00 +00:00", 3600, "tuesday"}, {"2026-04-02 10:00:00 +00:00", 1800, "thursday"}},
         {QStringLiteral("S1 k6 April | 0:30 | "), QStringLiteral("S2 k5    Apr 1 - Apr 5 (partial) | 0:30 | "),
          QStringLiteral("-"), QStringLiteral("S1 k6 March | 1:00 | "),
          QStringLiteral("S2 k5    Mar 30 - Mar 31 (partial) | 1:00 | ")},
         "Apr 1 - Apr 5 (partial)",
         {QStringLiteral("thursday")}},
        {"H4 the year's row of New Year's Eve narrows to its year",
         "Europe/Berlin",
         1,
         {2, 8},
         {{"2026-12-31 23:50:00 +01:00", 600, "new year's eve"}, {"2027-01-01 00:10:00 +01:00", 600, "new year's day"}},
         {QStringLiteral("S1 k8 2027 | 0:10 | "), QStringLiteral("-"), QStringLiteral("S1 k8 2026 | 0:10 | ")},
         "2026",
         {QStringLiteral("new year's eve")}},
        {"H4 the next year's row narrows to it",
         "America/New_York",
         1,
         {2, 8},
         {{"2026-12-31 23:50:00 -05:00", 600, "new year's eve"}, {"2027-01-01 00:10:00 -05:00", 600, "new year's day"}},
         {QStringLiteral("S1 k8 2027 | 0:10 | "), QStringLiteral("-"), QStringLiteral("S1 k8 2026 | 0:10 | ")},
         "2027",
         {QStringLiteral("new year's day")}},
        {"R8-20 February of a leap year is a row of 29 days and narrows to them",
         nullptr,
         1,
         {2, 6},
         {{"2028-01-31 23:50:00 +00:00", 600, "january last"},
          {"2028-02-01 00:10:00 +00:00", 600, "february first"},
          {"2028-02-29 23:50:00 +00:00", 600, "leap day"},
          {"2028-03-01 00:10:00 +00:00", 600, "march first"}},
         {QStringLiteral("S1 k6 March 2028 | 0:10 | "), QStringLiteral("-"),
          QStringLiteral("S1 k6 February 2028 | 0:20 | "), QStringLiteral("-"),
          QStringLiteral("S1 k6 January 2028 | 0:10 | ")},
         "February 2028",
         {QStringLiteral("february first"), QStringLiteral("leap day")}},
        {"R8-20 the week of the leap day, cut by its months, drilled under February",
         nullptr,
         2,
         {2, 6, 5},
         {{"2028-02-29 10:00:00 +00:00", 3600, "leap day"}, {"2028-03-02 10:00:00 +00:00", 1800, "thursday"}},
         {QStringLiteral("S1 k6 March 2028 | 0:30 | "),
          QStringLiteral("S2 k5    Mar 1 - Mar 5 (partial) 2028 | 0:30 | "), QStringLiteral("-"),
          QStringLiteral("S1 k6 February 2028 | 1:00 | "),
          QStringLiteral("S2 k5    Feb 28 - Feb 29 (partial) 2028 | 1:00 | ")},
         "Feb 28 - Feb 29 (partial) 2028",
         {QStringLiteral("leap day")}},
        {"R17-23 newest day first, whatever the year",
         nullptr,
         1,
         {2, 4},
         {{"2026-03-01 10:00:00 +00:00", 600, "this year"},
          {"2069-06-01 10:00:00 +00:00", 600, "2069"},
          {"2099-12-31 10:00:00 +00:00", 600, "2099"},
          {"2101-01-01 10:00:00 +00:00", 600, "2101"}},
         {QStringLiteral("S1 k4 Jan 1 2101 | 0:10 | "), QStringLiteral("-"), QStringLiteral("S1 k4 Dec 31 2099 | 0:10 | "),
          QStringLiteral("-"), QStringLiteral("S1 k4 June 1 2069 | 0:10 | "), QStringLiteral("-"),
          QStringLiteral("S1 k4 Sun Mar 1 | 0:10 | ")},
         nullptr,
         {}},
    };
    for (const DatesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so each round first closes the fixture
        // that is open; the last one is closed by the framework after the body.
        TearDown();
        SetUp();
        // The base fixture does not know this vector. Left alone, it would carry the previous
        // case's sessions into build and the checks.
        made.clear();
        inZone(c.zone);
        // Has to precede build, as it decides the week's bounds: with Monday first, 2026-12-30
        // falls in Dec 28 - Jan 3; with Sunday first the week would be Dec 27 - Jan 2.
        app->Prefs->WeekStartDay = c.weekStartDay;
        auto web = newProject(QStringLiteral("Web"));
        for (const Dated& d : c.sessions)
            ASSERT_TRUE(add(web, localDate(QString::fromUtf8(d.at)), d.seconds, QString::fromUtf8(d.notes)));
        build(c.kinds);
        // A fatal failure inside the helper leaves just the helper; it is reported here and the
        // listing is still compared.
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(listing(*list), c.lines);
        if (!c.drillLabel)
            continue;
        auto row = rowLabelled(QString::fromUtf8(c.drillLabel));
        if (!row) {
            // Recorded without ending the test, so the remaining cases still run; an ASSERT would
            // leave the whole table.
            ADD_FAILURE() << "no row " << c.drillLabel;
            continue;
        }
        // Sessions just outside the row are the point: for Wed July 15, the one at 23:30 the
        // evening before must be absent though it starts one hour before the first admitted.
        EXPECT_EQ(backViewNotes(row), c.drilled);
    }
    tz.reset();
}

// R17-15: a timer started before midnight posts after it; the list shows
// what a list built then would, and no day row holds two days.
TEST_F(SubtotalDatesTest, ATimerAcrossMidnightStaysInADayOfItsOwn) {
    const struct {
        const char* name;
        const char* zone;
        // Begins with a space because it is appended straight to a date and time. New York is at
        // -04:00 since its summer time began on March 8.
        const char* offset;  // the zone's offset on 9-11 March 2026
    } zones[] = {{"R17-15 at GMT", nullptr, " +00:00"},
                 {"R17-15 in New York", "America/New_York", " -04:00"},
                 {"R17-15 in Tokyo", "Asia/Tokyo", " +09:00"}};
    for (const auto& z : zones) {
        SCOPED_TRACE(z.name);
        TearDown();
        SetUp();
        made.clear();
        inZone(z.zone);
        const QString offset = QString::fromLatin1(z.offset);
        auto web = newProject(QStringLiteral("Web"));
        add(web, localDate(QStringLiteral("2026-03-09 14:00:00") + offset), 3600, QStringLiteral("monday"));
        // The clock to 23:50 local on Tuesday, and a timer started then.
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 23:50:00") + offset));
        // Starts with zero seconds at 23:50, so the first listing shows 0:00 under Today and what
        // appears later comes from the timer alone.
        auto late = add(web, Date::now(), 0, QStringLiteral("running"));
        late->StartTiming(false);
        deliver(made);
        build({2, 4});
        EXPECT_EQ(listing(*list), (QStringList{QStringLiteral("S1 k4 Today | 0:00 | "), QStringLiteral("-"),
                                               QStringLiteral("S1 k4 Yesterday | 1:00 | ")}));

        // The list is not built again after this step, so the second listing tests how the
        // existing rows are brought up to date.
        clock->advanceMSecs(20 * 60 * 1000);  // 00:10 on Wednesday
        late->PerformAction();
        deliver(made);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(rowsMixingDays(), QStringList());
        // Today has become Wednesday. The timer's session keeps its Tuesday start, so its row is
        // now Yesterday with 0:20, and Monday's row changes from Yesterday to Mon Mar 9. Under
        // Today the session would have been filed by the time it posted.
        EXPECT_EQ(listing(*list), (QStringList{QStringLiteral("S1 k4 Yesterday | 0:20 | "), QStringLiteral("-"),
                                               QStringLiteral("S1 k4 Mon Mar 9 | 1:00 | ")}));
        // Ends the timer before the next round tears the fixture down.
        late->StopTiming(true, true);
        flush();
    }
    tz.reset();
}

}  // namespace
