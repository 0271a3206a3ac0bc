// Amounts typed into the rate and amount sheets of the session list and into
// the expense window, as the real program opens them: the forms people type
// in their own locale, what a sheet stores when the user changes nothing,
// while the record changes elsewhere, or after it went away, and what the
// next run reads back from the data file.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/session/Expense.h"
#include "model/stores/LiveRecord.h"
#include "ui/main/CatChanger_o.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/DateFieldExpense.h"
#include "ui/controls/Expense_Win.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Moments on the clock, which stands at offset 0 here.
qint64 msAt(const char* isoUtc) {
    return QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate).toMSecsSinceEpoch();
}

template <class T>
T* openTop() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible())
            return w;
    return nullptr;
}

}  // namespace

class MoneyEntry : public MainWindowProgram {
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
    std::shared_ptr<Session> expense(Currency amount, bool includesTax) {
        auto e = design->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr, amount, Currency(), QString(),
                                    true, false, nullptr, false, QString(), true);
        e->SetExpenseIncludesTax(includesTax);
        return e;
    }
    // The front main window; the one a reopened file showed goes at the next
    // deferred delete.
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
    // A click on the session's money cell; the sheet it opens.
    template <class Sheet>
    Sheet* clickMoney(const std::shared_ptr<Session>& s) {
        EXPECT_TRUE(waitUntil([&] { return rowOf(s) >= 0; })) << "the session's row";
        const int row = rowOf(s);
        if (row < 0)
            return nullptr;
        front()->SessionBox()->ClickMoney(row);
        return openTop<Sheet>();
    }
    std::vector<std::shared_ptr<Session>> expenses() const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->IsExpense())
                out.push_back(s);
        return out;
    }
};

// ---- the rate sheet ----

struct TypedRate {
    const char* locale;
    const char* symbol;
    const char* typed;
    int64_t raw;  // ten-thousandths stored
};

// 13-A2, 13-A3: what a person types as a rate in their own locale.
TEST_F(MoneyEntry, RateSheetReadsTheFormsPeopleType) {
    const TypedRate rows[] = {
        {"en_US", "$", "12.50", 125000},
        {"en_US", "$", "$12.50", 125000},
        {"en_US", "$", "$ 12.50", 125000},
        {"en_US", "$", "12.50 $", 125000},
        {"en_US", "$", "1,234.50", 12345000},
        {"en_US", "$", "12,50", 125000},  // 13r8-F2: a comma before two digits is no grouping
        {"en_US", "$", "0,5", 5000},      // 13r8-F2
        {"en_US", "$", "1,234", 12340000},  // 13r8-F2: before three it is
        {"de_DE", "\u20AC", "12,50", 125000},
        {"de_DE", "\u20AC", "1.234,50", 12345000},
        {"de_DE", "\u20AC", "12,50 \u20AC", 125000},
        {"de_DE", "\u20AC", "12.50", 125000},  // a point before two digits is no grouping
        {"fr_FR", "\u20AC", "1 234,50", 12345000},
        {"fr_FR", "\u20AC", "1\u00A0234,50", 12345000},
        {"fr_FR", "\u20AC", "12,50 \u20AC", 125000},
        {"en_IN", "\u20B9", "1,23,456.50", 1234565000},
        {"pt_BR", "R$", "R$ 1.234,56", 12345600},  // 13r8-F7: a symbol with a "$" in it goes whole
        {"pt_BR", "R$", "R$12,50", 125000},        // 13r8-F7
        {"sv_SE", "kr", "1 234,50 kr", 12345000},  // 13r8-F7: a plain space for the group
        {"sv_SE", "kr", "12,50kr", 125000},        // 13r8-F7
        {"ja_JP", "\u00A5", "\u00A51,235", 12350000},
        {"ar_EG", "\u062C.\u0645.", "\u0661\u0662\u066B\u0665\u0660", 125000},
        {"en_US", "$", "0.0", 0},   // 13-A3: a zero is a zero
        {"de_DE", "\u20AC", "0,00", 0},
    };
    for (const TypedRate& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
        dialogs.asked.clear();
        auto s = timed(3600, Currency::fromUnits(20));
        auto* sheet = clickMoney<AdjustRate_w>(s);
        ASSERT_NE(sheet, nullptr);
        RetypeText(sheet->Rate_f, QString::fromUtf8(row.typed));
        sheet->pbOK->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(s->StoredRate().raw(), row.raw);
        EXPECT_TRUE(waitUntil([] { return openTop<AdjustRate_w>() == nullptr; }));
        s->Delete(false, nullptr, false, false);
    }
}

