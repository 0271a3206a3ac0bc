// A client adds up a summary invoice too: a subtotal line's money and time
// are the sum of the session lines beneath it, to the cent and the minute,
// and agree with the invoice's total, also where each session's exact
// amount holds a fraction of a cent or its time is rounded.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>

namespace {

class InvoiceSubtotalLinesAddUp : public HarbourInvoice {
protected:
    // The list by project (with or without its sessions), and the window's
    // detail choice to match.
    InvoiceGenerator& openSummary(bool details) {
        view().SetShowDetails(details);
        view().ShowSubtotals = true;
        view().ReportSubtotals = {1};
        InvoiceGenerator& w = open();
        w.pmDetails->setCurrentIndex(details ? 2 : 1);
        w.TaxRate->setText(QStringLiteral("10"));
        w.TaxRate2->setText(QStringLiteral("0"));
        return w;
    }
};

}  // namespace

// Cases A1, A3 (subtotals): three sessions of 20 minutes at 61.00 an hour
// (20.3333 each) are three lines of $20.33; the project's subtotal line is
// their sum, $60.99, as are [total] and the window's Total; the tax is 10 %
// of $60.99.
TEST_F(InvoiceSubtotalLinesAddUp, FractionsOfACentInASummary) {
    app->Prefs->Rounding = QStringLiteral("none");
    for (int day : {2, 3, 4})
        sessionAt(harbour, 2026, 3, day, 9, 1200, QStringLiteral("d%1").arg(day))->SetRate(Currency::fromUnits(61));
    struct Row {
        bool details;
        const char* invoice;
    };
    const Row rows[] = {
        {false, "$60.99|$6.10|$67.09|1h\n$60.99 1h;"},
        {true,
         "$60.99|$6.10|$67.09|1h\n$60.99 1h;\n$20.33 20m;\n$20.33 "
         "20m;\n$20.33 20m;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.details ? "summary and details" : "summary");
        InvoiceGenerator& w = openSummary(r.details);
        const QString path = make("[total]|[tax]|[totalplustax]|[totaltime]\n[>][amount] [hours];[<]", ".txt");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), r.invoice);
        EXPECT_EQ(w.Total->text().toStdString(), "$60.99");
    }
}

// The subtotal line's money is written as every other amount of the invoice,
// in the user's locale: three sessions of 20 minutes at 1,831.00 an hour
// (610.3333 each) under Harbour's line, summary and details.
TEST_F(InvoiceSubtotalLinesAddUp, ASubtotalsMoneyInTheUsersLocale) {
    app->Prefs->Rounding = QStringLiteral("none");
    for (int day : {2, 3, 4})
        sessionAt(harbour, 2026, 3, day, 9, 1200, QStringLiteral("d%1").arg(day))->SetRate(Currency::fromUnits(1831));
    struct Row {
        const char* locale;
        const char* symbol;
        const char* invoice;
    };
    const Row rows[] = {
        {"en_US", "$", "$1,830.99\n$1,830.99;\n$610.33;\n$610.33;\n$610.33;"},
        {"de_DE", "€", "€1.830,99\n€1.830,99;\n€610,33;\n€610,33;\n€610,33;"},
        {"en_IN", "₹", "₹1,830.99\n₹1,830.99;\n₹610.33;\n₹610.33;\n₹610.33;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.locale);
        const ScopedLocale locale(QString::fromLatin1(r.locale));
        app->Prefs->MoneySymbol = QString::fromUtf8(r.symbol);
        InvoiceGenerator& w = openSummary(true);
        const QString path = make("[total]\n[>][amount];[<]", ".txt");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), r.invoice);
        EXPECT_EQ(w.Total->text().toStdString(),
                  QString::fromUtf8(r.invoice).section(QLatin1Char('\n'), 0, 0).toStdString());
    }
}

// Case A3: timed sessions of 7 and 8 minutes rounded up to a quarter hour
// at 60.00 an hour bill 15m and $15.00 each; the subtotal line is 30m and
// $30.00, as are [totaltime] and [total].
TEST_F(InvoiceSubtotalLinesAddUp, RoundedTimesInASummary) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundIncrMinimum = 0;
    for (int minutes : {7, 8}) {
        // Timed sessions, which the rounding applies to.
        auto s = sessionAt(harbour, 2026, 3, minutes - 5, 9, minutes * 60, QStringLiteral("m%1").arg(minutes));
        s->SetRate(Currency::fromUnits(60));
        s->SetDoNotRound(false);
    }
    InvoiceGenerator& w = openSummary(true);
    const QString path = make("[total]|[totaltime]\n[>][amount] [hours];[<]", ".txt");
    ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(),
              "$30.00|30m\n$30.00 30m;\n$15.00 15m;\n$15.00 15m;");
    EXPECT_EQ(w.Total->text().toStdString(), "$30.00");
}

// A subtotal row selected together with a session line beneath it bills that
// session once: "a" (1h) and "b" (1h 30m) at 60.00 under Harbour's line,
// the Harbour line and a's line selected, "Only selected items": the lines
// are Harbour's $150.00 and a's $60.00, but the work billed is $150.00 and
// 2h 30m, the window's Total says so, and a and b are marked done.
TEST_F(InvoiceSubtotalLinesAddUp, ASessionSelectedWithItsSubtotalIsBilledOnce) {
    app->Prefs->Rounding = QStringLiteral("none");
    const auto a = sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("a"));
    const auto b = sessionAt(harbour, 2026, 3, 3, 9, 5400, QStringLiteral("b"));
    for (const auto& s : {a, b})
        s->SetRate(Currency::fromUnits(60));
    view().SetShowDetails(true);
    view().ShowSubtotals = true;
    view().ReportSubtotals = {1};
    view().SetSessionReloadNeeded(true);
    list->SetStateFromUI(state->GetCurrentState());
    int subtotal = -1, aRow = -1;
    for (int row = 0; row < list->ListCount(); ++row) {
        if (std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row)))
            subtotal = row;
        if (list->RowSession(row) == a)
            aRow = row;
    }
    ASSERT_GE(subtotal, 0);
    ASSERT_GE(aRow, 0);
    for (const int row : {subtotal, aRow})
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    win = new InvoiceGenerator;
    win->Now = [] { return Date::fromLocalFields(2026, 4, 1, 9); };
    win->Constructor(list.get(), nullptr);
    win->Invoice->setText(QStringLiteral("7"));
    win->MakeNotes->setChecked(false);
    win->MarkBilled->setChecked(true);
    ASSERT_EQ(win->ShowWhat->currentIndex(), 1);
    win->pmDetails->setCurrentIndex(2);
    win->TaxRate->setText(QStringLiteral("10"));
    win->TaxRate2->setText(QStringLiteral("0"));
    EXPECT_EQ(win->Total->text().toStdString(), "$150.00");
    const QString path = make("[total]|[tax]|[totaltime]\n[>][amount] [hours];[<]", ".txt");
    ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(),
              "$150.00|$15.00|2h 30m\n$150.00 2h 30m;\n$60.00 1h;");
    EXPECT_TRUE(a->Ticked());
    EXPECT_TRUE(b->Ticked());
}
