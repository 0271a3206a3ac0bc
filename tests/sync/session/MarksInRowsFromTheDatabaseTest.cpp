// The billed tick, the exemption from rounding and an expense's tax mark as
// rows bring them: typed (a row made here) or as the local sync database's
// text, 1 or 0, with the blanks a column's text may carry. Each column sets
// its own mark and leaves the others as they were, so that a billed expense
// is never taken back to unbilled (and billed again) by another mark's row.
#include "tests/sync/session/SessionRowFixture.h"

#include "model/session/Expense.h"

namespace {

class MarksInRowsFromTheDatabase : public SessionCloudRow {};

TEST_F(MarksInRowsFromTheDatabase, EachColumnSetsItsOwnMark) {
    const struct {
        const char* name;
        QVariant value;
        bool means;
    } forms[] = {{"text 1", QStringLiteral("1"), true},       {"text 0", QStringLiteral("0"), false},
                 {"text 1 in blanks", QStringLiteral(" 1\n"), true}, {"typed true", QVariant(true), true},
                 {"typed false", QVariant(false), false}};
    for (const char* column : {"billed", "disable_rounding", "expense_includes_tax"}) {
        for (const auto& f : forms) {
            SCOPED_TRACE(std::string(column) + ": " + f.name);
            // Held as the opposite of what the row says, so that a form read
            // wrongly shows.
            auto e = acme->AddExpense(Date::now(), 600, QStringLiteral("taxi"), design, Currency::fromUnits(12),
                                      Currency(), QString(), true, false, nullptr, !f.means, QString(), true);
            ASSERT_TRUE(e);
            e->SetDoNotRound(!f.means);
            e->SetExpenseIncludesTax(!f.means);
            flush();
            e->SyncImport(textRow(e->UID, {{QString::fromLatin1(column), f.value}}));
            const bool held = QLatin1String(column) == QLatin1String("billed") ? e->Ticked()
                              : QLatin1String(column) == QLatin1String("disable_rounding")
                                  ? e->DoNotRound()
                                  : e->ExpenseIncludesTax();
            EXPECT_EQ(held, f.means);
            // The other marks stay as they were.
            if (QLatin1String(column) != QLatin1String("billed"))
                EXPECT_EQ(e->Ticked(), !f.means);
            if (QLatin1String(column) != QLatin1String("expense_includes_tax"))
                EXPECT_EQ(e->ExpenseIncludesTax(), !f.means);
            e->Kill();
        }
    }
}

}  // namespace
