// Properties of the project dialog and the notes window over every value:
// a budget the dialog shows, confirmed untouched or typed again as shown, is
// the budget it was, in every locale a user types in; and notes of any text,
// left untouched in the notes window, come back from the data file as they
// were written.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/support/ScopedLocale.h"
#include "tests/support/TypedLocales.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ProjectFieldsReadBackAsShown : public ProjectWindowsFixture {
protected:
    int n = 0;
};

// D2, D3 over every amount: hours to the hundredth and money to the
// ten-thousandth, in each typed locale, confirmed untouched and retyped.
TEST_F(ProjectFieldsReadBackAsShown, ABudgetShownIsTheBudgetItWas) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    EXPECT_TRUE(rc::check("budget shown and confirmed", [this] {
        const std::string locale = *TypedLocale();
        const bool money = *rc::gen::arbitrary<bool>();
        const int64_t hundredths = *rc::gen::inRange<int64_t>(1, 10'000'000'000);  // up to 1e8 hours
        const int64_t raw = *rc::gen::inRange<int64_t>(1, 100'000'000'000'000);    // up to 1e10
        const bool retype = *rc::gen::arbitrary<bool>();
        ScopedLocale inLocale(QString::fromStdString(locale));
        auto p = add(QStringLiteral("Budget %1").arg(++n));
        if (money)
            p->SetBudgetedMoney(Currency::fromRaw(raw));
        else
            p->SetBudgetedHours(double(hundredths) / 100.0);
        const double hours = p->BudgetedHours();
        const Currency amount = p->BudgetedMoney();
        NewProjectDialog* d = dialogOn(p);
        const QString shown = d->tfBudget->text();
        if (retype) {
            d->tfBudget->selectAll();
            d->tfBudget->del();
            d->tfBudget->insert(shown);  // as typed or pasted: digits of any script
            RC_ASSERT(d->tfBudget->text() == shown);
        }
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        RC_ASSERT(dialogs.asked.isEmpty());
        RC_ASSERT(p->BudgetedHours() == hours);
        RC_ASSERT(p->BudgetedMoney() == amount);
        RC_ASSERT(p->IconColor() == 0x123456u);
    }));
}

// N1, N7 over every text made of the characters the data file gives a
// meaning: notes set by a phone or a sync, the notes window opened and
// closed with OK untouched, the file saved and opened again.
TEST_F(ProjectFieldsReadBackAsShown, NotesLeftUntouchedComeBackAsWritten) {
    const std::vector<char16_t> alphabet = {u'^', u'!', u'r', u'R', u'\\', u'n', u'N', u'\r', u'\n', u'#',
                                            u'[', u']', u'E', u' ', u'\t', u'a', u'\u2028', u'\u00A0'};
    EXPECT_TRUE(rc::check("notes untouched", [&] {
        const auto picks = *rc::gen::container<std::vector<size_t>>(
            rc::gen::inRange<size_t>(0, alphabet.size()));
        QString notes;
        for (const size_t i : picks)
            notes += QChar(alphabet[i]);
        if (*rc::gen::arbitrary<bool>())
            notes += QString::fromUtf8("\xF0\x9F\x98\x80");  // beyond the BMP at the end
        auto p = add(QStringLiteral("Notes %1").arg(++n));
        p->SetNotes(notes);
        const QString uid = p->UID();
        QPointer<ProjectNotes> w = notesOn(p);
        w->pbOK->click();
        RC_ASSERT(p->Notes() == notes);
        saveAndReopen();
        const auto back = byUID(uid);
        RC_ASSERT(back != nullptr);
        RC_ASSERT(back->Notes() == notes);
    }));
}

}  // namespace
