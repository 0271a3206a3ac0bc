// A project's totals, rates and money over a small fixture of sessions and
// expenses, and what an expense does differently.

#include "tests/model/RecordsFixture.h"
#include "RecordingCalendar.h"

// Builds one project with four sessions and two expenses afresh for each test and checks the
// totals, rates and money that come out of them. Durations are rounded first, by the preferences
// SetUp fills in, and time money follows from the rounded hours. A rate is looked up on the
// project before the category. The entries are split between the current member and a colleague,
// so that rules about whose entry it is can be told apart.
class ProjectTotals : public RecordsFixture {
public:
    void SetUp() override {
        RecordsFixture::SetUp();
        app->Prefs->Rounding = QStringLiteral("nearest");
        app->Prefs->RoundIncr = 15;
        app->Prefs->RoundWhenUnder = QStringLiteral("down");
        app->Prefs->FixBounds();

        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
        support = newCategory(QStringLiteral("Support"), Currency::fromUnits(60));
        project = newProject(QStringLiteral("Acme [J-7]"));
        colleague = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"),
                                                                QString());
        colleague->Email = QStringLiteral("bob@example.org");

        // Sessions not exempt from rounding are rounded to the nearest 15 min;
        // a new session is exempt (cut to whole minutes) until made otherwise.
        a = newSession(project, 449, QStringLiteral("a"), design);   // rounds to 0
        // 450 s is exactly half of the 900 s step and goes up, one second less goes down: a and b
        // stand on either side of the border.
        b = newSession(project, 450, QStringLiteral("b"), design);   // rounds to 900
        // Left out of the loop below, so it stays exempt: 3700 s is cut to 61 whole minutes, where
        // rounding would give 3600 s.
        c = newSession(project, 3700, QStringLiteral("c"), support); // exempt: 3660
        d = project->AddSession(Date::now(), 1800, QStringLiteral("d"), support, Currency(), Currency(), QString(),
                                true, false, colleague, false, QString(), true, false);
        // Has a duration as well as an amount, so a test sees which one is used: an hour at
        // Support's 60 would be 60.00, the amount is 12.50.
        lunch = project->AddExpense(Date::now(), 3600, QStringLiteral("lunch"), support, Currency::fromCents(1250), Currency(),
                                    QString(), true, false, nullptr, false, QString(), true);
        taxi = project->AddExpense(Date::now(), 0, QStringLiteral("taxi"), support, Currency::fromUnits(40), Currency(),
                                   QString(), true, false, colleague, false, QString(), true);
        // The casts give the braced list one element type; a range-for can't deduce it from
        // sessions and expenses mixed.
        for (const auto& s : {a, b, d, std::shared_ptr<Session>(lunch), std::shared_ptr<Session>(taxi)})
            s->SetDoNotRound(false);
    }

    std::shared_ptr<Category> design, support;
    std::shared_ptr<Project> project;
    std::shared_ptr<cEmployee> colleague;
    std::shared_ptr<Session> a, b, c, d;
    std::shared_ptr<Expense> lunch, taxi;
};

TEST_F(ProjectTotals, TotalsAddRoundedDurationsOfSessionsNotOfExpenses) {
    ASSERT_TRUE(lunch && taxi);
    // The placeholder session of the new project, then the six entries.
    EXPECT_EQ(project->GetUboundSessions(), 7);
    EXPECT_EQ(a->GetTimeRounded(), 0);
    EXPECT_EQ(b->GetTimeRounded(), 900);
    EXPECT_EQ(c->GetTimeRounded(), 3660);
    EXPECT_EQ(d->GetTimeRounded(), 1800);
    EXPECT_EQ(lunch->GetTimeRounded(), 3600) << "an expense keeps its rounded duration";
    EXPECT_EQ(lunch->GetTimeDisplay(), 0) << "but shows none";
    // 0 + 900 + 3660 + 1800 (invisible placeholder: 0 s; expenses: none)
    EXPECT_DOUBLE_EQ(project->GetTotal(), 6360.0);
    // Under a 15-minute minimum the 0-second taxi would round up to 900 s.
    app->Prefs->RoundWhenUnder = QStringLiteral("up");
    app->Prefs->FixBounds();
    ASSERT_EQ(taxi->GetTimeRounded(), 900);
    // 7260 s in all; counting the taxi would give 8160 s.
    EXPECT_DOUBLE_EQ(project->GetTotal(), double(900 + 900 + 3660 + 1800)) << "a rounds up, the taxi adds nothing";
}

TEST_F(ProjectTotals, RatesComeFromTheMemberOnTheProjectElseTheCategory) {
    EXPECT_EQ(a->Rate(), Currency::fromUnits(80)) << "a rate of 0 takes the category's";
    // -1 says that the member has no rate here, which keeps 0 free as a real rate; a null member
    // gets the same answer.
    EXPECT_EQ(project->GetEmployeeRate(colleague), Currency::fromUnits(-1));
    EXPECT_EQ(project->GetEmployeeRate(nullptr), Currency::fromUnits(-1));

    // The address was stored in lower case, so this also checks that members are matched without
    // regard to case.
    project->SetEmployeeRateByEmail(QStringLiteral("BOB@example.org"), Currency::fromUnits(0), false);
    EXPECT_EQ(project->GetEmployeeRate(colleague), Currency()) << "a rate of 0 is a rate";
    d->UpdateRate();
    EXPECT_EQ(d->Rate(), Currency()) << "the member's 0 wins over the category's 60";

    project->SetEmployeeRateByEmail(QStringLiteral("bob@example.org"), Currency::fromCents(5525), false);
    d->UpdateRate();
    EXPECT_EQ(d->Rate(), Currency::fromCents(5525));
    // This session belongs to the current member, so Bob's 55.25 must not reach it.
    a->UpdateRate();
    EXPECT_EQ(a->Rate(), Currency::fromUnits(80)) << "other members keep the category's rate";

    // A session of "No Project" never takes a member rate.
    auto none = app->ProjectKeeper->GetNoProject();
    none->SetEmployeeRateByEmail(QStringLiteral("bob@example.org"), Currency::fromUnits(1), false);
    auto s = none->AddSession(Date::now(), 60, QStringLiteral("x"), support, Currency(), Currency(), QString(), true,
                              false, colleague, false, QString(), true, false);
    EXPECT_EQ(s->Rate(), Currency::fromUnits(60));
}

