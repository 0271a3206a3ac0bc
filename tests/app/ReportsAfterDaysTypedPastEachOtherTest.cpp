// A day typed into the filter bar past the other bound moves that bound too
// (both end on the typed day). The Reports menu's commands that keep the
// stored report range then start where the list last started: a stored range
// left with its other end behind would start a period report days after it
// (and leave those days' sessions unbilled) or end it before its start.
#include "tests/app/FilterBarProgram.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "settings/Preferences_o.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QDateTime>

namespace {

class ReportsAfterDaysTypedPastEachOther : public FilterBarProgram {
protected:
    void SetUp() override {
        FilterBarProgram::SetUp();
        // Wednesday 16 December 2026, 10:30; weeks start on Sunday.
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 30), Qt::LocalTime).toMSecsSinceEpoch());
        app->CreateDefaultData();
        // One hour of Design on each of 2, 9 and 15 December.
        auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(design, true, false);
        for (int day : {2, 9, 15})
            ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 12, day, 9), 3600,
                                           QStringLiteral("Design %1").arg(day), nullptr, Currency(), Currency(),
                                           QString(), true, false, nullptr, false, QString(), true, false));
        app->AfterDataCreated();
    }
    void TearDown() override {
        closeWindows();
        FilterBarProgram::TearDown();
    }
    ViewData& view() { return *window->TheUIState()->GetCurrentState()->ViewData(); }
    static QString shown(const std::optional<Date>& d) { return d ? d->SQLDateTime() : QStringLiteral("none"); }
    QString range() { return shown(view().LowDate) + QStringLiteral(" to ") + shown(view().HighDate); }
    QString stored() {
        return shown(app->Prefs->ReportWinDateStart) + QStringLiteral(" to ") + shown(app->Prefs->ReportWinDateEnd);
    }
};

TEST_F(ReportsAfterDaysTypedPastEachOther, TheKeptRangeStartsWhereTheListLastStarted) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // "Dec 9"
    struct Row {
        const char* name;
        const char* firstTyped;   // into "from", then
        const char* secondTyped;  // into "from" or "to", past the other bound
        bool secondIsFirstDay;
        const char* shownRange;   // what the list then covers
        const char* storedRange;  // the report range kept for the Reports menu
        const char* reportRange;  // the uninvoiced report's range
        QStringList reported;     // the sessions it lists
    };
    const Row rows[] = {
        // A last day typed before the first: the report starts on 2
        // December, and that day's hour is listed for billing.
        {"last day before the first", "Dec 9", "Dec 2", false, "2026-12-02 00:00:00 to 2026-12-02 23:59:59",
         "2026-12-02 00:00:00 to 2026-12-02 23:59:59", "2026-12-02 00:00:00 to 2026-12-16 23:59:59",
         {"Design 15", "Design 2", "Design 9"}},
        // A first day typed after a last day still to come: the report is of
        // that one day, not of the old last day.
        {"first day after a last day to come", "Dec 20", "Dec 28", true,
         "2026-12-28 00:00:00 to 2026-12-28 23:59:59", "2026-12-28 00:00:00 to 2026-12-28 23:59:59",
         "2026-12-28 00:00:00 to 2026-12-28 23:59:59", {}},
        // Within the range nothing else moves: the other end stays as stored.
        {"last day within the range", "Dec 9", "Dec 15", false, "2026-12-09 00:00:00 to 2026-12-15 23:59:59",
         "2026-12-09 00:00:00 to 2026-12-15 23:59:59", "2026-12-09 00:00:00 to 2026-12-16 23:59:59",
         {"Design 15", "Design 9"}},
    };
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(choose(QStringLiteral("ReportsThisWeek")));
        ASSERT_TRUE(waitUntil([&] { return filter->toDate->isVisible(); }, 2000));
        // The week 13 to 19 December; the first typed day is a first day
        // before 19 December, or a last day after 13 December.
        const bool firstIntoFrom = QLatin1String(row.firstTyped) == QLatin1String("Dec 9");
        typeDay(firstIntoFrom ? filter->fromDate : filter->toDate, QLatin1String(row.firstTyped));
        typeDay(row.secondIsFirstDay ? filter->fromDate : filter->toDate, QLatin1String(row.secondTyped));
        EXPECT_EQ(range().toStdString(), row.shownRange);
        EXPECT_EQ(stored().toStdString(), row.storedRange);

        ASSERT_TRUE(choose(QStringLiteral("ReportsUninvoiced")));
        EXPECT_EQ(range().toStdString(), row.reportRange);
        EXPECT_TRUE(waitUntil([&] { return sortedListed() == row.reported; }, 2000))
            << sortedListed().join(", ").toStdString();
    }
}

}  // namespace
