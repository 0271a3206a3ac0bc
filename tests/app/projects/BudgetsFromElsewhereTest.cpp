// Budgets that no one typed into this dialog (a phone, a sync or an older
// file set them) come back exactly when the dialog is confirmed with only
// the colour changed; and a budget typed that the data file could not hold
// is refused, never stored as another amount.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/support/ScopedLocale.h"
#include "ui/controls/ColorPicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using BudgetsFromElsewhere = ProjectWindowsFixture;

// D1, D3: the hours or money a project holds, shown in the field and given
// back untouched, in three locales; after a save and reopen too.
TEST_F(BudgetsFromElsewhere, StayAsStoredWhenOnlyTheColourChanges) {
    const struct {
        const char* what;
        double hours;
        int64_t moneyRaw;  // ten-thousandths
    } rows[] = {
        {"a third of a hundred hours, to six places", 33.333333, 0},
        {"a tenth of an hour", 0.1, 0},
        {"over a million hours", 1234567.25, 0},
        {"twelve million and a half hours", 12345678.5, 0},
        {"money to the ten-thousandth", 0, 123456789},
        {"one ten-thousandth", 0, 1},
        {"ten billion less a ten-thousandth", 0, 99999999999999LL},
    };
    QStringList uids;
    std::vector<std::pair<double, Currency>> stored;
    int n = 0;
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        ScopedLocale inLocale(QString::fromLatin1(locale));
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(locale) + ": " + row.what);
            auto p = add(QStringLiteral("Budget %1").arg(++n));
            p->SetBudgetedHours(row.hours);
            p->SetBudgetedMoney(Currency::fromRaw(row.moneyRaw));
            uids << p->UID();
            stored.emplace_back(row.hours, Currency::fromRaw(row.moneyRaw));
            NewProjectDialog* d = dialogOn(p);
            const QString shown = d->tfBudget->text();
            d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
            dialogs.asked.clear();
            d->OK->click();
            EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "") << shown.toStdString();
            EXPECT_EQ(p->IconColor(), 0x123456u);
            EXPECT_EQ(p->BudgetedHours(), row.hours) << "shown as " << shown.toStdString();
            EXPECT_EQ(p->BudgetedMoney().raw(), row.moneyRaw) << "shown as " << shown.toStdString();
        }
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        auto back = byUID(uids[i]);
        ASSERT_TRUE(back) << i;
        EXPECT_EQ(back->BudgetedHours(), stored[size_t(i)].first) << i;
        EXPECT_EQ(back->BudgetedMoney(), stored[size_t(i)].second) << i;
    }
}

// D6: budget texts typed in the field: each either refused with the
// budget's message (and nothing written), or stored as the amount it says,
// finite, and the same after a save and reopen.
TEST_F(BudgetsFromElsewhere, OddBudgetTextsAreRefusedOrReadAsWritten) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    constexpr double kRefused = -1e99;
    const struct {
        int kind;  // 0 Hours, 1 Cost
        const char* text;
        double meant;  // hours or money units; kRefused: the form is refused
    } rows[] = {
        {0, "-5", -5},
        {1, "-250", -250},
        {1, "$-250", -250},
        {1, "$1e300", kRefused},
        {1, "$NaN", kRefused},
        {1, "$inf", kRefused},
        {1, "$99999999999999999999", kRefused},
        {0, "1e400", kRefused},
        {0, "nan", kRefused},
        {1, "$12.34567", 12.3457},
    };
    QStringList uids;
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.kind ? "Cost " : "Hours ") + row.text);
        auto p = add(QStringLiteral("Odd %1").arg(++n));
        p->SetBudgetedHours(3);
        uids << p->UID();
        NewProjectDialog* d = dialogOn(p);
        d->pmKind->setCurrentIndex(row.kind);
        d->tfBudget->setText(QString::fromUtf8(row.text));
        dialogs.asked.clear();
        const bool saved = d->CreateOrModifyProject();
        if (row.meant == kRefused) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(dialogs.asked, QStringList{"Please enter a number for your budget."});
            EXPECT_EQ(p->BudgetedHours(), 3.0) << "a refused form writes nothing";
            EXPECT_EQ(p->BudgetedMoney(), Currency());
            continue;
        }
        EXPECT_TRUE(saved) << dialogs.asked.join(" | ").toStdString();
        if (row.kind == 0) {
            EXPECT_EQ(p->BudgetedHours(), row.meant);
            EXPECT_EQ(p->BudgetedMoney(), Currency());
        } else {
            EXPECT_EQ(p->BudgetedHours(), 0.0);
            EXPECT_EQ(p->BudgetedMoney(), Currency::fromDouble(row.meant));
        }
    }
    std::vector<std::pair<double, Currency>> before;
    for (const QString& uid : uids)
        before.emplace_back(byUID(uid)->BudgetedHours(), byUID(uid)->BudgetedMoney());
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        auto back = byUID(uids[i]);
        ASSERT_TRUE(back) << i;
        EXPECT_EQ(back->BudgetedHours(), before[size_t(i)].first) << i;
        EXPECT_EQ(back->BudgetedMoney(), before[size_t(i)].second) << i;
    }
}

// D21 with the kind changing: while the dialog is open a sync turns an hours
// budget into a money budget, or the other way round, or sets both; the user
// changes only the colour. The budget stands as the sync left it.
TEST_F(BudgetsFromElsewhere, ABudgetOfAnotherKindFromElsewhereStands) {
    const struct {
        const char* id;
        double hoursBefore;
        int64_t centsBefore;
        double hoursAfter;
        int64_t centsAfter;
    } rows[] = {
        {"hours become money", 10, 0, 0, 50000},
        {"money becomes hours", 0, 50000, 12.5, 0},
        {"hours become both", 10, 0, 40, 300000},
        {"both become none", 40, 300000, 0, 0},
    };
    QStringList uids;
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = add(QStringLiteral("Kinds %1").arg(++n));
        p->SetBudgetedHours(row.hoursBefore);
        p->SetBudgetedMoney(Currency::fromCents(row.centsBefore));
        uids << p->UID();
        NewProjectDialog* d = dialogOn(p);
        p->SetBudgetedHours(row.hoursAfter);
        p->SetBudgetedMoney(Currency::fromCents(row.centsAfter));
        flush();
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_EQ(p->BudgetedHours(), row.hoursAfter);
        EXPECT_EQ(p->BudgetedMoney(), Currency::fromCents(row.centsAfter));
        EXPECT_EQ(p->IconColor(), 0x123456u);
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        auto back = byUID(uids[i]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->BudgetedHours(), rows[i].hoursAfter) << rows[i].id;
        EXPECT_EQ(back->BudgetedMoney(), Currency::fromCents(rows[i].centsAfter)) << rows[i].id;
    }
}

}  // namespace
