// Rates, money and the texts of a session, and what an expense shows.
#include "tests/model/RecordsFixture.h"

#include "platform/desktop/DesktopShell.h"

#include <QLocale>

namespace {
// Checks what sessions and expenses bill and show, using rates of whole or part units through
// units() and sessions built by p_session().
class Money : public RecordsFixture {
protected:
    Currency units(double v) { return Currency::fromDouble(v); }
    // A session of one hour for the member, taking its rate from the
    // category it is given.
    std::shared_ptr<Session> p_session(const std::shared_ptr<Project>& project,
                                       const std::shared_ptr<Category>& category,
                                       const std::shared_ptr<cEmployee>& member) {
        // Created without category or rate, so the only rate the session can end up with is one
        // looked up from its project, member and category.
        auto s = project->AddSession(Date::now(), 3600, QStringLiteral("work"), nullptr, Currency(), Currency(), QString(), true,
                                     false, member, false, QString(), true, false);
        if (!member)
            s->SetEmployee(nullptr);  // made for the current member otherwise
        // Set last, once the member is settled, so the rate is looked up with project, member and
        // category all in place.
        s->SetTheCategory(category);
        return s;
    }
};
}  // namespace

// Money follows the displayed time, not the stored time: 1200 s rounded up to a quarter hour shows
// 1800 s and bills half an hour, 30.00 at a rate of 60.
TEST_F(Money, TimeMoneyIsDisplayedHoursTimesTheRateToTheCent) {
    struct Row {
        const char* row;
        const char* mode;
        int64_t increment;  // minutes
        bool exempt;        // DoNotRound: the rounding preferences do not apply
        int64_t stored;
        double rate;
        int64_t displayed;
        double money;
    };
    // Seconds are cut to whole minutes even without rounding: 1000 s shows as 960 s, 16 minutes,
    // 16.00 at 60. Nearest six minutes takes 1000 / 360 = 2.78 to 3 steps, 1080 s. Cents round by
    // halves: 180 s at 0.1 is 0.005 and gives 0.01, while 60 s at 0.2 is 0.0033 and gives nothing.
    const Row rows[] = {
        {"seven minutes at 100", "none", 1, true, 420, 100, 420, 11.67},
        {"up to a quarter hour", "up", 15, false, 1200, 60, 1800, 30.00},
        {"down to whole hours", "down", 60, false, 5000, 50, 3600, 50.00},
        {"nearest six minutes", "nearest", 6, false, 1000, 90, 1080, 27.00},
        {"nearest half rounds up", "nearest", 10, false, 300, 120, 600, 20.00},
        {"rounding disabled: whole minutes", "up", 15, true, 1000, 60, 960, 16.00},
        {"mode none: whole minutes shown", "none", 15, false, 1000, 60, 960, 16.00},
        {"no rate", "up", 15, false, 1000, 0, 1800, 0},
        {"a third of a cent is nothing", "none", 1, true, 60, 0.2, 60, 0.00},
        {"half a cent rounds up", "none", 1, true, 180, 0.1, 180, 0.01},
    };
    auto p = newProject(QStringLiteral("Acme"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        app->Prefs->Rounding = QString::fromLatin1(r.mode);
        app->Prefs->RoundIncr = r.increment;
        app->Prefs->RoundIncrMinimum = 0;
        auto s = p->AddSession(Date::now(), r.stored, QStringLiteral("work"), nullptr, Currency(), units(r.rate), QString(), true,
                               false, nullptr, false, QString(), true, false);
        s->SetDoNotRound(r.exempt);
        EXPECT_EQ(s->GetTimeDisplay(), r.displayed);
        // The first flag asks for time money, the second for the expense amount; a plain session
        // has only the first kind.
        EXPECT_EQ(s->GetMoney(true, true), units(r.money));
        EXPECT_EQ(s->GetMoney(true, false), units(r.money)) << "the expense flag plays no part";
        EXPECT_EQ(s->GetMoney(false, true), Currency()) << "no time money asked for";
    }
}

TEST_F(Money, RatesAndMoneyStayExactToTheEndOfTheirRange) {
    // 9,999,999,999.9933 an hour: the largest rate a record holds keeps
    // every digit.
    const Currency rate = Currency::fromRaw(99999999999933);
    auto huge = newCategory(QStringLiteral("Huge"), rate);
    EXPECT_EQ(huge->Rate(), rate);
    auto p = newProject(QStringLiteral("Acme"));
    auto s = p->AddSession(Date::now(), 3600, QStringLiteral("work"), huge, Currency(), Currency(), QString(),
                           true, false, nullptr, false, QString(), true, false);
    s->SetDoNotRound(true);
    EXPECT_EQ(s->StoredRate(), rate) << "taken from the category unchanged";
    // A raw step is a ten-thousandth of a unit, so rounding to the cent drops the last 33 steps,
    // 0.0033.
    EXPECT_EQ(s->GetMoney(true, true), Currency::fromRaw(99999999999900)) << "one hour, to the cent";

    s->SetRate(Currency::fromRaw(std::numeric_limits<int64_t>::max()));
    EXPECT_EQ(s->StoredRate(), rate) << "a rate past the range is refused, the session keeps its own";
    // The largest rate for the longest time is more money than an amount
    // holds.
    s->SetRate(Currency::fromUnits(10000000000));
    // This is 876,600 hours; at ten billion an hour the money is about 8.8e19 raw steps, while an
    // int64_t ends near 9.2e18. The result must be zero with a log line, not a wrapped amount.
    s->SetTime(3155760000);
    LogCapture log;
    EXPECT_EQ(s->GetMoney(true, true), Currency()) << "an amount beyond the range is no amount";
    EXPECT_TRUE(log.debugLog().join('\n').contains("Session.GetMoney is beyond the largest amount"));
}

// The same 6059 s bill differently before and after the stop. Running, they show as 100 whole
// minutes, 125.00 at 75 an hour; stopped, they round up to seven quarter hours, 6300 s, which is
// 131.25.
TEST_F(Money, ARunningTimerShowsAndBillsWholeMinutesUnroundedUntilItStops) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    auto p = newProject(QStringLiteral("Acme"));
    auto s = p->AddSession(Date::now(), 0, QStringLiteral("work"), nullptr, Currency(), Currency::fromUnits(75), QString(), true, false,
                           nullptr, false, QString(), true, false);
    s->StartTiming(false);
    // The odd 59 seconds show that a running timer drops an unfinished minute.
    advance(6059);
    EXPECT_EQ(s->GetTimeDisplay(), 6000);
    EXPECT_EQ(s->GetMoney(true, true), units(125.00));
    s->StopTiming(true, true);
    EXPECT_EQ(s->GetTimeDisplay(), 6300) << "rounded up to the quarter hour once stopped";
    EXPECT_EQ(s->GetMoney(true, true), units(131.25));
}

