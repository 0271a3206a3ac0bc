// Days on which the clocks change at midnight, so that a day has no 00:00
// (Santiago on 6 September 2026, Havana on 8 March 2026) or has its first or
// last hour twice (Havana on 1 November, Santiago on 4 April): a day chosen
// in the report window, by name or typed into its fields, holds that whole
// day from its first moment to its last; and a day picked in the calendar for
// a session whose time of day the clocks skip or repeat on that day puts the
// session on that day. The zones of the clock matrix change their clocks at
// other hours, so these days are written out here.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "reports/ReportWin.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "ui/controls/CalendarMaker.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Datefield.h"
#include "ui/controls/UIState.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateTextField.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

// The moment as the local clock (TZ) shows it, with its offset: what the
// date value's own fields must say.
QString onTheClock(const Date& date) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(qint64(date.UnixSeconds()));
    return localText(Date::fromUnixSeconds(double(at.toSecsSinceEpoch()), at.offsetFromUtc() / 3600.0));
}

class DaysWhoseMidnightTheClocksChange : public SessionListFixture {
protected:
    void TearDown() override {
        for (const auto& w : std::as_const(windows))
            delete w.data();
        SessionListFixture::TearDown();
    }

    ReportWin* openReport() {
        auto* w = new ReportWin(false, false);
        windows << w;
        return w;
    }

    // The notes of the sessions the list shows between the two bounds, of
    // sessions made at the given moments (their notes are the moments).
    QStringList listedBetween(const std::optional<Date>& low, const std::optional<Date>& high,
                              const QStringList& moments) {
        if (!days)
            days = newProject(QStringLiteral("Days"));
        std::vector<std::shared_ptr<Session>> made;
        for (const QString& m : moments)
            made.push_back(days->AddSession(localDate(m), 600, m, nullptr, Currency(), Currency(), QString(), true,
                                            false, nullptr, false, QString(), true, false));
        showByDayBetween(days, low, high);
        QStringList shown;
        for (int row = 0; row < list->ListCount(); ++row)
            if (const auto s = list->RowSession(row))
                shown << s->Comment();
        shown.sort();
        for (const auto& s : made)
            s->Delete(false, nullptr, false, false);
        return shown;
    }

    std::shared_ptr<Project> days;
    QList<QPointer<ReportWin>> windows;
};

struct DayRow {
    const char* zone;
    const char* now;
    const char* chosen;  // a range of the popup, or a date typed into both fields
    const char* first;   // the list's bounds
    const char* last;
    QStringList sessions;  // worked then
    QStringList listed;    // those of them the list shows, sorted
};

