// A drill-down into a day, week, month or year row whose period holds a
// change of the clocks: the back view must cover the period's whole calendar
// days, from its first day's midnight to its last day's 23:59:59, whatever
// the hour gained or lost inside it. A period built by adding days of 86,400
// seconds ends an hour early or late, and the back view then leaves out or
// takes in an hour of sessions.
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include <optional>

namespace {

QString when(const std::optional<Date>& d) {
    return d ? d->SQLDateTime().left(19) : QStringLiteral("none");
}

}  // namespace

class DrillDownOnClockChangeDays : public SessionListFixture {
public:
    void inZone(const char* zone) {
        tz.reset();
        tz.emplace(QByteArray(zone));
        clock->followSystemZone();
    }

    // The range a fresh back view gets from the row at `level` that holds a
    // session on that day, in a list subtotalled by `kinds`.
    QString drill(const std::vector<int>& kinds, int level, int y, int m, int d, int h) {
        auto project = newProject(QStringLiteral("P%1-%2-%3-%4").arg(y).arg(m).arg(d).arg(h));
        auto s = sessionAt(project, y, m, d, h, 1800, QStringLiteral("work"));
        list->SubtotalList = kinds;
        list->SubTotalShowDetails = false;
        list->SetSessions({s});
        list->CreateMasterSubtotal();
        std::shared_ptr<RowSubtotal> found;
        std::function<void(const std::shared_ptr<RowSubtotal>&)> walk = [&](const std::shared_ptr<RowSubtotal>& r) {
            for (const auto& child : r->SubTotalsBelowUs.values()) {
                if (child->Level() == level && child->HaveSession(s))
                    found = child;
                walk(child);
            }
        };
        walk(list->MasterSubTotal);
        EXPECT_TRUE(found);
        if (!found)
            return {};
        state->SetMode(99, false);
        ViewData& v = view();
        v.ShowAll();
        found->SetUIStateToShowOnlyThisRow(state.get());
        return when(v.LowDate) + QStringLiteral(" to ") + when(v.HighDate);
    }

    std::optional<ScopedTZ> tz;
};

TEST_F(DrillDownOnClockChangeDays, APeriodHoldingAClockChangeCoversItsWholeDays) {
    struct Row {
        const char* zone;
        int weekStart;
        std::vector<int> kinds;
        int y, m, d, h;  // the session's local start
        const char* expected;
    };
    const Row rows[] = {
        // Days of 25 and 23 hours.
        {"Europe/Berlin", 1, {2, 4}, 2027, 10, 31, 22, "2027-10-31 00:00:00 to 2027-10-31 23:59:59"},
        {"Europe/Berlin", 1, {2, 4}, 2027, 3, 28, 1, "2027-03-28 00:00:00 to 2027-03-28 23:59:59"},
        // Weeks holding them, from Sunday and from Monday.
        {"Europe/Berlin", 1, {2, 5}, 2027, 11, 3, 10, "2027-10-31 00:00:00 to 2027-11-06 23:59:59"},
        {"Europe/Berlin", 2, {2, 5}, 2027, 10, 26, 10, "2027-10-25 00:00:00 to 2027-10-31 23:59:59"},
        {"Europe/Berlin", 2, {2, 5}, 2027, 3, 24, 10, "2027-03-22 00:00:00 to 2027-03-28 23:59:59"},
        {"America/New_York", 1, {2, 5}, 2027, 3, 10, 10, "2027-03-07 00:00:00 to 2027-03-13 23:59:59"},
        // A half-hour change.
        {"Australia/Lord_Howe", 1, {2, 5}, 2027, 4, 7, 10, "2027-04-04 00:00:00 to 2027-04-10 23:59:59"},
        // Weeks and a day whose midnight is skipped: they start at the
        // day's first moment, 01:00.
        {"Asia/Beirut", 1, {2, 5}, 2026, 4, 1, 10, "2026-03-29 01:00:00 to 2026-04-04 23:59:59"},
        {"Asia/Beirut", 1, {2, 6, 5}, 2026, 3, 30, 9, "2026-03-29 01:00:00 to 2026-03-31 23:59:59"},
        {"Asia/Beirut", 1, {2, 4}, 2026, 3, 29, 1, "2026-03-29 01:00:00 to 2026-03-29 23:59:59"},
        {"America/Havana", 1, {2, 5}, 2026, 3, 10, 10, "2026-03-08 01:00:00 to 2026-03-14 23:59:59"},
        // Months and a year holding them.
        {"Europe/Berlin", 1, {2, 6}, 2027, 3, 31, 23, "2027-03-01 00:00:00 to 2027-03-31 23:59:59"},
        {"Europe/Berlin", 1, {2, 6}, 2027, 10, 1, 0, "2027-10-01 00:00:00 to 2027-10-31 23:59:59"},
        {"Europe/Berlin", 1, {2, 8}, 2027, 12, 31, 23, "2027-01-01 00:00:00 to 2027-12-31 23:59:59"},
        // A week across the year's turn under its month.
        {"Europe/Berlin", 1, {2, 6, 5}, 2027, 1, 1, 10, "2027-01-01 00:00:00 to 2027-01-02 23:59:59"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + std::to_string(row.y) + "-" + std::to_string(row.m) + "-" +
                     std::to_string(row.d));
        inZone(row.zone);
        app->Prefs->WeekStartDay = row.weekStart;
        EXPECT_EQ(drill(row.kinds, int(row.kinds.size()) - 1, row.y, row.m, row.d, row.h),
                  QString::fromLatin1(row.expected));
    }
}
