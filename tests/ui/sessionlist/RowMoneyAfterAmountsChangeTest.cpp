// The money a project row shows after an amount of one of its entries
// changes while the list shows it: a rate, a duration, an expense's amount,
// its tax flag and its tick, each read as a list built now reads it, with
// the sum worked out by hand.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/session/Expense.h"

#include <functional>

namespace {

class RowMoneyAfterAmountsChange : public SessionListFixture {};

}  // namespace

TEST_F(RowMoneyAfterAmountsChange, TheRowAddsItsEntriesAsTheyAreNow) {
    // Web holds 1:00 at 60.00 an hour ($60.00) and a taxi of $12.50, in
    // the tax; Print holds 0:30 at 60.00 ($30.00).
    const struct {
        const char* name;  // with its case id
        std::function<void(Session& work, Session& taxi)> change;
        QStringList rows;  // the first-level rows after the change
        int64_t totalCents;  // the list's money
    } rows[] = {
        {"B2 nothing changed", [](Session&, Session&) {},
         {QStringLiteral("S1 k1 Web | 1:00 | $72.50"), QStringLiteral("S1 k1 Print | 0:30 | $30.00")},
         10250},
        {"C5 the session's rate 60.00 to 90.00",
         [](Session& work, Session&) { work.SetRate(Currency::fromUnits(90)); },
         {QStringLiteral("S1 k1 Web | 1:00 | $102.50"), QStringLiteral("S1 k1 Print | 0:30 | $30.00")},
         13250},
        {"C5b the session retimed to 1:45", [](Session& work, Session&) { work.SetTime(6300); },
         {QStringLiteral("S1 k1 Web | 1:45 | $117.50"), QStringLiteral("S1 k1 Print | 0:30 | $30.00")},
         14750},
        {"C5c the taxi's amount 12.50 to 0.99",
         [](Session&, Session& taxi) { taxi.SetMoney(Currency::fromCents(99)); },
         {QStringLiteral("S1 k1 Web | 1:00 | $60.99"), QStringLiteral("S1 k1 Print | 0:30 | $30.00")},
         9099},
        {"C5d the taxi marked as including tax: a row still counts it",
         [](Session&, Session& taxi) { taxi.SetExpenseIncludesTax(true); },
         {QStringLiteral("S1 k1 Web | 1:00 | $72.50"), QStringLiteral("S1 k1 Print | 0:30 | $30.00")},
         10250},
        {"C5e the session marked done: a row still counts it",
         [](Session& work, Session&) { work.SetTickedAndRepost(true); },
         {QStringLiteral("S1 k1 Web | 1:00 | $72.50"), QStringLiteral("S1 k1 Print | 0:30 | $30.00")},
         10250},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto web = newProject(QStringLiteral("Web"));
        auto print = newProject(QStringLiteral("Print"));
        web->SetMenuOrder(1);
        print->SetMenuOrder(2);
        auto dev = newCategory(QStringLiteral("Dev"), Currency::fromUnits(60));
        std::vector<std::shared_ptr<Session>> made;
        made.push_back(sessionAt(web, 2026, 3, 5, 9, 3600, QStringLiteral("web work"), dev));
        made.push_back(web->AddExpense(Date::fromLocalFields(2026, 3, 5, 12), 0, QStringLiteral("taxi"), nullptr,
                                       Currency::fromCents(1250), Currency(), QString(), true, false, nullptr,
                                       false, QString(), true));
        made.push_back(sessionAt(print, 2026, 3, 6, 9, 1800, QStringLiteral("print work"), dev));
        deliver(made);
        buildOver(made, {2, 1}, true);

        row.change(*made[0], *made[1]);
        deliver(made);
        QStringList top;
        for (const QString& line : listing(*list))
            if (line.startsWith(QLatin1String("S1 ")))
                top << line;
        EXPECT_EQ(top, row.rows);
        EXPECT_EQ(list->MasterSubTotal->GetTotalMoney(true, true, false, true), Currency::fromCents(row.totalCents));
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
    }
}
