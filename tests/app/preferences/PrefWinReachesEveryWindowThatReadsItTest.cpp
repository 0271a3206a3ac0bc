// A setting changed in the preferences window reaches, when the window
// closes, every other window that stands open and reads it: the main
// window's named "This Week" range, the report window's list and totals, and
// the invoice window's total and the invoice it makes. Each shows what a
// window opened after the change shows, and the sums worked out by hand.
#include "tests/app/preferences/WindowsReadingSettings.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

class PrefWinReachesEveryWindow : public WindowsReadingSettings {
protected:
    // Wednesday 6 January, Design's 82 minutes, 82.00 in all.
    void openWeek() { ASSERT_NO_FATAL_FAILURE(openJanuary(6, false)); }
    // The front main window on "This Week" of every project, on Design; its list.
    SessionBox_o* mainOnThisWeek(MainWindow*& main) {
        SessionBox_o* list = mainOn(QStringLiteral("This Week"), main);
        if (list)
            main->SetCurrentProject(design);
        return list;
    }
    // What every open window shows, one line each.
    struct Shown {
        QString mainTotals, mainRows, reportRows, invoiceTotal, invoiceText;
    };
    Shown shownBy(MainWindow* main, ReportWin* report, InvoiceGenerator* invoice) {
        Shown s;
        s.mainTotals = totalsOf(main);
        s.mainRows = listing(*main->SessionBox());
        s.reportRows = listing(*report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")));
        s.invoiceTotal = invoice->Total->text();
        invoice->TaxRate->setText(QStringLiteral("0"));
        invoice->TaxRate2->setText(QStringLiteral("0"));
        s.invoiceText = make(invoice, "[total] [totaltime]\n[>][hours] [amount]\n[<]");
        return s;
    }
};

// R1, R2, W1, W2, M1, D1 (the windows beside the main list: the report
// window, the invoice window, the main window's named week).
TEST_F(PrefWinReachesEveryWindow, WhatTheWindowChangedEveryOpenWindowShows) {
    const struct {
        const char* name;
        const char* page;
        std::function<void(Pref_win&)> change;
        const char* mainTotals;    // the main window on This Week
        const char* reportRows;    // the This Year report's list
        const char* invoiceTotal;  // the invoice window over the main list
    } rows[] = {
        {"currency symbol", "tbGeneral",
         [](Pref_win& w) {
             w.EditField2->selectAll();
             QTest::keyClicks(w.EditField2, QStringLiteral("EUR"));
         },
         "Total 1:22 / EUR82.00",
         "D0 Design | 0:22 | EUR22.00 | wednesday\nD0 Design | 0:10 | EUR10.00 | monday\n"
         "D0 Design | 0:50 | EUR50.00 | sunday",
         "EUR82.00"},
        // 50, 10 and 22 minutes rounded up to 60, 15 and 30: 105 minutes.
        {"rounding up to 15 minutes", "tbRounding",
         [](Pref_win& w) {
             w.UpRadio->click();
             w.Increment_f->selectAll();
             QTest::keyClicks(w.Increment_f, QStringLiteral("15"));
         },
         "Total 1:45 / $105.00",
         "D0 Design | 0:30 | $30.00 | wednesday\nD0 Design | 0:15 | $15.00 | monday\n"
         "D0 Design | 1:00 | $60.00 | sunday",
         "$105.00"},
        // 82 minutes are 1.3667 hours; 22, 10 and 50 are 0.3667, 0.1667, 0.8333.
        {"duration as hours with a fraction", "tbGeneral",
         [](Pref_win& w) { w.pmDurationType->setCurrentIndex(2); }, "Total 1.37h / $82.00",
         "D0 Design | 0.37h | $22.00 | wednesday\nD0 Design | 0.17h | $10.00 | monday\n"
         "D0 Design | 0.83h | $50.00 | sunday",
         "$82.00"},
        // From Monday, this week is 4 to 10 January: 10 and 22 minutes; the
        // Sunday's 50 minutes belong to last week. The year's report keeps
        // all three.
        {"weeks starting on Monday", "tbGeneral", [](Pref_win& w) { w.WeeksPop->setCurrentIndex(1); },
         "Total 0:32 / $32.00",
         "D0 Design | 0:22 | $22.00 | wednesday\nD0 Design | 0:10 | $10.00 | monday\n"
         "D0 Design | 0:50 | $50.00 | sunday",
         "$32.00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openWeek());
        MainWindow* main = nullptr;
        ASSERT_TRUE(mainOnThisWeek(main));
        QPointer<ReportWin> report = ReportWin::MakeThisYearReport();
        ASSERT_TRUE(report);
        QPointer<InvoiceGenerator> invoice = openMainInvoice(design);
        ASSERT_TRUE(invoice);
        invoice->pmDetails->setCurrentIndex(0);
        invoice->MakeNotes->setChecked(false);
        invoice->MarkBilled->setChecked(false);
        settle(report);
        ASSERT_EQ(totalsOf(main), "Total 1:22 / $82.00");
        ASSERT_EQ(listing(*report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))),
                  "D0 Design | 0:22 | $22.00 | wednesday\nD0 Design | 0:10 | $10.00 | monday\n"
                  "D0 Design | 0:50 | $50.00 | sunday");
        ASSERT_EQ(invoice->Total->text(), "$82.00");

        app->Prefs->WinPrefsCurrentPrefPane = QString::fromLatin1(row.page);
        ASSERT_TRUE(app->Preferences_Action());
        Pref_win* w = Pref_win::Current();
        ASSERT_TRUE(w);
        row.change(*w);
        w->OKBut->click();
        settle(report);
        EXPECT_TRUE(waitUntil([&] { return invoice->Total->text() == QLatin1String(row.invoiceTotal); }))
            << "the open invoice window: " << invoice->Total->text().toStdString();
        const Shown open = shownBy(main, report, invoice);
        EXPECT_EQ(open.mainTotals.toStdString(), row.mainTotals) << "the open main window";
        EXPECT_EQ(open.reportRows.toStdString(), row.reportRows) << "the open report window";
        EXPECT_TRUE(open.invoiceText.startsWith(QLatin1String(row.invoiceTotal) + QLatin1Char(' ')))
            << "the invoice of the open window: " << open.invoiceText.toStdString();

        // The same windows opened after the change.
        invoice->close();
        delete report.data();
        auto* fresh = new MainWindow(std::shared_ptr<Project>());
        fresh->show();
        QApplication::setActiveWindow(fresh);
        MainWindow* front = nullptr;
        ASSERT_TRUE(mainOnThisWeek(front));
        ASSERT_EQ(front, fresh);
        QPointer<ReportWin> freshReport = ReportWin::MakeThisYearReport();
        QPointer<InvoiceGenerator> freshInvoice = openMainInvoice(design);
        ASSERT_TRUE(freshReport && freshInvoice);
        freshInvoice->pmDetails->setCurrentIndex(0);
        freshInvoice->MakeNotes->setChecked(false);
        freshInvoice->MarkBilled->setChecked(false);
        settle(freshReport);
        const Shown later = shownBy(front, freshReport, freshInvoice);
        EXPECT_EQ(later.mainTotals.toStdString(), row.mainTotals) << "a main window opened after";
        EXPECT_EQ(later.reportRows.toStdString(), row.reportRows) << "a report opened after";
        EXPECT_EQ(later.invoiceTotal.toStdString(), row.invoiceTotal) << "an invoice window opened after";
        EXPECT_EQ(open.mainRows.toStdString(), later.mainRows.toStdString());
        EXPECT_EQ(open.invoiceText.toStdString(), later.invoiceText.toStdString());
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
