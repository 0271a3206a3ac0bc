// The older invoice window stays open after an invoice over all visible rows
// has marked them done. What it shows and what a second "Make Invoice" bills
// are then the rows still to bill: with "Don't include previously billed"
// ticked, the rows just invoiced are neither totalled nor listed again.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

class InvoiceV1AgainAfterMarkingDone : public InvoiceV1ReportFixture {
protected:
    void SetUp() override {
        InvoiceV1ReportFixture::SetUp();
        work = addWork(design, QStringLiteral("work"), 3600, 50);   // $50.00
        more = addWork(design, QStringLiteral("more"), 1800, 40);    // $20.00
        flush();
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        useTemplate("#[number] [total]\n[>][notes] [amount]\n[<]end");
    }
    QString make(const QString& name) {
        const QString path = out.filePath(name);
        dialogs.files << FolderItem(path);
        EXPECT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        QStringList lines = QString::fromUtf8(TestFiles::readFile(path)).split(QLatin1Char('\n'));
        // The lines in the report's order, which is not what is checked.
        if (lines.size() > 2)
            std::sort(lines.begin() + 1, lines.end() - 1);
        return lines.join(QLatin1Char('\n'));
    }

    std::shared_ptr<Session> work, more;
};

}  // namespace

// R34-5-D7 (added after the first cases ran): "work" ($50.00) and "more"
// ($20.00) are invoiced as #41 for $70.00 and marked done; the window stays.
// Hiding billed rows, the window's Total and a second invoice #42 hold
// nothing more ($0); showing them, #42 lists and totals both rows again, as
// the user asked, and its lines add up to its total either way.
TEST_F(InvoiceV1AgainAfterMarkingDone, TheSecondInvoiceBillsWhatIsStillToBill) {
    struct Case {
        bool reportShowsDone;
        const char* totalAfter;
        const char* second;
    };
    const Case cases[] = {
        {false, "$0", "#42 $0\nend"},
        {true, "$70.00", "#42 $70.00\nmore $20.00\nwork $50.00\nend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportShowsDone);
        for (const auto& s : {work, more})
            s->SetTicked(false);
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        app->Prefs->ReportWinShowHidden = c.reportShowsDone;
        flush();
        report = new ReportWin(false, false);
        ASSERT_EQ(reportBox()->isChecked(), c.reportShowsDone);
        openInvoice();
        invoice->MarkBilled->setChecked(true);
        invoice->MakeNotes->setChecked(false);
        ASSERT_EQ(invoice->ShowWhat->currentIndex(), 0);
        ASSERT_EQ(invoice->Total->text(), "$70.00");

        EXPECT_EQ(make(QStringLiteral("first%1.txt").arg(c.reportShowsDone)),
                  "#41 $70.00\nmore $20.00\nwork $50.00\nend");
        EXPECT_TRUE(work->Ticked());
        EXPECT_TRUE(more->Ticked());
        ASSERT_FALSE(invoice.isNull()) << "all visible rows: the window stays";
        flush();
        QCoreApplication::processEvents();
        EXPECT_EQ(invoice->Total->text(), QString::fromUtf8(c.totalAfter));

        EXPECT_EQ(make(QStringLiteral("second%1.txt").arg(c.reportShowsDone)), QString::fromUtf8(c.second));
        delete invoice.data();
        delete report.data();
    }
}

namespace {

// A list that still holds a billed row while the window leaves billed rows
// out: the report has not reloaded since the row was marked done.
using InvoiceV1BilledRowStillListed = InvoiceV1ListFixture;

}  // namespace

// R34-5-D8 (added after the first cases ran): "open" (1 hour, $50.00) and
// "billed" (2 hours, $100.00, done) are listed; "Don't include previously
// billed" is ticked, so the window's Total is $50.00. The invoice's total,
// its hours and its lines are those of "open" alone, with or without
// subtotal rows.
TEST_F(InvoiceV1BilledRowStillListed, IsNeitherTotalledNorListedOnTheInvoice) {
    ASSERT_TRUE(out.isValid());
    auto design = newProject(QStringLiteral("Design"));
    sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("open"))->SetRate(Currency::fromUnits(50));
    auto billed = sessionAt(design, 2026, 3, 12, 9, 7200, QStringLiteral("billed"));
    billed->SetRate(Currency::fromUnits(50));
    billed->SetTicked(true);
    const QString tpl = out.filePath(QStringLiteral("tpl.txt"));
    TestFiles::writeFile(tpl, "[total] [totaltime]\n[>][notes] [hours] [amount]\n[<]end");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    app->Prefs->MsgInvoiceShowHowEdit = false;
    view().SetShowDetails(true);
    view().ShowSubtotals = false;
    view().SetSessionReloadNeeded(true);
    list->SetStateFromUI(state->GetCurrentState());
    list->myProjects = {nullptr, design};
    bool listed = false;
    for (int row = 0; row < list->RowCount(); ++row)
        listed = listed || list->GetSession(row) == billed;
    ASSERT_TRUE(listed) << "the list still shows the billed row";

    win = new InvoiceGeneratorV1;
    win->Constructor(false, true, /*showDone*/ false, list.get(), design, nullptr);
    win->MarkBilled->setChecked(false);
    win->MakeNotes->setChecked(false);
    ASSERT_TRUE(win->HideHidden->isChecked());
    ASSERT_EQ(win->Total->text(), "$50.00");
    const QString path = out.filePath(QStringLiteral("inv.txt"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join('|').toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)), "$50.00 1h\nopen 1h $50.00\nend");
}
