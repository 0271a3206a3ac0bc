// A rate typed quickly on the highlighted amount of a row in the main
// window's list: every key reaches the list before the sheet its first key
// opened has taken the keyboard. What the user corrects, cancels or mistypes
// on the way must end in the sheet as it would have had the sheet had the
// keyboard: no rate the user did not type is stored, and none is stored on
// a row the user did not type on.
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/SessionMenuBase.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QLineEdit>
#include <QTest>

namespace {

class AmountsTypedQuicklyOnTheList : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        clock->followSystemZone();
        clock->setNow(wallClockMs(day, QTime(18, 0)));
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->ShowDurationAs = 0;
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        closeSheets();
        delete window.data();
        MainWindowWorld::TearDown();
    }
    // A 1:30 session at 40 an hour, 60.00 of money.
    std::shared_ptr<Session> add(QTime start) {
        auto s = design->AddSession(wallClockDate(day, start), 5400, QStringLiteral("rated"), nullptr, Currency(),
                                    Currency::fromCents(4000), QString(), true, false, nullptr, false, QString(),
                                    true, false);
        s->SetDoNotRound(true);
        return s;
    }
    void open() {
        window = new MainWindow(design);
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        flush();
        list = window->SessionBox();
        ASSERT_TRUE(list);
    }
    // The highlight on the amount of the session's row, reached by the walk.
    void highlightAmount(const std::shared_ptr<Session>& s) {
        ASSERT_TRUE(waitUntil([&] { return rowOf(s) >= 0; }));
        const int row = rowOf(s);
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list->ClickedRow = row;
        RowHighlightList& parts = *list->UserRowHighlight;
        parts.CurrentHighlight = parts.EndTimeAMPM;
        list->TabPressed(false);
        ASSERT_EQ(parts.CurrentHighlight, parts.Money);
    }
    void closeSheets() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<SheetDialog*>(w))
                w->close();
        flush();
    }
    int rowOf(const std::shared_ptr<Session>& s) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == s)
                return i;
        return -1;
    }
    // Each key to the list, with nothing delivered between them: a quick
    // typist whose keys are all queued before the sheet takes the keyboard.
    void typeKeysQuickly(const QList<Qt::Key>& keys) {
        for (const Qt::Key k : keys)
            QTest::keyClick(list, k);
        flush();
    }
    void typeQuickly(const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClicks(list, QString(c));
            } else {
                // A key no Latin keyboard has (the minus sign U+2212): sent
                // with its text alone, as a keyboard of that locale sends it.
                QTest::sendKeyEvent(QTest::Press, list, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, list, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
        flush();
    }
    // A 0:00 expense of 25.00.
    std::shared_ptr<Session> addExpense(QTime start) {
        return design->AddExpense(wallClockDate(day, start), 0, QStringLiteral("train"), nullptr,
                                  Currency::fromCents(2500), Currency(), QString(), true, false, nullptr, false,
                                  QString(), true);
    }
    void clickCell(const std::shared_ptr<Session>& s, int64_t column) {
        const int row = rowOf(s);
        const QModelIndex at = list->model()->index(row, int(column));
        list->scrollTo(at);
        QCoreApplication::processEvents();
        micros += 10'000'000;  // not the click that activated the window
        const QRect c = list->visualRect(at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(c.left() + 12, c.center().y()));
        QCoreApplication::processEvents();
    }
    AdjustMoney_w* shownAmountSheetOf(const std::shared_ptr<Session>& s) const {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* sheet = dynamic_cast<AdjustMoney_w*>(w); sheet && sheet->isVisible() && sheet->mySession == s)
                return sheet;
        return nullptr;
    }
    std::vector<AdjustRate_w*> shownRateSheets() const {
        std::vector<AdjustRate_w*> shown;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* sheet = dynamic_cast<AdjustRate_w*>(w); sheet && sheet->isVisible())
                shown.push_back(sheet);
        return shown;
    }
    AdjustRate_w* shownRateSheetOf(const std::shared_ptr<Session>& s) const {
        for (AdjustRate_w* sheet : shownRateSheets())
            if (sheet->mySession == s)
                return sheet;
        return nullptr;
    }

    const QDate day{2026, 3, 10};
    QPointer<MainWindow> window;
    SessionBox_o* list = nullptr;
};

