// The budget chooser of a project row while the budget changes in another
// window, and what the data file keeps of it, in the real program.
#include "tests/app/main/HandWorkedList.h"

#include "ui/main/wBudgetChooser.h"

#include <QLineEdit>
#include <QPointer>

namespace {

class BudgetChooserByHand : public HandWorkedList {};

// T18-25, T18-26
TEST_F(BudgetChooserByHand, AClosedChooserStoresOnlyWhatWasTyped) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    struct Row {
        const char* name;
        double hours;           // the budget when the chooser opens
        int64_t moneyCents;
        double hoursElsewhere;  // then set in another window (< 0: nothing)
        int64_t moneyElsewhere;
        const char* typed;      // nullptr: nothing typed
        Qt::Key key;            // the key that closes it
        double expectHours;
        int64_t expectCents;
    };
    const Row rows[] = {
        {"10 h, 20 h set elsewhere, Escape", 10, 0, 20, 0, nullptr, Qt::Key_Escape, 20, 0},
        {"10 h, 20 h set elsewhere, 5 typed, Return", 10, 0, 20, 0, "5", Qt::Key_Return, 5, 0},
        {"$1,500, $1,600 set elsewhere, Return", 0, 150000, 0, 160000, nullptr, Qt::Key_Return, 0, 160000},
        {"2.5 h, 12 typed, Escape", 2.5, 0, -1, 0, "12", Qt::Key_Escape, 12, 0},
    };
    auto design = named(QStringLiteral("Design"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        design->SetBudgetedHours(r.hours);
        design->SetBudgetedMoney(Currency::fromCents(r.moneyCents));
        QPointer<wBudgetChooser> chooser = new wBudgetChooser(main);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->SetProject(design);
        chooser->show();
        deliver();
        if (r.hoursElsewhere >= 0) {
            design->SetBudgetedHours(r.hoursElsewhere);
            design->SetBudgetedMoney(Currency::fromCents(r.moneyElsewhere));
            deliver();
        }
        if (r.typed) {
            chooser->tfHours->selectAll();
            QTest::keyClicks(chooser->tfHours, QString::fromLatin1(r.typed));
        }
        QTest::keyClick(chooser->tfHours, r.key);
        deliver();
        EXPECT_TRUE(chooser.isNull() || !chooser->isVisible());
        EXPECT_EQ(design->BudgetedHours(), r.expectHours);
        EXPECT_EQ(cents(design->BudgetedMoney()), r.expectCents);
    }
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(named(QStringLiteral("Design"))->BudgetedHours(), 12);
    EXPECT_EQ(cents(named(QStringLiteral("Design"))->BudgetedMoney()), 0);
}

}  // namespace
