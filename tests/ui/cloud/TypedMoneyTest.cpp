// Amounts of money a person types, in four number formats, through every
// window that takes one: what is stored, or a clear refusal; and opening one
// of these windows and pressing OK without touching anything changes no
// stored amount. The team windows work against a local sync database whose
// team rows keep addresses as invited ("Bo@Example.org").
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/category/Category.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/Expense_Win.h"
#include "ui/main/wBudgetChooser.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/NewCategoryDialog.h"
#include "windows/projects/NewProjectDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace {

const char* const kLocales[] = {"en_US", "en_IN", "de_DE", "fr_FR", "de_CH", "en_GB", "fr_CH", "ja_JP", "ar_EG", "hi_IN"};

Currency amount(const char* plain) {
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(plain), &c)) << plain;
    return c;
}

// What a window did with one typed text: refused it (with a message) or
// not, and the amount it then holds (none where nothing was made).
struct Outcome {
    bool refused = false;
    std::optional<Currency> stored;
};

// A plain decimal ("1234.5") in the user's digits and decimal mark.
QString inUsersDigits(const char* plain) {
    const QLocale locale;
    QString out;
    for (const char c : std::string(plain))
        out += c == '.' ? locale.decimalPoint() : locale.toString(c - '0');
    return out;
}

// The amount an edited record holds before the typing.
const Currency kBefore = Currency::fromUnits(3);

