// A project's budget in hours, typed with decimals (1.15 hours is 1:09), and
// the budget bar of its subtotal row: work of exactly the budget fills it to
// its end and not past it, and the budget it names is the one typed. The
// binary double of 1.15 lies just below it, and 1.15 × 3600 cut toward zero
// is a second short.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "ui/main/BudgetBar.h"

namespace {

class BudgetsTypedWithDecimals : public SessionListFixture {};

// C1 (the bar beside the list)
TEST_F(BudgetsTypedWithDecimals, WorkOfExactlyTheBudgetIsNotOverIt) {
    const struct {
        const char* name;
        double hours;
        int64_t seconds;  // by hand: hours × 3600, whole minutes as the list counts them
    } cases[] = {
        {"Budget 4.1", 4.1, 14760},  {"Budget 4.35", 4.35, 15660}, {"Budget 8.2", 8.2, 29520},
        {"Budget 8.45", 8.45, 30420}, {"Budget 1.15", 1.15, 4140},  {"Budget 2.5", 2.5, 9000},
    };
    std::vector<std::shared_ptr<Session>> made;
    int hour = 8;
    for (const auto& c : cases) {
        auto p = newProject(QString::fromLatin1(c.name));
        p->SetBudgetedHours(c.hours);
        made.push_back(p->AddSession(Date::fromLocalFields(2026, 3, 10, hour++), c.seconds, QStringLiteral("work"),
                                     nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                     QString(), true, false));
    }
    buildOver(made, {2, 1}, false);
    int seen = 0;
    for (int i = 0; i < list->ListCount(); ++i) {
        const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
        if (!subtotal || subtotal->GetSubtotalKind() != 1)
            continue;
        const auto project = subtotal->GetTopmostSession()->myProject();
        for (const auto& c : cases) {
            if (project->Name() != QString::fromLatin1(c.name))
                continue;
            SCOPED_TRACE(c.name);
            ++seen;
            const RowSubtotal::BudgetUse use = subtotal->GetBudgetUse(*project);
            EXPECT_FALSE(use.money);
            EXPECT_EQ(use.used, c.seconds);
            EXPECT_EQ(use.budget, c.seconds) << "the budget typed, to the second";
            EXPECT_EQ(BudgetBar::Caption(use.used, use.budget, false).section(QLatin1Char(' '), 0, 0),
                      QStringLiteral("100%"));
            EXPECT_EQ(BudgetBar::Caption(use.used, use.budget, false), BudgetBar::Caption(c.seconds, c.seconds, false))
                << "the bar names the budget as typed";
        }
    }
    EXPECT_EQ(seen, int(std::size(cases)));
}

}  // namespace

namespace {

// C4 (the list's order beside its bars): sorted by budget, project rows are
// in the order of the shares their bars show. A bar counts every session of
// its project, also those the list leaves out (another date range, a
// search), so the order must too.
TEST_F(BudgetsTypedWithDecimals, RowsSortedByBudgetFollowTheirBars) {
    auto most = newProject(QStringLiteral("Most used"));  // 8 of 10 hours: 80 %
    most->SetBudgetedHours(10);
    auto half = newProject(QStringLiteral("Half used"));  // 5 of 10 hours: 50 %
    half->SetBudgetedHours(10);
    auto spent = newProject(QStringLiteral("Money spent"));  // $900 of $1000: 90 %
    spent->SetBudgetedMoney(Currency::fromUnits(1000));
    auto advice = newCategory(QStringLiteral("Advice"), Currency::fromUnits(100));
    const auto add = [&](const std::shared_ptr<Project>& p, int day, int64_t hours) {
        return p->AddSession(Date::fromLocalFields(2026, 3, day, 9), hours * 3600, QStringLiteral("work"), advice,
                             Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    };
    add(most, 2, 7);  // last week: not in the list
    add(spent, 2, 8);
    const std::vector<std::shared_ptr<Session>> shown{add(most, 10, 1), add(half, 10, 5), add(spent, 10, 1)};
    view().SortColumnSubtotals = list->ColumnList->Budget;
    view().ReverseSortSubtotals = false;
    QStringList order;
    for (const QString& line : buildOver(shown, {2, 1}, false))
        if (line.startsWith(QLatin1String("S1 k1 ")))
            order << line.mid(6).section(QLatin1String(" | "), 0, 0);
    EXPECT_EQ(order, (QStringList{"Half used", "Most used", "Money spent"})) << "50 %, 80 %, 90 %";
    for (int i = 0; i < list->ListCount(); ++i)
        if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
            subtotal && subtotal->GetSubtotalKind() == 1) {
            const auto p = subtotal->GetTopmostSession()->myProject();
            const auto use = subtotal->GetBudgetUse(*p);
            const int64_t want = p == most ? 8 * 3600 : p == half ? 5 * 3600 : 90000;
            EXPECT_EQ(use.used, want) << p->Name().toStdString() << ": the bar counts the whole project";
        }
}

}  // namespace
