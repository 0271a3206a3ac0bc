// The older invoice window's "Don't include previously billed" box and the
// report window's "Invoiced / Reported" box are one setting seen from two
// windows: whichever of them the user changes, the invoice's lines, its total
// and the total the window shows stay those of one set of rows.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"

#include "reports/ProjectsMenuRep_o.h"

#include <QCoreApplication>
#include <QLabel>

#include <functional>

namespace {

class InvoiceV1FollowsTheReportsDoneBox : public InvoiceV1ReportFixture {
protected:
    void SetUp() override {
        InvoiceV1ReportFixture::SetUp();
        build = newProject("Build");
        work = addWork(design, QStringLiteral("work"), 3600, 50);
        more = addWork(build, QStringLiteral("more"), 1800, 40);
        work->SetTicked(true);  // billed before
        flush();
        useTemplate("[total]\n[>][notes] [amount]\n[<]end");
    }
    std::shared_ptr<Project> build;
    std::shared_ptr<Session> work, more;
};

}  // namespace

// R34-3-B10 (added after the first cases ran): "work" ($50.00) was billed
// before, "more" ($20.00) was not. The report hides billed rows and the
// invoice window opens leaving them out ($20.00). The user then ticks the
// report's "Invoiced / Reported" box, or unticks it again: the invoice
// window's box follows, and the invoice bills the rows it lists.
TEST_F(InvoiceV1FollowsTheReportsDoneBox, TheInvoiceBillsTheRowsTheReportShows) {
    report = new ReportWin(false, false);
    ASSERT_FALSE(reportBox()->isChecked());
    openInvoice();
    invoice->MarkBilled->setChecked(false);
    invoice->MakeNotes->setChecked(false);
    ASSERT_TRUE(invoice->HideHidden->isChecked());
    ASSERT_EQ(invoice->Total->text(), "$20.00");

    struct Step {
        bool reportShowsDone;
        const char* total;
        const char* text;
    };
    const Step steps[] = {
        {true, "$70.00", "$70.00\nmore $20.00\nwork $50.00\nend"},
        {false, "$20.00", "$20.00\nmore $20.00\nend"},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.reportShowsDone);
        reportBox()->setChecked(s.reportShowsDone);
        flush();
        QCoreApplication::processEvents();
        EXPECT_EQ(invoice->HideHidden->isChecked(), !s.reportShowsDone) << "the invoice's box follows the report's";
        EXPECT_EQ(invoice->Total->text(), QString::fromUtf8(s.total)) << invoice->Total->text().toStdString();
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(n++));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        QString text = QString::fromUtf8(TestFiles::readFile(path));
        // The lines in the report's order, which is not what is checked.
        QStringList lines = text.split(QLatin1Char('\n'));
        std::sort(lines.begin() + 1, lines.end() - 1);
        EXPECT_EQ(lines.join(QLatin1Char('\n')), QString::fromUtf8(s.text)) << text.toStdString();
    }
}

// R34-3-E7 (added after the first cases ran): the report's project choice
// changes while the invoice window is open. The invoice names the projects
// whose rows it bills: Design alone, then with Build's $20.00 too.
TEST_F(InvoiceV1FollowsTheReportsDoneBox, TheInvoiceNamesTheProjectsOfTheRowsItBills) {
    work->SetTicked(false);
    build->SetJobNumber(QStringLiteral("B-2"));
    design->SetJobNumber(QStringLiteral("D-1"));
    flush();
    TestFiles::writeFile(tpl, "[projectname]|[job]|[total]\n[>][notes] [amount]\n[<]end");
    const auto showAll = [this] {
        report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"))->SetShowAll(true);
    };
    const auto showDesign = [this] { report->SetCurrentProject(design); };
    struct Case {
        const char* what;
        std::function<void()> before, after;
        const char* text;
    };
    const Case cases[] = {
        {"Design, then all projects", showDesign, showAll, "Design, Build|D-1, B-2|$70.00\nmore $20.00\nwork $50.00\nend"},
        {"all projects, then Design", showAll, showDesign, "Design|D-1|$50.00\nwork $50.00\nend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report = new ReportWin(false, false);
        c.before();
        flush();
        invoice = new InvoiceGeneratorV1;
        invoice->Constructor(false, true, true, reportList(), design, report);
        invoice->MarkBilled->setChecked(false);
        invoice->MakeNotes->setChecked(false);
        c.after();
        flush();
        QCoreApplication::processEvents();
        const QString path = out.filePath(QStringLiteral("p%1.txt").arg(&c - cases));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        const QString text = QString::fromUtf8(TestFiles::readFile(path));
        QStringList lines = text.split(QLatin1Char('\n'));
        std::sort(lines.begin() + 1, lines.end() - 1);
        EXPECT_EQ(lines.join(QLatin1Char('\n')), QString::fromUtf8(c.text)) << text.toStdString();
        delete invoice.data();
        delete report.data();
    }
}

// R34-4-S1, T4 (added after the first cases ran): the report shows billed
// rows and the user bills only the selected "more" ($20.00, 30 minutes).
// Ticking "Don't include previously billed" reloads the report without
// "work"; the selection, the total, the hours and the done marks stay those
// of "more".
TEST_F(InvoiceV1FollowsTheReportsDoneBox, ASelectionOutlivesTheBoxReloadingTheReport) {
    app->Prefs->ReportWinShowHidden = true;
    report = new ReportWin(false, false);
    ASSERT_TRUE(reportBox()->isChecked());
    SessionBox_o* list = reportList();
    for (int row = 0; row < list->RowCount(); ++row)
        list->SetRowSelected(row, list->GetSession(row) == more);
    ASSERT_EQ(list->SelectedRowCount(), 1);
    TestFiles::writeFile(tpl, "[total] [totaltime]\n[>][notes] [amount]\n[<]end");
    invoice = new InvoiceGeneratorV1;
    invoice->Constructor(false, true, reportBox()->isChecked(), list, design, report);
    invoice->pmFormat->setCurrentIndex(1);
    invoice->MakeNotes->setChecked(false);
    invoice->MarkBilled->setChecked(true);
    invoice->ShowWhat->setCurrentIndex(1);
    ASSERT_EQ(invoice->Total->text(), "$20.00");
    invoice->HideHidden->setChecked(true);
    flush();
    QCoreApplication::processEvents();
    EXPECT_FALSE(reportBox()->isChecked());
    EXPECT_EQ(list->SelectedRowCount(), 1) << "the reload keeps the user's selection";
    EXPECT_EQ(invoice->Total->text(), "$20.00");
    const QString path = out.filePath(QStringLiteral("sel.txt"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)), "$20.00    0:30\nmore $20.00\nend");
    EXPECT_TRUE(more->Ticked());
}