// A1, A2: a letter or another mark typed after the first digits goes into
// the sheet with them; OK then refuses the text as typed and stores nothing
// (never the 12 before the mark).
TEST_F(AmountsTypedQuicklyOnTheList, AMistypedRateIsRefusedWholeAtOK) {
    struct Row {
        const char* name;
        const char* keys;
    };
    const Row rows[] = {
        {"A1 a letter after two digits", "12x"},
        {"A2 a slash after two digits", "12/"},
        {"A1 a letter between digits", "1o5"},
    };
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto s = add(QTime(9, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
        typeQuickly(QString::fromLatin1(r.keys));
        AdjustRate_w* sheet = shownRateSheetOf(s);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Rate_f->text().toStdString(), r.keys);
        dialogs.asked.clear();
        sheet->pbOK_Action();
        flush();
        EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Sorry. That is not a valid rate.")});
        EXPECT_EQ(s->Rate(), Currency::fromCents(4000)) << s->Rate().toDouble();
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(6000)) << s->GetMoney(true, true).toDouble();
        closeSheets();
        s->Delete(false, nullptr, false, false);
        flush();
    }
}

// A13: a digit typed wrong and taken back at once with Backspace, before the
// sheet has the keyboard: the rate is the one the user corrected it to, not
// the mistyped digits with the correction behind them.
TEST_F(AmountsTypedQuicklyOnTheList, ADigitTakenBackWithBackspaceIsNotBilled) {
    struct Row {
        const char* name;
        QList<Qt::Key> keys;
        const char* field;
        int64_t cents;
        int64_t billedCents;  // of the 1:30 session
    };
    const Row rows[] = {
        {"A13 12, Backspace, 5", {Qt::Key_1, Qt::Key_2, Qt::Key_Backspace, Qt::Key_5}, "15", 1500, 2250},
        {"A13 9, Backspace, Backspace, 30", {Qt::Key_9, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_3, Qt::Key_0},
         "30", 3000, 4500},
    };
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto s = add(QTime(9, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
        typeKeysQuickly(r.keys);
        AdjustRate_w* sheet = shownRateSheetOf(s);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Rate_f->text().toStdString(), r.field);
        sheet->pbOK_Action();
        flush();
        EXPECT_EQ(s->Rate(), Currency::fromCents(r.cents)) << s->Rate().toDouble();
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(r.billedCents)) << s->GetMoney(true, true).toDouble();
        closeSheets();
        s->Delete(false, nullptr, false, false);
        flush();
    }
}

// A8, A9: Escape typed right after a quick amount is the sheet's Cancel, as
// it would be a moment later: the sheet goes, nothing is stored, and a digit
// typed after it starts a new amount rather than going on with the one
// cancelled.
TEST_F(AmountsTypedQuicklyOnTheList, EscapeAfterAQuickAmountCancelsIt) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto s = add(QTime(9, 0));
    ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
    typeKeysQuickly({Qt::Key_1, Qt::Key_2, Qt::Key_Escape});
    EXPECT_TRUE(shownRateSheets().empty()) << "A8: the sheet of the cancelled 12 is still open";
    EXPECT_EQ(s->Rate(), Currency::fromCents(4000)) << s->Rate().toDouble();
    // A8: the next digit is no continuation of the 12 cancelled.
    typeKeysQuickly({Qt::Key_7});
    for (AdjustRate_w* sheet : shownRateSheets())
        EXPECT_EQ(sheet->Rate_f->text().toStdString(), "7");
    for (AdjustRate_w* sheet : shownRateSheets())
        sheet->pbOK_Action();
    flush();
    EXPECT_NE(s->Rate(), Currency::fromCents(12700)) << "the cancelled digits were billed";
    EXPECT_NE(s->Rate(), Currency::fromCents(1200)) << "the cancelled digits were billed";
}