// Member rates are found by email address, so both members get one before any rate is set.
TEST_F(Money, TheRateComesFromTheMembersProjectRateElseTheCategory) {
    auto design = newCategory(QStringLiteral("Design"), units(80));
    auto colleague = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QString());
    colleague->Email = QStringLiteral("bob@example.com");
    me()->Email = QStringLiteral("ann@example.com");
    auto acme = newProject(QStringLiteral("Acme"));
    // Written in capitals while the member's address is in small letters, so the lookup has to
    // ignore case. The rate of 0 must win over the category's 80 and not pass for a missing rate.
    acme->SetEmployeeRateByEmail(QStringLiteral("ANN@example.com"), units(0), false);
    acme->SetEmployeeRateByEmail(QStringLiteral("bob@example.com"), units(120), false);
    auto noProject = app->ProjectKeeper->GetNoProject();
    // A rate that appears in no expected result, so it would show at once if member rates were
    // read from this project.
    noProject->SetEmployeeRateByEmail(QStringLiteral("bob@example.com"), units(999), false);
    auto plain = newProject(QStringLiteral("Plain"));

    struct Row {
        const char* row;
        std::shared_ptr<Project> project;
        std::shared_ptr<cEmployee> member;
        std::shared_ptr<Category> category;
        double rate;
    };
    const Row rows[] = {
        {"the member's own rate on the project", acme, colleague, design, 120},
        {"a member rate of 0 counts", acme, me(), design, 0},
        {"no member rate: the category's", plain, colleague, design, 80},
        {"\"No Project\" holds no member rates", noProject, colleague, design, 80},
        {"no member: the category's", acme, nullptr, design, 80},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        auto s = p_session(r.project, r.category, r.member);
        EXPECT_EQ(s->StoredRate(), units(r.rate));
    }

    // A rate set on the session stays until its project, category or
    // member changes.
    auto s = p_session(plain, design, colleague);
    s->SetRate(units(55));
    EXPECT_EQ(s->GetMoney(true, true), units(55));
    // The move looks the rate up again, so the typed 55 gives way to the colleague's 120 on the
    // new project.
    s->SetProject(acme, false);
    EXPECT_EQ(s->StoredRate(), units(120));
    s->SetEmployee(nullptr);
    EXPECT_EQ(s->StoredRate(), units(80));

    // Hidden money and hidden rates read as 0; the stored rate stays.
    design->AllowedToShowRates = false;
    EXPECT_EQ(s->Rate(), Currency());
    EXPECT_EQ(s->GetMoney(true, true), Currency());
    design->AllowedToShowRates = true;
    // The session now belongs to this project, so its flag hides the money even though the
    // category shows its rates again.
    acme->AllowedToSeeMoney = false;
    EXPECT_EQ(s->Rate(), Currency());
    EXPECT_EQ(s->StoredRate(), units(80));
    acme->AllowedToSeeMoney = true;
    EXPECT_EQ(s->GetMoney(true, true), units(80));
}

