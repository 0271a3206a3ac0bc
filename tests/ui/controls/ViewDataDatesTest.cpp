// The view's date range: named ranges on fixed days, whole-day bounds, the
// bound set wins when they cross, open sides, and the new day.
#include "tests/ui/controls/ViewDataFixture.h"

#include "core/utils/UtilsDates.h"
#include "tests/support/ScopedTZ.h"

// Sets date bounds on a view by range name, by hand or by narrowing, and compares the resulting
// LowDate and HighDate as text, with "nil" for an open side. The clock is set first, because named
// ranges are worked out from the current day. Besides the bounds, the tests follow the range name,
// which a bound changed by hand empties, and the reload flag, which tells the list that its
// sessions are out of date. NewDay ties these together: it works a named range out again and
// leaves bounds set by hand alone.
TEST_F(ViewDataFixture, NamedRangesGiveTheirBoundsOnFixedDays) {
    struct Row {
        QDate day;
        // By the bounds expected below, 1 starts the week on Sunday, 2 on Monday and 7 on
        // Saturday.
        int weekStart;
        const char* name;
        const char* low;
        const char* high;
    };
    const QDate wed(2026, 12, 16);
    const QDate sun20Dec(2026, 12, 20), sun13Dec(2026, 12, 13), sat19Dec(2026, 12, 19);
    const QDate sat2Jan(2027, 1, 2), fri1Jan(2027, 1, 1), thu31Dec(2026, 12, 31);
    const QDate tue31Mar(2026, 3, 31), sun31May(2026, 5, 31);
    const QDate tue29Feb(2028, 2, 29), wed1Mar(2028, 3, 1), sat1Jan(2028, 1, 1);
    // "Recent" runs from the first day of the month three months back to the end of the current
    // month: 16 December gives 1 September to 31 December. Weeks step back to the latest start
    // day, which may be the day itself: with 1, Wednesday 16 December goes back to Sunday 13, and
    // "Last Week" is the seven days before, 6 to 12. Months must be counted by month and not by
    // days: 31 March has no counterpart in February, yet "Last Month" has to be 1 to 28 February.
    const Row rows[] = {
        {wed, 1, "Today", "2026-12-16 00:00:00", "2026-12-16 23:59:59"},
        {wed, 1, "Yesterday", "2026-12-15 00:00:00", "2026-12-15 23:59:59"},
        {wed, 1, "Recent", "2026-09-01 00:00:00", "2026-12-31 23:59:59"},
        {wed, 1, "This Week", "2026-12-13 00:00:00", "2026-12-19 23:59:59"},
        {wed, 1, "this week", "2026-12-13 00:00:00", "2026-12-19 23:59:59"},
        {wed, 1, "Last Week", "2026-12-06 00:00:00", "2026-12-12 23:59:59"},
        {wed, 1, "This Month", "2026-12-01 00:00:00", "2026-12-31 23:59:59"},
        {wed, 1, "Last Month", "2026-11-01 00:00:00", "2026-11-30 23:59:59"},
        {wed, 1, "This Year", "2026-01-01 00:00:00", "2026-12-31 23:59:59"},
        {wed, 1, "Last Year", "2025-01-01 00:00:00", "2025-12-31 23:59:59"},
        {wed, 1, "All Dates", "nil", "nil"},
        {wed, 2, "This Week", "2026-12-14 00:00:00", "2026-12-20 23:59:59"},
        {wed, 2, "Last Week", "2026-12-07 00:00:00", "2026-12-13 23:59:59"},
        {QDate(2027, 1, 15), 1, "Recent", "2026-10-01 00:00:00", "2027-01-31 23:59:59"},
        {QDate(2027, 1, 15), 1, "Last Month", "2026-12-01 00:00:00", "2026-12-31 23:59:59"},
        {QDate(2026, 12, 3), 1, "Last Week", "2026-11-22 00:00:00", "2026-11-28 23:59:59"},
        // R2-23 the week ends on the day itself
        {sun20Dec, 2, "This Week", "2026-12-14 00:00:00", "2026-12-20 23:59:59"},
        {sun20Dec, 2, "Last Week", "2026-12-07 00:00:00", "2026-12-13 23:59:59"},
        // R2-24 the week starts on the day itself, or ends on it
        {sun13Dec, 1, "This Week", "2026-12-13 00:00:00", "2026-12-19 23:59:59"},
        {sun13Dec, 1, "Last Week", "2026-12-06 00:00:00", "2026-12-12 23:59:59"},
        {sat19Dec, 1, "This Week", "2026-12-13 00:00:00", "2026-12-19 23:59:59"},
        // R2-25 weeks from Saturday across the year's turn
        {sat2Jan, 7, "This Week", "2027-01-02 00:00:00", "2027-01-08 23:59:59"},
        {sat2Jan, 7, "Last Week", "2026-12-26 00:00:00", "2027-01-01 23:59:59"},
        {fri1Jan, 7, "This Week", "2026-12-26 00:00:00", "2027-01-01 23:59:59"},
        {fri1Jan, 7, "Last Week", "2026-12-19 00:00:00", "2026-12-25 23:59:59"},
        // R2-26 weeks from Monday across the year's turn; the year's last day
        {thu31Dec, 2, "This Week", "2026-12-28 00:00:00", "2027-01-03 23:59:59"},
        {thu31Dec, 2, "Last Week", "2026-12-21 00:00:00", "2026-12-27 23:59:59"},
        {thu31Dec, 2, "Recent", "2026-09-01 00:00:00", "2026-12-31 23:59:59"},
        {thu31Dec, 2, "Last Month", "2026-11-01 00:00:00", "2026-11-30 23:59:59"},
        // R2-27 months counted back from a 31st
        {tue31Mar, 1, "Last Month", "2026-02-01 00:00:00", "2026-02-28 23:59:59"},
        {tue31Mar, 1, "Recent", "2025-12-01 00:00:00", "2026-03-31 23:59:59"},
        {sun31May, 1, "Recent", "2026-02-01 00:00:00", "2026-05-31 23:59:59"},
        {sun31May, 1, "Last Month", "2026-04-01 00:00:00", "2026-04-30 23:59:59"},
        // R2-28 29 February and the day after
        {tue29Feb, 1, "This Month", "2028-02-01 00:00:00", "2028-02-29 23:59:59"},
        {tue29Feb, 1, "Last Month", "2028-01-01 00:00:00", "2028-01-31 23:59:59"},
        {tue29Feb, 1, "Last Year", "2027-01-01 00:00:00", "2027-12-31 23:59:59"},
        {tue29Feb, 1, "Recent", "2027-11-01 00:00:00", "2028-02-29 23:59:59"},
        {tue29Feb, 1, "Yesterday", "2028-02-28 00:00:00", "2028-02-28 23:59:59"},
        {wed1Mar, 1, "Last Month", "2028-02-01 00:00:00", "2028-02-29 23:59:59"},
        // R2-29 the year's first day
        {sat1Jan, 1, "This Week", "2027-12-26 00:00:00", "2028-01-01 23:59:59"},
        {sat1Jan, 1, "Last Week", "2027-12-19 00:00:00", "2027-12-25 23:59:59"},
        {sat1Jan, 1, "Yesterday", "2027-12-31 00:00:00", "2027-12-31 23:59:59"},
        {sat1Jan, 1, "Last Year", "2027-01-01 00:00:00", "2027-12-31 23:59:59"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2 week from %3").arg(r.day.toString(Qt::ISODate), r.name).arg(r.weekStart).toStdString());
        // The day and the week start are in place before the view is made and asked for a range,
        // since both feed the result.
        setDay(r.day.year(), r.day.month(), r.day.day());
        app->Prefs->WeekStartDay = r.weekStart;
        auto state = owner(3);
        ViewData& v = *state->ViewData();
        // Leaves both sides set, so the "All Dates" row reaches "nil" only if the call really
        // clears them.
        v.SetDateByString(QStringLiteral("Last Year"));  // a range to move from
        v.SetDateByString(QString::fromLatin1(r.name));
        EXPECT_EQ(show(v.LowDate), QString::fromLatin1(r.low));
        EXPECT_EQ(show(v.HighDate), QString::fromLatin1(r.high));
        // The name comes back as it was given: "this week" finds the same range as "This Week" but
        // keeps its small letters.
        EXPECT_EQ(v.DateRangeString(), QString::fromLatin1(r.name));
    }
}

TEST_F(ViewDataFixture, BoundsAreWholeDaysAndTheBoundSetWins) {
    struct Row {
        const char* name;
        // Brings the view to the state the row begins from; its log lines and reload flag are not
        // part of what is checked.
        std::function<void(ViewData&)> start;
        std::function<void(ViewData&)> call;
        const char* low;
        const char* high;
        const char* note;  // level-2 text logged, or ""
        // Expected only when a bound really moved; a call that leaves both bounds as they were
        // must not make the list load again.
        bool reload;
        // A name survives only while the bounds are still the ones it gave; moving either bound by
        // hand leaves it empty.
        const char* range;
    };
    // A new view from owner(3) has no bounds, so there is nothing to prepare for rows that begin
    // open on both sides.
    auto open = [](ViewData&) {};
    // "Today" is 16 December here. A start of 20 December would lie after that end, so the end
    // follows to 20 December 23:59:59; an end of 10 December pulls the start back the same way. A
    // time inside the day is widened to the whole day and noted in the log. An unknown name leaves
    // the bounds alone but still becomes the range name.
    const Row rows[] = {
        {"start at 10:15", open, [](ViewData& v) { v.SetLowDate(at(2026, 5, 4, 10, 15)); }, "2026-05-04 00:00:00",
         "nil", "NOTE: Start dates should start with 00:00:00", true, ""},
        {"start at 14:00", open, [](ViewData& v) { v.SetLowDate(at(2026, 5, 4, 14)); }, "2026-05-04 00:00:00",
         "nil", "NOTE: Start dates should start with 00:00:00", true, ""},
        {"end at 18:30", open, [](ViewData& v) { v.SetHighDate(at(2026, 5, 4, 18, 30)); }, "nil",
         "2026-05-04 23:59:59", "NOTE: End dates should end in 23:59.59", true, ""},
        {"end at 10:59", open, [](ViewData& v) { v.SetHighDate(at(2026, 5, 4, 10, 59)); }, "nil",
         "2026-05-04 23:59:59", "NOTE: End dates should end in 23:59.59", true, ""},
        {"start after the end moves the end", [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); },
         [](ViewData& v) { v.SetLowDate(at(2026, 12, 20)); }, "2026-12-20 00:00:00", "2026-12-20 23:59:59", "",
         true, ""},
        {"end before the start moves the start", [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); },
         [](ViewData& v) { v.SetHighDate(at(2026, 12, 10, 23, 59, 59)); }, "2026-12-10 00:00:00",
         "2026-12-10 23:59:59", "", true, ""},
        {"the zero date opens the start", [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); },
         [](ViewData& v) { v.SetLowDate(Utils::GetZeroDate()); }, "nil", "2026-12-16 23:59:59", "", true, ""},
        {"the far-future date opens the end", [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); },
         [](ViewData& v) { v.SetHighDate(Utils::GetHighDate()); }, "2026-12-16 00:00:00", "nil", "", true, ""},
        {"the same bound changes nothing", [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); },
         [](ViewData& v) { v.SetLowDate(at(2026, 12, 16)); }, "2026-12-16 00:00:00", "2026-12-16 23:59:59", "",
         false, "Today"},
        {"Dates keeps the bounds", [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); },
         [](ViewData& v) { v.SetDateByString(QStringLiteral("Dates")); }, "2026-12-16 00:00:00",
         "2026-12-16 23:59:59", "", false, "Dates"},
        {"an empty name keeps the bounds", [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); },
         [](ViewData& v) { v.SetDateByString(QString()); }, "2026-12-16 00:00:00", "2026-12-16 23:59:59", "",
         false, ""},
        {"an unknown name is logged and kept", [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); },
         [](ViewData& v) { v.SetDateByString(QStringLiteral("Next Week")); }, "2026-12-16 00:00:00",
         "2026-12-16 23:59:59", "NOTE: Internal Error: DateMenu couldn't find Next Week", false, "Next Week"},
        {"narrowing: a later start and an earlier end",
         [](ViewData& v) { v.SetDateByString(QStringLiteral("This Month")); },
         [](ViewData& v) {
             // The month runs from 1 to 31 December; 6 is later than its start and 12 earlier than
             // its end, so both calls take effect and the name is dropped.
             v.SetLowDateIfNeeded(at(2026, 12, 6));
             v.SetHighDateIfNeeded(at(2026, 12, 12, 23, 59, 59));
         },
         "2026-12-06 00:00:00", "2026-12-12 23:59:59", "", true, ""},
        {"narrowing never widens", [](ViewData& v) { v.SetDateByString(QStringLiteral("Today")); },
         [](ViewData& v) {
             // 1 December is earlier than the start and 31 December later than the end, so neither
             // is taken.
             v.SetLowDateIfNeeded(at(2026, 12, 1));
             v.SetHighDateIfNeeded(at(2026, 12, 31, 23, 59, 59));
             // No date means no wish to narrow, not an open side: the bounds stay, unlike with the
             // zero date given to SetLowDate.
             v.SetLowDateIfNeeded(std::nullopt);
             v.SetHighDateIfNeeded(std::nullopt);
         },
         "2026-12-16 00:00:00", "2026-12-16 23:59:59", "", false, "Today"},
        {"narrowing an open side sets it", open, [](ViewData& v) { v.SetHighDateIfNeeded(at(2026, 12, 1, 23, 59, 59)); },
         "nil", "2026-12-01 23:59:59", "", true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto state = owner(3);
        ViewData& v = *state->ViewData();
        r.start(v);
        // The preparation may have raised the flag; cleared here, it shows what the call under
        // test does.
        v.SetSessionReloadNeeded(false);
        // Taken after the preparation, so that only text logged by the call itself is compared.
        const QString mark = Debug::WarningHistory();
        r.call(v);
        EXPECT_EQ(show(v.LowDate), QString::fromLatin1(r.low));
        EXPECT_EQ(show(v.HighDate), QString::fromLatin1(r.high));
        const QString logged = logSince(mark);
        // An empty note is a check too: the call must then log nothing at all.
        if (*r.note)
            EXPECT_TRUE(logged.contains(QString::fromLatin1(r.note))) << logged.toStdString();
        else
            EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
        EXPECT_EQ(v.SessionReloadNeeded(), r.reload);
        EXPECT_EQ(v.DateRangeString(), QString::fromLatin1(r.range));
        // One bound is enough: a view with a start and an open end counts as filtered.
        EXPECT_EQ(v.FiltersAreActive(), v.LowDate || v.HighDate) << "projects segment: a bound is a filter";
    }
}

