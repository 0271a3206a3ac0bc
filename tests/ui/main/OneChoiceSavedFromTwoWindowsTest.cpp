// Two windows open on one saved timesheet view both change one choice of
// it, and close one after the other: the next window shows the choice of
// the window closed later, whole. A date range is its two bounds and its
// name, a list style whether sessions and subtotal rows show, a sort its
// column and direction; laid together from the two windows' halves they
// would be a choice no one made (here a range that shows no hours). The
// sessions the list then shows are worked out by hand.
#include "tests/ui/main/ViewWorld.h"

namespace {

using Change = std::function<void(ViewData&)>;

void handRange(ViewData& v, int lowDay, int highDay) {
    v.SetLowDate(Date::fromLocalFields(2026, 12, lowDay));
    v.SetHighDate(Date::fromLocalFields(2026, 12, highDay, 23, 59, 59));
}

class OneChoiceSavedFromTwoWindows : public ViewWorld {
protected:
    // The saved view as `saved` leaves it; then two windows read it, the
    // first changes it and closes, the other changes it and closes; the
    // next window opens on what they saved.
    void twoWindows(const Change& saved, const Change& first, const Change& later) {
        clearViews();
        open(1);
        saved(view());
        window->close();
        settle();
        ASSERT_TRUE(QFile::exists(viewPath(QStringLiteral("TIMESHEET.json"))));

        open(1);
        QPointer<MainWindow> earlier = window;
        QPointer<MainWindow> other = new MainWindow(80, 80, 1100, 700, 1, 1, design);
        other->show();
        settle();
        first(view());
        earlier->TheUIState()->Update(true);
        earlier->close();
        settle();

        later(*other->TheUIState()->GetCurrentState()->ViewData());
        other->TheUIState()->Update(true);
        other->close();
        settle();
        open(1);
    }
};

}  // namespace

// G1-G4 (added after the first run, from the views folder's code).
TEST_F(OneChoiceSavedFromTwoWindows, TheRangeOfTheWindowClosedLaterStandsWhole) {
    struct Row {
        const char* name;
        Change saved;   // the view as both windows read it
        Change first;   // the window closed first
        Change later;   // the window closed later
        const char* low;
        const char* high;
        const char* rangeName;
        int64_t seconds;
    };
    const Row rows[] = {
        {"a week named first, the start moved by hand later", [](ViewData& v) { handRange(v, 1, 31); },
         [](ViewData& v) { v.SetDateByString(QStringLiteral("This Week")); },
         [](ViewData& v) { v.SetLowDate(Date::fromLocalFields(2026, 12, 5)); }, "2026-12-05 00:00:00",
         "2026-12-31 23:59:59", "", 8 * 3600},
        {"both bounds by hand first, the end by hand later", [](ViewData& v) { handRange(v, 1, 31); },
         [](ViewData& v) { handRange(v, 10, 20); },
         [](ViewData& v) { v.SetHighDate(Date::fromLocalFields(2026, 12, 12, 23, 59, 59)); },
         "2026-12-01 00:00:00", "2026-12-12 23:59:59", "", 8 * 3600},
        {"Recent: the start by hand first, the end by hand later", [](ViewData&) {},
         [](ViewData& v) { v.SetLowDate(Date::fromLocalFields(2026, 12, 5)); },
         [](ViewData& v) { v.SetHighDate(Date::fromLocalFields(2026, 12, 10, 23, 59, 59)); },
         "2026-09-01 00:00:00", "2026-12-10 23:59:59", "", 8 * 3600},
        {"a hand range first, a named range later", [](ViewData& v) { handRange(v, 1, 31); },
         [](ViewData& v) { handRange(v, 10, 20); },
         [](ViewData& v) { v.SetDateByString(QStringLiteral("Last Month")); }, "2026-11-01 00:00:00",
         "2026-11-30 23:59:59", "Last Month", 0},
        // The later window changed no range: its named range only followed
        // the day, and the first window's choice stands.
        {"a week named first, Recent following the new year later", [](ViewData&) {},
         [](ViewData& v) { v.SetDateByString(QStringLiteral("This Week")); },
         [this](ViewData& v) {
             setNow(2027, 1, 1, 0, 10);
             v.NewDay();
         },
         "2026-12-27 00:00:00", "2027-01-02 23:59:59", "This Week", 0},
    };
    for (const Row& row : rows) {
        setNow(2026, 12, 16, 10, 30);
        SCOPED_TRACE(row.name);
        twoWindows(row.saved, row.first, row.later);
        EXPECT_EQ(shown(view().LowDate).toStdString(), row.low);
        EXPECT_EQ(shown(view().HighDate).toStdString(), row.high);
        EXPECT_EQ(view().DateRangeString().toStdString(), row.rangeName);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        window->close();
        settle();
    }
}

// G5-G7 (added with them): the list style and the two sorts.
TEST_F(OneChoiceSavedFromTwoWindows, TheStyleAndSortsOfTheWindowClosedLaterStandWhole) {
    struct Row {
        const char* name;
        Change first;
        Change later;
        bool details, subtotals;
        int64_t detailColumn;
        bool detailsReversed;
        int64_t subtotalColumn;
        bool subtotalsReversed;
    };
    const Row rows[] = {
        {"a summary first, sessions without subtotals later", [](ViewData& v) { v.SetShowDetails(false); },
         [](ViewData& v) { v.ShowSubtotals = false; }, true, false, -1, false, 0, false},
        {"by duration, longest first, then by date later",
         [](ViewData& v) {
             v.SortColumnDetails = 7;
             v.ReverseSortDetails = true;
         },
         [](ViewData& v) { v.SortColumnDetails = 5; }, true, true, 5, false, 0, false},
        {"subtotals by duration, longest first, then by project later",
         [](ViewData& v) {
             v.SetSortColumnSubtotals(7);
             v.ReverseSortSubtotals = true;
         },
         [](ViewData& v) { v.SetSortColumnSubtotals(4); }, true, true, -1, false, 4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        twoWindows([](ViewData&) {}, row.first, row.later);
        EXPECT_EQ(view().ShowDetails(), row.details);
        EXPECT_EQ(view().ShowSubtotals, row.subtotals);
        EXPECT_EQ(view().SortColumnDetails, row.detailColumn);
        EXPECT_EQ(view().ReverseSortDetails, row.detailsReversed);
        EXPECT_EQ(view().SortColumnSubtotals, row.subtotalColumn);
        EXPECT_EQ(view().ReverseSortSubtotals, row.subtotalsReversed);
        window->close();
        settle();
    }
}

// G8 (added with them): a client filter of one window and a project choice
// of the other, under every client.
TEST_F(OneChoiceSavedFromTwoWindows, TheRecordFilterOfTheWindowClosedLaterStandsWhole) {
    struct Row {
        const char* name;
        Change first;
        Change later;
        const char* projects;  // the next window's project filter, by menu order and name
        int64_t seconds;
    };
    const Row rows[] = {
        {"Acme first, Audit alone later", [this](ViewData& v) { v.SetClients({acme}); },
         [this](ViewData& v) { v.SetProjects({audit}, false, false); }, "Audit", 3 * 3600},
        {"Audit alone first, Acme later", [this](ViewData& v) { v.SetProjects({audit}, false, false); },
         [this](ViewData& v) { v.SetClients({acme}); }, "Build Design", 6 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        twoWindows([](ViewData&) {}, row.first, row.later);
        QStringList names;
        for (const auto& p : view().GetProjects())
            names << p->Name();
        EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(), row.projects);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        window->close();
        settle();
    }
}