// 13-A3, 13-A4: no number, or a number the program keeps no value for: the
// sheet says so and the rate, also in the file, stays.
TEST_F(MoneyEntry, RateSheetRefusesWhatIsNoRateAndKeepsTheOld) {
    ScopedLocale locale(QStringLiteral("en_US"));
    auto s = timed(3600, Currency::fromUnits(20));
    // 10^11 is a Currency but more than the data file reads back: stored, it
    // left the whole file unreadable at the next start.
    for (const char* typed :
         {"abc", "1e300", "99999999999999999999", "NaN", "inf", "-1e300", "100000000000", "-100000000000"}) {
        SCOPED_TRACE(typed);
        dialogs.asked.clear();
        auto* sheet = clickMoney<AdjustRate_w>(s);
        ASSERT_NE(sheet, nullptr);
        RetypeText(sheet->Rate_f, QString::fromLatin1(typed));
        sheet->pbOK->click();
        EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Sorry. That is not a valid rate.")});
        EXPECT_EQ(s->StoredRate().raw(), 200000);
        ASSERT_EQ(openTop<AdjustRate_w>(), sheet) << "stays open with the text as typed";
        EXPECT_EQ(sheet->Rate_f->text(), QString::fromLatin1(typed));
        sheet->pbCancel->click();
        ASSERT_TRUE(waitUntil([] { return openTop<AdjustRate_w>() == nullptr; }));
    }
    // The largest rate the file keeps is stored and read back as typed.
    auto* sheet = clickMoney<AdjustRate_w>(s);
    ASSERT_NE(sheet, nullptr);
    RetypeText(sheet->Rate_f, QStringLiteral("10000000000"));
    sheet->pbOK->click();
    EXPECT_EQ(s->StoredRate(), Currency::fromUnits(10000000000));
    const auto again = readBackDesignSession(s->UID);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->StoredRate(), Currency::fromUnits(10000000000));
}

// 13-C1, 13-C2: OK on an untouched sheet stores nothing; the rate changed
// elsewhere meanwhile stands; a typed one wins.
TEST_F(MoneyEntry, RateSheetWritesOnlyWhatWasTyped) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        const char* what;
        int64_t elsewhereRaw;  // 0: nothing changes elsewhere
        const char* typed;     // nullptr: nothing typed
        int64_t expectedRaw;
    };
    const Row rows[] = {
        {"untouched, finer than cents", 0, nullptr, 123456},
        {"changed elsewhere, untouched", 400000, nullptr, 400000},
        {"changed elsewhere, then typed", 400000, "30", 300000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto s = timed(3600, Currency::fromRaw(123456));
        const auto stamp = s->LastModified();
        auto* sheet = clickMoney<AdjustRate_w>(s);
        ASSERT_NE(sheet, nullptr);
        if (row.elsewhereRaw) {
            s->SetRate(Currency::fromRaw(row.elsewhereRaw));
            s->Update(false, false, std::nullopt, false);
        } else {
            EXPECT_EQ(sheet->Total_t->text(), QStringLiteral("$12.35"));
        }
        if (row.typed)
            RetypeText(sheet->Rate_f, QString::fromLatin1(row.typed));
        sheet->pbOK->click();
        ASSERT_TRUE(waitUntil([] { return openTop<AdjustRate_w>() == nullptr; }));
        EXPECT_EQ(s->StoredRate().raw(), row.expectedRaw);
        if (!row.elsewhereRaw && !row.typed)
            EXPECT_EQ(s->LastModified(), stamp) << "nothing recorded as changed";
        const auto again = readBackDesignSession(s->UID);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->StoredRate().raw(), row.expectedRaw);
        ASSERT_TRUE(design);
    }
}