TEST_F(ViewDataFixture, ANewDayMovesANamedRangeAndLeavesOneSetByHand) {
    auto state = owner(1);
    // No range is set on this view here; it already has "Recent" as its own, which the checks
    // after the new day rely on.
    ViewData& named = *state->ViewData();
    auto other = owner(3);
    ViewData& byHand = *other->ViewData();
    byHand.SetDateByString(QStringLiteral("This Week"));
    // This week is 13 to 19 December; ending it on the 18th makes it a range set by hand, so the
    // name goes and NewDay has nothing to work out again.
    byHand.SetHighDate(at(2026, 12, 18, 23, 59, 59));
    EXPECT_EQ(byHand.DateRangeString(), QString());
    auto open = owner(4);
    // "All Dates" is a named range too, but working it out again must still give two open sides.
    open->ViewData()->SetDateByString(QStringLiteral("All Dates"));

    setDay(2027, 1, 15);
    // Cleared so that the flag found later can only come from what follows.
    named.SetSessionReloadNeeded(false);
    named.NewDay();
    byHand.NewDay();
    open->ViewData()->NewDay();
    EXPECT_EQ(show(named.LowDate), QStringLiteral("2026-10-01 00:00:00"));
    EXPECT_EQ(show(named.HighDate), QStringLiteral("2027-01-31 23:59:59"));
    EXPECT_EQ(named.DateRangeString(), QStringLiteral("Recent"));
    EXPECT_TRUE(named.SessionReloadNeeded());
    // Unlike the views from owner(3), where a bound counts as a filter, this one has bounds and
    // still reports none active.
    EXPECT_FALSE(named.FiltersAreActive()) << "still the timesheet's own range";
    EXPECT_EQ(show(byHand.LowDate), QStringLiteral("2026-12-13 00:00:00"));
    EXPECT_EQ(show(byHand.HighDate), QStringLiteral("2026-12-18 23:59:59"));
    // Neither side may gain a bound from the new day.
    EXPECT_FALSE(open->ViewData()->LowDate || open->ViewData()->HighDate);
}

