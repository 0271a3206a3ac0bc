// A money budget in the project dialog with the money symbol the user has set
// (letters, a point, a symbol written after the amount as many countries do):
// the amount typed is the amount stored, and a budget shown by the dialog and
// confirmed untouched stays the same amount.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/support/ScopedLocale.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using BudgetsWithMoneySymbols = ProjectWindowsFixture;

// D5, and D2 with other symbols.
TEST_F(BudgetsWithMoneySymbols, TheAmountTypedIsTheAmountStored) {
    const struct {
        const char* locale;
        const char* symbol;
        const char* typed;
        int64_t cents;
    } rows[] = {
        {"de_DE", "€", "1.250,50 €", 125050},    {"de_DE", "€", "€1.250,50", 125050},
        {"fr_FR", "€", "1 250,50 €", 125050},    {"en_IN", "Rs.", "Rs. 1,23,456.50", 12345650},
        {"en_IN", "Rs.", "Rs.250", 25000},       {"de_CH", "CHF", "CHF 1'250.50", 125050},
        {"sv_SE", "kr", "1 250,50 kr", 125050},  {"ja_JP", "¥", "¥1,250", 125000},
        {"en_US", "US$", "US$2,000.25", 200025},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale inLocale(QString::fromLatin1(row.locale));
        app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
        auto p = add(QStringLiteral("Money %1").arg(++n));
        NewProjectDialog* d = dialogOn(p);
        d->pmKind->setCurrentIndex(1);
        d->tfBudget->setText(QString::fromUtf8(row.typed));
        dialogs.asked.clear();
        EXPECT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(p->BudgetedMoney(), Currency::fromCents(row.cents));
        EXPECT_EQ(p->BudgetedHours(), 0.0);

        // Opened again and confirmed untouched: the same amount.
        NewProjectDialog* again = dialogOn(p);
        const QString shown = again->tfBudget->text();
        EXPECT_EQ(again->pmKind->currentIndex(), 1);
        dialogs.asked.clear();
        again->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "") << shown.toStdString();
        EXPECT_EQ(p->BudgetedMoney(), Currency::fromCents(row.cents)) << "shown as " << shown.toStdString();
    }
}

}  // namespace