TEST_F(ProjectTotals, MoneyIsDisplayedHoursTimesRateToTheCent) {
    // The two flags ask for time money and expense money separately; an entry answers to its own
    // kind and gives 0 for the other.
    const struct {
        const char* name;
        std::shared_ptr<Session> session;
        bool timeMoney, expenseMoney;
        Currency expected;
    } rows[] = {
        {"rounded to nothing", a, true, true, Currency()},
        {"15 min at 80", b, true, true, Currency::fromUnits(20)},
        {"61 min at 60", c, true, true, Currency::fromUnits(61)},
        {"time money not wanted", b, false, true, Currency()},
        {"expense: only expense money", lunch, true, false, Currency()},
        {"expense amount", lunch, false, true, Currency::fromCents(1250)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.session->GetMoney(row.timeMoney, row.expenseMoney), row.expected);
    }
    // 7 min at 100.00 is 11.666..., 11.67 to the cent.
    auto odd = newSession(project, 420, QStringLiteral("odd"), design);
    // Set on the session itself: at Design's 80 the same 7 minutes would come to 9.33.
    odd->SetRate(Currency::fromUnits(100));
    // 420 s is below half a step and would round to 0, leaving no money to check.
    odd->SetDoNotRound(true);
    EXPECT_EQ(odd->GetMoney(true, false), Currency::fromCents(1167));
}

TEST_F(ProjectTotals, HiddenMoneyShowsOnlyTheMembersOwnExpenses) {
    project->AllowedToSeeMoney = false;
    EXPECT_EQ(lunch->GetMoney(false, true), Currency::fromCents(1250)) << "my own expense";
    EXPECT_EQ(taxi->GetMoney(false, true), Currency()) << "a colleague's expense";
    EXPECT_EQ(b->Rate(), Currency()) << "rates are hidden with the money";
    EXPECT_EQ(b->StoredRate(), Currency::fromUnits(80)) << "but stay stored";
    // Being the member's own entry helps an expense, but not the time money of a session.
    EXPECT_EQ(b->GetMoney(true, true), Currency());

    // Money is shown again, so the 0 below can come from the category's flag alone.
    project->AllowedToSeeMoney = true;
    design->AllowedToShowRates = false;
    EXPECT_EQ(b->GetMoney(true, true), Currency()) << "a category that hides its rate";
    lunch->SetTheCategory(design);
    EXPECT_EQ(lunch->GetMoney(false, true), Currency::fromCents(1250))
        << "an expense's amount doesn't depend on the category's rate";
}

TEST_F(ProjectTotals, ExpenseSetMoneyPostsEvenWhenUnchangedAndSetMoneyOnASessionChangesNothing) {
    // The project writes to a calendar, so a post with a calendar update
    // marks the event for writing.
    app->CalendarKeeper = std::make_shared<RecordingCalendars>();
    project->SetCalendar(QStringLiteral("Work"), QString(), false, true, false, std::nullopt);
    // Delivers what the setup left waiting before it clears, so those posts aren't counted as the
    // expense's.
    clearRecorders();
    // The amount SetUp gave it already, so the post can't come from a change of value.
    lunch->SetMoney(Currency::fromCents(1250));
    flush();
    EXPECT_EQ(lunch->ExpenseAmount(), Currency::fromCents(1250));
    EXPECT_EQ(onBus.posted.count(lunch->UID), 1);
    EXPECT_EQ(lunch->iCalNeedUpdate, true) << "posted with a calendar update";

    clearRecorders();
    b->SetMoney(Currency::fromUnits(99));
    flush();
    EXPECT_EQ(b->ExpenseAmount(), Currency());
    EXPECT_EQ(b->DurationNotIncludingRunningTimer(), 450);
    EXPECT_TRUE(onBus.posted.isEmpty());
}

TEST_F(ProjectTotals, FindingSessionsAgain) {
    // No member given means anyone's. The clock stands still, so the entries share one date and
    // the one added last is found.
    EXPECT_EQ(project->GetLastSession(nullptr), taxi);
    EXPECT_EQ(project->GetLastSession(colleague), taxi);
    EXPECT_EQ(project->GetLastSession(me()), lunch);
    EXPECT_TRUE(project->HaveSession(c));
    project->AddSession(c, false);
    EXPECT_EQ(project->GetUboundSessions(), 7) << "adding the same object twice keeps one entry";
    EXPECT_FALSE(project->CheckDupes(c->UID));
    EXPECT_EQ(project->GetAllSessions().size(), 7u);
}