// A10: keys typed on another row's amount while one row's sheet shows go to
// that other row's own sheet; each OK stores its own rate on its own row.
TEST_F(AmountsTypedQuicklyOnTheList, KeysOnAnotherRowsAmountReachThatRowOnly) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto a = add(QTime(9, 0));
    auto b = add(QTime(11, 0));
    ASSERT_NO_FATAL_FAILURE(highlightAmount(a));
    typeQuickly(QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(highlightAmount(b));
    typeQuickly(QStringLiteral("55"));
    AdjustRate_w* sheetA = shownRateSheetOf(a);
    AdjustRate_w* sheetB = shownRateSheetOf(b);
    ASSERT_TRUE(sheetA);
    ASSERT_TRUE(sheetB);
    EXPECT_EQ(sheetA->Rate_f->text().toStdString(), "1");
    EXPECT_EQ(sheetB->Rate_f->text().toStdString(), "55");
    sheetB->pbOK_Action();
    flush();
    EXPECT_EQ(b->Rate(), Currency::fromCents(5500)) << b->Rate().toDouble();
    EXPECT_EQ(a->Rate(), Currency::fromCents(4000)) << a->Rate().toDouble();
    sheetA = shownRateSheetOf(a);
    ASSERT_TRUE(sheetA);
    sheetA->pbOK_Action();
    flush();
    EXPECT_EQ(a->Rate(), Currency::fromCents(100)) << a->Rate().toDouble();
    EXPECT_EQ(b->Rate(), Currency::fromCents(5500)) << b->Rate().toDouble();
    // 1:30 at 1 and at 55.
    EXPECT_EQ(a->GetMoney(true, true), Currency::fromCents(150));
    EXPECT_EQ(b->GetMoney(true, true), Currency::fromCents(8250));
}

// A6: a rate typed with the locale's own minus sign, or with the hyphen a
// keyboard there types, is the negative rate meant, never the positive one.
TEST_F(AmountsTypedQuicklyOnTheList, ANegativeRateTypedWithTheLocalesMinusIsNegative) {
    struct Row {
        const char* name;
        const char* locale;
        QString keys;
        int64_t cents;
    };
    const Row rows[] = {
        {"A6 Swedish minus sign", "sv_SE", QString(QChar(0x2212)) + QStringLiteral("25"), -2500},
        {"A6 hyphen typed in Swedish", "sv_SE", QStringLiteral("-25"), -2500},
        {"A6 Swedish minus sign, decimal comma", "sv_SE", QString(QChar(0x2212)) + QStringLiteral("2,5"), -250},
        {"A6 hyphen typed in Swiss German", "de_CH", QStringLiteral("-2.5"), -250},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        ASSERT_NO_FATAL_FAILURE(open());
        auto s = add(QTime(9, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
        typeQuickly(r.keys);
        AdjustRate_w* sheet = shownRateSheetOf(s);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Rate_f->text(), r.keys);
        sheet->pbOK_Action();
        flush();
        EXPECT_EQ(s->Rate(), Currency::fromCents(r.cents)) << s->Rate().toDouble();
        closeSheets();
        delete window.data();
        s->Delete(false, nullptr, false, false);
        flush();
    }
}

// A13, A8 on an expense's amount sheet: a digit taken back with Backspace is
// not billed, and Escape leaves the amount as it was.
TEST_F(AmountsTypedQuicklyOnTheList, AnExpensesAmountCorrectedOrCancelledQuickly) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto e = addExpense(QTime(9, 0));
    ASSERT_NO_FATAL_FAILURE(highlightAmount(e));
    typeKeysQuickly({Qt::Key_Minus, Qt::Key_2, Qt::Key_5, Qt::Key_Backspace, Qt::Key_0});
    AdjustMoney_w* sheet = shownAmountSheetOf(e);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Total_f->text().toStdString(), "-20");
    sheet->pbOK_Action();
    flush();
    EXPECT_EQ(e->GetMoney(true, true), Currency::fromCents(-2000)) << e->GetMoney(true, true).toDouble();

    typeKeysQuickly({Qt::Key_9, Qt::Key_9, Qt::Key_Escape});
    EXPECT_FALSE(shownAmountSheetOf(e)) << "the sheet of the cancelled 99 is still open";
    EXPECT_EQ(e->GetMoney(true, true), Currency::fromCents(-2000)) << e->GetMoney(true, true).toDouble();
}

