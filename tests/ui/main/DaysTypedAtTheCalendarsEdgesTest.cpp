// First and last days typed into the filter bar's date fields at the edges
// of the calendar: days on which the clocks change inside the day (Berlin's
// hour at 02:00, Lord Howe's half hour), days that do not exist, and years
// far from today. A typed day takes its own sessions at either offset; a day
// that does not exist changes no bound; and whatever bound the fields take
// comes back the same from the view's file and from the preferences file.
#include "tests/ui/main/ViewWorld.h"

#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

namespace {

class DaysTypedAtTheCalendarsEdges : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    void type(DateTextField* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
    QString bounds() { return shown(view().LowDate) + QStringLiteral(" - ") + shown(view().HighDate); }
    static std::shared_ptr<Session> sessionAtUtc(const std::shared_ptr<Project>& p, const QDateTime& utc,
                                                 int64_t seconds) {
        const QDateTime local = utc.toLocalTime();
        return p->AddSession(Date::fromQDateTime(local), seconds, local.toString(Qt::ISODate), nullptr, Currency(),
                             Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    }
    static QDateTime utc(int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    }
};

// F12, F13: days whose clocks change inside the day, typed in German. The
// day's first and last minutes, and both passes of a repeated hour, are in;
// the neighbours' last and first minutes are out.
TEST_F(DaysTypedAtTheCalendarsEdges, ADayWhoseClocksChangeTakesItsOwnSessions) {
    struct Row {
        const char* name;
        const char* zone;
        const char* typed;
        const char* bounds;
        // 60 s the day before, 300 s, 600 s, 1200 s and 120 s on the day,
        // 900 s the day after.
        QDateTime before, dayStart, first, second, dayEnd, after;
    };
    const Row rows[] = {
        // 25 October: 03:00 CEST becomes 02:00 CET at 01:00 UTC.
        {"Berlin, autumn", "Europe/Berlin", "25.10.2026", "2026-10-25 00:00:00 - 2026-10-25 23:59:59",
         utc(2026, 10, 24, 21, 59),   // 24 Oct 23:59 +02
         utc(2026, 10, 24, 22, 0),    // 25 Oct 00:00 +02
         utc(2026, 10, 25, 0, 30),    // 02:30 +02, first pass
         utc(2026, 10, 25, 1, 30),    // 02:30 +01, second pass
         utc(2026, 10, 25, 22, 59),   // 23:59 +01
         utc(2026, 10, 25, 23, 0)},   // 26 Oct 00:00 +01
        // 29 March: 02:00 CET becomes 03:00 CEST at 01:00 UTC.
        {"Berlin, spring", "Europe/Berlin", "29.03.2026", "2026-03-29 00:00:00 - 2026-03-29 23:59:59",
         utc(2026, 3, 28, 22, 59),    // 28 Mar 23:59 +01
         utc(2026, 3, 28, 23, 0),     // 29 Mar 00:00 +01
         utc(2026, 3, 29, 0, 30),     // 01:30 +01
         utc(2026, 3, 29, 1, 30),     // 03:30 +02
         utc(2026, 3, 29, 21, 59),    // 23:59 +02
         utc(2026, 3, 29, 22, 0)},    // 30 Mar 00:00 +02
        // 5 April: 02:00 +11 becomes 01:30 +10:30 at 15:00 UTC on 4 April.
        {"Lord Howe, autumn", "Australia/Lord_Howe", "05.04.2026", "2026-04-05 00:00:00 - 2026-04-05 23:59:59",
         utc(2026, 4, 4, 12, 59),     // 4 Apr 23:59 +11
         utc(2026, 4, 4, 13, 0),      // 5 Apr 00:00 +11
         utc(2026, 4, 4, 14, 45),     // 01:45 +11, first pass
         utc(2026, 4, 4, 15, 15),     // 01:45 +10:30, second pass
         utc(2026, 4, 5, 13, 29),     // 23:59 +10:30
         utc(2026, 4, 5, 13, 30)},    // 6 Apr 00:00 +10:30
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedTZ zone(row.zone);
        const ScopedLocale locale(QStringLiteral("de_DE"));
        clock->setNow(utc(2026, 12, 16, 15, 0).toMSecsSinceEpoch());
        auto p = projectOf(QString::fromLatin1(row.name), nullptr);
        sessionAtUtc(p, row.before, 60);
        sessionAtUtc(p, row.dayStart, 300);
        sessionAtUtc(p, row.first, 600);
        sessionAtUtc(p, row.second, 1200);
        sessionAtUtc(p, row.dayEnd, 120);
        sessionAtUtc(p, row.after, 900);
        flush();
        open(5);
        PopupChoices::tick(bar(), bar()->Popup2, {QString::fromLatin1(row.name)});
        PopupChoices::pick(bar()->DatePop, QStringLiteral("All Dates"));
        ASSERT_TRUE(showsSeconds(60 + 300 + 600 + 1200 + 120 + 900)) << described();
        type(bar()->toDate, QString::fromLatin1(row.typed));
        type(bar()->fromDate, QString::fromLatin1(row.typed));
        EXPECT_EQ(bounds(), QLatin1String(row.bounds));
        EXPECT_TRUE(showsSeconds(300 + 600 + 1200 + 120)) << described();
        delete window.data();
        clearViews();
    }
}

// F34: a day that does not exist, typed into either field,
// moves no bound (it is not read as the next month's day); the view keeps
// the range it had.
TEST_F(DaysTypedAtTheCalendarsEdges, ADayThatDoesNotExistMovesNoBound) {
    const ScopedLocale locale(QStringLiteral("de_DE"));
    open(5);
    type(bar()->fromDate, QStringLiteral("01.12.2026"));
    type(bar()->toDate, QStringLiteral("31.12.2026"));
    const QString was = QStringLiteral("2026-12-01 00:00:00 - 2026-12-31 23:59:59");
    ASSERT_EQ(bounds(), was);
    for (const char* typed : {"31.02.2026", "29.02.2027", "00.12.2026", "32.12.2026", "15.13.2026"}) {
        SCOPED_TRACE(typed);
        type(bar()->fromDate, QString::fromLatin1(typed));
        EXPECT_EQ(bounds(), was);
        type(bar()->toDate, QString::fromLatin1(typed));
        EXPECT_EQ(bounds(), was);
        EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
    }
}

// F39: a first or last day in a year far from today: whatever bound the
// field takes (the typed day, or none when it refuses the year, which then
// shows its placeholder again rather than the refused text) is the bound
// the view's file gives back to the next window and the preferences file to
// the next start; no third day appears on the way.
TEST_F(DaysTypedAtTheCalendarsEdges, AFarDayTakenIsTheDayReadBack) {
    const ScopedLocale locale(QStringLiteral("de_DE"));
    const struct {
        const char* typed;
        bool first;
        const char* day;  // the bound when the field takes the day
        int64_t seconds;  // what the list then holds of December's 12:00
    } rows[] = {
        {"01.01.1000", true, "1000-01-01 00:00:00", 12 * 3600},
        {"01.01.1900", true, "1900-01-01 00:00:00", 12 * 3600},
        {"01.01.1999", true, "1999-01-01 00:00:00", 12 * 3600},
        {"01.01.2100", true, "2100-01-01 00:00:00", 0},
        {"29.02.2096", false, "2096-02-29 23:59:59", 12 * 3600},
        {"31.12.9999", false, "9999-12-31 23:59:59", 12 * 3600},
        {"29.02.2400", false, "2400-02-29 23:59:59", 12 * 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        open(5);
        PopupChoices::pick(bar()->DatePop, QStringLiteral("All Dates"));
        app->Prefs->ReportWinDateStart.reset();
        app->Prefs->ReportWinDateEnd.reset();
        type(row.first ? bar()->fromDate : bar()->toDate, QString::fromLatin1(row.typed));
        const std::optional<Date> taken = row.first ? view().LowDate : view().HighDate;
        EXPECT_TRUE(!taken || taken->SQLDateTime() == QLatin1String(row.day)) << shown(taken).toStdString();
        if (!taken)
            EXPECT_EQ((row.first ? bar()->fromDate : bar()->toDate)->text(),
                      row.first ? QStringLiteral("from") : QStringLiteral("to"))
                << "a refused day is not left in the field as if taken";
        const QString before = bounds();
        if (taken)
            EXPECT_TRUE(showsSeconds(row.seconds)) << described();

        window->close();
        settle();
        open(5);
        EXPECT_EQ(bounds(), before) << "the view's file gives the bound back";

        ASSERT_TRUE(app->Prefs->Write());
        app->Prefs->Read();
        const std::optional<Date>& kept = row.first ? app->Prefs->ReportWinDateStart : app->Prefs->ReportWinDateEnd;
        if (taken)
            EXPECT_EQ(shown(kept), QLatin1String(row.day)) << "the preferences give the typed day back";
        delete window.data();
        clearViews();
    }
}

// F35: a range the view holds (from a view file, or typed in
// another language) is shown in the fields in the user's language; a visit
// to a field without typing, left with Return or Tab, reads that text back
// as the same day: no day and month swapped, no century lost to a two-digit
// year, no other digits misread.
TEST_F(DaysTypedAtTheCalendarsEdges, AShownDayVisitedWithoutTypingIsTheSameDay) {
    const struct {
        QDate low, high;
    } ranges[] = {
        {QDate(2026, 12, 5), QDate(2026, 12, 12)},
        {QDate(1999, 1, 1), QDate(2069, 6, 30)},
        {QDate(2028, 2, 29), QDate(2031, 1, 2)},
    };
    for (const char* name : {"en_GB", "en_US", "de_DE", "fr_FR", "en_IN", "ja_JP", "ar_EG", "fa_IR"}) {
        const ScopedLocale locale(QString::fromLatin1(name));
        open(5);
        for (const auto& r : ranges) {
            SCOPED_TRACE(std::string(name) + " " + r.low.toString(Qt::ISODate).toStdString());
            view().SetLowDate(Date::fromQDateTime(QDateTime(r.low, QTime(0, 0), Qt::LocalTime)));
            view().SetHighDate(Date::fromQDateTime(QDateTime(r.high, QTime(23, 59, 59), Qt::LocalTime)));
            window->TheUIState()->Update(true);
            settle();
            const QString expected = r.low.toString(Qt::ISODate) + QStringLiteral(" 00:00:00 - ") +
                                     r.high.toString(Qt::ISODate) + QStringLiteral(" 23:59:59");
            ASSERT_EQ(bounds(), expected);
            for (DateTextField* field : {bar()->fromDate, bar()->toDate})
                for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
                    const QString text = field->text();
                    field->setFocus();
                    QTest::keyClick(field, key);
                    settle();
                    EXPECT_EQ(bounds(), expected) << "the field showed " << text.toStdString();
                }
        }
        delete window.data();
        clearViews();
    }
}

// F36: a day typed into a field and left there, unconfirmed, when the window
// closes: the view the next window reads holds either that day or the bound
// the list showed, and the field of the next window says which.
TEST_F(DaysTypedAtTheCalendarsEdges, ADayTypedAndLeftAtACloseIsWhatTheNextWindowShows) {
    const ScopedLocale locale(QStringLiteral("de_DE"));
    open(5);
    PopupChoices::pick(bar()->DatePop, QStringLiteral("All Dates"));
    bar()->fromDate->setFocus();
    bar()->fromDate->selectAll();
    QTest::keyClicks(bar()->fromDate, QStringLiteral("14.12.2026"));
    window->close();
    settle();
    open(5);
    const QString low = shown(view().LowDate);
    EXPECT_TRUE(low == QLatin1String("2026-12-14 00:00:00") || low == QLatin1String("none")) << low.toStdString();
    if (low == QLatin1String("none")) {
        EXPECT_EQ(bar()->fromDate->text(), QStringLiteral("from"));
        EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
    } else {
        EXPECT_TRUE(showsSeconds(2 * 3600 + 2 * 3600)) << described();
    }
}

}  // namespace
