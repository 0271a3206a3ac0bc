// What the rate and amount sheets and the expense window take when a person
// types a zero the way their own keyboard writes it, in the digits of their
// own script, or leaves the field as the window filled it; the keys that end
// a sheet with a value typed; and what they store once the right to the
// project's money went while they were open.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/session/Expense.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/main/CatChanger_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

template <class T>
T* openTop() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible())
            return w;
    return nullptr;
}

}  // namespace

class MoneyFormsKeysAndRights : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<AdjustRate_w*>(w) || qobject_cast<AdjustMoney_w*>(w) ||
               qobject_cast<Expense_Win*>(w);
    }

    std::shared_ptr<Session> timed(int64_t seconds, Currency rate) {
        return design->AddSession(Date::now(), seconds, QStringLiteral("rated"), nullptr, Currency(), rate, QString(),
                                  true, false, nullptr, false, QString(), true, false);
    }
    std::shared_ptr<Session> expense(Currency amount) {
        return design->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr, amount, Currency(), QString(), true,
                                  false, nullptr, false, QString(), true);
    }
    MainWindow* front() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app->GetTopWindow();
    }
    int rowOf(const std::shared_ptr<Session>& s) const {
        SessionBox_o* list = front()->SessionBox();
        for (int r = 0; r < list->RowCount(); ++r)
            if (list->RowSession(r) == s)
                return r;
        return -1;
    }
    QString moneyCell(const std::shared_ptr<Session>& s) const {
        SessionBox_o* list = front()->SessionBox();
        const int r = rowOf(s);
        return r < 0 ? QStringLiteral("(no row)") : list->Cell(r, int(list->ColumnList->Money)).trimmed();
    }
    template <class Sheet>
    Sheet* clickMoney(const std::shared_ptr<Session>& s) {
        EXPECT_TRUE(waitUntil([&] { return rowOf(s) >= 0; })) << "the session's row";
        const int row = rowOf(s);
        if (row < 0)
            return nullptr;
        front()->SessionBox()->ClickMoney(row);
        return openTop<Sheet>();
    }
    static bool sheetsClosed() { return openTop<AdjustRate_w>() == nullptr && openTop<AdjustMoney_w>() == nullptr; }
    std::shared_ptr<Session> addedSince(const QStringList& before) const {
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->IsExpense() && !before.contains(s->UID))
                return s;
        return nullptr;
    }
    QStringList expenseUIDs() const {
        QStringList out;
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->IsExpense())
                out << s->UID;
        return out;
    }
};