// 13-C3: the session deleted while its sheet is open is not brought back.
TEST_F(MoneyEntry, RateSheetOfADeletedSessionStoresNothing) {
    ScopedLocale locale(QStringLiteral("en_US"));
    auto s = timed(3600, Currency::fromUnits(20));
    const QString uid = s->UID;
    auto* sheet = clickMoney<AdjustRate_w>(s);
    ASSERT_NE(sheet, nullptr);
    s->Delete(false, nullptr, false, false);
    RetypeText(sheet->Rate_f, QStringLiteral("30"));
    sheet->pbOK->click();
    EXPECT_TRUE(waitUntil([] { return openTop<AdjustRate_w>() == nullptr; }));
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
    EXPECT_EQ(readBackDesignSession(uid), nullptr);
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
}

// 13r8-S1: what a sheet shows follows its record changed elsewhere (another
// window, a sync) while it is open: its time, its total, and the value in
// the field while the user has not typed there; a typed value stays.
TEST_F(MoneyEntry, SheetsShowTheirRecordChangedElsewhere) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        const char* what;
        int64_t seconds;       // the session's new length elsewhere, or 0
        int64_t rateRaw;       // its new rate elsewhere, or 0
        const char* typed;     // into the field before the change, or nullptr
        const char* field;     // the rate field afterwards
        const char* time;
        const char* total;
    };
    const Row rows[] = {
        {"longer elsewhere, untouched", 7200, 0, nullptr, "$20.00", "2:00", "$40.00"},
        {"longer elsewhere, typed", 7200, 0, "30", "30", "2:00", "$60.00"},
        {"rate elsewhere, untouched", 0, 400000, nullptr, "$40.00", "1:00", "$40.00"},
        {"rate elsewhere, typed", 0, 400000, "30", "30", "1:00", "$30.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto s = timed(3600, Currency::fromUnits(20));
        auto* sheet = clickMoney<AdjustRate_w>(s);
        ASSERT_NE(sheet, nullptr);
        if (row.typed)
            RetypeText(sheet->Rate_f, QString::fromLatin1(row.typed));
        if (row.seconds)
            s->SetTime(row.seconds);
        if (row.rateRaw)
            s->SetRate(Currency::fromRaw(row.rateRaw));
        s->Update(false, false, std::nullopt, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet->Rate_f->text(), QString::fromLatin1(row.field));
        EXPECT_EQ(sheet->Time_t->text(), QString::fromLatin1(row.time));
        EXPECT_EQ(sheet->Total_t->text(), QString::fromLatin1(row.total));
        sheet->pbCancel->click();
        ASSERT_TRUE(waitUntil([] { return openTop<AdjustRate_w>() == nullptr; }));
    }

    // The amount sheet: an amount changed elsewhere shows while untouched.
    auto e = expense(Currency::fromUnits(12), false);
    auto* sheet = clickMoney<AdjustMoney_w>(e);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->Total_f->text(), QStringLiteral("$12.00"));
    e->SetExpenseAmount(Currency::fromUnits(15));
    e->Update(false, false, std::nullopt, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->Total_f->text(), QStringLiteral("$15.00"));
    sheet->pbCancel->click();
    ASSERT_TRUE(waitUntil([] { return openTop<AdjustMoney_w>() == nullptr; }));
}

// ---- the amount sheet ----

