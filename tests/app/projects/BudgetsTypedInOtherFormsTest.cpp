// A budget typed in a form another locale or keyboard gives: it is stored as
// the amount the user meant, or refused with the budget message; never stored
// as another amount (a German "12.5" as 125 hours, an American "12,5" as 125,
// full-width or Arabic-Indic digits as something else).
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/money/Currency.h"
#include "tests/support/ScopedLocale.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using BudgetsTypedInOtherForms = ProjectWindowsFixture;

// D6, D12 (added after the first cases).
TEST_F(BudgetsTypedInOtherForms, AreTheAmountMeantOrRefused) {
    enum Kind { Hours = 0, Cost = 1 };
    const struct {
        const char* locale;
        Kind kind;
        const char* text;
        double meant;
        bool plain;  // the locale's own way of writing it: must be taken
    } rows[] = {
        {"de_DE", Hours, "12,5", 12.5, true},
        {"de_DE", Hours, "12.5", 12.5, false},
        {"en_US", Hours, "12,5", 12.5, false},
        {"fr_FR", Hours, "7,5", 7.5, true},
        {"en_US", Hours, "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95", 12.5, false},  // full-width 12.5
        {"ja_JP", Hours, "\xEF\xBC\x91\xEF\xBC\x92", 12, false},                              // full-width 12
        {"ar_EG", Hours, "\xD9\xA1\xD9\xA2", 12, true},                                      // Arabic-Indic 12
        {"en_US", Hours, "12.5\xC2\xA0", 12.5, true},                                        // a no-break space after
        {"en_US", Hours, "+5", 5, false},
        {"de_DE", Cost, "250,50", 250.5, true},
        {"de_DE", Cost, "250.50", 250.5, false},
        {"en_US", Cost, "250,50", 250.5, false},
        {"en_US", Cost, "$250", 250, true},
        {"en_IN", Cost, "1,50", 1.5, false},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + (r.kind == Hours ? " hours " : " cost ") + r.text);
        ScopedLocale locale(QString::fromLatin1(r.locale));
        auto p = add(QStringLiteral("Typed budget %1").arg(++n));
        p->SetBudgetedHours(3);
        NewProjectDialog* d = dialogOn(p);
        d->pmKind->setCurrentIndex(r.kind);
        d->tfBudget->setText(QString::fromUtf8(r.text));
        dialogs.asked.clear();
        if (d->CreateOrModifyProject()) {
            if (r.kind == Hours) {
                EXPECT_DOUBLE_EQ(p->BudgetedHours(), r.meant);
                EXPECT_EQ(p->BudgetedMoney(), Currency());
            } else {
                EXPECT_DOUBLE_EQ(p->BudgetedHours(), 0);
                EXPECT_EQ(p->BudgetedMoney(), Currency::fromDouble(r.meant));
            }
        } else {
            EXPECT_FALSE(r.plain) << "refused: " << dialogs.asked.join(" | ").toStdString();
            EXPECT_EQ(dialogs.asked, QStringList{"Please enter a number for your budget."});
            EXPECT_DOUBLE_EQ(p->BudgetedHours(), 3);
            EXPECT_EQ(p->BudgetedMoney(), Currency());
        }
    }
}

}  // namespace
