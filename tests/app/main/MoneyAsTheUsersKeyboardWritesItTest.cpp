// Amounts as people in other countries type them into the rate sheet, the
// amount sheet and the expense window: their own grouping marks and the ones
// their keyboard has in place of them, their currency sign in front or behind,
// in the width their input method gives, signs on either side of it, and the
// words and sizes a number reader may take for a number. Then the keys of the
// expense window's comment area, the time and total the rate sheet bills with
// the rounding of the preferences, the list's total after an amount changes,
// and decimal hours written in another locale.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "model/money/Number.h"
#include "model/session/Expense.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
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

class MoneyAsTheUsersKeyboardWritesIt : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    void TearDown() override {
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->RoundIncr = 1;
        app->Prefs->RoundIncrMinimum = 0;
        MainWindowProgram::TearDown();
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
    QStringList expenseUIDs() const {
        QStringList out;
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->IsExpense())
                out << s->UID;
        return out;
    }
    std::vector<std::shared_ptr<Session>> addedSince(const QStringList& before) const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->IsExpense() && !before.contains(s->UID))
                out.push_back(s);
        return out;
    }
};

// 13n-M01 .. 13n-M07, 13n-E04: what each window stores for an amount typed
// the way a person of that locale writes it, worked out by hand in
// ten-thousandths; what is no amount (words a number reader takes, more
// than any amount holds) is refused with the window's own message and the
// old value stays.
TEST_F(MoneyAsTheUsersKeyboardWritesIt, EachWindowStoresTheAmountMeant) {
    struct Row {
        const char* locale;
        const char* symbol;  // UTF-8
        const char* typed;   // UTF-8
        int64_t raw;         // ten-thousandths stored
        bool refused = false;
    };
    const Row rows[] = {
        {"de_DE", "\u20AC", "1.234,56", 12345600},                        // M01
        {"de_DE", "\u20AC", "12,50 \u20AC", 125000},                      // E04: the sign behind
        {"de_DE", "\u20AC", "\u20AC 1.234,56", 12345600},
        {"fr_FR", "\u20AC", "1\u202F234,50", 12345000},                   // M03: the locale's own mark
        {"fr_FR", "\u20AC", "1\u00A0234,50", 12345000},                   // the older no-break space
        {"fr_FR", "\u20AC", "1 234,50", 12345000},                        // the space bar
        {"fr_FR", "\u20AC", "1 234,50 \u20AC", 12345000},
        {"en_IN", "\u20B9", "\u20B912,34,567.50", 12345675000},          // M04: lakh groups
        {"en_IN", "\u20B9", "12,34,567.50", 12345675000},
        {"pt_BR", "R$", "R$ 1.234,56", 12345600},
        {"ja_JP", "\u00A5", "\u00A51,234", 12340000},
        {"ja_JP", "\u00A5", "\uFFE51,234", 12340000},                     // the input method's full-width yen
        {"ko_KR", "\u20A9", "\uFFE61,234", 12340000},                    // won
        {"en_GB", "\u00A3", "\uFFE112.50", 125000},                      // pound
        {"en_US", "$", "\uFF0412.50", 125000},                            // and its full-width dollar
        {"en_US", "$", "-$12.50", -125000},                               // M07
        {"en_US", "$", "$-12.50", -125000},
        {"en_US", "$", "12.50 $", 125000},
        {"en_US", "US$", "$12.50", 125000},
        {"en_US", "US$", "US$1,234.50", 12345000},
        {"en_US", "$", "nan", 0, true},                                   // M05
        {"en_US", "$", "-inf", 0, true},
        {"en_US", "$", "infinity", 0, true},
        {"en_US", "$", "1e400", 0, true},
        {"en_US", "$", "1000000000000000", 0, true},                      // M06: past every amount
        {"en_US", "$", "99999999999999999999", 0, true},
        {"en_US", "$", "-1000000000000000", 0, true},
    };
    for (const char* where : {"rate", "amount", "expense"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(where) + " " + row.locale + " \"" + row.typed + "\"");
            ScopedLocale locale(QString::fromLatin1(row.locale));
            app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
            dialogs.asked.clear();
            const QString typed = QString::fromUtf8(row.typed);
            if (where == std::string("rate")) {
                auto s = timed(3600, Currency::fromUnits(20));
                auto* sheet = clickMoney<AdjustRate_w>(s);
                ASSERT_NE(sheet, nullptr);
                RetypeText(sheet->Rate_f, typed);
                sheet->pbOK->click();
                EXPECT_EQ(dialogs.asked, row.refused ? QStringList{QStringLiteral("Sorry. That is not a valid rate.")}
                                                     : QStringList{});
                EXPECT_EQ(s->StoredRate().raw(), row.refused ? 200000 : row.raw);
                if (!dialogs.asked.isEmpty())
                    sheet->pbCancel->click();
                ASSERT_TRUE(waitUntil(sheetsClosed));
                s->Delete(false, nullptr, false, false);
            } else if (where == std::string("amount")) {
                auto e = expense(Currency::fromUnits(7));
                auto* sheet = clickMoney<AdjustMoney_w>(e);
                ASSERT_NE(sheet, nullptr);
                RetypeText(sheet->Total_f, typed);
                sheet->pbOK->click();
                EXPECT_EQ(dialogs.asked, row.refused ? QStringList{QStringLiteral("Sorry. That is not a valid amount.")}
                                                     : QStringList{});
                EXPECT_EQ(e->ExpenseAmount().raw(), row.refused ? 70000 : row.raw);
                if (!dialogs.asked.isEmpty())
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
                if (row.refused || !dialogs.asked.isEmpty()) {
                    EXPECT_TRUE(row.refused) << "refused";
                    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Please enter a number for your expense.")});
                    EXPECT_TRUE(added.empty());
                    delete win.data();
                    continue;
                }
                EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
                ASSERT_EQ(added.size(), 1u);
                EXPECT_EQ(added[0]->ExpenseAmount().raw(), row.raw);
                added[0]->Delete(false, nullptr, false, false);
                if (win)
                    delete win.data();
            }
        }
    }
}