// 13-D1, 13-D2, 13-D3: the amount and the tax flag the user did not change
// stay; Cancel changes nothing; what changed elsewhere stands.
TEST_F(MoneyEntry, AmountSheetWritesOnlyWhatWasChanged) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        const char* what;
        int64_t elsewhereRaw;  // 0: nothing changes elsewhere
        const char* typed;     // nullptr: nothing typed
        bool untickTaxable;
        bool ok;  // else Cancel
        int64_t expectedRaw;
        bool expectedIncludesTax;
    };
    const Row rows[] = {
        {"untouched, finer than cents", 0, nullptr, false, true, 123456, false},
        {"taxable unticked, then Cancel", 0, nullptr, true, false, 123456, false},
        {"changed elsewhere, untouched", 990000, nullptr, false, true, 990000, false},
        {"changed elsewhere, then typed", 990000, "15", false, true, 150000, false},
        {"taxable unticked, then OK", 0, nullptr, true, true, 123456, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto e = expense(Currency::fromRaw(123456), false);
        auto* sheet = clickMoney<AdjustMoney_w>(e);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->cbIncludesTax->isChecked()) << "taxable";
        if (row.elsewhereRaw) {
            e->SetMoney(Currency::fromRaw(row.elsewhereRaw));
            QCoreApplication::processEvents();
        }
        if (row.typed)
            RetypeText(sheet->Total_f, QString::fromLatin1(row.typed));
        if (row.untickTaxable)
            sheet->cbIncludesTax->click();
        (row.ok ? sheet->pbOK : sheet->pbCancel)->click();
        ASSERT_TRUE(waitUntil([] { return openTop<AdjustMoney_w>() == nullptr; }));
        EXPECT_EQ(e->ExpenseAmount().raw(), row.expectedRaw);
        EXPECT_EQ(e->ExpenseIncludesTax(), row.expectedIncludesTax);
        const auto again = readBackDesignSession(e->UID);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->ExpenseAmount().raw(), row.expectedRaw);
        EXPECT_EQ(again->ExpenseIncludesTax(), row.expectedIncludesTax);
        ASSERT_TRUE(design);
    }
}

// What either sheet takes reaches the data file as typed, in the user's own
// format; a number no amount can hold, or more than the file reads back, is
// refused with the sheet's message and the old value stays, in the file too.
TEST_F(MoneyEntry, SheetsStoreWhatTheFileReadsBack) {
    struct Row {
        bool rate;  // the rate sheet, else the amount sheet
        const char* locale;
        const char* typed;
        int64_t raw;  // ten-thousandths held afterwards, in memory and in the file
        bool refused;
    };
    const Row rows[] = {
        {true, "de_DE", "45,5", 455000, false},                    // 13r5-R8
        {false, "de_DE", "1.234,56", 12345600, false},             // 13r5-R8
        {false, "en_US", "10000000000", 100000000000000, false},   // 13r5-M3
        {false, "en_US", "100000000000", 125000, true},            // 13r5-M3
        {false, "en_US", "-100000000000", 125000, true},           // 13r5-M3
        {false, "en_US", "1e300", 125000, true},                   // 13r5-M2
        {false, "en_US", "NaN", 125000, true},                     // 13r5-M2
        {false, "en_US", "inf", 125000, true},                     // 13r5-M2
        {false, "en_US", "99999999999999999999", 125000, true},    // 13r5-M2
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        dialogs.asked.clear();
        auto s = row.rate ? timed(3600, Currency::fromRaw(125000)) : expense(Currency::fromRaw(125000), false);
        QLineEdit* field = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        if (row.rate) {
            auto* sheet = clickMoney<AdjustRate_w>(s);
            ASSERT_NE(sheet, nullptr);
            field = sheet->Rate_f, ok = sheet->pbOK, cancel = sheet->pbCancel;
        } else {
            auto* sheet = clickMoney<AdjustMoney_w>(s);
            ASSERT_NE(sheet, nullptr);
            field = sheet->Total_f, ok = sheet->pbOK, cancel = sheet->pbCancel;
        }
        RetypeText(field, QString::fromLatin1(row.typed));
        ok->click();
        if (row.refused) {
            EXPECT_EQ(dialogs.asked, QStringList{row.rate ? QStringLiteral("Sorry. That is not a valid rate.")
                                                          : QStringLiteral("Sorry. That is not a valid amount.")});
            EXPECT_EQ(field->text(), QString::fromLatin1(row.typed)) << "the sheet stays with the text as typed";
            cancel->click();
        } else {
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        }
        ASSERT_TRUE(waitUntil([] { return openTop<AdjustRate_w>() == nullptr && openTop<AdjustMoney_w>() == nullptr; }));
        const auto held = [&](const Session& x) { return (row.rate ? x.StoredRate() : x.ExpenseAmount()).raw(); };
        EXPECT_EQ(held(*s), row.raw);
        const auto again = readBackDesignSession(s->UID);
        ASSERT_TRUE(again) << "the data file reads back";
        EXPECT_EQ(held(*again), row.raw);
        ASSERT_TRUE(design);
    }
}

