// The amount of an expense written to the calendar, read back when another
// program moves its event, for amounts with thousands groups, cents alone and
// refunds, in locales whose numbers group, mark decimals or sign amounts in
// their own ways (spaces, apostrophes, lakh groups, other digits).
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "model/session/Expense.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

namespace {

class ExpenseAmountsBackFromTheCalendar : public CalendarProgramFixture {};

// A1-A4 in each locale: the amount the expense holds after its event moved
// there is the amount it held before, and its event kept its title.
TEST_F(ExpenseAmountsBackFromTheCalendar, AnExpenseMovedThereKeepsItsAmount) {
    const Shed made = makeShed();
    const struct {
        const char* id;
        double amount;
    } amounts[] = {
        {"A1 thousands and cents", 1250.5},
        {"A2 millions", 1234567.89},
        {"A3 five cents", 0.05},
        {"A4 a refund", -12.5},
    };
    const char* locales[] = {"fr_FR", "pl_PL", "en_IN", "bn_BD", "ne_NP", "es_ES", "it_CH", "my_MM"};
    auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
    for (const char* locale : locales) {
        ScopedLocale scoped{QString::fromLatin1(locale)};
        for (const auto& row : amounts) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(row.id), QLatin1String(locale)).toStdString());
            auto e = made.shed->AddExpense(Date::now(), 0, QStringLiteral("bricks"), nullptr,
                                           Currency::fromDouble(row.amount), Currency(), QString(), true, false,
                                           nullptr, false, QString(), true);
            ASSERT_TRUE(e);
            const double start = e->TheDate().UnixSeconds();
            written(e);
            const QJsonObject before = python(pathOf(e->iCalUID()));
            const QJsonObject moved = python(pathOf(e->iCalUID()), QStringLiteral("later"));
            ASSERT_EQ(moved.value("summary"), before.value("summary"));
            advance(60);
            keeper->GetiCal(QStringLiteral("Work"))->ReadCalUpdateProjectsForced(Date());
            settle();
            const std::string title = before.value("summary").toString().toStdString();
            EXPECT_EQ(e->TheDate().UnixSeconds(), start + 7200) << title;
            EXPECT_EQ(e->GetMoney(true, true), Currency::fromDouble(row.amount)) << title;
            e->Delete(false, nullptr, false, false);
        }
    }
}

}  // namespace