// A14: the amount clicked, its sheet opening, and the rate typed at once
// after the click, before the sheet has the keyboard: the keys are the
// rate's, whatever part of the row the keyboard was on before the click; no
// other part's editor opens.
TEST_F(AmountsTypedQuicklyOnTheList, ARateTypedRightAfterTheAmountIsClickedIsTheRate) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto s = add(QTime(9, 0));
    ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
    // The keyboard was last on the category, then the highlight was hidden.
    RowHighlightList& parts = *list->UserRowHighlight;
    list->TabPressed(false);
    ASSERT_EQ(parts.CurrentHighlight, parts.Category);
    QTest::keyClick(list, Qt::Key_Escape);
    flush();
    clickCell(s, list->ColumnList->Money);
    ASSERT_TRUE(shownRateSheetOf(s)) << "the click opened no rate sheet";
    typeQuickly(QStringLiteral("25"));
    AdjustRate_w* sheet = shownRateSheetOf(s);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Rate_f->text().toStdString(), "25");
    EXPECT_FALSE(SessionMenuBase::AnyOpenOrWaiting()) << "a key after the click opened the category menu";
    sheet->pbOK_Action();
    flush();
    EXPECT_EQ(s->Rate(), Currency::fromCents(2500)) << s->Rate().toDouble();
    EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(3750)) << s->GetMoney(true, true).toDouble();
}

// A11: a session arriving (a sync, the other window) while a quick typist's
// sheet opens moves the row under the keys: the rest of the rate still goes
// into the sheet of the row typed on, and no other session's sheet opens or
// is billed.
TEST_F(AmountsTypedQuicklyOnTheList, ARowMovedUnderAQuickRateKeepsTheRateOnItsSession) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto late = add(QTime(13, 0));
    auto a = add(QTime(9, 0));
    ASSERT_NO_FATAL_FAILURE(highlightAmount(a));
    const int rowBefore = rowOf(a);
    typeQuickly(QStringLiteral("2"));
    ASSERT_TRUE(shownRateSheetOf(a));
    // Sessions after and before it on the same day, as a sync brings them.
    auto early = add(QTime(14, 0));
    auto earlier = add(QTime(7, 0));
    flush();
    ASSERT_TRUE(waitUntil([&] { return rowOf(early) >= 0 && rowOf(earlier) >= 0; }));
    ASSERT_NE(rowOf(a), rowBefore) << "the new sessions did not move the row; the case needs another order";
    typeQuickly(QStringLiteral("5"));
    std::vector<AdjustRate_w*> shown = shownRateSheets();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->mySession, a);
    EXPECT_EQ(shown.front()->Rate_f->text().toStdString(), "25");
    shown.front()->pbOK_Action();
    flush();
    EXPECT_EQ(a->Rate(), Currency::fromCents(2500)) << a->Rate().toDouble();
    for (const auto& other : {late, early, earlier})
        EXPECT_EQ(other->Rate(), Currency::fromCents(4000)) << other->Rate().toDouble();
}

// A11: the session deleted (by a sync, another window) while a quick
// typist's sheet opens: the keys typed after go to no other session's
// amount, no other sheet opens, and OK on the sheet left stores nothing.
TEST_F(AmountsTypedQuicklyOnTheList, KeysAfterTheSessionIsDeletedBillNoOtherSession) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto before = add(QTime(13, 0));
    auto a = add(QTime(11, 0));
    auto after = add(QTime(9, 0));
    ASSERT_NO_FATAL_FAILURE(highlightAmount(a));
    typeQuickly(QStringLiteral("2"));
    ASSERT_TRUE(shownRateSheetOf(a));
    a->Delete(false, nullptr, false, false);
    flush();
    ASSERT_TRUE(waitUntil([&] { return rowOf(a) < 0; }));
    typeQuickly(QStringLiteral("5"));
    for (AdjustRate_w* sheet : shownRateSheets()) {
        EXPECT_EQ(sheet->mySession, a) << "a sheet opened for a session the user never typed on";
        dialogs.asked.clear();
        sheet->pbOK_Action();
        flush();
    }
    for (const auto& other : {before, after})
        EXPECT_EQ(other->Rate(), Currency::fromCents(4000)) << other->Rate().toDouble();
}