// The total beside the rate, worked out by hand, where its cents carry.
TEST_F(MoneyEntry, RateSheetTotalIsWorkedToTheCent) {
    ScopedLocale locale(QStringLiteral("en_US"));
    const struct {
        int64_t seconds;
        const char* typed;
        const char* total;
    } rows[] = {
        {3660, "30", "$30.50"},     // 13r5-R7
        {2700, "33.33", "$25.00"},  // 13r5-R7: 24.9975
        {5400, "abc", "$0"},        // 13r5-R7
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        auto s = timed(row.seconds, Currency::fromUnits(20));
        auto* sheet = clickMoney<AdjustRate_w>(s);
        ASSERT_NE(sheet, nullptr);
        RetypeText(sheet->Rate_f, QString::fromLatin1(row.typed));
        EXPECT_EQ(sheet->Total_t->text(), QString::fromLatin1(row.total));
        sheet->pbCancel->click();
        ASSERT_TRUE(waitUntil([] { return openTop<AdjustRate_w>() == nullptr; }));
        EXPECT_EQ(s->StoredRate(), Currency::fromUnits(20));
    }
}

// 13r8-F4: the total the rate sheet shows for a rate is the money the list's
// row shows for that session at that rate, worked out by hand, with rounding
// of the time billed and cents that carry.
TEST_F(MoneyEntry, RateSheetTotalIsTheMoneyTheRowShows) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        const char* rounding;
        int64_t increment;
        int64_t seconds;
        const char* typed;
        const char* time;   // the sheet's time: the duration billed
        const char* total;  // by hand: the billed hours times the rate
    };
    const Row rows[] = {
        {"none", 1, 60, "0.30", "0:01", "$0.01"},        // 0.005
        {"none", 1, 100, "10", "0:01", "$0.17"},         // the whole minute shown: 0.1666…
        {"none", 1, 2700, "33.33", "0:45", "$25.00"},    // 24.9975
        {"up", 15, 4920, "20", "1:30", "$30.00"},        // 1:22 billed as 1:30
        {"down", 15, 4920, "20", "1:15", "$25.00"},      // billed as 1:15
        {"nearest", 15, 4920, "20", "1:15", "$25.00"},   // 7 past the quarter: down
        {"up", 6, 125, "99.99", "0:06", "$10.00"},       // 9.999
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.rounding) + " " + std::to_string(row.seconds) + " at " + row.typed);
        app->Prefs->Rounding = QString::fromLatin1(row.rounding);
        app->Prefs->RoundIncr = row.increment;
        auto s = timed(row.seconds, Currency::fromUnits(1));
        s->SetDoNotRound(false);
        s->Update(false, false, std::nullopt, false);
        auto* sheet = clickMoney<AdjustRate_w>(s);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->Time_t->text(), QString::fromLatin1(row.time));
        RetypeText(sheet->Rate_f, QString::fromLatin1(row.typed));
        EXPECT_EQ(sheet->Total_t->text(), QString::fromLatin1(row.total));
        sheet->pbOK->click();
        ASSERT_TRUE(waitUntil([] { return openTop<AdjustRate_w>() == nullptr; }));
        SessionBox_o* box = front()->SessionBox();
        const int r = rowOf(s);
        ASSERT_GE(r, 0);
        EXPECT_TRUE(waitUntil([&] {
            return box->Cell(r, int(box->ColumnList->Money)).trimmed() == QString::fromLatin1(row.total);
        }, 2000)) << box->Cell(r, int(box->ColumnList->Money)).toStdString();
        s->Delete(false, nullptr, false, false);
    }
    app->Prefs->Rounding = QStringLiteral("none");
}

// ---- the expense window ----

struct TypedExpense {
    const char* locale;
    const char* nowUtc;     // the clock (offset 0)
    const char* date;       // nullptr: the field is visited, nothing typed
    const char* amount;
    const char* stored;     // the expense's moment, or nullptr: refused
    int64_t raw;
    const char* message;    // when refused
};

