// Week rows under the date ranges the filter bar names: a week that lies
// wholly inside the range is named by its own first and last days without
// "(partial)", also when its last day is the range's last day; only a week
// the range cuts is marked partial.

#include "tests/ui/sessionlist/SessionListFixture.h"

namespace {

class WeekRowsOfANamedRange : public SessionListFixture {};

struct NamedRangeCase {
    const char* name;  // with its case id
    const char* range;
    std::vector<std::pair<QDate, int>> sessions;  // day and hour, 1:00 each
    QStringList rows;                              // the week rows, newest first
};

// Today is Tuesday 2026-03-10; weeks start on Sunday.
TEST_F(WeekRowsOfANamedRange, OnlyAWeekTheRangeCutsIsPartial) {
    const NamedRangeCase cases[] = {
        {"C31 last week, from its Sunday morning to its Saturday night",
         "Last Week",
         {{QDate(2026, 3, 1), 9}, {QDate(2026, 3, 7), 22}},
         {QStringLiteral("S1 k5 Mar 1 - Mar 7 | 2:00 | ")}},
        {"C31 this week, today included",
         "This Week",
         {{QDate(2026, 3, 8), 9}, {QDate(2026, 3, 10), 9}},
         {QStringLiteral("S1 k5 Mar 8 - Mar 14 | 2:00 | ")}},
        {"C32 last month: February's first and last weeks are whole",
         "Last Month",
         {{QDate(2026, 2, 1), 9}, {QDate(2026, 2, 28), 22}},
         {QStringLiteral("S1 k5 Feb 22 - Feb 28 | 1:00 | "), QStringLiteral("S1 k5 Feb 1 - Feb 7 | 1:00 | ")}},
        {"C32 this month: its last week is cut at the 31st",
         "This Month",
         {{QDate(2026, 3, 1), 9}, {QDate(2026, 3, 31), 22}},
         {QStringLiteral("S1 k5 Mar 29 - Mar 31 (partial) | 1:00 | "), QStringLiteral("S1 k5 Mar 1 - Mar 7 | 1:00 | ")}},
    };
    for (const NamedRangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        app->Prefs->WeekStartDay = 1;
        auto web = newProject(QStringLiteral("Web"));
        std::vector<std::shared_ptr<Session>> made;
        for (const auto& [day, hour] : c.sessions)
            made.push_back(sessionAt(web, day.year(), day.month(), day.day(), hour, 3600, QStringLiteral("work")));
        flush();
        view().SetDateByString(QString::fromLatin1(c.range));
        view().SetShowDetails(false);
        view().ReportSubtotals = {5};
        view().ShowSubtotals = true;
        view().SetSessionReloadNeeded(true);
        list = makeList();
        list->SetStateFromUI(state->GetCurrentState());
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        QStringList rows;
        for (const QString& line : listing(*list))
            if (line.startsWith(QLatin1String("S1 ")))
                rows << line;
        EXPECT_EQ(rows, c.rows);
    }
}

}  // namespace
