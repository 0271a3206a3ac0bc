// A project's row whose budget columns hold no value (a copy that never
// wrote them: NULL in the local database, or an empty text) says nothing of
// the budget: the project keeps the hours and the money budgeted here. Read
// as 0, the budget the user set would be gone from this copy, and the next
// change made here would send the 0 to every other copy too.
#include "tests/sync/project/ProjectRowFixture.h"

namespace {
class ABudgetTheRowLeavesEmpty : public ProjectCloudRow {};
}  // namespace

// B11 (added after reading the code).
TEST_F(ABudgetTheRowLeavesEmpty, KeepsTheBudgetsSetHere) {
    ownedByMe(acme);
    const struct {
        const char* id;
        QVariant hours, money;
        double expectedHours;     // from 12.5 h budgeted here
        qint64 expectedCents;     // from 1,500.00 budgeted here
    } rows[] = {
        {"both NULL", QVariant(), QVariant(), 12.5, 150000},
        {"hours NULL, money given", QVariant(), QStringLiteral("99950"), 12.5, 99950},
        {"empty texts", QStringLiteral(""), QStringLiteral(" "), 12.5, 150000},
        {"both given: taken", QStringLiteral("250"), QStringLiteral("1234"), 2.5, 1234},
        {"an explicit 0 is taken", QStringLiteral("0"), QStringLiteral("0"), 0.0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        acme->SetBudgetedHours(12.5);
        acme->SetBudgetedMoney(Currency::fromCents(150000));
        acme->SyncImport(textRow(acme, {{QStringLiteral("budget_hours"), r.hours},
                                        {QStringLiteral("budget_money"), r.money},
                                        {QStringLiteral("notes"), QStringLiteral("edited elsewhere")}}));
        EXPECT_EQ(acme->Notes(), QStringLiteral("edited elsewhere"));
        EXPECT_EQ(acme->BudgetedHours(), r.expectedHours);
        EXPECT_EQ(acme->BudgetedMoney(), Currency::fromCents(r.expectedCents));
        acme->SetNotes(QString());
    }

    // A project this copy first hears of from such a row has no budget.
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
    row->AddDataPublic(QStringLiteral("guid"), QStringLiteral("P-from-elsewhere"));
    row->AddDataPublic(QStringLiteral("name"), QStringLiteral("Elsewhere"));
    row->AddDataPublic(QStringLiteral("budget_hours"), QVariant());
    row->AddDataPublic(QStringLiteral("budget_money"), QVariant());
    const auto made = Project::CreateFromRow(row);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->BudgetedHours(), 0.0);
    EXPECT_EQ(made->BudgetedMoney(), Currency());
}