// 13-E1, 13-E2, 13-E3, 13-E4, 13-E5.
TEST_F(MoneyEntry, ExpenseWindowReadsTheDateAndAmountAsMeant) {
    const TypedExpense rows[] = {
        {"en_US", "2025-03-20T10:00:00Z", "3/7/25", "5", "2025-03-07 13:00:00", 50000, nullptr},
        {"en_GB", "2025-03-20T10:00:00Z", "07/03/2025", "5", "2025-03-07 13:00:00", 50000, nullptr},
        {"de_DE", "2025-03-20T10:00:00Z", "07.03.25", "12,50", "2025-03-07 13:00:00", 125000, nullptr},
        {"fr_FR", "2025-03-20T10:00:00Z", "07/03/2025", "5", "2025-03-07 13:00:00", 50000, nullptr},
        {"ja_JP", "2025-03-20T10:00:00Z", "2025/03/07", "5", "2025-03-07 13:00:00", 50000, nullptr},
        {"en_IN", "2025-03-20T10:00:00Z", "07/03/25", "5", "2025-03-07 13:00:00", 50000, nullptr},
        {"en_US", "2025-03-20T10:00:00Z", "3/7/25", "$12.50", "2025-03-07 13:00:00", 125000, nullptr},
        {"en_US", "2025-03-20T10:00:00Z", "3/7/25", "12,50", "2025-03-07 13:00:00", 125000, nullptr},  // 13r8-F2
        {"en_US", "2031-05-02T10:00:00Z", "5/2/2031", "5", "2031-05-02 13:00:00", 50000, nullptr},
        {"en_US", "2025-03-07T10:15:30Z", nullptr, "5", "2025-03-07 10:15:30", 50000, nullptr},
        {"en_US", "2025-03-20T10:00:00Z", "3/7/25", "abc", nullptr, 0, "Please enter a number for your expense."},
        {"en_US", "2025-03-20T10:00:00Z", "3/7/25", "1e300", nullptr, 0, "Please enter a number for your expense."},
        {"en_US", "2025-03-20T10:00:00Z", "3/7/25", "100000000000", nullptr, 0, "Please enter a number for your expense."},
    };
    for (const TypedExpense& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + (row.date ? row.date : "(visited)") + " " + row.amount);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        clock->setNow(msAt(row.nowUtc));
        dialogs.asked.clear();
        QStringList before;
        for (const auto& e : expenses())
            before << e->UID;
        Expense_Win* win = Expense_Win::Open(design, std::nullopt);
        ASSERT_NE(win, nullptr);
        if (row.date) {
            RetypeText(win->Date_f, QString::fromUtf8(row.date));
        } else {
            win->Date_f->setFocus();
            QTest::keyClick(win->Date_f, Qt::Key_Tab);
        }
        RetypeText(win->Amount_f, QString::fromUtf8(row.amount));
        win->OKBut->click();
        if (!row.stored) {
            EXPECT_EQ(dialogs.asked, QStringList{QString::fromLatin1(row.message)});
            EXPECT_EQ(expenses().size(), size_t(before.size()));
            EXPECT_EQ(win->Amount_f->text(), QString::fromUtf8(row.amount)) << "keeps what was typed";
            delete win;
            continue;
        }
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        const auto all = expenses();
        ASSERT_EQ(all.size(), size_t(before.size()) + 1);
        std::shared_ptr<Session> added;
        for (const auto& e : all)
            if (!before.contains(e->UID))
                added = e;
        ASSERT_TRUE(added);
        EXPECT_EQ(added->TheDate().SQLDateTime(), QString::fromLatin1(row.stored));
        EXPECT_EQ(added->ExpenseAmount().raw(), row.raw);
        const QString uid = added->UID;
        const auto again = readBackDesignSession(uid);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->TheDate().SQLDateTime(), QString::fromLatin1(row.stored));
        EXPECT_EQ(again->ExpenseAmount().raw(), row.raw);
        again->Delete(false, nullptr, false, false);
        ASSERT_TRUE(design);
    }
}