// A15: a rate typed quickly in the digits a keyboard of the locale types
// (Arabic-Indic, Devanagari) with its own decimal mark is the rate meant,
// and the row bills the 1:30 at it.
TEST_F(AmountsTypedQuicklyOnTheList, ARateTypedInTheLocalesOwnDigitsIsTheRateMeant) {
    struct Row {
        const char* name;
        const char* locale;
        QString keys;
        int64_t cents;
        int64_t billedCents;
    };
    const Row rows[] = {
        {"A15 Arabic-Indic 25", "ar_EG", QString::fromUtf8("\u0662\u0665"), 2500, 3750},
        {"A15 Arabic-Indic 12.5 with the Arabic decimal mark", "ar_EG",
         QString::fromUtf8("\u0661\u0662\u066b\u0665"), 1250, 1875},
        {"A15 Devanagari 25", "mr_IN", QString::fromUtf8("\u0968\u096b"), 2500, 3750},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        ASSERT_NO_FATAL_FAILURE(open());
        auto s = add(QTime(9, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
        typeQuickly(r.keys);
        AdjustRate_w* sheet = shownRateSheetOf(s);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Rate_f->text(), r.keys);
        sheet->pbOK_Action();
        flush();
        EXPECT_EQ(s->Rate(), Currency::fromCents(r.cents)) << s->Rate().toDouble();
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(r.billedCents)) << s->GetMoney(true, true).toDouble();
        closeSheets();
        delete window.data();
        s->Delete(false, nullptr, false, false);
        flush();
    }
}

// A16, A17: a rate of one key is the rate typed; and a rate changed
// elsewhere (a sync from the other computer) while the quick typist's sheet
// is open neither replaces the digits typed nor outlasts the OK.
TEST_F(AmountsTypedQuicklyOnTheList, TheRateTypedStandsWhenTheSessionChangesMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(open());
    {
        SCOPED_TRACE("A16 one key, then OK");
        auto s = add(QTime(9, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
        typeQuickly(QStringLiteral("7"));
        AdjustRate_w* sheet = shownRateSheetOf(s);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Rate_f->text().toStdString(), "7");
        sheet->pbOK_Action();
        flush();
        EXPECT_EQ(s->Rate(), Currency::fromCents(700)) << s->Rate().toDouble();
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(1050)) << s->GetMoney(true, true).toDouble();
        closeSheets();
    }
    struct Row {
        const char* name;
        const char* before;  // typed before the change arrives
        const char* after;   // typed after it
    };
    const Row rows[] = {
        {"A17 the change between the two digits", "2", "5"},
        {"A17 the change after the whole rate", "25", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto s = add(QTime(11, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
        typeQuickly(QString::fromLatin1(r.before));
        ASSERT_TRUE(shownRateSheetOf(s));
        s->SetRate(Currency::fromCents(5000));
        flush();
        typeQuickly(QString::fromLatin1(r.after));
        AdjustRate_w* sheet = shownRateSheetOf(s);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Rate_f->text().toStdString(), "25");
        sheet->pbOK_Action();
        flush();
        EXPECT_EQ(s->Rate(), Currency::fromCents(2500)) << s->Rate().toDouble();
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(3750)) << s->GetMoney(true, true).toDouble();
        closeSheets();
    }
}

}  // namespace

