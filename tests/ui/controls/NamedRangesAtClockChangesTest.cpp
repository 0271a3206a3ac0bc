// The named ranges of the session list's date popup on the nights the
// clocks change (Europe/Berlin, 2025: forward on 30 March, back on
// 26 October): "Yesterday" is the calendar day before today and "Last Week"
// the seven calendar days before this week, whatever an hour more or less.
#include "platform/Clock.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/DateBoundsList.h"
#include "ui/controls/DateFieldHigh.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Datefield.h"

#include <QLocale>

namespace {

class Bounds : public DateBoundsList {
public:
    void SetLowDate(const std::optional<Date>& date, bool) override { low = date; }
    void SetHighDate(const std::optional<Date>& date, bool) override { high = date; }
    std::optional<Date> low, high;
};

std::string day(const std::optional<Date>& date) {
    return date ? localText(*date).left(10).toStdString() : std::string("none");
}

class NamedRangesAtClockChanges : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock->followSystemZone();
        app->Prefs->WeekStartDay = 2;  // Monday
        low = new Datefield(&window);
        high = new DateFieldHigh(&window);
        pop = new DatePop_o(&window);
        low->Init(&bounds, pop);
        high->Init(&bounds, pop);
        pop->Init(low, high);
    }
    void TearDown() override {
        QLocale::setDefault(previousLocale);
        ControlsFixture::TearDown();
    }

    ScopedTZ zone{"Europe/Berlin"};
    QLocale previousLocale;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(0, 0);
    ScopedClock scopedClock{clock};
    Bounds bounds;
    QWidget window;
    Datefield* low = nullptr;
    DateFieldHigh* high = nullptr;
    DatePop_o* pop = nullptr;
};

}  // namespace

// 13-H2, 13-H3.
TEST_F(NamedRangesAtClockChanges, YesterdayAndLastWeekAreCalendarDays) {
    struct Row {
        const char* now;
        const char* range;
        const char* first;  // the days the list shows
        const char* last;
    };
    const Row rows[] = {
        {"2025-03-31 00:30:00 +02:00", "Yesterday", "2025-03-30", "2025-03-30"},
        {"2025-10-26 23:30:00 +01:00", "Yesterday", "2025-10-25", "2025-10-25"},
        {"2025-10-27 00:30:00 +01:00", "Yesterday", "2025-10-26", "2025-10-26"},
        {"2025-03-31 00:30:00 +02:00", "Last Week", "2025-03-24", "2025-03-30"},
        {"2025-10-27 00:30:00 +01:00", "Last Week", "2025-10-20", "2025-10-26"},
        // 13r7-D1, D2: the morning after the spring change of 2026.
        {"2026-03-30 00:30:00 +02:00", "Yesterday", "2026-03-29", "2026-03-29"},
        {"2026-03-30 00:30:00 +02:00", "Last Week", "2026-03-23", "2026-03-29"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.now) + " " + row.range);
        clock->setNow(localTextMs(QString::fromLatin1(row.now)));
        pop->SetDate(QString::fromLatin1("All Dates"));
        pop->setCurrentIndex(pop->findText(QString::fromLatin1(row.range)));
        EXPECT_EQ(day(bounds.low), row.first);
        EXPECT_EQ(day(bounds.high), row.last);
        EXPECT_EQ(day(low->myDate), row.first);
        EXPECT_EQ(day(high->myDate), row.last);
    }
}

// 13r6-D1, D3: weeks, months and years with a clock change inside them run
// from midnight at the offset of their first day to 23:59:59 at the offset
// of their last, and a range named on 29 February or in January reaches
// back into the year before.
TEST_F(NamedRangesAtClockChanges, WeeksMonthsAndYearsOverAClockChange) {
    struct Row {
        const char* now;
        int weekStart;
        const char* range;
        const char* low;
        const char* high;
    };
    const Row rows[] = {
        {"2026-10-29 10:00:00 +01:00", 1, "This Week", "2026-10-25 00:00:00 +02:00", "2026-10-31 23:59:59 +01:00"},
        {"2026-11-01 10:00:00 +01:00", 1, "Last Week", "2026-10-25 00:00:00 +02:00", "2026-10-31 23:59:59 +01:00"},
        {"2026-04-02 10:00:00 +02:00", 1, "This Week", "2026-03-29 00:00:00 +01:00", "2026-04-04 23:59:59 +02:00"},
        {"2026-03-29 23:30:00 +02:00", 1, "This Week", "2026-03-29 00:00:00 +01:00", "2026-04-04 23:59:59 +02:00"},
        {"2026-10-15 10:00:00 +02:00", 2, "This Month", "2026-10-01 00:00:00 +02:00", "2026-10-31 23:59:59 +01:00"},
        {"2026-11-15 10:00:00 +01:00", 2, "Last Month", "2026-10-01 00:00:00 +02:00", "2026-10-31 23:59:59 +01:00"},
        {"2027-01-15 10:00:00 +01:00", 2, "Last Month", "2026-12-01 00:00:00 +01:00", "2026-12-31 23:59:59 +01:00"},
        {"2026-07-01 10:00:00 +02:00", 2, "This Year", "2026-01-01 00:00:00 +01:00", "2026-12-31 23:59:59 +01:00"},
        {"2028-02-29 10:00:00 +01:00", 2, "Last Year", "2027-01-01 00:00:00 +01:00", "2027-12-31 23:59:59 +01:00"},
        // 13r7-D3: a week from Monday that ends on the night the clocks go back.
        {"2026-10-25 23:30:00 +01:00", 2, "This Week", "2026-10-19 00:00:00 +02:00", "2026-10-25 23:59:59 +01:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.now) + " " + row.range);
        app->Prefs->WeekStartDay = row.weekStart;
        clock->setNow(localTextMs(QString::fromLatin1(row.now)));
        pop->SetDate(QString::fromLatin1("All Dates"));
        pop->setCurrentIndex(pop->findText(QString::fromLatin1(row.range)));
        ASSERT_TRUE(bounds.low && bounds.high);
        EXPECT_EQ(localText(*bounds.low).toStdString(), row.low);
        EXPECT_EQ(localText(*bounds.high).toStdString(), row.high);
        EXPECT_EQ(pop->currentText().toStdString(), row.range) << "a named range is not shown as Custom";
    }
}