// ---- what goes away or moves while a sheet or the window is open ----

// 13r2-C5: the expense deleted while its amount sheet is open is not brought
// back, by a typed amount nor by the "Taxable" box, which acts at once.
TEST_F(MoneyEntry, AmountSheetOfADeletedExpenseStoresNothing) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        const char* what;
        const char* typed;  // nullptr: nothing typed
        bool clickTaxable;
        bool ok;  // else Cancel
    };
    const Row rows[] = {
        {"amount typed, OK", "5", false, true},
        {"taxable clicked, OK", nullptr, true, true},
        {"taxable clicked, Cancel", nullptr, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto e = expense(Currency::fromUnits(12), false);
        const QString uid = e->UID;
        auto* sheet = clickMoney<AdjustMoney_w>(e);
        ASSERT_NE(sheet, nullptr);
        e->Delete(false, nullptr, false, false);
        QCoreApplication::processEvents();
        if (row.typed)
            RetypeText(sheet->Total_f, QString::fromLatin1(row.typed));
        if (row.clickTaxable)
            sheet->cbIncludesTax->click();
        (row.ok ? sheet->pbOK : sheet->pbCancel)->click();
        EXPECT_TRUE(waitUntil([] { return openTop<AdjustMoney_w>() == nullptr; }));
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
        EXPECT_EQ(readBackDesignSession(uid), nullptr);
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
        ASSERT_TRUE(design);
    }
}

// 13r2-B3: an expense dated without a time of day lies at 13:00 of that day
// on the days the clocks change too, at that day's own offset, and the file
// keeps it there; 13r4-H7: also on a day whose midnight the clocks skip
// (Santiago) or repeat (Havana).
TEST_F(MoneyEntry, ExpenseWindowPutsADayAtOneOnTheDaysTheClocksChange) {
    clock->followSystemZone();
    ScopedLocale locale(QStringLiteral("en_US"));
    clock->setNow(msAt("2026-03-20T10:00:00Z"));
    struct Row {
        const char* zone;
        const char* typed;
        const char* stored;
    };
    const Row rows[] = {
        {"Europe/Berlin", "3/29/26", "2026-03-29 13:00:00 +02:00"},  // the clocks went forward at 02:00
        {"Europe/Berlin", "10/25/26", "2026-10-25 13:00:00 +01:00"},  // the clocks went back at 03:00
        {"Europe/Berlin", "3/28/26", "2026-03-28 13:00:00 +01:00"},
        {"America/Santiago", "9/6/26", "2026-09-06 13:00:00 -03:00"},  // from 5 September 23:59:59 to 01:00
        {"America/Havana", "11/1/26", "2026-11-01 13:00:00 -05:00"},  // 00:00 to 00:59 twice
        {"America/Havana", "3/8/26", "2026-03-08 13:00:00 -04:00"},  // from 7 March 23:59:59 to 01:00
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.typed);
        const ScopedTZ zone(row.zone);
        Expense_Win* win = Expense_Win::Open(design, std::nullopt);
        ASSERT_NE(win, nullptr);
        RetypeText(win->Date_f, QString::fromLatin1(row.typed));
        RetypeText(win->Amount_f, QStringLiteral("5"));
        win->OKBut->click();
        std::shared_ptr<Session> added;
        for (const auto& e : expenses())
            if (localText(e->TheDate()).startsWith(QString::fromLatin1(row.stored).left(10)))
                added = e;
        ASSERT_TRUE(added);
        EXPECT_EQ(localText(added->TheDate()), QString::fromLatin1(row.stored));
        const auto again = readBackDesignSession(added->UID);
        ASSERT_TRUE(again);
        EXPECT_EQ(localText(again->TheDate()), QString::fromLatin1(row.stored));
        ASSERT_TRUE(design);
    }
}