// 13m-Z1 (rate sheet), 13m-Z2 (amount sheet), 13m-Z3 (expense window): a
// zero typed in any of the forms a person writes one, in their own digits
// too, is a zero, as any other amount written that way is an amount; the
// sheet takes it without a word. So are the signs and group marks a
// keyboard has in place of the locale's own. Letters stay refused.
TEST_F(MoneyFormsKeysAndRights, ZerosSignsAndGroupsInTheUsersOwnFormAreTaken) {
    struct Row {
        const char* locale;
        const char* typed;  // UTF-8
        int64_t raw;        // ten-thousandths stored
        bool refused = false;
    };
    const Row rows[] = {
        {"en_US", "0", 0},
        {"en_US", "", 0},
        {"en_US", "$0", 0},
        {"en_US", "$0.00", 0},
        {"en_US", " 0 ", 0},
        {"en_US", "0.000", 0},
        {"en_US", "00", 0},
        {"en_US", "-0", 0},
        {"en_US", "+0", 0},
        {"en_US", "-0.00", 0},
        {"en_US", "0.5", 5000},
        {"en_US", "+12.50", 125000},
        {"en_US", "abc", 0, true},
        {"de_DE", "0,00", 0},
        {"de_DE", "0,0", 0},
        {"de_DE", "0,000", 0},
        {"de_DE", "-0,00", 0},
        {"de_DE", "0,5", 5000},
        {"fr_FR", "0,00", 0},
        {"fr_FR", "0,00\u00A0\u20AC", 0},
        {"ar_EG", "\u0660", 0},                           // ٠
        {"ar_EG", "\u0660\u066B\u0660\u0660", 0},         // ٠٫٠٠
        {"ar_EG", "\u0660\u066B\u0665", 5000},            // ٠٫٥
        {"fa_IR", "\u06F0", 0},                           // ۰
        {"fa_IR", "\u06F0\u066B\u06F5", 5000},            // ۰٫۵
        {"mr_IN", "\u0966.\u0966\u0966", 0},              // ०.००
        {"mr_IN", "\u0967\u0968.\u096B\u0966", 125000},   // १२.५०
        {"ja_JP", "\uFF10", 0},                           // full-width ０
        {"ja_JP", "\uFF11\uFF12", 120000},                // full-width １２
        {"en_US", "\u221212.50", -125000},                // a minus sign, as pasted
        {"sv_SE", "-12,50", -125000},                     // the keyboard's hyphen where the
        {"sv_SE", "\u221212,50", -125000},                // locale writes a minus sign
        {"de_CH", "1'234.50", 12345000},                  // the keyboard's apostrophe where
        {"de_CH", "1\u2019234.50", 12345000},             // the locale groups with U+2019
    };
    for (const char* where : {"rate", "amount", "expense"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(where) + " " + row.locale + " \"" + row.typed + "\"");
            ScopedLocale locale(QString::fromLatin1(row.locale));
            dialogs.asked.clear();
            const QString typed = QString::fromUtf8(row.typed);
            const bool refused = row.refused;
            if (where == std::string("rate")) {
                auto s = timed(3600, Currency::fromUnits(20));
                auto* sheet = clickMoney<AdjustRate_w>(s);
                ASSERT_NE(sheet, nullptr);
                RetypeText(sheet->Rate_f, typed);
                sheet->pbOK->click();
                EXPECT_EQ(dialogs.asked,
                          refused ? QStringList{QStringLiteral("Sorry. That is not a valid rate.")} : QStringList{});
                EXPECT_EQ(s->StoredRate().raw(), refused ? 200000 : row.raw);
                if (refused)
                    sheet->pbCancel->click();
                ASSERT_TRUE(waitUntil(sheetsClosed));
                s->Delete(false, nullptr, false, false);
            } else if (where == std::string("amount")) {
                auto e = expense(Currency::fromUnits(7));
                auto* sheet = clickMoney<AdjustMoney_w>(e);
                ASSERT_NE(sheet, nullptr);
                RetypeText(sheet->Total_f, typed);
                sheet->pbOK->click();
                EXPECT_EQ(dialogs.asked,
                          refused ? QStringList{QStringLiteral("Sorry. That is not a valid amount.")} : QStringList{});
                EXPECT_EQ(e->ExpenseAmount().raw(), refused ? 70000 : row.raw);
                if (refused)
                    sheet->pbCancel->click();
                ASSERT_TRUE(waitUntil(sheetsClosed));
                e->Delete(false, nullptr, false, false);
            } else {
                const QStringList before = expenseUIDs();
                QPointer<Expense_Win> win = Expense_Win::Open(design, std::nullopt);
                ASSERT_TRUE(win);
                RetypeText(win->Amount_f, typed);
                win->OKBut->click();
                const auto added = addedSince(before);
                if (refused) {
                    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Please enter a number for your expense.")});
                    EXPECT_EQ(added, nullptr);
                    delete win.data();
                    continue;
                }
                EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
                ASSERT_TRUE(added);
                EXPECT_EQ(added->ExpenseAmount().raw(), row.raw);
                added->Delete(false, nullptr, false, false);
            }
        }
    }
}