const QList<DayRow>& dayRows() {
    static const QList<DayRow> rows = {
        // 13r4-H1: no midnight on 6 September in Santiago.
        {"America/Santiago", "2026-09-06 10:00:00 -03:00", "Today", "2026-09-06 01:00:00 -03:00",
         "2026-09-06 23:59:59 -03:00",
         {"2026-09-05 23:50:00 -04:00", "2026-09-06 01:05:00 -03:00", "2026-09-06 23:45:00 -03:00",
          "2026-09-07 00:05:00 -03:00"},
         {"2026-09-06 01:05:00 -03:00", "2026-09-06 23:45:00 -03:00"}},
        // 13r4-H2.
        {"America/Santiago", "2026-09-07 10:00:00 -03:00", "Yesterday", "2026-09-06 01:00:00 -03:00",
         "2026-09-06 23:59:59 -03:00", {"2026-09-05 23:50:00 -04:00", "2026-09-06 01:05:00 -03:00"},
         {"2026-09-06 01:05:00 -03:00"}},
        // 13r4-H3: the last hour of 4 April comes twice in Santiago.
        {"America/Santiago", "2026-04-04 12:00:00 -03:00", "Today", "2026-04-04 00:00:00 -03:00",
         "2026-04-04 23:59:59 -04:00",
         {"2026-04-03 23:50:00 -03:00", "2026-04-04 23:30:00 -03:00", "2026-04-04 23:30:00 -04:00",
          "2026-04-05 00:05:00 -04:00"},
         {"2026-04-04 23:30:00 -03:00", "2026-04-04 23:30:00 -04:00"}},
        // 13r4-H4: the first hour of 1 November comes twice in Havana.
        {"America/Havana", "2026-11-01 10:00:00 -05:00", "Today", "2026-11-01 00:00:00 -04:00",
         "2026-11-01 23:59:59 -05:00",
         {"2026-10-31 23:50:00 -04:00", "2026-11-01 00:30:00 -04:00", "2026-11-01 00:30:00 -05:00",
          "2026-11-02 00:05:00 -05:00"},
         {"2026-11-01 00:30:00 -04:00", "2026-11-01 00:30:00 -05:00"}},
        // 13r4-H5: no midnight on 8 March in Havana.
        {"America/Havana", "2026-03-08 10:00:00 -04:00", "Today", "2026-03-08 01:00:00 -04:00",
         "2026-03-08 23:59:59 -04:00", {"2026-03-07 23:50:00 -05:00", "2026-03-08 01:05:00 -04:00"},
         {"2026-03-08 01:05:00 -04:00"}},
        // 13r4-H10: weeks (from Sunday) that start on a day without midnight
        // and end on a day whose last hour comes twice.
        {"America/Santiago", "2026-09-09 10:00:00 -03:00", "This Week", "2026-09-06 01:00:00 -03:00",
         "2026-09-12 23:59:59 -03:00", {"2026-09-05 23:50:00 -04:00", "2026-09-06 01:05:00 -03:00"},
         {"2026-09-06 01:05:00 -03:00"}},
        {"America/Santiago", "2026-04-01 10:00:00 -03:00", "This Week", "2026-03-29 00:00:00 -03:00",
         "2026-04-04 23:59:59 -04:00", {"2026-04-04 23:30:00 -04:00", "2026-04-05 00:05:00 -04:00"},
         {"2026-04-04 23:30:00 -04:00"}},
        // 13r4-H6: the same days typed into the two fields.
        {"America/Santiago", "2026-09-20 10:00:00 -03:00", "9/6/2026", "2026-09-06 01:00:00 -03:00",
         "2026-09-06 23:59:59 -03:00", {"2026-09-05 23:50:00 -04:00", "2026-09-06 01:05:00 -03:00"},
         {"2026-09-06 01:05:00 -03:00"}},
        {"America/Santiago", "2026-04-20 10:00:00 -04:00", "4/4/2026", "2026-04-04 00:00:00 -03:00",
         "2026-04-04 23:59:59 -04:00", {"2026-04-04 23:30:00 -04:00", "2026-04-05 00:05:00 -04:00"},
         {"2026-04-04 23:30:00 -04:00"}},
        {"America/Havana", "2026-11-20 10:00:00 -05:00", "11/1/2026", "2026-11-01 00:00:00 -04:00",
         "2026-11-01 23:59:59 -05:00", {"2026-10-31 23:50:00 -04:00", "2026-11-01 00:30:00 -04:00"},
         {"2026-11-01 00:30:00 -04:00"}},
        {"America/Havana", "2026-03-20 10:00:00 -04:00", "3/8/2026", "2026-03-08 01:00:00 -04:00",
         "2026-03-08 23:59:59 -04:00", {"2026-03-07 23:50:00 -05:00", "2026-03-08 01:05:00 -04:00"},
         {"2026-03-08 01:05:00 -04:00"}},
    };
    return rows;
}

}  // namespace

// 13r4-H1 .. 13r4-H6, 13r4-H10.
TEST_F(DaysWhoseMidnightTheClocksChange, TheReportWindowHoldsTheWholeDay) {
    for (const DayRow& row : dayRows()) {
        SCOPED_TRACE(std::string(row.zone) + " at " + row.now + ", " + row.chosen);
        const ScopedTZ zone(row.zone);
        clock->setNow(localTextMs(QString::fromLatin1(row.now)));
        ReportWin* w = openReport();
        auto* pop = w->ControlAs<DatePop_o>("DatePop");
        auto* shown = w->ControlAs<SessionBox_o>("SessionBox");
        const QString chosen = QString::fromLatin1(row.chosen);
        if (pop->findText(chosen) >= 0) {
            pop->SetDate(QStringLiteral("All Dates"));
            pop->SetDate(chosen);
        } else {
            for (const char* name : {"Date_f", "Date2_f"}) {
                auto* field = w->ControlAs<Datefield>(QLatin1String(name));
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, chosen);
                QTest::keyClick(field, Qt::Key_Return);
            }
        }
        ASSERT_TRUE(shown->LowDate && shown->HighDate);
        EXPECT_EQ(localText(*shown->LowDate).toStdString(), row.first) << "the day's first moment";
        EXPECT_EQ(localText(*shown->HighDate).toStdString(), row.last) << "the day's last moment";
        EXPECT_EQ(listedBetween(shown->LowDate, shown->HighDate, row.sessions).join(", ").toStdString(),
                  row.listed.join(", ").toStdString());
    }
}

