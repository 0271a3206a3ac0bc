// The budget chooser of a project row in locales that write other digits
// (Arabic-Indic, Persian, Devanagari) or where the keyboard gives full-width
// ones (Japanese): opening and closing it keeps the budget, and a budget
// typed in those digits is the number the user meant.
#include "tests/sync/CloudRecordsFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/wBudgetChooser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

namespace {

class BudgetsInOtherDigits : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        project = newProject(QStringLiteral("Alpha"));
    }
    void TearDown() override {
        QLocale::setDefault(saved);
        CloudRecordsFixture::TearDown();
    }
    // Opens a chooser on the project, types `typed` (nullptr: nothing) with
    // the kind chosen, and closes it.
    void openAndClose(const char* typed, int kind) {
        QPointer<wBudgetChooser> w = new wBudgetChooser;
        w->SetProject(project);
        w->show();
        if (typed) {
            w->tfHours->setText(QString::fromUtf8(typed));
            w->pmKind->setCurrentIndex(kind);
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::shared_ptr<Project> project;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    const QLocale saved;
};

// C30: opened and closed untouched, the budget stays in every such locale.
TEST_F(BudgetsInOtherDigits, OpenAndCloseKeepsTheBudget) {
    for (const char* locale : {"ar_EG", "fa_IR", "ne_NP", "mr_IN", "ja_JP", "ar_SA"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const bool money : {false, true}) {
            SCOPED_TRACE(std::string(locale) + (money ? " money" : " hours"));
            project->SetBudgetedHours(money ? 0 : 1234.75);
            project->SetBudgetedMoney(money ? Currency::fromCents(123456789) : Currency());
            openAndClose(nullptr, 0);
            EXPECT_EQ(project->BudgetedHours(), money ? 0 : 1234.75);
            EXPECT_EQ(project->BudgetedMoney(), money ? Currency::fromCents(123456789) : Currency());
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
            dialogs.asked.clear();
        }
    }
}

// C31: a budget typed in the digits of the user's script is read as typed.
TEST_F(BudgetsInOtherDigits, TypedDigitsOfAnotherScriptAreTheNumberMeant) {
    struct Row {
        const char* locale;
        const char* typed;
        int kind;
        double hours;
        int64_t cents;
    };
    const Row rows[] = {
        {"ar_EG", "١٢", 0, 12, 0},
        {"ar_EG", "٢٫٥", 0, 2.5, 0},
        {"fa_IR", "۴۰", 0, 40, 0},
        {"ne_NP", "१५००", 1, 0, 150000},
        {"ja_JP", "１２", 0, 12, 0},
        {"ja_JP", "１５００", 1, 0, 150000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        project->SetBudgetedHours(5);
        project->SetBudgetedMoney(Currency());
        dialogs.asked.clear();
        openAndClose(r.typed, r.kind);
        EXPECT_EQ(project->BudgetedHours(), r.hours);
        EXPECT_EQ(project->BudgetedMoney(), Currency::fromCents(r.cents));
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
    }
}

}  // namespace