// C6, C8: the amount highlighted and the highlight put away with Escape;
// then, before the user types, sessions arrive above the row or the row's
// session is deleted (a sync, the phone). A digit typed afterwards opens no
// sheet of another session: the row the keyboard works on is the session's,
// not the place the row once stood.
TEST_F(AmountsTypedQuicklyOnTheList, AKeyAfterTheRowsShiftedOpensNoOtherSessionsSheet) {
    struct Row {
        const char* name;
        bool deleted;
    };
    const Row rows[] = {
        {"C6 sessions arrive before and after the row", false},
        {"C8 the row's session deleted", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open());
        auto late = add(QTime(13, 0));
        auto a = add(QTime(9, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(a));
        const int rowBefore = rowOf(a);
        typeKeysQuickly({Qt::Key_Escape});
        ASSERT_TRUE(shownRateSheets().empty());
        std::vector<std::shared_ptr<Session>> others{late};
        if (r.deleted) {
            a->Delete(false, nullptr, false, false);
            flush();
            ASSERT_TRUE(waitUntil([&] { return rowOf(a) < 0; }));
        } else {
            others.push_back(add(QTime(14, 0)));
            others.push_back(add(QTime(7, 0)));
            flush();
            ASSERT_TRUE(waitUntil([&] { return rowOf(others[1]) >= 0 && rowOf(others[2]) >= 0; }));
            ASSERT_NE(rowOf(a), rowBefore) << "the new sessions did not move the row; the case needs another order";
        }
        typeQuickly(QStringLiteral("5"));
        for (AdjustRate_w* sheet : shownRateSheets()) {
            EXPECT_EQ(sheet->mySession, a) << "a sheet opened for a session the user never typed on";
            sheet->pbOK_Action();
            flush();
        }
        for (const auto& other : others)
            EXPECT_EQ(other->Rate(), Currency::fromCents(4000)) << other->Rate().toDouble();
        if (!r.deleted)
            EXPECT_TRUE(a->Rate() == Currency::fromCents(500) || a->Rate() == Currency::fromCents(4000))
                << a->Rate().toDouble();
        closeSheets();
        delete window.data();
        for (const auto& s : others)
            s->Delete(false, nullptr, false, false);
        if (!r.deleted)
            a->Delete(false, nullptr, false, false);
        flush();
    }
}

// C3: a quick "1" on A's amount opens A's sheet; before it has the keyboard
// the user clicks another row (its notes, its date or its duration) and goes
// on typing. The keys after the click are not A's rate: A's sheet still
// holds the "1" alone, and no rate the user did not type reaches A or B.
TEST_F(AmountsTypedQuicklyOnTheList, KeysAfterAClickOnAnotherRowAreNotTheFirstRowsRate) {
    struct Row {
        const char* name;
        int64_t ColumnList::*column;
    };
    const Row rows[] = {
        {"C3 B's notes clicked", &ColumnList::Comment},
        {"C3 B's date clicked", &ColumnList::Date},
        {"C3 B's duration clicked", &ColumnList::Duration},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open());
        auto a = add(QTime(9, 0));
        auto b = add(QTime(11, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(a));
        typeQuickly(QStringLiteral("1"));
        ASSERT_TRUE(shownRateSheetOf(a));
        clickCell(b, (*list->ColumnList).*r.column);
        clickCell(b, (*list->ColumnList).*r.column);
        typeQuickly(QStringLiteral("7"));
        if (AdjustRate_w* sheetA = shownRateSheetOf(a)) {
            EXPECT_EQ(sheetA->Rate_f->text().toStdString(), "1") << "a key typed on B went into A's sheet";
        }
        EXPECT_EQ(a->Rate(), Currency::fromCents(4000)) << a->Rate().toDouble();
        EXPECT_EQ(b->Rate(), Currency::fromCents(4000)) << b->Rate().toDouble();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("CalendarWindow"))
                w->close();
        closeSheets();
        list->CloseCommentEditing();
        flush();
        delete window.data();
        a->Delete(false, nullptr, false, false);
        b->Delete(false, nullptr, false, false);
        flush();
    }
}