// Named ranges on the nights the clocks change, with the clock in a zone that
// changes them: whole local days, the day before across the change, and the
// weeks and months around it.
TEST_F(ViewDataFixture, NamedRangesStayWholeDaysOnClockChangeNights) {
    const ScopedTZ zone{"Europe/Berlin"};
    // Comes after the zone is changed, so that the clock's local days are those of Berlin.
    clock->followSystemZone();
    struct Row {
        const char* now;
        const char* name;
        const char* low;
        const char* high;
    };
    // 02:30 happens twice on 25 October, told apart by the offset. Days here are not all 24 hours
    // long: midnight plus 23:59:59 of elapsed time on 25 October would end at 22:59:59. Going back
    // 24 hours from 00:10 on 30 March lands at 23:10 on 28 March, because the 29th has only 23
    // hours, so "Yesterday" must step by calendar day.
    const Row rows[] = {
        {"2026-10-25T00:30:00+02:00", "Today", "2026-10-25 00:00:00", "2026-10-25 23:59:59"},
        {"2026-10-25T02:30:00+02:00", "Today", "2026-10-25 00:00:00", "2026-10-25 23:59:59"},
        {"2026-10-25T02:30:00+01:00", "Yesterday", "2026-10-24 00:00:00", "2026-10-24 23:59:59"},
        {"2026-10-26T00:10:00+01:00", "Yesterday", "2026-10-25 00:00:00", "2026-10-25 23:59:59"},
        {"2026-03-30T00:10:00+02:00", "Yesterday", "2026-03-29 00:00:00", "2026-03-29 23:59:59"},
        {"2026-03-29T03:30:00+02:00", "This Week", "2026-03-29 00:00:00", "2026-04-04 23:59:59"},
        {"2026-03-29T03:30:00+02:00", "Last Week", "2026-03-22 00:00:00", "2026-03-28 23:59:59"},
        {"2026-11-01T00:10:00+01:00", "Last Month", "2026-10-01 00:00:00", "2026-10-31 23:59:59"},
        {"2026-03-31T23:55:00+02:00", "This Month", "2026-03-01 00:00:00", "2026-03-31 23:59:59"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(r.name), QLatin1String(r.now)).toStdString());
        // The offset in the text fixes the exact instant: 00:30+02:00 on 25 October is 22:30 UTC
        // on the 24th, yet the local day is the 25th.
        clock->setNow(QDateTime::fromString(QString::fromLatin1(r.now), Qt::ISODate).toMSecsSinceEpoch());
        auto state = owner(3);
        ViewData& v = *state->ViewData();
        // Gives the view bounds far from those expected, so the next call has to move both.
        v.SetDateByString(QStringLiteral("Last Year"));
        v.SetDateByString(QString::fromLatin1(r.name));
        EXPECT_EQ(show(v.LowDate), QString::fromLatin1(r.low));
        EXPECT_EQ(show(v.HighDate), QString::fromLatin1(r.high));
    }
}

