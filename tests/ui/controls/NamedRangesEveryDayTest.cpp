// Every named range, applied at noon or late in the evening on every day from
// September 2027 to April 2028 (both changes of the clocks in each hemisphere,
// the year's turn, 29 February) in zones whose clocks change at midnight, by half an hour, or
// not at all: each covers the calendar days it names, counted here with
// plain calendar arithmetic, from the first moment of its first day to
// 23:59:59 of its last; and the filter bar's date menu, shown those bounds,
// names the range again rather than "Dates".
#include "tests/support/ScopedTZ.h"
#include "tests/ui/controls/ViewDataFixture.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/DateMenu.h"

namespace {

QString dayText(const std::optional<Date>& d) {
    return d ? d->SQLDateTime().left(10) : QStringLiteral("none");
}

QString endText(const std::optional<Date>& d) {
    return d ? d->SQLDateTime().left(19) : QStringLiteral("none");
}

// The first day of the week holding `day`, weeks starting on `weekStart`
// (1 Sunday .. 7 Saturday).
QDate weekStart(QDate day, int weekStart) {
    const int dow = day.dayOfWeek() % 7 + 1;  // 1 Sunday .. 7 Saturday
    return day.addDays(-((dow - weekStart + 7) % 7));
}

}  // namespace

TEST_F(ViewDataFixture, EveryNamedRangeCoversItsCalendarDaysOnEveryDay) {
    const char* const zones[] = {"Europe/Berlin", "Asia/Beirut", "America/Havana", "America/Santiago",
                                 "Australia/Lord_Howe"};
    auto state = owner(1);
    ViewData& v = *state->ViewData();
    DateMenu menu(nullptr);
    menu.Update();
    int failures = 0;
    for (const char* zone : zones) {
        ScopedTZ tz{QByteArray(zone)};
        clock->followSystemZone();
        for (QDate day(2027, 9, 1); day <= QDate(2028, 4, 10) && failures < 10; day = day.addDays(1)) {
            const QTime time = day.day() % 2 ? QTime(23, 50) : QTime(12, 0);
            app->Prefs->WeekStartDay = 1 + day.day() % 7;
            clock->setNow(QDateTime(day, time).toMSecsSinceEpoch());
            const QDate month(day.year(), day.month(), 1);
            const QDate ws = weekStart(day, app->Prefs->WeekStartDay);
            const QDate lws = weekStart(day.addDays(-7), app->Prefs->WeekStartDay);
            struct Want {
                const char* name;
                QDate first, last;
            };
            const Want wants[] = {
                {"Today", day, day},
                {"Yesterday", day.addDays(-1), day.addDays(-1)},
                {"Recent", month.addMonths(-3), month.addMonths(1).addDays(-1)},
                {"This Week", ws, ws.addDays(6)},
                {"Last Week", lws, lws.addDays(6)},
                {"This Month", month, month.addMonths(1).addDays(-1)},
                {"Last Month", month.addMonths(-1), month.addDays(-1)},
                {"This Year", QDate(day.year(), 1, 1), QDate(day.year(), 12, 31)},
                {"Last Year", QDate(day.year() - 1, 1, 1), QDate(day.year() - 1, 12, 31)},
            };
            for (const Want& w : wants) {
                v.SetDateByString(QStringLiteral("All Dates"));
                v.SetDateByString(QString::fromLatin1(w.name));
                const QString got = dayText(v.LowDate) + QStringLiteral(" to ") + endText(v.HighDate);
                const QString want = w.first.toString(Qt::ISODate) + QStringLiteral(" to ") +
                                     w.last.toString(Qt::ISODate) + QStringLiteral(" 23:59:59");
                menu.SetDates(v.LowDate, v.HighDate);
                const QString face = PopupChoices::face(&menu);
                if (got != want || face != QLatin1String(w.name)) {
                    ++failures;
                    ADD_FAILURE() << zone << " " << QDateTime(day, time).toString(Qt::ISODate).toStdString()
                                  << " week from " << app->Prefs->WeekStartDay << " " << w.name << ": "
                                  << got.toStdString() << " instead of " << want.toStdString() << ", the menu shows "
                                  << face.toStdString();
                }
            }
        }
    }
}