// C4, C5: a quick rate ended at once with Return and Tab together, or with
// Escape and Tab: Return is the sheet's OK (the rate is stored once, on A),
// Escape its Cancel, and the Tab after opens no second sheet for the row.
TEST_F(AmountsTypedQuicklyOnTheList, ReturnOrEscapeWithTabAfterAQuickRate) {
    struct Row {
        const char* name;
        QList<Qt::Key> keys;
        int64_t cents;
    };
    const Row rows[] = {
        {"C4 12, Return, Tab", {Qt::Key_1, Qt::Key_2, Qt::Key_Return, Qt::Key_Tab}, 1200},
        {"C4 12, Enter, Tab", {Qt::Key_1, Qt::Key_2, Qt::Key_Enter, Qt::Key_Tab}, 1200},
        {"C5 12, Escape, Tab", {Qt::Key_1, Qt::Key_2, Qt::Key_Escape, Qt::Key_Tab}, 4000},
    };
    ASSERT_NO_FATAL_FAILURE(open());
    auto other = add(QTime(13, 0));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto s = add(QTime(9, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
        typeKeysQuickly(r.keys);
        EXPECT_EQ(s->Rate(), Currency::fromCents(r.cents)) << s->Rate().toDouble();
        EXPECT_TRUE(shownRateSheets().empty()) << "a sheet stayed or a second one opened";
        EXPECT_EQ(other->Rate(), Currency::fromCents(4000)) << other->Rate().toDouble();
        closeSheets();
        s->Delete(false, nullptr, false, false);
        flush();
    }
    // C4 on an expense: "12", Return is an amount of 12.00.
    auto e = addExpense(QTime(10, 0));
    ASSERT_NO_FATAL_FAILURE(highlightAmount(e));
    typeKeysQuickly({Qt::Key_1, Qt::Key_2, Qt::Key_Return});
    EXPECT_FALSE(shownAmountSheetOf(e)) << "the amount sheet stayed open";
    EXPECT_EQ(e->GetMoney(true, true), Currency::fromCents(1200)) << e->GetMoney(true, true).toDouble();
}

// C1, C2 with Return: "2" on A's amount, sessions arriving around it (or A
// deleted) by a sync, then "5" and Return at once: the Return is the OK of
// A's own sheet (A billed at 25), never of another session's, and no sheet is
// left open on another row.
TEST_F(AmountsTypedQuicklyOnTheList, AQuickRateEndedWithReturnAfterTheRowsMoved) {
    struct Row {
        const char* name;
        bool deleted;
    };
    const Row rows[] = {
        {"C1 sessions arrive before and after the row", false},
        {"C2 the row's session deleted", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open());
        auto late = add(QTime(13, 0));
        auto a = add(QTime(9, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(a));
        typeQuickly(QStringLiteral("2"));
        ASSERT_TRUE(shownRateSheetOf(a));
        std::vector<std::shared_ptr<Session>> others{late};
        if (r.deleted) {
            a->Delete(false, nullptr, false, false);
            flush();
            ASSERT_TRUE(waitUntil([&] { return rowOf(a) < 0; }));
        } else {
            others.push_back(add(QTime(14, 0)));
            others.push_back(add(QTime(7, 0)));
            flush();
            ASSERT_TRUE(waitUntil([&] { return rowOf(others[1]) >= 0 && rowOf(others[2]) >= 0; }));
        }
        typeKeysQuickly({Qt::Key_5, Qt::Key_Return});
        for (AdjustRate_w* sheet : shownRateSheets())
            EXPECT_EQ(sheet->mySession, a) << "a sheet opened for a session the user never typed on";
        for (const auto& other : others)
            EXPECT_EQ(other->Rate(), Currency::fromCents(4000)) << other->Rate().toDouble();
        if (!r.deleted) {
            EXPECT_FALSE(shownRateSheetOf(a)) << "Return left A's sheet open";
            EXPECT_EQ(a->Rate(), Currency::fromCents(2500)) << a->Rate().toDouble();
            EXPECT_EQ(a->GetMoney(true, true), Currency::fromCents(3750)) << a->GetMoney(true, true).toDouble();
        } else {
            EXPECT_TRUE(a->Deleted());
        }
        closeSheets();
        delete window.data();
        for (const auto& s : others)
            s->Delete(false, nullptr, false, false);
        if (!r.deleted)
            a->Delete(false, nullptr, false, false);
        flush();
    }
}

// C4 in other locales: a rate with the locale's decimal comma or point, or
// a sign, typed quickly and ended at once with Return is the rate meant.
TEST_F(AmountsTypedQuicklyOnTheList, AQuickRateEndedWithReturnInOtherLocales) {
    struct Row {
        const char* locale;
        const char* typed;
        int64_t cents;
    };
    const Row rows[] = {
        {"de_DE", "12,5", 1250},
        {"fr_FR", "-3,25", -325},
        {"en_IN", "7.75", 775},
        {"ja_JP", ".5", 50},
    };
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.locale);
        ScopedLocale in(QString::fromLatin1(r.locale));
        auto s = add(QTime(9, 0));
        ASSERT_NO_FATAL_FAILURE(highlightAmount(s));
        for (const QChar c : QString::fromLatin1(r.typed))
            QTest::keyClicks(list, QString(c));
        QTest::keyClick(list, Qt::Key_Return);
        flush();
        EXPECT_FALSE(shownRateSheetOf(s)) << "Return left the sheet open";
        EXPECT_EQ(s->Rate(), Currency::fromCents(r.cents)) << s->Rate().toDouble();
        closeSheets();
        s->Delete(false, nullptr, false, false);
        flush();
    }
}
