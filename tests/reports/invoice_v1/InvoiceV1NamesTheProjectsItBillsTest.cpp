// The older invoice window over a report of several projects, billing only
// the rows the user selected: the invoice names the projects of the rows it
// bills, never a project of which it bills nothing.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"

#include "reports/ProjectsMenuRep_o.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

class InvoiceV1NamesTheProjectsItBills : public InvoiceV1ReportFixture {
protected:
    void SetUp() override {
        InvoiceV1ReportFixture::SetUp();
        design->SetJobNumber(QStringLiteral("D-1"));
        build = newProject("Build");
        build->SetJobNumber(QStringLiteral("B-2"));
        paint = newProject("Paint");
        paint->SetJobNumber(QStringLiteral("P-3"));
        work = addWork(design, QStringLiteral("work"), 3600, 50);  // $50.00
        more = addWork(build, QStringLiteral("more"), 1800, 40);   // $20.00
        coat = addWork(paint, QStringLiteral("coat"), 900, 40);    // $10.00
        flush();
        useTemplate("[projectname]|[job]|[total]\n[>][notes] [amount]\n[<]end");
    }
    void select(const std::vector<std::shared_ptr<Session>>& sessions) {
        for (int row = 0; row < reportList()->RowCount(); ++row)
            reportList()->SetRowSelected(
                row, std::find(sessions.begin(), sessions.end(), reportList()->GetSession(row)) != sessions.end());
    }
    std::shared_ptr<Project> build, paint;
    std::shared_ptr<Session> work, more, coat;
};

}  // namespace

// R34-7-F2 (added after the first cases ran): the report shows all projects
// (Design, Build and Paint, one row each) and "Only selected sessions and
// expenses" bills the selected rows. The invoice's "[projectname]" and
// "[job]" are those of the selected rows' projects, in the report's order;
// with all rows billed, all three.
TEST_F(InvoiceV1NamesTheProjectsItBills, OnlyTheSelectedRowsProjectsAreNamed) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Session>> selected;
        int showWhat;
        const char* names;
        const char* total;
    };
    const Case cases[] = {
        {"Build's row", {more}, 1, "Build|B-2", "$20.00"},
        {"Build's and Paint's rows", {more, coat}, 1, "Build, Paint|B-2, P-3", "$30.00"},
        {"all visible rows", {more}, 0, "Design, Build, Paint|D-1, B-2, P-3", "$80.00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report = new ReportWin(false, false);
        report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"))->SetShowAll(true);
        flush();
        QCoreApplication::processEvents();
        select(c.selected);
        ASSERT_EQ(reportList()->SelectedRowCount(), int(c.selected.size()));
        invoice = new InvoiceGeneratorV1;
        invoice->Constructor(false, true, reportBox()->isChecked(), reportList(), design, report);
        invoice->ShowWhat->setCurrentIndex(c.showWhat);
        invoice->MarkBilled->setChecked(false);
        invoice->MakeNotes->setChecked(false);
        ASSERT_TRUE(invoice->MultiProjects);
        ASSERT_EQ(invoice->Total->text().toStdString(), c.total);
        const QString path = out.filePath(QStringLiteral("p%1.txt").arg(n++));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        const QString text = QString::fromUtf8(TestFiles::readFile(path));
        EXPECT_EQ(text.section(QLatin1Char('|'), 0, 1).toStdString(), c.names) << text.toStdString();
        EXPECT_EQ(text.section(QLatin1Char('|'), 2, 2).section(QLatin1Char('\n'), 0, 0).toStdString(), c.total);
        delete invoice.data();
        delete report.data();
    }
}
