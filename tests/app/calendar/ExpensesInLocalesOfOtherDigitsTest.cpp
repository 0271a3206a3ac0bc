// An expense written to the calendar in a locale whose digits are not the
// ASCII ones, or whose money symbol stands after the amount, keeps its amount
// when another program moves its event and it is read here again, and a copy
// of the event made there is an expense of that amount: the title the program
// wrote is read back as the amount it holds.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "model/session/Expense.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

namespace {

class ExpensesInLocalesOfOtherDigits : public CalendarProgramFixture {};

// C8 (an amount read from the title), in locales beyond the common ones.
TEST_F(ExpensesInLocalesOfOtherDigits, C8_AnExpenseMovedThereKeepsItsAmount) {
    const Shed made = makeShed();
    for (const char* locale : {"ar_EG", "fa_IR", "mr_IN", "ja_JP", "sv_SE", "de_CH"}) {
        SCOPED_TRACE(locale);
        ScopedLocale scoped{QString::fromLatin1(locale)};
        auto e = made.shed->AddExpense(Date::now(), 0, QStringLiteral("bricks"), nullptr, Currency::fromDouble(1250.5),
                                       Currency(), QString(), true, false, nullptr, false, QString(), true);
        ASSERT_TRUE(e);
        const double start = e->TheDate().UnixSeconds();
        written(e);
        const QJsonObject before = python(pathOf(e->iCalUID()));
        const QJsonObject moved = python(pathOf(e->iCalUID()), QStringLiteral("later"));
        ASSERT_EQ(moved.value("summary"), before.value("summary"));
        advance(60);
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        keeper->GetiCal(QStringLiteral("Work"))->ReadCalUpdateProjectsForced(Date());
        settle();
        EXPECT_EQ(e->TheDate().UnixSeconds(), start + 7200) << before.value("summary").toString().toStdString();
        EXPECT_EQ(e->GetMoney(true, true), Currency::fromDouble(1250.5))
            << before.value("summary").toString().toStdString();

        // The event copied there, as a calendar program's duplicate does: a
        // new event of the same title is an expense of the same amount.
        const QString copy = QStringLiteral("copy-") + QString::fromLatin1(locale);
        writeEvent(copy, "SUMMARY:" + before.value("summary").toString().toUtf8() +
                             "\r\nDTSTART:20260310T090000Z\r\nDTEND:20260310T091000Z\r\n");
        advance(60);
        keeper->GetiCal(QStringLiteral("Work"))->ReadCalUpdateProjectsForced(Date());
        settle();
        const auto copied = std::dynamic_pointer_cast<Expense>(app->SessionKeeper->GetSessionbyCalUID(copy));
        EXPECT_NE(copied, nullptr) << "an expense of " << before.value("summary").toString().toStdString();
        if (copied) {
            EXPECT_EQ(copied->GetMoney(true, true), Currency::fromDouble(1250.5))
                << before.value("summary").toString().toStdString();
            copied->Delete(false, nullptr, false, false);
        }
        e->Delete(false, nullptr, false, false);
    }
}

}  // namespace