// 13n-E03, 13n-E05: Return in the expense window's comment area starts a new
// line of the comment and adds nothing; Escape there ends the window with
// nothing added; OK then adds one expense with both lines.
TEST_F(MoneyAsTheUsersKeyboardWritesIt, TheCommentAreaKeepsItsKeys) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        Qt::Key key;
        bool okAfter;
        size_t added;
        const char* comment;  // of the expense added
    };
    const Row rows[] = {
        {Qt::Key_Return, true, 1, "taxi\nto the airport"},
        {Qt::Key_Enter, true, 1, "taxi\nto the airport"},
        {Qt::Key_Escape, false, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.key));
        const QStringList before = expenseUIDs();
        QPointer<Expense_Win> win = Expense_Win::Open(design, std::nullopt);
        ASSERT_TRUE(win);
        RetypeText(win->Amount_f, QStringLiteral("12.50"));
        win->Comment_f->setFocus();
        win->Comment_f->setPlainText(QString());
        TypeText(win->Comment_f, QStringLiteral("taxi"));
        QTest::keyClick(win->Comment_f, row.key);
        if (row.key != Qt::Key_Escape) {
            EXPECT_TRUE(addedSince(before).empty()) << "the key added an expense mid-comment";
            ASSERT_TRUE(win) << "the key closed the window mid-comment";
            TypeText(win->Comment_f, QStringLiteral("to the airport"));
            win->OKBut->click();
        } else {
            EXPECT_TRUE(waitUntil([&] { return !win || !win->isVisible(); })) << "Escape ends the window";
        }
        const auto added = addedSince(before);
        ASSERT_EQ(added.size(), row.added);
        if (row.added) {
            EXPECT_EQ(added[0]->ExpenseAmount().raw(), 125000);
            EXPECT_EQ(added[0]->Comment(), QString::fromLatin1(row.comment));
            added[0]->Delete(false, nullptr, false, false);
        }
        if (win)
            delete win.data();
    }
}