class TypedMoney : public TeamWindow {
public:
    void SetUp() override {
        TeamWindow::SetUp();
        saved = QLocale();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        bo = QStringLiteral("Bo@Example.org");  // invited: not in the team-member store
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLocale::setDefault(saved);
        TeamWindow::TearDown();
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // A project shared with the signed-in member and the invited Bo, whose
    // rate on it is `cents` hundredths ("" for none).
    std::shared_ptr<Project> teamProject(const QString& name, const QString& cents = QString()) {
        auto p = newProject(name);
        shareRows(p, 5, {{"ann@example.org", 1, 1, ""}, {bo, 1, 1, cents}});
        p->SyncImportEmployeeRates();
        return p;
    }
    // Bo's rate on the project, as the project holds it and as its team row
    // does ("-" for none), both in whole hundredths.
    QString boRates(const std::shared_ptr<Project>& p) {
        const QString held = p->EmployeeRates && p->EmployeeRates->contains("bo@example.org")
                                 ? QString::number(p->EmployeeRates->value("bo@example.org").toCentsRounded())
                                 : QStringLiteral("-");
        return held + QLatin1Char('/') +
               peek->one("SELECT ifnull(rate, '-') FROM proj2emp WHERE project_guid = '" + p->UID() +
                         "' AND email = 'Bo@Example.org'");
    }
    bool asked() const { return !dialogs.asked.isEmpty(); }
    std::shared_ptr<Session> newExpenseItem(const std::shared_ptr<Project>& p, Currency money) {
        auto e = p->AddExpense(Date::now(), 0, QStringLiteral("bus"), nullptr, money, Currency(), QString(), true,
                               false, nullptr, false, QString(), true);
        EXPECT_TRUE(e);
        return e;
    }

    // ---- typing one text into each field, then OK ----
    Outcome projectBudget(const QString& text) {
        auto p = newProject("Budget " + QString::number(++made));
        p->SetBudgetedMoney(kBefore);
        QPointer<NewProjectDialog> d = new NewProjectDialog(nullptr, p);
        d->tfBudget->setText(text);
        d->pmKind->setCurrentIndex(1);
        const bool ok = d->CreateOrModifyProject();
        delete d.data();
        return {!ok, p->BudgetedMoney()};
    }
    Outcome budgetChooser(const QString& text) {
        auto p = newProject("Chooser " + QString::number(++made));
        p->SetBudgetedMoney(kBefore);
        QPointer<wBudgetChooser> w = new wBudgetChooser;
        w->SetProject(p);
        w->tfHours->setText(text);
        w->pmKind->setCurrentIndex(1);
        w->close();
        settle();
        return {asked(), p->BudgetedMoney()};
    }
    Outcome sessionRate(const QString& text) {
        auto s = newSession(newProject("Rate " + QString::number(++made)), 3600);
        s->SetRate(kBefore);
        QWidget list;
        QPointer<AdjustRate_w> d = new AdjustRate_w(&list);
        d->Init(s);
        d->Rate_f->setText(text);
        d->pbOK_Action();
        return {asked(), s->Rate()};
    }
    Outcome newCategoryRate(const QString& text) {
        QPointer<NewCategoryDialog> d = new NewCategoryDialog;
        d->Init(nullptr);
        d->Name_f->setText("Typed " + QString::number(++made));
        d->Rate_f->setText(text);
        const bool ok = d->CreateCategory();
        std::optional<Currency> rate;
        if (ok && d->TheCategory)
            rate = d->TheCategory->Rate();
        delete d.data();
        return {!ok, rate};
    }
    Outcome categoryRate(const QString& text) {
        auto cat = newCategory("Edited " + QString::number(++made), kBefore);
        EditCategoryDialog d;
        d.Init(nullptr, cat);
        d.Rate_f->setText(text);
        const bool ok = d.ChangeCategory();
        return {!ok, cat->Rate()};
    }
    Outcome newExpense(const QString& text) {
        auto p = newProject("Expense " + QString::number(++made));
        QPointer<Expense_Win> w = Expense_Win::Open(p, std::nullopt);
        w->Amount_f->setText(text);
        w->OKBut->click();
        settle();
        if (w)
            w->close();
        settle();
        for (const auto& s : p->GetAllSessions())
            if (s && s->IsExpense())
                return {asked(), s->GetMoney(true, true)};
        return {asked(), std::nullopt};
    }
    Outcome expenseAmount(const QString& text) {
        auto p = newProject("Amount " + QString::number(++made));
        auto e = newExpenseItem(p, kBefore);
        QWidget list;
        QPointer<AdjustMoney_w> d = new AdjustMoney_w(&list);
        d->Init(e);
        d->Total_f->setText(text);
        d->pbOK_Action();
        return {asked(), e->GetMoney(true, true)};
    }
    // The rate cell of the invited member: the edit's own check, then OK.
    Outcome teamRate(const QString& text) {
        auto p = teamProject("Team " + QString::number(++made), "300");
        open({p});
        const int row = team().FindRow(bo);
        EXPECT_GE(row, 0);
        team().SetRate(row, text);
        team().lbTeam_CellAction(row, ccAddEditTeam::kRate);
        if (asked()) {
            window->pbClose->click();
            return {true, p->EmployeeRates->value("bo@example.org")};
        }
        window->pbOk->click();
        EXPECT_TRUE(window->Saved);
        const Currency held = p->EmployeeRates->value("bo@example.org");
        EXPECT_EQ(boRates(p), QString::number(held.toCentsRounded()) + "/" + QString::number(held.toCentsRounded()))
            << "the team row holds what the project holds";
        return {false, held};
    }

    // The rate cell of the invited member typed into and OK clicked at once,
    // without the cell's own check.
    Outcome teamRateOnOk(const QString& text) {
        auto p = teamProject("Team OK " + QString::number(++made), "300");
        open({p});
        const int row = team().FindRow(bo);
        EXPECT_GE(row, 0);
        team().SetRate(row, text);
        window->pbOk->click();
        if (asked()) {
            EXPECT_FALSE(window->Saved);
            window->pbClose->click();
            return {true, p->EmployeeRates->value("bo@example.org")};
        }
        EXPECT_TRUE(window->Saved);
        return {false, p->EmployeeRates->value("bo@example.org")};
    }

    QLocale saved;
    QString bo;
    int made = 0;
};

// Every field where money is typed: its name and how one text is typed into it.
struct Field {
    const char* name;
    Outcome (TypedMoney::*type)(const QString&);
};
const Field kFields[] = {
    {"project money budget", &TypedMoney::projectBudget},
    {"budget chooser", &TypedMoney::budgetChooser},
    {"session hourly rate", &TypedMoney::sessionRate},
    {"new category rate", &TypedMoney::newCategoryRate},
    {"category rate", &TypedMoney::categoryRate},
    {"team member rate", &TypedMoney::teamRate},
    {"team member rate, OK at once", &TypedMoney::teamRateOnOk},
    {"new expense amount", &TypedMoney::newExpense},
    {"expense amount", &TypedMoney::expenseAmount},
};

// Every field where money is typed, in every format, grouped with first
// groups of one, two and three digits and several groups: the amount, or a
// clear refusal that keeps what was held (the budgets too: a text that is no
// amount is never a budget of 0).
TEST_F(TypedMoney, EveryFieldReadsTheTypedAmountInTheUsersFormat) {
    struct Row {
        const char* locale;
        const char* text;
        const char* stored;  // nullptr: no amount in this format
    };
    const Row rows[] = {
        {"en_US", "1250", "1250"},
        {"en_US", "$1,250", "1250"},
        {"en_US", "1,250", "1250"},
        {"en_US", "$2,500.00", "2500"},
        {"en_US", "$12.50", "12.5"},
        {"en_US", "1.250", "1.25"},
        {"en_US", "-7.25", "-7.25"},
        {"en_US", "1,25", "1.25"},  // no grouping: the other decimal mark
        {"en_US", "lots", nullptr},
        {"en_US", "12,500", "12500"},
        {"en_US", "$125,000", "125000"},
        {"en_US", "1,234,567.50", "1234567.5"},
        {"en_US", "123,456,789", "123456789"},
        {"en_US", "1,000,00", nullptr},
        {"en_IN", "1,250", "1250"},
        {"en_IN", "$12,500", "12500"},
        {"en_IN", "1,25,000", "125000"},
        {"en_IN", "12,34,567.50", "1234567.5"},
        {"en_IN", "125,000", nullptr},
        {"en_IN", "lots", nullptr},
        {"de_DE", "$1.250", "1250"},
        {"de_DE", "1.250", "1250"},
        {"de_DE", "2.500,00", "2500"},
        {"de_DE", "12,5", "12.5"},
        {"de_DE", "\u20AC1,250", "1.25"},
        {"de_DE", "-7,25", "-7.25"},
        {"de_DE", "12.5", "12.5"},  // no grouping: the other decimal mark
        {"de_DE", "lots", nullptr},
        {"de_DE", "12.500", "12500"},
        {"de_DE", "125.000", "125000"},
        {"de_DE", "1.234.567,50", "1234567.5"},
        {"de_DE", "123.456.789", "123456789"},
        {"de_DE", "1.000.00", nullptr},
        {"fr_FR", "1 250", "1250"},
        {"fr_FR", "1\u202F250,50", "1250.5"},
        {"fr_FR", "2 500,00 \u20AC", "2500"},
        {"fr_FR", "$12,5", "12.5"},
        {"fr_FR", "-7,25", "-7.25"},
        {"fr_FR", "12.5", "12.5"},
        {"fr_FR", "lots", nullptr},
        {"fr_FR", "12 500", "12500"},
        {"fr_FR", "125\u202F000", "125000"},
        {"fr_FR", "1 234 567,50", "1234567.5"},
        {"fr_FR", "123 456 789", "123456789"},
        {"fr_FR", "1 000 00", nullptr},
        {"de_CH", "1'250", "1250"},
        {"de_CH", "$1\u2019250.50", "1250.5"},
        {"de_CH", "12.5", "12.5"},
        {"de_CH", "-7.25", "-7.25"},
        {"de_CH", "12,5", "12.5"},
        {"de_CH", "lots", nullptr},
        {"de_CH", "12'500", "12500"},
        {"de_CH", "125\u2019000", "125000"},
        {"de_CH", "1'234'567.50", "1234567.5"},
        {"de_CH", "123'456'789", "123456789"},
        {"de_CH", "1'000'00", nullptr},
        // other digits, full-width forms, blanks around, and the other
        // decimal mark before three digits, which could be grouping
        {"en_GB", " 12.50 ", "12.5"},
        {"fr_CH", "1 250,50", "1250.5"},
        {"fr_CH", "1.250", nullptr},
        {"fr_FR", "1.250", nullptr},
        {"ja_JP", "\uFF11\uFF12\uFF0E\uFF15", "12.5"},
        {"ja_JP", "\uFF04\uFF11\uFF0C\uFF12\uFF15\uFF10", "1250"},
        {"ar_EG", "\u0661\u0662\u066B\u0665", "12.5"},
        {"ar_EG", "$\u0661\u066C\u0662\u0665\u0660", "1250"},
        {"ar_EG", "\u0661\u0662.\u0665", "12.5"},
        {"hi_IN", "1,25,000", "125000"},
        {"hi_IN", "125,000", nullptr},
        {"hi_IN", "\u0967\u0968.\u096B", "12.5"},
    };
    for (const Field& f : kFields) {
        for (const Row& r : rows) {
            const QString text = QString::fromUtf8(r.text);
            SCOPED_TRACE(std::string(f.name) + " " + r.locale + " \"" + r.text + "\"");
            QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
            dialogs.asked.clear();
            const Outcome got = (this->*f.type)(text);
            // No team member's hourly rate is below zero: the team window
            // refuses a negative one, which it would never show back.
            const bool teamRate = f.type == &TypedMoney::teamRate || f.type == &TypedMoney::teamRateOnOk;
            if (r.stored && !(teamRate && r.stored[0] == '-')) {
                EXPECT_FALSE(got.refused) << dialogs.asked.join(" | ").toStdString();
                EXPECT_EQ(got.stored, amount(r.stored));
            } else {
                EXPECT_TRUE(got.refused) << "a clear refusal";
                EXPECT_FALSE(dialogs.asked.isEmpty());
                EXPECT_TRUE(!got.stored || *got.stored == kBefore) << "nothing made, or the amount held before kept";
            }
        }
    }
}

// Numbers no record's money can hold, typed into every money field: each
// field refuses them with a message and keeps what it held, so that no field
// takes what another field, or the data file read back, would refuse.
// 13r5-M4.
TEST_F(TypedMoney, EveryFieldRefusesWhatNoAmountCanHold) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    for (const auto& [name, type] : kFields) {
        for (const char* typed : {"1e300", "NaN", "inf", "-inf", "-1e300", "100000000000", "-100000000000",
                                  "99999999999999999999"}) {
            SCOPED_TRACE(std::string(name) + " \"" + typed + "\"");
            dialogs.asked.clear();
            const Outcome got = (this->*type)(QString::fromLatin1(typed));
            EXPECT_TRUE(got.refused) << "a clear refusal";
            EXPECT_FALSE(dialogs.asked.isEmpty());
            EXPECT_TRUE(!got.stored || *got.stored == kBefore) << "nothing made, or the amount held before kept";
        }
    }
}

