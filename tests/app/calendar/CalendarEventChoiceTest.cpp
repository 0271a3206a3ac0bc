// Events another program puts into a calendar that projects read: the
// project that takes one is the one the title names (a job number that holds
// another's, a name that holds another's, no job number at all), all-day
// events stay out on the days the clocks change too, and an amount in the
// title is read as written whatever the locale.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "model/session/Expense.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"

namespace {

struct Bound {
    const char* name;
    const char* job;
};

class CalendarEventChoice : public CalendarProgramFixture {
protected:
    // The projects, in this order, read Work (their titles' events only).
    void bind(const std::vector<Bound>& projects) {
        app->CreateDefaultData();
        for (const Bound& b : projects) {
            auto p = std::make_shared<Project>(QString::fromUtf8(b.name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetJobNumber(QString::fromUtf8(b.job));
            p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, Date::now());
        }
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
    }
    std::shared_ptr<Session> imported(const QString& uid, const QByteArray& lines) {
        writeEvent(uid, lines);
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        keeper->GetiCal(QStringLiteral("Work"))->ReadCalUpdateProjectsForced(Date());
        settle();
        const auto s = app->SessionKeeper->GetSessionbyCalUID(uid);
        return s && !s->Deleted() ? s : nullptr;
    }
};

// C40-01 .. C40-04
TEST_F(CalendarEventChoice, TheProjectTheTitleNamesTakesTheEvent) {
    const struct {
        const char* id;
        std::vector<Bound> projects;
        const char* title;
        const char* takenBy;  // "" for no session
    } rows[] = {
        {"C40-01", {{"Shed", "GS-1"}, {"Barn", "GS-12"}}, "GS-12 framing", "Barn"},
        {"C40-02", {{"Shed", ""}, {"Garden Shed", ""}}, "Garden Shed roof", "Garden Shed"},
        {"C40-03", {{"Admin", ""}}, "Dentist", ""},
        {"C40-04", {{"Barn", "GS-12"}, {"Shed", "GS-1"}}, "GS-1 walls", "Shed"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        if (n > 0) {
            startNewShell();
            File::FileLoaded = false;
        }
        bind(row.projects);
        const auto s = imported(QStringLiteral("ev-%1").arg(++n),
                                "SUMMARY:" + QByteArray(row.title) +
                                    "\r\nDTSTART:20260310T090000Z\r\nDTEND:20260310T100000Z\r\n");
        EXPECT_EQ(s && s->myProject() ? s->myProject()->Name() : QString(), QString::fromUtf8(row.takenBy));
        if (s)
            EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    }
}

// C40-05 .. C40-08: in Berlin, all-day events on the days of 25 and 23
// hours stay out like any other; a timed event of 25 hours comes in.
TEST_F(CalendarEventChoice, AllDayEventsStayOutOnTheDaysTheClocksChange) {
    ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    const struct {
        const char* id;
        qint64 nowMs;
        QByteArray times;
        int64_t seconds;  // -1: not imported
    } rows[] = {
        {"C40-05", 1793102400000LL, "DTSTART;VALUE=DATE:20261025\r\nDTEND;VALUE=DATE:20261026\r\n", -1},
        {"C40-06", 1774958400000LL, "DTSTART;VALUE=DATE:20260329\r\nDTEND;VALUE=DATE:20260330\r\n", -1},
        {"C40-07", 1793102400000LL, "DTSTART;VALUE=DATE:20261020\r\nDTEND;VALUE=DATE:20261021\r\n", -1},
        {"C40-08", 1793102400000LL, "DTSTART:20261024T100000Z\r\nDTEND:20261025T110000Z\r\n", 90000},
    };
    bind({{"Garden Shed", "GS-12"}});
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        clock->setNow(row.nowMs);
        const auto s = imported(QStringLiteral("day-%1").arg(++n), "SUMMARY:GS-12 site\r\n" + row.times);
        EXPECT_EQ(s ? s->GetTimeUnrounded() : -1, row.seconds);
    }
}

// C40-15, C40-16: an amount in another program's title, in a German locale.
TEST_F(CalendarEventChoice, AnAmountInATitleIsReadAsWritten) {
    ScopedLocale german{QStringLiteral("de_DE")};
    bind({{"Garden Shed", "GS-12"}});
    const struct {
        const char* id;
        const char* title;
        double amount;  // 0: a plain session
    } rows[] = {
        {"C40-15", "GS-12 — $12.50", 12.50},
        {"C40-16", "GS-12 — $99999999999999999999", 0},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto s = imported(QStringLiteral("amount-%1").arg(++n),
                                "SUMMARY:" + QByteArray(row.title) +
                                    "\r\nDTSTART:20260310T090000Z\r\nDTEND:20260310T100000Z\r\n");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->IsExpense(), row.amount != 0);
        if (s->IsExpense())
            EXPECT_EQ(s->GetMoney(true, true), Currency::fromDouble(row.amount));
    }
}

}  // namespace
