// An hours budget typed the way the program's duration fields take a time
// ("12:30", "7h", "1 30") is either the hours meant or refused with a
// message; it is never read as another number of hours.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/support/ScopedLocale.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using BudgetsTypedAsTimes = ProjectWindowsFixture;

TEST_F(BudgetsTypedAsTimes, AreTheHoursMeantOrRefused) {
    const struct {
        const char* locale;
        const char* text;
        double meant;
    } rows[] = {
        {"en_US", "12:30", 12.5}, {"en_US", "7h", 7},     {"en_US", "1 30", 1.5},
        {"de_DE", "12:30", 12.5}, {"fr_FR", "7 h", 7},    {"en_US", "1.5h", 1.5},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.text);
        ScopedLocale locale(QString::fromLatin1(r.locale));
        auto p = add(QStringLiteral("Budget %1").arg(n++));
        p->SetBudgetedHours(3);
        NewProjectDialog* d = dialogOn(p);
        d->pmKind->setCurrentIndex(0);
        d->tfBudget->setText(QString::fromUtf8(r.text));
        dialogs.asked.clear();
        if (d->CreateOrModifyProject()) {
            EXPECT_DOUBLE_EQ(p->BudgetedHours(), r.meant);
        } else {
            EXPECT_EQ(dialogs.asked, QStringList{"Please enter a number for your budget."});
            EXPECT_DOUBLE_EQ(p->BudgetedHours(), 3);
        }
    }
}

}  // namespace
