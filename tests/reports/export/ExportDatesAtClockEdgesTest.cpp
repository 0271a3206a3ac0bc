// A session's date and time cells in an export where the wall clock is odd:
// across midnight and the year's turn, over the missing spring hour and the
// repeated autumn hour, on 29 February. The end is the start plus the time
// that passed, on the wall clock of the end's own day, in each date form the
// two export windows write.
#include "tests/reports/export/ExportFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

struct Edge {
    const char* what;
    const char* zone;
    const char* start;  // the start's wall clock and offset
    int64_t seconds;  // the time that passed
    // The start and end cells: SQL date-times (Excel preset, combined), the
    // US form with separate times (Caselode preset), the short forms
    // combined (the export window).
    const char* sqlStart;
    const char* sqlEnd;
    const char* usDate;
    const char* usStart;
    const char* usEnd;
    const char* shortStart;
    const char* shortEnd;
};

constexpr Edge kEdges[] = {
    {"across midnight and the year's turn", "UTC", "2026-12-31 23:30:00 +00:00", 3600, "2026-12-31 23:30:00",
     "2027-01-01 00:30:00", "12/31/2026", "11:30 PM", "12:30 AM", "12/31/26 11:30 PM", "1/1/27 12:30 AM"},
    {"over the missing spring hour", "Europe/Berlin", "2027-03-28 01:30:00 +01:00", 3600, "2027-03-28 01:30:00",
     "2027-03-28 03:30:00", "03/28/2027", "1:30 AM", "3:30 AM", "3/28/27 1:30 AM", "3/28/27 3:30 AM"},
    // 01:30 summer time and two hours later, 02:30 winter time.
    {"over the repeated autumn hour", "Europe/Berlin", "2026-10-25 01:30:00 +02:00", 7200, "2026-10-25 01:30:00",
     "2026-10-25 02:30:00", "10/25/2026", "1:30 AM", "2:30 AM", "10/25/26 1:30 AM", "10/25/26 2:30 AM"},
    {"on 29 February", "America/New_York", "2028-02-29 09:00:00 -05:00", 3600, "2028-02-29 09:00:00",
     "2028-02-29 10:00:00", "02/29/2028", "9:00 AM", "10:00 AM", "2/29/28 9:00 AM", "2/29/28 10:00 AM"},
    {"into 1 March of a leap year", "UTC", "2028-02-29 23:00:00 +00:00", 7200, "2028-02-29 23:00:00",
     "2028-03-01 01:00:00", "02/29/2028", "11:00 PM", "1:00 AM", "2/29/28 11:00 PM", "3/1/28 1:00 AM"},
    // The first 02:30 (summer time) and an hour later the second (winter).
    {"from the first pass of the repeated hour to the second", "Europe/Berlin", "2026-10-25 02:30:00 +02:00", 3600,
     "2026-10-25 02:30:00", "2026-10-25 02:30:00", "10/25/2026", "2:30 AM", "2:30 AM", "10/25/26 2:30 AM",
     "10/25/26 2:30 AM"},
};

class ExportDatesAtClockEdges : public ExportFixture {
protected:
    // The cells of the line whose notes cell is `"Edge"`, split at the
    // separator.
    static QStringList edgeLine(const QString& text, QChar separator) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.endsWith(QStringLiteral("\"Edge\"")))
                return line.split(separator);
        ADD_FAILURE() << "no line of the session in:\n" << text.toStdString();
        return {};
    }
};

// E33-R3-A9, B1-B3.
TEST_F(ExportDatesAtClockEdges, TheEndIsTheStartPlusTheTimeThatPassedInEveryDateForm) {
    for (const Edge& e : kEdges) {
        SCOPED_TRACE(e.what);
        const ScopedTZ zone(e.zone);
        const auto p = newProject(QStringLiteral("Edges %1").arg(QLatin1StringView(e.what)));
        const auto s = p->AddSession(localDate(QString::fromLatin1(e.start)), e.seconds,
                                     QStringLiteral("Edge"), nullptr, Currency(), Currency(), QString(), true, false,
                                     nullptr, false, QString(), true, false);
        ASSERT_TRUE(s);
        auto only = makeList(true);
        only->ShowAllProjects = false;
        only->myProjects = {nullptr, p};
        only->SubtotalList = {1};
        only->SubTotalShowDetails = true;
        only->UpdateSessions();
        ASSERT_GT(only->ListCount(), 0);
        std::swap(list, only);

        {
            auto& w = open<ExportReportBonus>();
            w.BevelExcel->click();
            w.PushButton3->click();
            const QStringList cells = edgeLine(QApplication::clipboard()->text(), u'\t');
            ASSERT_EQ(cells.size(), 9);
            EXPECT_EQ(cells[3], e.sqlStart);
            EXPECT_EQ(cells[4], e.sqlEnd);

            w.BevelCaselode->click();
            w.PushButton3->click();
            const QStringList us = edgeLine(QApplication::clipboard()->text(), u',');
            ASSERT_EQ(us.size(), 10);
            EXPECT_EQ(us[3], e.usDate);
            EXPECT_EQ(us[4], e.usStart);
            EXPECT_EQ(us[5], e.usEnd);
            delete win.data();
        }
        {
            app->Prefs->ExportCombineDateAndTime = true;
            ExportReport& w = open();
            w.PushButton3->click();
            const QStringList cells = edgeLine(QApplication::clipboard()->text(), u'\t');
            ASSERT_EQ(cells.size(), 9);
            EXPECT_EQ(cells[3], e.shortStart);
            EXPECT_EQ(cells[4], e.shortEnd);
            delete win.data();
        }
        std::swap(list, only);
        only.reset();
    }
}

// E33-R3-B4 (added after the first cases ran): the SQL forms and the
// US form are forms for other programs: the same digits and marks whatever
// the user's locale, other digits (Arabic-Indic, Persian) included.
TEST_F(ExportDatesAtClockEdges, TheSqlAndUsFormsAreTheSameInEveryLocale) {
    const auto p = newProject(QStringLiteral("Locales"));
    p->AddSession(localDate(QStringLiteral("2026-12-31 23:30:00 +00:00")), 3600, QStringLiteral("Edge"), nullptr,
                  Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    for (const char* name : {"ar_EG", "fa_IR", "ja_JP", "de_DE", "hi_IN"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        auto only = makeList(true);
        only->ShowAllProjects = false;
        only->myProjects = {nullptr, p};
        only->SubtotalList = {1};
        only->SubTotalShowDetails = true;
        only->UpdateSessions();
        std::swap(list, only);
        auto& w = open<ExportReportBonus>();
        w.BevelExcel->click();
        w.PushButton3->click();
        const QStringList cells = edgeLine(QApplication::clipboard()->text(), u'\t');
        ASSERT_EQ(cells.size(), 9);
        EXPECT_EQ(cells[3], "2026-12-31 23:30:00");
        EXPECT_EQ(cells[4], "2027-01-01 00:30:00");
        w.BevelCaselode->click();
        w.PushButton3->click();
        const QString text = QApplication::clipboard()->text();
        const QStringList us = edgeLine(text, u',');
        ASSERT_GE(us.size(), 4) << text.toStdString();
        EXPECT_EQ(us[3], "12/31/2026");
        delete win.data();
        std::swap(list, only);
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

}  // namespace