// 13n-R01: the rate sheet's time and total are what the session bills under
// the preferences' rounding, a minimum too, and a session exempt from
// rounding bills its own whole minutes; the list's money says the same.
TEST_F(MoneyAsTheUsersKeyboardWritesIt, TheRateSheetBillsTheRoundedTime) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        const char* rounding;
        int64_t increment, minimum;
        bool exempt;
        int64_t seconds;
        const char* time;
        const char* total;  // at a rate of 20, by hand
    };
    const Row rows[] = {
        {"up", 15, 0, false, 4050, "1:15", "$25.00"},      // 1:07:30 up to the quarter
        {"nearest", 15, 0, false, 4049, "1:00", "$20.00"},  // 1:07:29: nearer the hour
        {"up", 15, 0, true, 4050, "1:07", "$22.33"},       // exempt: 67 minutes, 22.333…
        {"down", 1, 15, false, 300, "0:15", "$5.00"},      // 5 minutes billed as the minimum
        {"none", 1, 15, false, 300, "0:05", "$1.67"},      // no rounding, no minimum: 1.666…
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.rounding) + " " + std::to_string(row.seconds) + (row.exempt ? " exempt" : ""));
        app->Prefs->Rounding = QString::fromLatin1(row.rounding);
        app->Prefs->RoundIncr = row.increment;
        app->Prefs->RoundIncrMinimum = row.minimum;
        auto s = timed(row.seconds, Currency::fromUnits(1));
        s->SetDoNotRound(row.exempt);
        s->Update(false, false, std::nullopt, false);
        auto* sheet = clickMoney<AdjustRate_w>(s);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->Time_t->text(), QString::fromLatin1(row.time));
        RetypeText(sheet->Rate_f, QStringLiteral("20"));
        EXPECT_EQ(sheet->Total_t->text(), QString::fromLatin1(row.total));
        sheet->pbOK->click();
        ASSERT_TRUE(waitUntil(sheetsClosed));
        EXPECT_TRUE(waitUntil([&] { return moneyCell(s) == QString::fromLatin1(row.total); }, 2000))
            << moneyCell(s).toStdString();
        s->Delete(false, nullptr, false, false);
    }
}

// 13n-A03: after the amount sheet's OK the list's total is the new sum, and
// after Cancel the old one.
TEST_F(MoneyAsTheUsersKeyboardWritesIt, TheListsTotalFollowsTheAmountSheet) {
    ScopedLocale locale(QStringLiteral("en_US"));
    auto ten = expense(Currency::fromUnits(10));
    auto twenty = expense(Currency::fromUnits(20));
    SessionBox_o* list = front()->SessionBox();
    ASSERT_TRUE(waitUntil([&] { return rowOf(ten) >= 0 && rowOf(twenty) >= 0; }));
    const int64_t before = list->GetTotalMoney(true, true, true, false).raw();
    struct Row {
        bool ok;
        const char* typed;
        int64_t added;  // to the total before, in ten-thousandths
    };
    const Row rows[] = {
        {false, "99", 0},
        {true, "15.50", 55000},
        {true, "$1,015.5", 10055000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        auto* sheet = clickMoney<AdjustMoney_w>(ten);
        ASSERT_NE(sheet, nullptr);
        RetypeText(sheet->Total_f, QString::fromLatin1(row.typed));
        (row.ok ? sheet->pbOK : sheet->pbCancel)->click();
        ASSERT_TRUE(waitUntil(sheetsClosed));
        EXPECT_TRUE(waitUntil([&] { return front()->SessionBox()->GetTotalMoney(true, true, true, false).raw() ==
                                           before + row.added; }, 2000))
            << front()->SessionBox()->GetTotalMoney(true, true, true, false).raw();
    }
}

// 13n-D01: decimal hours and the colon form in German separators.
TEST_F(MoneyAsTheUsersKeyboardWritesIt, DecimalHoursInGermanSeparators) {
    ScopedLocale locale(QStringLiteral("de_DE"));
    Number n;
    struct Row {
        int64_t seconds, mode;
        const char* text;
    };
    const Row rows[] = {
        {4443000, 7, "1.234,17"}, {4443000, 11, "1.234,17h"}, {5400, 11, "1,50h"},
        {5400, 7, "1,5"},         {3600000, 7, "1.000"},      {3600000, 4, "1000:00"},
        {59, 7, "0,02"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.seconds) + " mode " + std::to_string(row.mode));
        EXPECT_EQ(n.FormatTime(row.seconds, row.mode), QString::fromUtf8(row.text));
    }
}
