// The project dialog when the user changes only the budget's kind, leaving
// the amount the field shows, and when a name or job number belonged to a
// project deleted earlier in the same run.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class BudgetKindAndNamesOfGoneProjects : public ProjectWindowsFixture {
protected:
    int liveNamed(const QString& name) const {
        int n = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == name)
                ++n;
        return n;
    }
};

// B5, B6: the dialog shows a budget, the user picks the other kind and
// presses OK without retyping. The figure the field shows is the budget
// meant in the new kind; it is never dropped to nothing on both sides.
TEST_F(BudgetKindAndNamesOfGoneProjects, SwitchingTheKindKeepsTheFigureShown) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    const struct {
        const char* what;
        double hoursBefore;
        int64_t centsBefore;
        int kindChosen;  // 0 Hours, 1 Cost
        double hoursAfter;
        int64_t centsAfter;
    } rows[] = {
        {"money shown as $250, then Hours", 0, 25000, 0, 250, 0},
        {"money shown as $12.50, then Hours", 0, 1250, 0, 12.5, 0},
        {"hours shown as 7.5, then Cost", 7.5, 0, 1, 0, 750},
        {"hours shown as 40, then Cost", 40, 0, 1, 0, 4000},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto p = add(QStringLiteral("Kind %1").arg(++n));
        const QString uid = p->UID();
        if (row.hoursBefore != 0)
            p->SetBudgetedHours(row.hoursBefore);
        if (row.centsBefore != 0)
            p->SetBudgetedMoney(Currency::fromCents(row.centsBefore));
        NewProjectDialog* d = dialogOn(p);
        const QString shown = d->tfBudget->text();
        d->pmKind->setCurrentIndex(row.kindChosen);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "") << "shown: " << shown.toStdString();
        EXPECT_DOUBLE_EQ(p->BudgetedHours(), row.hoursAfter) << "shown: " << shown.toStdString();
        EXPECT_EQ(p->BudgetedMoney(), Currency::fromCents(row.centsAfter)) << "shown: " << shown.toStdString();
    }
}

// R11-R13: the name or job number of a project deleted earlier in this run
// is free again: a new project or a renamed one takes it, and the saved file
// holds the one live project of that name.
TEST_F(BudgetKindAndNamesOfGoneProjects, ANameOrJobNumberOfADeletedProjectIsFree) {
    auto old = add("Website", "J-9");
    const QString oldUID = old->UID();
    app->ProjectKeeper->Delete(old);
    flush();

    NewProjectDialog* d = dialogOn();
    d->Name_f->setText("Website");
    d->JobAddToName->setChecked(false);
    d->JobNumberField->setText("J-9");
    dialogs.asked.clear();
    ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
    auto made = app->ProjectKeeper->FindProject("Website", true);
    ASSERT_TRUE(made);
    EXPECT_NE(made->UID(), oldUID);
    EXPECT_EQ(made->JobNumber(), "J-9");
    const QString madeUID = made->UID();

    auto other = add("Shop");
    const QString otherUID = other->UID();
    auto gone = add("Store");
    app->ProjectKeeper->Delete(gone);
    flush();
    NewProjectDialog* e = dialogOn(other);
    e->Name_f->setText("Store");
    dialogs.asked.clear();
    ASSERT_TRUE(e->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(other->Name(), "Store");

    saveAndReopen();
    EXPECT_EQ(byUID(oldUID), nullptr);
    ASSERT_TRUE(byUID(madeUID));
    EXPECT_EQ(byUID(madeUID)->Name(), "Website");
    EXPECT_EQ(byUID(madeUID)->JobNumber(), "J-9");
    ASSERT_TRUE(byUID(otherUID));
    EXPECT_EQ(byUID(otherUID)->Name(), "Store");
    EXPECT_EQ(liveNamed("Website"), 1);
    EXPECT_EQ(liveNamed("Store"), 1);
}

}  // namespace