// 13r4-H8, 13r4-H9: the same days typed into the main window's filter bar,
// and the day's subtotal row drilled into from a session worked in the hour
// the clocks repeat or just after the midnight they skip.
TEST_F(DaysWhoseMidnightTheClocksChange, TheFilterBarAndADayRowHoldTheWholeDay) {
    QWidget window;
    BottomMenus* bar = filterBarIn(window);
    for (const DayRow& row : dayRows()) {
        SCOPED_TRACE(std::string(row.zone) + " at " + row.now + ", " + row.chosen);
        const ScopedTZ zone(row.zone);
        clock->setNow(localTextMs(QString::fromLatin1(row.now)));
        const QString chosen = QString::fromLatin1(row.chosen);
        if (QDate::fromString(chosen, QStringLiteral("M/d/yyyy")).isValid()) {
            SCOPED_TRACE("the filter bar");
            view().SetDateByString(QStringLiteral("All Dates"));
            for (DateTextField* field : {bar->fromDate, bar->toDate}) {
                field->SetDate(std::nullopt);
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, chosen);
                QTest::keyClick(field, Qt::Key_Return);
            }
            ASSERT_TRUE(view().LowDate && view().HighDate);
            EXPECT_EQ(localText(*view().LowDate).toStdString(), row.first);
            EXPECT_EQ(localText(*view().HighDate).toStdString(), row.last);
        }
        if (chosen == QLatin1String("This Week"))
            continue;  // a week: a day row drills into one day
        SCOPED_TRACE(("the day of " + row.listed.last()).toStdString());
        view().SetDateByString(QStringLiteral("All Dates"));
        if (!days)
            days = newProject(QStringLiteral("Days"));
        auto s = days->AddSession(localDate(row.listed.last()), 600, QStringLiteral("drilled"), nullptr, Currency(),
                                  Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        showByDayBetween(days, std::nullopt, std::nullopt);
        std::shared_ptr<RowSubtotal> dayRow;
        for (int i = 0; i < list->ListCount() && !dayRow; ++i)
            dayRow = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
        ASSERT_TRUE(dayRow);
        dayRow->SetUIStateToShowOnlyThisRow(state.get());
        ASSERT_TRUE(view().LowDate && view().HighDate);
        EXPECT_EQ(localText(*view().LowDate).toStdString(), row.first);
        EXPECT_EQ(localText(*view().HighDate).toStdString(), row.last);
        list->SubtotalList = {};
        s->Delete(false, nullptr, false, false);
    }
}

// 13r4-F1, 13r4-F2, 13r4-F3: a day picked in a session's calendar when the
// session's time of day is skipped or repeated on the day picked, or on its
// own day: the session lies on the day picked, at a moment the clock showed,
// and keeps its length.
TEST_F(DaysWhoseMidnightTheClocksChange, ADayPickedWhoseTimeTheClocksSkipOrRepeat) {
    const ScopedTZ zone("Europe/Berlin");
    struct Row {
        const char* worked;
        QDate onto;
        const char* lies;
    };
    const Row rows[] = {
        // 02:30 is skipped that night: the first moment after the change.
        {"2026-03-28 02:30:00 +01:00", QDate(2026, 3, 29), "2026-03-29 03:00:00 +02:00"},
        {"2026-10-25 02:30:00 +01:00", QDate(2026, 10, 26), "2026-10-26 02:30:00 +01:00"},
        {"2026-10-25 02:30:00 +02:00", QDate(2026, 10, 24), "2026-10-24 02:30:00 +02:00"},
        // 02:30 comes twice that night: the pass of the session's offset.
        {"2026-10-24 02:30:00 +02:00", QDate(2026, 10, 25), "2026-10-25 02:30:00 +02:00"},
    };
    auto p = newProject(QStringLiteral("Picked"));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.worked) + " picked onto " + row.onto.toString(Qt::ISODate).toStdString());
        auto s = p->AddSession(localDate(QString::fromLatin1(row.worked)), 600, QStringLiteral("picked"), nullptr,
                               Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        auto* w = new CalendarWindow();
        w->Init(CalendarMakerForSession(s), s->TheDate(), 0, 0);
        w->MonthButton_Action(row.onto.month() - 1);
        w->DayButton_Action(row.onto.day() + w->offset - 2);
        EXPECT_TRUE(w->Committed());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString lies = localText(s->TheDate());
        EXPECT_EQ(lies.toStdString(), onTheClock(s->TheDate()).toStdString())
            << "a moment the clock showed, at its own offset";
        EXPECT_EQ(lies.toStdString(), row.lies);
        EXPECT_EQ(s->GetTimeUnrounded(), 600);
        s->Delete(false, nullptr, false, false);
    }
}
