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
