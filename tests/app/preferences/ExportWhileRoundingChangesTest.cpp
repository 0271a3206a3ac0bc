// An export made while the preferences window, still open, has changed the
// rounding: the session list behind it still shows its old figures until
// the window closes, and the exported text is one whole: every subtotal
// line and the Grand Total add up the session lines above them.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "windows/preferences/Pref_win.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QItemSelectionModel>
#include <QTest>

namespace {

class ExportWhileRoundingChanges : public MainWindowProgram {
protected:
    void TearDown() override {
        delete invoice_.data();
        delete export_.data();
        delete Pref_win::Current();
        MainWindowProgram::TearDown();
    }
    // Design holds 40 min on 8 March and 20 min on 9 March at the Code
    // category's $60 an hour, each session rounded as the preferences say.
    void openDesignsTwoSessions() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true,
                                          false);
        auto code = Category::make(QStringLiteral("Code"), Currency::fromUnits(60), 0x336699, QString());
        app->CatKeeper->AddNewCategory(code, true);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        code = app->CatKeeper->FindCategory(QStringLiteral("Code"), true);
        ASSERT_TRUE(code);
        design->AddSession(Date::fromLocalFields(2026, 3, 8, 9), 40 * 60, QStringLiteral("sunday"), code,
                           Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        design->AddSession(Date::fromLocalFields(2026, 3, 9, 9), 20 * 60, QStringLiteral("monday"), code,
                           Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        for (const auto& s : design->GetAllSessions())
            s->SetDoNotRound(false);
    }
    // The preferences window opened on its rounding page and left open,
    // rounding up to 15 minutes.
    void roundUpTo15InThePreferencesWindow() {
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbRounding");
        ASSERT_TRUE(app->Preferences_Action());
        Pref_win* prefs = Pref_win::Current();
        ASSERT_TRUE(prefs);
        prefs->UpRadio->click();
        prefs->Increment_f->selectAll();
        QTest::keyClicks(prefs->Increment_f, QStringLiteral("15"));
        deliverPosts(*app);
        ASSERT_EQ(app->Prefs->RoundIncr.load(), 15);
    }
    QPointer<ExportReport> export_;
    QPointer<InvoiceGenerator> invoice_;
};

// Added after reading: Design holds 40 min on 8 March and 20 min on
// 9 March at $60 an hour, unrounded: 1:00, $60.00. Rounded up to 15 minutes
// they are 0:45 ($45.00) and 0:30 ($30.00): 1:15, $75.00, on every line of
// the export the open preferences window's change reaches.
TEST_F(ExportWhileRoundingChanges, TheSubtotalsAndGrandTotalAddTheLinesWritten) {
    ASSERT_NO_FATAL_FAILURE(openDesignsTwoSessions());
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->Prefs->Rounding = QStringLiteral("none");
    app->Prefs->RoundIncr = 1;
    app->Prefs->RoundIncrMinimum = 0;
    app->Prefs->ShowDurationAs = 0;
    for (const bool details : {true, false}) {
        SCOPED_TRACE(details ? "sessions shown" : "a summary");
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->RoundIncr = 1;
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, details);
        ASSERT_TRUE(list);
        deliverPosts(*app);

        ASSERT_NO_FATAL_FAILURE(roundUpTo15InThePreferencesWindow());

        export_ = new ExportReport;
        export_->Constructor(list);
        export_->pmFormat->setCurrentIndex(1);  // colon
        export_->ExportAll->setChecked(true);
        // Each line's duration and amount (the fourth and third fields from
        // its end: category and notes follow them), and its notes.
        QStringList lines;
        for (const QString& line : export_->GetData().split(QLatin1Char('\n'))) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            if (cells.size() > 4 &&
                (line.contains(QLatin1String("Design\t")) || line.startsWith(QLatin1String("Grand Total"))))
                lines << cells[cells.size() - 4] + QLatin1Char('\t') + cells[cells.size() - 3] + QLatin1Char(' ') +
                             cells.last();
        }
        EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
                  details ? "1:15\t75.00 \n"
                            "0:30\t30.00 \"monday\"\n"
                            "0:45\t45.00 \"sunday\"\n"
                            "1:15\t75.00 "
                          : "1:15\t75.00 \n"
                            "1:15\t75.00 ")
            << "the Design subtotal, its sessions and the Grand Total";
        delete export_.data();
        delete Pref_win::Current();
        deliverPosts(*app);
    }
}

// Added after reading: the same change, asked of the list's totals as the
// invoice windows and the totals label ask them (all items, with and
// without a row selected): the sums of the session rows now, 1:15 and
// $75.00, time and money alike.
TEST_F(ExportWhileRoundingChanges, TheListsTotalsOfAllItemsFollowTheSessions) {
    ASSERT_NO_FATAL_FAILURE(openDesignsTwoSessions());
    app->Prefs->Rounding = QStringLiteral("none");
    app->Prefs->RoundIncr = 1;
    app->Prefs->RoundIncrMinimum = 0;
    MainWindow* main = nullptr;
    SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
    ASSERT_TRUE(list);
    deliverPosts(*app);
    // Asked once before the change, as the totals label asks.
    EXPECT_EQ(list->GetTotalTime(true, false), 3600);
    EXPECT_EQ(list->GetTotalMoney(true, true, true, false).toCentsRounded(), 6000);

    ASSERT_NO_FATAL_FAILURE(roundUpTo15InThePreferencesWindow());
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "a row selected" : "nothing selected");
        list->clearSelection();
        if (selected)
            list->selectionModel()->select(list->model()->index(list->ListCount() - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(list->GetTotalTime(true, false), 4500);
        EXPECT_EQ(list->GetTotalMoney(true, true, true, false).toCentsRounded(), 7500);
        EXPECT_EQ(list->GetTotalMoney(true, true, false, false).toCentsRounded(), 7500);
    }
}

// The same change, billed: the invoice window's subtotal lines, as its
// template reads them, add up the session lines it bills below them, 1:15
// and $75.00, where the list's own subtotal cells still read 1:00 and $60.00.
TEST_F(ExportWhileRoundingChanges, TheInvoicesSubtotalLinesAddTheLinesBilled) {
    ASSERT_NO_FATAL_FAILURE(openDesignsTwoSessions());
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->Prefs->Rounding = QStringLiteral("none");
    app->Prefs->RoundIncr = 1;
    app->Prefs->RoundIncrMinimum = 0;
    app->Prefs->ShowDurationAs = 0;
    MainWindow* main = nullptr;
    SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
    ASSERT_TRUE(list);
    deliverPosts(*app);

    ASSERT_NO_FATAL_FAILURE(roundUpTo15InThePreferencesWindow());

    invoice_ = new InvoiceGenerator;
    invoice_->Constructor(list, design);
    QStringList lines;
    for (const InvoiceTemplate::Row& row : invoice_->Rows(4))  // hours and minutes
        if (row.kind != InvoiceTemplate::RowKind::Blank)
            lines << row.date + QLatin1Char('|') + row.hours + QLatin1Char(' ') + row.amount + QLatin1Char(' ') +
                         row.notes;
    // The list of all sessions holds the empty No Project row first.
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
              "No Project|0:00  \n"
              "Design|1:15 $75.00 \n"
              "3/9/26|0:30 $30.00 monday\n"
              "3/8/26|0:45 $45.00 sunday")
        << "the Design subtotal and its sessions";
}

}  // namespace