TEST_F(Money, ExpensesShowTheirAmountWithOrWithoutTax) {
    auto colleague = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QString());
    auto hidden = newCategory(QStringLiteral("Hidden"), units(80));
    hidden->AllowedToShowRates = false;
    auto p = newProject(QStringLiteral("Acme"));
    struct Row {
        const char* row;
        bool includesTax;
        bool projectShowsMoney;
        bool mine;
        double shown;
    };
    // A project that hides money still shows a member's own expenses; only a colleague's reads as
    // 0 there.
    const Row rows[] = {
        {"taxable, visible", false, true, true, 12.50},
        {"tax included, visible", true, true, true, 12.50},
        {"hidden money, my own", false, false, true, 12.50},
        {"hidden money, a colleague's", true, false, false, 0},
        {"visible money, a colleague's", false, true, false, 12.50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        p->AllowedToSeeMoney = r.projectShowsMoney;
        // The category has a rate of 80, hidden from view, and the expense a stored hour. Neither
        // may reach the result: 12.50 is the amount itself.
        auto e = p->AddExpense(Date::now(), 3600, QStringLiteral("train"), hidden, Currency::fromCents(1250), Currency(), QString(), true,
                               false, r.mine ? me() : colleague, false, QString(), true);
        ASSERT_TRUE(e);
        e->SetExpenseIncludesTax(r.includesTax);
        EXPECT_EQ(e->ExpenseIncludesTax(), r.includesTax);
        EXPECT_EQ(e->GetMoney(false, true), units(r.shown)) << "no rate, rounding or tax applied";
        EXPECT_EQ(e->GetMoney(true, false), Currency()) << "an expense has no time money";
        EXPECT_EQ(e->GetTimeDisplay(), 0) << "its stored hour adds no time";
        // The stored amount is read without the visibility rule, so it stays 12.50 even in the row
        // that shows 0.
        EXPECT_EQ(e->ExpenseAmount(), units(12.50));
    }
}

TEST_F(Money, SettingMoneyAndTimeToZero) {
    auto p = newProject(QStringLiteral("Acme"));
    auto e = p->AddExpense(Date::now(), 600, QStringLiteral("taxi"), nullptr, Currency::fromUnits(40), Currency(), QString(), true, false,
                           nullptr, false, QString(), true);
    // One call, two effects: an expense loses its amount and keeps its duration, while a plain
    // session below loses its duration.
    e->SetTimeMoneyToZero();
    EXPECT_EQ(e->ExpenseAmount(), Currency());
    EXPECT_EQ(e->DurationNotIncludingRunningTimer(), 600) << "an expense keeps its duration";

    auto s = p->AddSession(Date::now(), 600, QStringLiteral("work"), nullptr, Currency(), Currency::fromUnits(60), QString(), true, false,
                           nullptr, false, QString(), true, false);
    s->SetTimeMoneyToZero();
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 0);

    RecordingDesktopShell shell;
    DesktopShell::setInstance(&shell);
    LogCapture log;
    // Gives the session time again, so the checks below can tell that SetMoney changes neither
    // amount nor duration.
    s->SetDurationNotIncludingRunningTimer(600);
    s->SetMoney(Currency::fromUnits(99));
    // The shell is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    DesktopShell::setInstance(nullptr);
    EXPECT_EQ(s->ExpenseAmount(), Currency()) << "a plain session carries no amount";
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 600);
    EXPECT_TRUE(log.msgs().contains("WARNING; SETMONEY CALLED FOR A SESSION"));
}

TEST_F(Money, StartAndEndTextsLineUpOneDigitHours) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto p = newProject(QStringLiteral("Acme"));
    auto s = p->AddSession(Date::fromLocalFields(2026, 3, 10, 9, 5), 4500, QStringLiteral("work"), nullptr, Currency(), Currency(),
                           QString(), true, false, nullptr, false, QString(), true, false);
    // Rounding off, so the end shown is the start plus the exact duration.
    s->SetDoNotRound(true);
    EXPECT_EQ(s->GetDateString(false, false), QStringLiteral("09:05"));
    s->SetDate(Date::fromLocalFields(2026, 3, 10, 10, 5));
    // 84900 s is 23 h 35 min, so 10:05 runs to 33:40, which is 9:40 a day later; the text gives
    // only the clock time.
    s->SetTime(84900);  // ends 9:40 on the next day
    EXPECT_EQ(s->GetDateString(false, true), QStringLiteral("10:05 - 09:40"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    s->SetDate(Date::fromLocalFields(2026, 3, 10, 9, 5));
    s->SetTime(4500);
    const QString text = s->GetDateString(false, true);
    EXPECT_TRUE(text.startsWith(QStringLiteral("9:05"))) << text.toStdString();
    // German hours are padded with a zero, but here a one-digit hour is padded with spaces: an
    // extra one after a one-digit start, and two before a one-digit end as in the wrapped text
    // below.
    EXPECT_TRUE(text.contains(QStringLiteral("  - 10:20"))) << text.toStdString();
    s->SetDate(Date::fromLocalFields(2026, 3, 10, 10, 5));
    s->SetTime(84900);
    const QString wrapped = s->GetDateString(false, true);
    EXPECT_TRUE(wrapped.contains(QStringLiteral(" -   9:40"))) << wrapped.toStdString();
    EXPECT_FALSE(s->GetDateString(true, false).isEmpty());
    // Runs even after a failed check, since EXPECT carries on; an ASSERT above would return early
    // and leave the changed locale to later tests.
    QLocale::setDefault(QLocale::system());
}