// 13m-Z4: the expense window fills its amount with the zero amount in the
// user's own format; OK on it as filled, and OK after "Add Another" has
// filled it again, add expenses of 0, in every number format. The category's
// hourly rate plays no part in an expense's money.
TEST_F(MoneyFormsKeysAndRights, TheExpenseWindowsOwnZeroIsTakenInEveryFormat) {
    auto travel = Category::make(QStringLiteral("Travel"), Currency::fromUnits(20), 0, QString());
    app->CatKeeper->AddNewCategory(travel, true);
    QCoreApplication::processEvents();
    for (const char* name : {"en_US", "de_DE", "fr_FR", "de_CH", "en_IN", "ar_EG", "fa_IR", "mr_IN", "bn_BD"}) {
        SCOPED_TRACE(name);
        ScopedLocale locale(QString::fromLatin1(name));
        dialogs.asked.clear();
        const QStringList before = expenseUIDs();
        QPointer<Expense_Win> win = Expense_Win::Open(design, std::nullopt);
        ASSERT_TRUE(win);
        ASSERT_TRUE(win->CatPop->SetPopupToThis(travel));
        win->Comment_f->setPlainText(QStringLiteral("first"));
        win->PushButton1->click();  // Add Another
        ASSERT_TRUE(win);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << "the zero it filled in: " << win->Amount_f->text().toStdString()
                                             << " | " << dialogs.asked.join(QLatin1Char('|')).toStdString();
        win->OKBut->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << "the zero Add Another filled in: "
                                             << (win ? win->Amount_f->text().toStdString() : std::string())
                                             << " | " << dialogs.asked.join(QLatin1Char('|')).toStdString();
        std::vector<std::shared_ptr<Session>> added;
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->IsExpense() && !before.contains(s->UID))
                added.push_back(s);
        EXPECT_EQ(added.size(), 2u);
        for (const auto& e : added) {
            EXPECT_EQ(e->ExpenseAmount().raw(), 0);
            EXPECT_EQ(e->GetMoney(true, true).raw(), 0) << "not the category's rate";
            e->Delete(false, nullptr, false, false);
        }
        delete win.data();
    }

    // A typed amount in that category is the amount, in the list too.
    ScopedLocale us(QStringLiteral("en_US"));
    const QStringList before = expenseUIDs();
    QPointer<Expense_Win> win = Expense_Win::Open(design, std::nullopt);
    ASSERT_TRUE(win);
    ASSERT_TRUE(win->CatPop->SetPopupToThis(travel));
    RetypeText(win->Amount_f, QStringLiteral("12.50"));
    win->OKBut->click();
    const auto e = addedSince(before);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetMoney(true, true), Currency::fromRaw(125000));
    EXPECT_TRUE(waitUntil([&] { return moneyCell(e) == QStringLiteral("$12.50"); }, 2000)) << moneyCell(e).toStdString();
}

// 13m-K1 (A2, B3): Escape in either sheet's field, with a value typed, ends
// the sheet and stores nothing; Return stores what was typed.
TEST_F(MoneyFormsKeysAndRights, EscapeEndsASheetWithoutStoringAndReturnStores) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        bool rate;
        Qt::Key key;
        int64_t raw;  // held afterwards
    };
    const Row rows[] = {
        {true, Qt::Key_Escape, 200000},
        {true, Qt::Key_Return, 990000},
        {false, Qt::Key_Escape, 70000},
        {false, Qt::Key_Return, 990000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.rate ? "rate " : "amount ") + (row.key == Qt::Key_Escape ? "Escape" : "Return"));
        auto s = row.rate ? timed(7200, Currency::fromUnits(20)) : expense(Currency::fromUnits(7));
        QLineEdit* field = nullptr;
        if (row.rate) {
            auto* sheet = clickMoney<AdjustRate_w>(s);
            ASSERT_NE(sheet, nullptr);
            field = sheet->Rate_f;
        } else {
            auto* sheet = clickMoney<AdjustMoney_w>(s);
            ASSERT_NE(sheet, nullptr);
            field = sheet->Total_f;
        }
        RetypeText(field, QStringLiteral("99"));
        QTest::keyClick(field, row.key);
        EXPECT_TRUE(waitUntil(sheetsClosed)) << "the key ends the sheet";
        EXPECT_EQ((row.rate ? s->StoredRate() : s->ExpenseAmount()).raw(), row.raw);
        const QString money = row.raw == 200000 ? QStringLiteral("$40.00")
                              : row.raw == 70000 ? QStringLiteral("$7.00")
                              : row.rate         ? QStringLiteral("$198.00")
                                                 : QStringLiteral("$99.00");
        EXPECT_TRUE(waitUntil([&] { return moneyCell(s) == money; }, 2000)) << moneyCell(s).toStdString();
        if (auto* left = openTop<AdjustRate_w>())
            left->pbCancel->click();
        if (auto* left = openTop<AdjustMoney_w>())
            left->pbCancel->click();
        s->Delete(false, nullptr, false, false);
    }
}