// 13r2-B5: the category chosen in the expense window deleted before OK: the
// expense takes its replacement, or without one a category the store still
// holds, never the deleted one.
TEST_F(MoneyEntry, ExpenseWindowCategoryDeletedBeforeOK) {
    ScopedLocale locale(QStringLiteral("en_US"));
    struct Row {
        const char* what;
        bool replaced;
    };
    const Row rows[] = {{"deleted with a replacement", true}, {"deleted alone", false}};
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto chosen = Category::make(QStringLiteral("Travel %1").arg(++n), Currency::fromUnits(10), 0, QString());
        auto replacement = Category::make(QStringLiteral("Trips %1").arg(n), Currency::fromUnits(20), 0, QString());
        app->CatKeeper->AddNewCategory(chosen, true);
        app->CatKeeper->AddNewCategory(replacement, true);
        QCoreApplication::processEvents();
        QStringList before;
        for (const auto& e : expenses())
            before << e->UID;
        Expense_Win* win = Expense_Win::Open(design, std::nullopt);
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(win->CatPop->SetPopupToThis(chosen));
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(chosen, row.replaced ? replacement : nullptr));
        QCoreApplication::processEvents();
        RetypeText(win->Amount_f, QStringLiteral("5"));
        win->OKBut->click();
        std::shared_ptr<Session> added;
        for (const auto& e : expenses())
            if (!before.contains(e->UID))
                added = e;
        ASSERT_TRUE(added);
        ASSERT_TRUE(added->TheCategory());
        EXPECT_NE(added->TheCategory(), chosen);
        EXPECT_TRUE(LiveRecord::IsLive(added->TheCategory()));
        if (row.replaced)
            EXPECT_EQ(added->TheCategory(), replacement);
        const auto again = readBackDesignSession(added->UID);
        ASSERT_TRUE(again);
        ASSERT_TRUE(again->TheCategory());
        EXPECT_NE(again->TheCategory()->Name(), chosen->Name());
        if (row.replaced)
            EXPECT_EQ(again->TheCategory()->Name(), replacement->Name());
        ASSERT_TRUE(design);
    }
}

// K18-K19: with the amount part of a row highlighted, the user types the
// new amount straight away ("25", "40"): the key that opens the sheet is the
// first digit of the amount typed, not dropped, so the sheet stores 25, never
// the 5 that was typed into it after. A letter only opens the sheet, which
// keeps the amount shown.
TEST_F(MoneyEntry, DigitsTypedOnTheHighlightedAmountAreTheAmountTyped) {
    struct Row {
        const char* what;
        bool isExpense;
        const char* first;  // the key typed on the list
        const char* rest;   // then typed into the sheet
        int64_t cents;
    };
    const Row rows[] = {
        {"K18 \"25\" on a session's rate", false, "2", "5", 2500},
        {"K18 \"40\" on an expense's amount", true, "4", "0", 4000},
        {"K19 a letter opens the rate sheet, the rate kept", false, "x", "", 1250},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto s = r.isExpense ? expense(Currency::fromCents(1250), false)
                                   : timed(3600, Currency::fromCents(1250));
        ASSERT_TRUE(waitUntil([&] { return rowOf(s) >= 0; }));
        SessionBox_o* list = front()->SessionBox();
        const int row = rowOf(s);
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list->ClickedRow = row;
        list->UserRowHighlight->CurrentHighlight = list->UserRowHighlight->Money;
        list->SetHighlightMoney(row);
        list->setFocus();
        EXPECT_TRUE(list->Event_KeyDown(QString::fromLatin1(r.first)));
        QLineEdit* field = nullptr;
        QPushButton* ok = nullptr;
        if (r.isExpense) {
            auto* sheet = openTop<AdjustMoney_w>();
            ASSERT_TRUE(sheet);
            field = sheet->Total_f;
            ok = sheet->pbOK;
        } else {
            auto* sheet = openTop<AdjustRate_w>();
            ASSERT_TRUE(sheet);
            field = sheet->Rate_f;
            ok = sheet->pbOK;
        }
        QTest::keyClicks(field, QString::fromLatin1(r.rest));
        ok->click();
        QCoreApplication::processEvents();
        if (r.isExpense)
            EXPECT_EQ(s->GetMoney(true, true).toCentsRounded(), r.cents);
        else
            EXPECT_EQ(s->Rate().toCentsRounded(), r.cents);
        s->Delete(false, nullptr, false, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
