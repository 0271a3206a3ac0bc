// A phone's expenses applied while the main window is open: the list's
// expense rows and the totals line show the money the document brought,
// changed or took away once the pass ends, as a fresh build shows it, for a
// document small enough to apply without the windows' freeze and for one
// large enough to apply under it.
#include "tests/app/device/PhonePassIntoTheMainWindow.h"

namespace {
class PhoneExpensesReachTheMainWindow : public PhonePassIntoTheMainWindow {
protected:
    QByteArray expense(int i, const char* amount, qint64 edited) const {
        return "<e uid=\"E-phone-" + QByteArray::number(i) + "\"><notes>taxi " + QByteArray::number(i) +
               "</notes><projectUID>" + design->UID().toUtf8() + "</projectUID><date>" +
               QByteArray::number(kStartMs / 1000 - 86400 + i * 600) + "</date><amount>" + amount +
               "</amount><lastModified>" + now(edited) + "</lastModified></e>";
    }
};
}  // namespace

// Case C18b (added after the first cases ran; kind 7): new expenses of
// Design at 12.50 each; then the first one changed to 20.00 and the last two
// deleted by the phone.
TEST_F(PhoneExpensesReachTheMainWindow, TheListAndItsTotalsShowTheMoneyThePassBrought) {
    const struct {
        const char* name;
        int expenses;
        const char* money;       // after the pass: expenses x 12.50
        const char* changed;     // the first at 20.00: 7.50 more
        const char* lessTwo;     // two of 12.50 deleted
    } cases[] = {
        {"11 expenses, no freeze", 11, "$137.50", "$145.00", "$120.00"},
        {"25 expenses, under the freeze", 25, "$312.50", "$320.00", "$295.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openTheMainList());
        ASSERT_FALSE(listing(*list).contains(QStringLiteral("| taxi ")));

        const auto showsAsFreshBuild = [&](const char* money, int rows) {
            const QString shown = listing(*list);
            const QString totalShown = totals->text();
            EXPECT_EQ(shown.count(QStringLiteral("| taxi ")), rows) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QStringLiteral("S1 Design | ")) &&
                        shown.section(QStringLiteral("S1 Design | "), 1).section(QLatin1Char('\n'), 0, 0).endsWith(
                            QString::fromLatin1(money)))
                << shown.toStdString();
            EXPECT_TRUE(totalShown.endsWith(QStringLiteral("/ ") + QString::fromLatin1(money)))
                << totalShown.toStdString();
            expectAsAFreshBuild(shown, totalShown);
        };

        QByteArray expenses;
        for (int i = 0; i < c.expenses; ++i)
            expenses += expense(i, "12.50", -60);
        ASSERT_NO_FATAL_FAILURE(phoneSends({.expenses = expenses}));
        showsAsFreshBuild(c.money, c.expenses);

        ASSERT_NO_FATAL_FAILURE(phoneSends({.expenses = expense(0, "20.00", 0)}));
        showsAsFreshBuild(c.changed, c.expenses);

        const QByteArray last = QByteArray::number(c.expenses - 1), beforeLast = QByteArray::number(c.expenses - 2);
        ASSERT_NO_FATAL_FAILURE(phoneSends({.deletions = "<o uid=\"E-phone-" + last + "\" date=\"" + now() +
                                                         "\"/><o uid=\"E-phone-" + beforeLast + "\" date=\"" +
                                                         now() + "\"/>"}));
        showsAsFreshBuild(c.lessTwo, c.expenses - 2);
        closeTheFile();
    }
}
