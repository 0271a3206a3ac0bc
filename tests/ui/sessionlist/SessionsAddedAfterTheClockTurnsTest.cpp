// A session list built a few minutes before midnight, or before the year's
// turn, that takes a new session after it: the new session joins the row of
// its own day or month as a list built now names it, and no row keeps the
// name it had before midnight for sessions of another day.
#include "tests/ui/sessionlist/SessionListFixture.h"

namespace {

// One session as the table writes it. The add lambda turns the text of at into a date through
// localDate and hands on seconds and notes. The notes come back at the end of the session's line
// in the expected listing, so they differ within a case.
struct At {
    const char* at;  // "2026-03-10 09:00:00 +00:00"
    int64_t seconds;
    const char* notes;
};

class SessionsAddedAfterTheClockTurns : public SessionListFixture {};

}  // namespace

TEST_F(SessionsAddedAfterTheClockTurns, TheNewSessionJoinsTheRowOfItsOwnDayOrMonth) {
    // A row's name depends on the clock. In D4 it stands at 29 February 2028 when the session is
    // added, so 28 February 2028 reads Yesterday, while 28 February 2027 carries its year because
    // that is not the clock's year. In D5 the turn to 2027 makes December read December 2026, and
    // January needs no year. The expected lines run from the newest day or month to the oldest,
    // with a dash between first-level groups.
    const struct {
        const char* name;  // with its case id
        // The same kinds go to buildOver and to the second list's SubtotalList, so both group
        // alike. In the expected lines the kind follows the k: {2, 1, 6} in D5c gives k1 at level
        // S1 and k6 at level S2. The leading 2 has no line there.
        std::vector<int> kinds;
        const char* built;  // the clock when the list is built
        const char* added;  // the clock when the new session is added
        std::vector<At> sessions;
        At added_session;
        QStringList lines;  // after the new session is added
    } rows[] = {
        {"D2 a session of the new day, day rows",
         {2, 4},
         "2026-03-10 23:55:00 +00:00",
         "2026-03-11 00:20:00 +00:00",
         {{"2026-03-10 09:00:00 +00:00", 3600, "tuesday's"}, {"2026-03-09 09:00:00 +00:00", 1800, "monday's"}},
         {"2026-03-11 00:00:00 +00:00", 600, "wednesday's"},
         {QStringLiteral("S1 k4 Today | 0:10 | "), QStringLiteral("D1    Web | 0:10 |  | wednesday's"),
          QStringLiteral("-"), QStringLiteral("S1 k4 Yesterday | 1:00 | "),
          QStringLiteral("D1    Web | 1:00 |  | tuesday's"), QStringLiteral("-"),
          QStringLiteral("S1 k4 Mon Mar 9 | 0:30 | "), QStringLiteral("D1    Web | 0:30 |  | monday's")}},
        {"D2b a session of the day before, entered after midnight, day rows",
         {2, 4},
         "2026-03-10 23:55:00 +00:00",
         "2026-03-11 00:20:00 +00:00",
         {{"2026-03-10 09:00:00 +00:00", 3600, "tuesday's"}, {"2026-03-09 09:00:00 +00:00", 1800, "monday's"}},
         {"2026-03-10 14:00:00 +00:00", 900, "tuesday afternoon"},
         {QStringLiteral("S1 k4 Yesterday | 1:15 | "), QStringLiteral("D1    Web | 0:15 |  | tuesday afternoon"),
          QStringLiteral("D1    Web | 1:00 |  | tuesday's"), QStringLiteral("-"),
          QStringLiteral("S1 k4 Mon Mar 9 | 0:30 | "), QStringLiteral("D1    Web | 0:30 |  | monday's")}},
        {"D4 the night before 29 February, day rows, a day of the year before",
         {2, 4},
         "2028-02-28 23:55:00 +00:00",
         "2028-02-29 00:20:00 +00:00",
         {{"2028-02-28 09:00:00 +00:00", 3600, "monday's"}, {"2027-02-28 09:00:00 +00:00", 1800, "a year ago"}},
         {"2028-02-29 00:00:00 +00:00", 600, "leap day's"},
         {QStringLiteral("S1 k4 Today | 0:10 | "), QStringLiteral("D1    Web | 0:10 |  | leap day's"),
          QStringLiteral("-"), QStringLiteral("S1 k4 Yesterday | 1:00 | "),
          QStringLiteral("D1    Web | 1:00 |  | monday's"), QStringLiteral("-"),
          QStringLiteral("S1 k4 Feb 28 2027 | 0:30 | "), QStringLiteral("D1    Web | 0:30 |  | a year ago")}},
        {"D5 a session of the new year, month rows",
         {2, 6},
         "2026-12-31 23:55:00 +00:00",
         "2027-01-01 00:20:00 +00:00",
         {{"2026-12-15 09:00:00 +00:00", 3600, "december's"}, {"2026-11-16 09:00:00 +00:00", 1800, "november's"}},
         {"2027-01-01 00:00:00 +00:00", 600, "new year's"},
         {QStringLiteral("S1 k6 January | 0:10 | "), QStringLiteral("D1    Web | 0:10 |  | new year's"),
          QStringLiteral("-"), QStringLiteral("S1 k6 December 2026 | 1:00 | "),
          QStringLiteral("D1    Web | 1:00 |  | december's"), QStringLiteral("-"),
          QStringLiteral("S1 k6 November 2026 | 0:30 | "), QStringLiteral("D1    Web | 0:30 |  | november's")}},
        {"D5b a session of the old year, entered after the turn, month rows",
         {2, 6},
         "2026-12-31 23:55:00 +00:00",
         "2027-01-01 00:20:00 +00:00",
         {{"2026-12-15 09:00:00 +00:00", 3600, "december's"}, {"2026-11-16 09:00:00 +00:00", 1800, "november's"}},
         {"2026-12-31 14:00:00 +00:00", 900, "new year's eve"},
         {QStringLiteral("S1 k6 December 2026 | 1:15 | "), QStringLiteral("D1    Web | 0:15 |  | new year's eve"),
          QStringLiteral("D1    Web | 1:00 |  | december's"), QStringLiteral("-"),
          QStringLiteral("S1 k6 November 2026 | 0:30 | "), QStringLiteral("D1    Web | 0:30 |  | november's")}},
        {"D5c project rows above month rows, a session of the old year entered after the turn",
         {2, 1, 6},
         "2026-12-31 23:55:00 +00:00",
         "2027-01-01 00:20:00 +00:00",
         {{"2026-12-15 09:00:00 +00:00", 3600, "december's"}},
         {"2026-12-31 14:00:00 +00:00", 900, "new year's eve"},
         {QStringLiteral("S1 k1 Web | 1:15 | "), QStringLiteral("S2 k6    December 2026 | 1:15 | "),
          QStringLiteral("D2       Web | 0:15 |  | new year's eve"),
          QStringLiteral("D2       Web | 1:00 |  | december's")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // GoogleTest calls SetUp before the body and TearDown after it, so tearing down first and
        // setting up again gives each case a fresh fixture and keeps the calls paired, also for
        // the last case.
        TearDown();
        SetUp();
        auto web = newProject(QStringLiteral("Web"));
        std::vector<std::shared_ptr<Session>> made;
        // The late session goes into made as well, so the later deliveries, the invariant check
        // and the second list work on the full set.
        const auto add = [&](const At& at) {
            auto s = web->AddSession(localDate(QString::fromLatin1(at.at)), at.seconds, QString::fromLatin1(at.notes),
                                     nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                     QString(), true, false);
            made.push_back(s);
            return s;
        };
        // The clock must be set before the list is built: in D2 the session of 10 March is then
        // one of the current day.
        clock->setNow(localTextMs(QString::fromLatin1(row.built)));
        for (const At& at : row.sessions)
            add(at);
        deliver(made);
        buildOver(made, row.kinds, true);

        // Time passes while the list stands, and the test does not rebuild it. In D2b the clock
        // says 11 March but the new session starts on the 10th, so it joins the hour already
        // there: 3600 + 900 = 4500 seconds, shown as 1:15 under Yesterday, with no Today row.
        clock->setNow(localTextMs(QString::fromLatin1(row.added)));
        auto added = add(row.added_session);
        deliver(made);
        list->AddSession(added);
        deliver(made);
        // A fatal failure inside checkInvariants ends only that helper, so the listing below is
        // still compared.
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(listing(*list), row.lines);
        // A list built now shows the same.
        auto now = makeList();
        now->SubtotalList = row.kinds;
        now->SubTotalShowDetails = true;
        now->SetSessions(made);
        now->CreateMasterSubtotal();
        // The same hand-written lines judge both lists; the added text tells which one failed.
        EXPECT_EQ(listing(*now), row.lines) << "a list built now";
    }
}
