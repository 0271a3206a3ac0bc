// Forms people type into the reminder's amount that are no single number,
// or lie at the edge of what the timer holds.
#include "tests/support/ScopedLocale.h"
#include "windows/support/RemindWin.h"

#include <gtest/gtest.h>

namespace {

// Case B2b.
TEST(ReminderTypedForms, OnlyOnePositiveAmountTheTimerHoldsIsTaken) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        const char* amount;
        int unit;   // 0 minutes, 1 hours
        qint64 ms;  // 0: refused
    };
    const Row rows[] = {
        {"nan", 0, 0},          {"inf", 1, 0},   {"1e300", 0, 0},
        {"1 30", 0, 0},         {"9-10", 0, 0},  {" 30 ", 0, 1800000},
        {"35791", 0, 2147460000}, {"35792", 0, 0}, {"0.0001", 0, 6},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RemindWin::PeriodMs(QString::fromLatin1(r.amount), r.unit), r.ms) << '"' << r.amount << '"';
}

}  // namespace
