// Every view the program writes to a view file is the view the next window
// reads from it: its name and segment, each show flag, both sorts, the
// subtotal levels (repeats included) and a range set by hand on any day from
// 1905 to 2499, the days of the clock changes of the run's zone among them.
// A field the writer keeps and the reader refuses, or reads as another
// value, would change the user's timesheet at the next start.
#include "tests/ui/controls/ViewDataFixture.h"

#include <QJsonDocument>

#include <rapidcheck/gtest.h>

namespace {

QString textOf(const ViewData& v) {
    return QString::fromUtf8(QJsonDocument(v.SaveToJSON()).toJson(QJsonDocument::Compact));
}

// A day of the years a range can name; one in four on a day whose night the
// clocks change in the run's zone, where a bound at the wrong offset would
// move to the neighbouring day.
QDate anyDay() {
    if (*rc::gen::inRange(0, 4) == 0) {
        const int year = *rc::gen::inRange(1971, 2037);
        // The days of the changes in the zones of the clock matrix: Europe's
        // last Sundays of March and October, America's second Sunday of March
        // and first of November, Lord Howe's first Sundays of April and October.
        const QList<QDate> firsts = {QDate(year, 3, 1), QDate(year, 10, 1), QDate(year, 11, 1), QDate(year, 4, 1)};
        QDate d = firsts[*rc::gen::inRange<qsizetype>(0, firsts.size())];
        while (d.dayOfWeek() != 7)
            d = d.addDays(1);
        return d.addDays(7 * *rc::gen::inRange(0, 5)).addDays(*rc::gen::inRange(-1, 2));
    }
    return QDate(1905, 1, 1).addDays(*rc::gen::inRange<qint64>(0, QDate(1905, 1, 1).daysTo(QDate(2499, 12, 31)) + 1));
}

std::string wall(const std::optional<Date>& d) {
    return d ? d->SQLDateTime().left(19).toStdString() : std::string("none");
}

}  // namespace

RC_GTEST_FIXTURE_PROP(ViewDataFixture, AWrittenViewReadsBackAsWritten, ()) {
    const int64_t segment = *rc::gen::inRange<int64_t>(1, 6);
    auto state = owner(segment);
    ViewData& v = *state->ViewData();

    v.SetShowDetails(*rc::gen::arbitrary<bool>());
    v.ShowSubtotals = *rc::gen::arbitrary<bool>();
    // Neither detail nor subtotal rows is no list: the reader shows
    // subtotals then, as the list itself would.
    if (!v.ShowDetails() && !v.ShowSubtotals)
        v.ShowSubtotals = true;
    v.SetShowSessions(*rc::gen::arbitrary<bool>());
    v.SetShowExpenses(*rc::gen::arbitrary<bool>());
    // Neither sessions nor expenses would list nothing: the filter bar keeps
    // both shown then, and so does the reader.
    if (!v.ShowSessions() && !v.ShowExpenses())
        v.SetShowSessions(true);
    // "No Client" is a client choice: beside every client it is none, so
    // the view ticking it keeps the projects without a client alone.
    if (*rc::gen::arbitrary<bool>()) {
        v.SetShowNoClient(true);
        v.SetClients({});
    }
    v.SetShowComplete(*rc::gen::arbitrary<bool>());
    v.ShowZeroDurationSubtotals = *rc::gen::arbitrary<bool>();
    v.ShowFilters = *rc::gen::arbitrary<bool>();
    v.ReverseSortDetails = *rc::gen::arbitrary<bool>();
    v.ReverseSortSubtotals = *rc::gen::arbitrary<bool>();
    v.SortColumnDetails = *rc::gen::inRange<int64_t>(-1, 13);
    v.SetSortColumnSubtotals(*rc::gen::inRange<int64_t>(0, 13));
    v.ListBoxScrollPosition = *rc::gen::inRange<int64_t>(0, 1'000'000);
    const std::vector<int64_t> kinds = {1, 3, 4, 5, 6, 7, 8, 12};
    v.ReportSubtotals.clear();
    for (int i = *rc::gen::inRange(0, 5); i > 0; --i)
        v.ReportSubtotals.push_back(kinds[*rc::gen::inRange<size_t>(0, kinds.size())]);
    // A summary without a level would list nothing: the reader shows its
    // sessions then, as the subtotal bar does when its last level goes.
    if (!v.ShowDetails() && v.ReportSubtotals.empty())
        v.ReportSubtotals.push_back(kinds[*rc::gen::inRange<size_t>(0, kinds.size())]);

    const bool bounded = *rc::gen::arbitrary<bool>();
    QDate low, high;
    if (bounded) {
        low = anyDay();
        high = *rc::gen::arbitrary<bool>() ? low.addDays(*rc::gen::inRange(0, 400)) : anyDay();
        if (high < low)
            std::swap(low, high);
        if (high.year() > 2499)
            high = QDate(2499, 12, 31);
        v.SetLowDate(Date::fromLocalFields(low.year(), low.month(), low.day()));
        v.SetHighDate(Date::fromLocalFields(high.year(), high.month(), high.day(), 23, 59, 59));
    } else {
        v.SetLowDate(std::nullopt);
        v.SetHighDate(std::nullopt);
    }
    RC_ASSERT(v.DateRangeString().isEmpty());

    const QString text = textOf(v);
    ModeState reader(nullptr, 1);
    const ViewData back(text, &reader);
    RC_TAG(segment);

    RC_ASSERT(back.DisplayName == v.DisplayName);
    RC_ASSERT(back.SegmentNumber == segment);
    RC_ASSERT(back.ShowDetails() == v.ShowDetails());
    RC_ASSERT(back.ShowSubtotals == v.ShowSubtotals);
    RC_ASSERT(back.ShowSessions() == v.ShowSessions());
    RC_ASSERT(back.ShowExpenses() == v.ShowExpenses());
    RC_ASSERT(back.ShowNoClient() == v.ShowNoClient());
    RC_ASSERT(back.ShowComplete() == v.ShowComplete());
    RC_ASSERT(back.ShowZeroDurationSubtotals == v.ShowZeroDurationSubtotals);
    RC_ASSERT(back.ShowFilters == v.ShowFilters);
    RC_ASSERT(back.ReverseSortDetails == v.ReverseSortDetails);
    RC_ASSERT(back.ReverseSortSubtotals == v.ReverseSortSubtotals);
    RC_ASSERT(back.SortColumnDetails == v.SortColumnDetails);
    RC_ASSERT(back.SortColumnSubtotals == v.SortColumnSubtotals);
    RC_ASSERT(back.ListBoxScrollPosition == v.ListBoxScrollPosition);
    RC_ASSERT(back.ReportSubtotals == v.ReportSubtotals);
    RC_ASSERT(wall(back.LowDate) == wall(v.LowDate));
    RC_ASSERT(wall(back.HighDate) == wall(v.HighDate));
    if (bounded) {
        // On the days chosen, whatever their offsets: the start at midnight,
        // or at the first moment after it on a day whose midnight the clocks
        // skip.
        RC_ASSERT(wall(back.LowDate).substr(0, 10) == low.toString(Qt::ISODate).toStdString());
        RC_ASSERT(wall(back.LowDate).substr(11, 2) <= std::string("01"));
        RC_ASSERT(wall(back.HighDate) == high.toString(Qt::ISODate).toStdString() + " 23:59:59");
    }
    // Written again, the view read is the same text: nothing drifts from
    // one start to the next.
    RC_ASSERT(textOf(back) == text);
}