// R2-30 a named range applied on the year's last day moves to the new year's
// bounds at the new day, and the list is told to load again.
TEST_F(ViewDataFixture, ANewDayAcrossTheYearsTurnMovesEachNamedRange) {
    struct Row {
        const char* name;
        const char* low;
        const char* high;
    };
    // Bounds expected after the turn, not before it: "Yesterday" is 30 December when applied and
    // 31 December afterwards, and "Last Year" goes from 2025 to 2026.
    const Row rows[] = {
        {"This Year", "2027-01-01 00:00:00", "2027-12-31 23:59:59"},
        {"This Month", "2027-01-01 00:00:00", "2027-01-31 23:59:59"},
        {"Recent", "2026-10-01 00:00:00", "2027-01-31 23:59:59"},
        {"Yesterday", "2026-12-31 00:00:00", "2026-12-31 23:59:59"},
        {"Last Year", "2026-01-01 00:00:00", "2026-12-31 23:59:59"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Puts the clock back for each row, as the row before left it on 1 January.
        setDay(2026, 12, 31, 12, 0);
        auto state = owner(3);
        ViewData& v = *state->ViewData();
        v.SetDateByString(QString::fromLatin1(r.name));
        // Applying the range may raise the flag, so it is lowered before the day changes; the last
        // check then speaks for NewDay.
        v.SetSessionReloadNeeded(false);
        setDay(2027, 1, 1, 12, 0);
        v.NewDay();
        EXPECT_EQ(show(v.LowDate), QString::fromLatin1(r.low));
        EXPECT_EQ(show(v.HighDate), QString::fromLatin1(r.high));
        EXPECT_EQ(v.DateRangeString(), QString::fromLatin1(r.name));
        EXPECT_TRUE(v.SessionReloadNeeded());
    }
}