// 13m-A8, 13m-A9: the total beside a rate finer than a cent, a negative rate,
// a blank and a rate so small it bills under a cent, worked out by hand; OK
// stores the rate as typed and the list's row then shows the same money (a
// row that bills nothing shows no money).
TEST_F(MoneyFormsKeysAndRights, TheRateSheetsTotalIsTheRowsMoneyForEveryKindOfRate) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        int64_t seconds;
        const char* typed;
        const char* total;  // the sheet's
        const char* cell;   // the row's after OK
        int64_t raw;        // the rate stored
    };
    const Row rows[] = {
        {10800, "33.333", "$100.00", "$100.00", 333330},  // 99.999
        {3600, "-5", "$-5.00", "$-5.00", -50000},
        {3600, "", "$0", "", 0},
        {3600, "0.004", "$0", "", 40},          // bills 0.004: no cent
        {5400, "-0.001", "$0", "", -10},        // -0.0015: no cent, and no sign
        {1800, "0.01", "$0.01", "$0.01", 100},  // 0.005, half away from zero
        {1800, "-0.01", "$-0.01", "$-0.01", -100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " over " + std::to_string(row.seconds) + " s");
        app->Prefs->Rounding = QStringLiteral("none");
        auto s = timed(row.seconds, Currency::fromUnits(20));
        auto* sheet = clickMoney<AdjustRate_w>(s);
        ASSERT_NE(sheet, nullptr);
        RetypeText(sheet->Rate_f, QString::fromLatin1(row.typed));
        EXPECT_EQ(sheet->Total_t->text(), QString::fromLatin1(row.total));
        sheet->pbOK->click();
        ASSERT_TRUE(waitUntil(sheetsClosed));
        EXPECT_EQ(s->StoredRate().raw(), row.raw);
        EXPECT_TRUE(waitUntil([&] { return moneyCell(s) == QString::fromLatin1(row.cell); }, 2000))
            << moneyCell(s).toStdString();
        s->Delete(false, nullptr, false, false);
    }
}