// What a window shows it reads back: opened on a stored amount and confirmed
// untouched, no window changes it, in any format.
TEST_F(TypedMoney, OpenThenOkChangesNoStoredAmount) {
    const Currency held = amount("1234.5");
    // A known member whose rate on an earlier project a new project proposes.
    auto cy = std::make_shared<cEmployee>();
    cy->UID = "79";
    cy->FullName = "Cy Cloud";
    cy->Email = "cy@example.org";
    app->EmployeeKeeper->AddEmployee(cy);
    newProject("Earlier")->SetEmployeeRateByEmail("cy@example.org", held, false);
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        dialogs.asked.clear();

        auto budgeted = newProject(QString("Budgeted ") + locale);
        budgeted->SetBudgetedMoney(held);
        {
            NewProjectDialog d(nullptr, budgeted);
            ASSERT_TRUE(d.CreateOrModifyProject());
        }
        EXPECT_EQ(budgeted->BudgetedMoney(), held) << "project dialog";
        {
            QPointer<wBudgetChooser> w = new wBudgetChooser;
            w->SetProject(budgeted);
            w->close();
            settle();
        }
        EXPECT_EQ(budgeted->BudgetedMoney(), held) << "budget chooser";

        auto cat = newCategory(QString("Held ") + locale, held);
        {
            EditCategoryDialog d;
            d.Init(nullptr, cat);
            ASSERT_TRUE(d.ChangeCategory());
        }
        EXPECT_EQ(cat->Rate(), held) << "category";

        auto timed = newSession(budgeted, 3600);
        timed->SetRate(held);
        auto expense = newExpenseItem(budgeted, held);
        {
            QWidget list;
            auto* rate = new AdjustRate_w(&list);
            rate->Init(timed);
            rate->pbOK_Action();
            auto* money = new AdjustMoney_w(&list);
            money->Init(expense);
            money->pbOK_Action();
        }
        EXPECT_EQ(timed->Rate(), held) << "session rate";
        EXPECT_EQ(expense->GetMoney(true, true), held) << "expense amount";

        // The team window filled from the team rows, then OK: the rate, on
        // the project and in its row, as it was.
        auto shared = teamProject(QString("Shared ") + locale, "123450");
        ASSERT_EQ(boRates(shared), "123450/123450");
        open({shared});
        EXPECT_EQ(team().Rate(team().FindRow(bo)), "$" + inUsersDigits("1234.5")) << "shown in the user's format";
        window->pbOk->click();
        ASSERT_TRUE(window->Saved);
        EXPECT_EQ(boRates(shared), "123450/123450") << "team window";

        // The team copied from that project into another, then OK: the copy
        // takes the same rate.
        auto copy = newProject(QString("Copy ") + locale);
        open({copy});
        team().pmCopyTeam_Change(team().pmCopyTeam->findText(shared->Name()));
        window->pbOk->click();
        ASSERT_TRUE(window->Saved);
        ASSERT_TRUE(copy->EmployeeRates.has_value());
        EXPECT_EQ(copy->EmployeeRates->value("bo@example.org"), held) << "copied team";
        EXPECT_TRUE(rows(copy).contains("Bo@Example.org|" + QString::number(copy->Group_id()) + "|1|1|123450"))
            << rows(copy).join(" ").toStdString();

        // A new project's proposed rate for a known member, then OK: stored
        // as proposed.
        auto fresh = newProject(QString("Fresh ") + locale);
        open({fresh}, true);
        ASSERT_TRUE(team().AcceptNewEmailAddress("cy@example.org"));
        EXPECT_EQ(team().Rate(team().FindRow("cy@example.org")), inUsersDigits("1234.5"));
        window->pbOk->click();
        ASSERT_TRUE(window->Saved);
        ASSERT_TRUE(fresh->EmployeeRates.has_value());
        EXPECT_EQ(fresh->EmployeeRates->value("cy@example.org"), held) << "proposed rate";
        EXPECT_TRUE(dialogs.asked.filter("Please enter").isEmpty()) << dialogs.asked.join(" | ").toStdString();
    }
}

}  // namespace
