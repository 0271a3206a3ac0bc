// A rate or an expense's amount typed on the highlighted amount of a row in
// the main window's list, in the user's own locale (a decimal comma in
// German and French, grouping marks as people type them): the sheet that
// the first key opens holds every key typed, "OK" stores the value meant,
// and the row and the totals bill it, written in the same locale.
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QLineEdit>
#include <QTest>

namespace {

class AmountsTypedInTheList : public MainWindowWorld {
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
        delete window.data();
        MainWindowWorld::TearDown();
    }
    void open(const std::shared_ptr<Session>& s) {
        s->SetDoNotRound(true);
        window = new MainWindow(design);
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        flush();
        list = window->SessionBox();
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitUntil([&] { return rowOf(s) >= 0; }));
        const int row = rowOf(s);
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row, true);
        QCoreApplication::processEvents();
        list->ClickedRow = row;
        // The walk from the last time part lands on the amount.
        RowHighlightList& parts = *list->UserRowHighlight;
        parts.CurrentHighlight = parts.EndTimeAMPM;
        list->TabPressed(false);
        ASSERT_EQ(parts.CurrentHighlight, parts.Money);
    }
    void close(const std::shared_ptr<Session>& s) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<SheetDialog*>(w))
                w->close();
        delete window.data();
        list = nullptr;
        if (!s->Deleted())
            s->Delete(false, nullptr, false, false);
        flush();
    }
    int rowOf(const std::shared_ptr<Session>& s) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == s)
                return i;
        return -1;
    }
    // Each key where the keyboard is when it is typed: the list for the
    // first, the sheet it opened for the rest.
    void type(const QString& keys) {
        for (const QChar c : keys) {
            QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : list;
            QTest::keyClicks(at, QString(c));
            flush();
        }
    }
    template <typename Sheet>
    Sheet* shownSheet() const {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* sheet = dynamic_cast<Sheet*>(w); sheet && sheet->isVisible())
                return sheet;
        return nullptr;
    }
    QString moneyCell(const std::shared_ptr<Session>& s) const {
        return list->Cell(rowOf(s), int(list->ColumnList->Money));
    }

    const QDate day{2026, 3, 10};
    QPointer<MainWindow> window;
    SessionBox_o* list = nullptr;
};

struct TypedAmount {
    const char* name;
    const char* locale;
    const char* keys;
    int64_t cents;           // the value meant
    int64_t billedCents;     // of a 1:30 session at that rate; of an expense, the amount itself
    const char* shownDigits; // the amount as the row writes it, in the locale
};

// C13: a rate typed on the amount of a 1:30 session.
TEST_F(AmountsTypedInTheList, ARateTypedOnTheAmountIsTheRateMeantInTheLocale) {
    const TypedAmount rows[] = {
        {"C13 \"12,5\" in German", "de_DE", "12,5", 1250, 1875, "18,75"},
        {"C13 \"1.234,5\" in German", "de_DE", "1.234,5", 123450, 185175, "1.851,75"},
        {"C13 \"12,5\" in French", "fr_FR", "12,5", 1250, 1875, "18,75"},
        {"C13 \"1 234,5\" in French, grouped by a typed space", "fr_FR", "1 234,5", 123450, 185175, "851,75"},
        {"C13 \"1'234.5\" in Swiss German", "de_CH", "1'234.5", 123450, 185175, "851.75"},
        {"C13b \".5\" in British English: the point is the rate's first key", "en_GB", ".5", 50, 75, "0.75"},
        {"C13 \"12.5\" in British English", "en_GB", "12.5", 1250, 1875, "18.75"},
        {"C13 \"1,234.5\" in British English", "en_GB", "1,234.5", 123450, 185175, "1,851.75"},
    };
    for (const TypedAmount& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        auto s = design->AddSession(wallClockDate(day, QTime(9, 0)), 5400, QStringLiteral("rated"), nullptr,
                                    Currency(), Currency::fromCents(4000), QString(), true, false, nullptr, false,
                                    QString(), true, false);
        ASSERT_NO_FATAL_FAILURE(open(s));
        type(QString::fromLatin1(r.keys));
        auto* sheet = shownSheet<AdjustRate_w>();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Rate_f->text().toStdString(), r.keys);
        sheet->pbOK_Action();
        flush();
        EXPECT_EQ(s->Rate(), Currency::fromCents(r.cents)) << s->Rate().toDouble();
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(r.billedCents)) << s->GetMoney(true, true).toDouble();
        EXPECT_TRUE(waitUntil([&] { return moneyCell(s).contains(QString::fromLatin1(r.shownDigits)); }, 2000))
            << moneyCell(s).toStdString();
        close(s);
    }
}

// C13: an expense's amount typed on its highlighted amount.
TEST_F(AmountsTypedInTheList, AnExpenseAmountTypedOnTheAmountIsTheAmountMeantInTheLocale) {
    const TypedAmount rows[] = {
        {"C13 \"1.234,50\" in German", "de_DE", "1.234,50", 123450, 123450, "1.234,50"},
        {"C13 \"19,99\" in French", "fr_FR", "19,99", 1999, 1999, "19,99"},
        {"C13 \"1,234.50\" in British English", "en_GB", "1,234.50", 123450, 123450, "1,234.50"},
        {"C13b \"-25\" in British English: a refund", "en_GB", "-25", -2500, -2500, "25.00"},
        {"C13b \"-12,50\" in German: a refund", "de_DE", "-12,50", -1250, -1250, "12,50"},
    };
    for (const TypedAmount& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        std::shared_ptr<Session> e =
            design->AddExpense(wallClockDate(day, QTime(9, 0)), 0, QStringLiteral("train"), nullptr,
                               Currency::fromCents(2500), Currency(), QString(), true, false, nullptr, false,
                               QString(), true);
        ASSERT_NO_FATAL_FAILURE(open(e));
        type(QString::fromLatin1(r.keys));
        auto* sheet = shownSheet<AdjustMoney_w>();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Total_f->text().toStdString(), r.keys);
        sheet->pbOK_Action();
        flush();
        EXPECT_EQ(e->GetMoney(true, true), Currency::fromCents(r.billedCents)) << e->GetMoney(true, true).toDouble();
        EXPECT_TRUE(waitUntil([&] { return moneyCell(e).contains(QString::fromLatin1(r.shownDigits)); }, 2000))
            << moneyCell(e).toStdString();
        close(e);
    }
}

}  // namespace