// 13m-P1: the project's owner takes away the right to see
// its money (a sync brings the team's new rights) while a money sheet or the
// expense window is open. What the user types there afterwards is not
// stored: the rate of their session, a colleague's expense amount, a new
// expense in the project; the sheet says why and closes.
TEST_F(MoneyFormsKeysAndRights, MoneyTypedAfterTheRightToItWentIsNotStored) {
    ScopedLocale locale(QStringLiteral("en_US"));
    const QString ratesGone = QStringLiteral(
        "The project owner has not given you permission to see or set rates.\n\nThey will see the correct rate set by "
        "the project or category.");
    auto colleague = std::make_shared<cEmployee>();
    colleague->UID = QStringLiteral("78");
    colleague->FullName = QStringLiteral("Bo Cloud");
    colleague->Email = QStringLiteral("bo@example.org");
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(colleague));
    auto rated = Category::make(QStringLiteral("Consulting"), Currency::fromUnits(20), 0, QString());
    app->CatKeeper->AddNewCategory(rated, true);

    enum class Gone { ProjectMoney, CategoryRates, RatePerPerson };
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);
    if (me->Email.isEmpty())
        me->Email = QStringLiteral("me@example.org");
    const auto takeAway = [&](Gone what) {
        if (what == Gone::CategoryRates)
            rated->AllowedToShowRates = false;
        else if (what == Gone::ProjectMoney)
            design->AllowedToSeeMoney = false;
        else
            ASSERT_TRUE(design->SetEmployeeRateByEmail(me->Email, Currency::fromUnits(45), false));
        design->Update(true);
        QCoreApplication::processEvents();
    };
    const auto giveBack = [&] {
        rated->AllowedToShowRates = true;
        design->AllowedToSeeMoney = true;
        design->SetEmployeeRateByEmailToNULL(me->Email);
        design->Update(true);
    };

    const struct {
        const char* what;
        Gone gone;
        QString message;
    } rateRows[] = {
        {"the project's money withheld", Gone::ProjectMoney, ratesGone},
        {"the category's rates withheld", Gone::CategoryRates, ratesGone},
        {"the member rated by the project", Gone::RatePerPerson,
         QStringLiteral("This project has rates set per person.  To override, you would need to remove the rate under "
                        "Edit->Projects menu, select a project and click Share.")},
    };
    for (const auto& row : rateRows) {
        SCOPED_TRACE(row.what);
        dialogs.asked.clear();
        auto s = timed(3600, Currency::fromUnits(20));
        s->SetTheCategory(rated);
        s->SetRate(Currency::fromUnits(20));
        s->Update(false, false, std::nullopt, false);
        auto* sheet = clickMoney<AdjustRate_w>(s);
        ASSERT_NE(sheet, nullptr);
        takeAway(row.gone);
        RetypeText(sheet->Rate_f, QStringLiteral("30"));
        sheet->pbOK->click();
        EXPECT_TRUE(waitUntil(sheetsClosed));
        EXPECT_EQ(dialogs.asked, QStringList{row.message});
        EXPECT_EQ(s->StoredRate(), Currency::fromUnits(20)) << s->StoredRate().toString().toStdString();
        giveBack();
        if (auto* left = openTop<AdjustRate_w>())
            left->pbCancel->click();
        s->Delete(false, nullptr, false, false);
    }

    {
        SCOPED_TRACE("a colleague's expense");
        dialogs.asked.clear();
        auto e = expense(Currency::fromUnits(7));
        e->SetEmployee(colleague);
        auto* sheet = clickMoney<AdjustMoney_w>(e);
        ASSERT_NE(sheet, nullptr);
        takeAway(Gone::ProjectMoney);
        RetypeText(sheet->Total_f, QStringLiteral("20"));
        sheet->pbOK->click();
        EXPECT_TRUE(waitUntil(sheetsClosed));
        EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("The project owner has not given you permission to see "
                                                            "other's expense amounts on this project.")});
        EXPECT_EQ(e->ExpenseAmount(), Currency::fromUnits(7));
        giveBack();
        if (auto* left = openTop<AdjustMoney_w>())
            left->pbCancel->click();
    }

    {
        SCOPED_TRACE("a new expense");
        dialogs.asked.clear();
        const QStringList before = expenseUIDs();
        QPointer<Expense_Win> win = Expense_Win::Open(design, std::nullopt);
        ASSERT_TRUE(win);
        takeAway(Gone::ProjectMoney);
        RetypeText(win->Amount_f, QStringLiteral("20"));
        win->OKBut->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Sorry. The project owner has not given you permission to "
                                                            "set a create an expense for this project.")});
        EXPECT_EQ(addedSince(before), nullptr);
        EXPECT_TRUE(win.isNull() || !win->isVisible()) << "the window closes";
        giveBack();
        delete win.data();
    }
}

// 13m-W1: the expense window names the project the expense will go
// to: after its project is renamed, or merged into another, while the window
// is open, it names the project as it is now, and the expense lands there.
TEST_F(MoneyFormsKeysAndRights, TheExpenseWindowNamesTheProjectItWillFileInto) {
    ScopedLocale locale(QStringLiteral("en_US"));
    auto ship = std::make_shared<Project>(QStringLiteral("Ship"), QString());
    app->ProjectKeeper->AddNewProject(ship, true, false);
    QPointer<Expense_Win> win = Expense_Win::Open(design, std::nullopt);
    ASSERT_TRUE(win);
    ASSERT_EQ(win->ProjectName_t->text(), QStringLiteral("Design"));

    ASSERT_TRUE(app->ProjectKeeper->RenameProject(design, QStringLiteral("Design Studio")));
    EXPECT_TRUE(waitUntil([&] { return win->ProjectName_t->text() == QStringLiteral("Design Studio"); }, 2000))
        << win->ProjectName_t->text().toStdString();

    app->ProjectKeeper->MergeProjects(ship, design);
    EXPECT_TRUE(waitUntil([&] { return win->ProjectName_t->text() == QStringLiteral("Ship"); }, 2000))
        << win->ProjectName_t->text().toStdString();

    RetypeText(win->Amount_f, QStringLiteral("5"));
    win->OKBut->click();
    std::shared_ptr<Session> added;
    for (const auto& s : ship->GetAllSessions())
        if (!s->Invisible() && !s->Deleted() && s->IsExpense())
            added = s;
    ASSERT_TRUE(added) << "the expense went to Ship";
    EXPECT_EQ(added->ExpenseAmount(), Currency::fromUnits(5));
}
