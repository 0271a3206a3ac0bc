// Subtotal rows of a session list where the wall clock turns: an edit made
// after midnight or the year's turn in a list built before it, weeks and
// days of the nights the clocks change in Berlin and their drill-downs, and
// the order of sessions on the night the clocks go back.
#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/ScopedTZ.h"

#include <optional>

namespace {

struct At {
    const char* at;  // "2026-10-25 02:30:00 +02:00"
    int64_t seconds;
    const char* notes;
};

class SubtotalRowsWhereTheClockTurns : public SessionListFixture {
public:
    void TearDown() override {
        made.clear();
        SessionListFixture::TearDown();
        tz.reset();
    }
    void inBerlin() {
        tz.emplace(QByteArray("Europe/Berlin"));
        clock->followSystemZone();
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const At& at) {
        auto s = p->AddSession(localDate(QString::fromLatin1(at.at)), at.seconds, QString::fromLatin1(at.notes),
                               nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                               true, false);
        made.push_back(s);
        return s;
    }
    void build(const std::vector<int>& kinds, bool details) { buildOver(made, kinds, details); }

    std::optional<ScopedTZ> tz;
    std::vector<std::shared_ptr<Session>> made;
};

}  // namespace

// Cases B1, B2: a list built a few minutes before midnight, or before the
// year's turn, and one of its sessions edited after it: the session stays
// one line, the rows read as in a list built now, and they still add up to
// the list's total.
TEST_F(SubtotalRowsWhereTheClockTurns, AnEditAfterMidnightOrTheYearsTurnKeepsTheSessionOnceInItsRow) {
    const struct {
        const char* name;
        std::vector<int> kinds;
        const char* built;  // the clock when the list is built
        const char* edited; // the clock when the session is edited
        std::vector<At> sessions;  // the first is edited
        QStringList lines;         // after the edit
    } rows[] = {
        {"B1 day rows at midnight",
         {2, 4},
         "2026-03-10 23:55:00 +00:00",
         "2026-03-11 00:10:00 +00:00",
         {{"2026-03-10 09:00:00 +00:00", 3600, "tuesday's"}, {"2026-03-09 09:00:00 +00:00", 1800, "monday's"}},
         {QStringLiteral("S1 k4 Yesterday | 1:00 | "), QStringLiteral("D1    Web | 1:00 |  | tuesday's, edited"),
          QStringLiteral("-"), QStringLiteral("S1 k4 Mon Mar 9 | 0:30 | "),
          QStringLiteral("D1    Web | 0:30 |  | monday's")}},
        {"B2 month rows at the year's turn",
         {2, 6},
         "2026-12-31 23:55:00 +00:00",
         "2027-01-01 00:10:00 +00:00",
         {{"2026-12-15 09:00:00 +00:00", 3600, "december's"}, {"2026-11-16 09:00:00 +00:00", 1800, "november's"}},
         {QStringLiteral("S1 k6 December 2026 | 1:00 | "), QStringLiteral("D1    Web | 1:00 |  | december's, edited"),
          QStringLiteral("-"), QStringLiteral("S1 k6 November 2026 | 0:30 | "),
          QStringLiteral("D1    Web | 0:30 |  | november's")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto web = newProject(QStringLiteral("Web"));
        clock->setNow(localTextMs(QString::fromLatin1(row.built)));
        for (const At& at : row.sessions)
            add(web, at);
        deliver(made);
        build(row.kinds, true);

        clock->setNow(localTextMs(QString::fromLatin1(row.edited)));
        made.front()->SetComment(made.front()->Comment() + QStringLiteral(", edited"));
        deliver(made);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(listing(*list), row.lines);
        // A list built now.
        auto now = makeList();
        now->SubtotalList = row.kinds;
        now->SubTotalShowDetails = true;
        now->SetSessions(made);
        now->CreateMasterSubtotal();
        EXPECT_EQ(listing(*now), row.lines) << "a list built now";
        EXPECT_EQ(list->GetTotalTime(true, false), 5400.0);
    }
}

// Cases B3 to B6: in Berlin, weeks starting on Monday, the Sunday evening
// and the Monday night of each week the clocks change fall in their own
// weeks and days, and a drill-down into either row admits its own session
// only.
TEST_F(SubtotalRowsWhereTheClockTurns, WeeksAndDaysOfTheNightsTheClocksChange) {
    const struct {
        const char* name;
        std::vector<int> kinds;
        std::vector<At> sessions;
        QStringList lines;
        const char* drill;
        QStringList drilled;
    } rows[] = {
        {"B3 the spring week",
         {2, 5},
         {{"2026-03-29 23:30:00 +02:00", 1800, "sunday night"}, {"2026-03-30 00:30:00 +02:00", 1200, "monday early"}},
         {QStringLiteral("S1 k5 Mar 30 - Apr 5 | 0:20 | "), QStringLiteral("-"),
          QStringLiteral("S1 k5 Mar 23 - Mar 29 | 0:30 | ")},
         "Mar 23 - Mar 29",
         {QStringLiteral("sunday night")}},
        {"B4 the autumn week",
         {2, 5},
         {{"2026-10-25 23:30:00 +01:00", 1800, "sunday night"}, {"2026-10-26 00:30:00 +01:00", 1200, "monday early"}},
         {QStringLiteral("S1 k5 Oct 26 - Nov 1 | 0:20 | "), QStringLiteral("-"),
          QStringLiteral("S1 k5 Oct 19 - Oct 25 | 0:30 | ")},
         "Oct 26 - Nov 1",
         {QStringLiteral("monday early")}},
        {"B5 the spring day",
         {2, 4},
         {{"2026-03-29 23:30:00 +02:00", 1800, "sunday night"}, {"2026-03-30 00:30:00 +02:00", 1200, "monday early"},
          {"2026-03-29 01:30:00 +01:00", 600, "before the change"}},
         {QStringLiteral("S1 k4 Mon Mar 30 | 0:20 | "), QStringLiteral("-"), QStringLiteral("S1 k4 Sun Mar 29 | 0:40 | ")},
         "Sun Mar 29",
         {QStringLiteral("before the change"), QStringLiteral("sunday night")}},
        {"B6 the autumn day",
         {2, 4},
         {{"2026-10-25 23:30:00 +01:00", 1800, "sunday night"}, {"2026-10-26 00:30:00 +01:00", 1200, "monday early"},
          {"2026-10-25 00:30:00 +02:00", 600, "sunday early"}},
         {QStringLiteral("S1 k4 Mon Oct 26 | 0:20 | "), QStringLiteral("-"), QStringLiteral("S1 k4 Sun Oct 25 | 0:40 | ")},
         "Sun Oct 25",
         {QStringLiteral("sunday early"), QStringLiteral("sunday night")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        inBerlin();
        app->Prefs->WeekStartDay = 2;
        auto web = newProject(QStringLiteral("Web"));
        for (const At& at : row.sessions)
            add(web, at);
        deliver(made);
        build(row.kinds, false);
        EXPECT_EQ(listing(*list), row.lines);
        const auto drilled = rowLabelled(QString::fromLatin1(row.drill));
        ASSERT_TRUE(drilled);
        EXPECT_EQ(backViewNotes(drilled), row.drilled);
    }
}

// Case B7: on the night the clocks go back, sessions are listed newest
// first by the wall-clock times the list shows, so that its times read in
// order (02:30 of the first pass above 02:15 of the second, although that
// one started later).
TEST_F(SubtotalRowsWhereTheClockTurns, NewestFirstByTheShownTimesOnTheNightTheClocksGoBack) {
    inBerlin();
    auto web = newProject(QStringLiteral("Web"));
    add(web, {"2026-10-25 02:30:00 +02:00", 600, "02:30 summer time"});
    add(web, {"2026-10-25 02:15:00 +01:00", 600, "02:15 winter time, 45 minutes later"});
    add(web, {"2026-10-25 03:00:00 +01:00", 600, "03:00 winter time"});
    add(web, {"2026-10-25 01:45:00 +02:00", 600, "01:45 summer time"});
    deliver(made);
    build({2}, true);
    QStringList notes;
    for (const QString& line : listing(*list))
        notes << line.section(QStringLiteral(" | "), 3);
    EXPECT_EQ(notes, (QStringList{QStringLiteral("03:00 winter time"), QStringLiteral("02:30 summer time"),
                                  QStringLiteral("02:15 winter time, 45 minutes later"),
                                  QStringLiteral("01:45 summer time")}));
}
