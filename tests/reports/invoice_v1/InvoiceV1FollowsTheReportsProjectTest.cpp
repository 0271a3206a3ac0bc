// The older invoice window bills the rows of the report that opened it. When
// the user changes what the report shows while the window is open (another
// project, another date range), the window's Total and the invoice follow
// the report: the invoice is addressed to, named after and noted in the
// project whose rows it bills, and a project it does not bill is neither
// noted as invoiced nor marked done.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/client/Contact.h"
#include "ui/controls/DatePop_o.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

class InvoiceV1FollowsTheReportsProject : public InvoiceV1ReportFixture {
protected:
    void SetUp() override {
        InvoiceV1ReportFixture::SetUp();
        build = newProject("Build");
        design->Contact = std::make_shared<Contact>();
        design->Contact->NameOfCompany = QStringLiteral("Alpha Ltd");
        build->Contact = std::make_shared<Contact>();
        build->Contact->NameOfCompany = QStringLiteral("Beta GmbH");
        work = addWork(design, QStringLiteral("work"), 3600, 50);  // $50.00
        more = addWork(build, QStringLiteral("more"), 1800, 40);   // $20.00
        flush();
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        useTemplate("[projectname]|[clientname]|[total]\n[>][notes] [amount]\n[<]end");
    }
    std::shared_ptr<Project> build;
    std::shared_ptr<Session> work, more;
};

}  // namespace

// R34-6-B12 (added after the first cases ran): the report shows Design
// ("work", $50.00, billed to Alpha Ltd) when the window opens; the user then
// turns the report to Build ("more", $20.00, Beta GmbH) and makes the invoice
// with "Mark invoiced items as Done" and the project note ticked. The window
// shows $20.00 and Beta GmbH, and invoice #41 is Build's: it is noted in
// Build, and Design keeps no note of an invoice that never billed it.
TEST_F(InvoiceV1FollowsTheReportsProject, AnotherProjectChosenInTheReportIsTheOneInvoiced) {
    report = new ReportWin(false, false);
    report->SetCurrentProject(design);
    settle();
    openInvoice();
    invoice->MarkBilled->setChecked(true);
    invoice->MakeNotes->setChecked(true);
    ASSERT_EQ(invoice->Total->text(), "$50.00");
    ASSERT_EQ(invoice->ClientName->text(), "Alpha Ltd");

    report->SetCurrentProject(build);
    settle();
    EXPECT_EQ(invoice->Total->text(), "$20.00");
    EXPECT_EQ(invoice->ClientName->text(), "Beta GmbH");

    const QString path = out.filePath(QStringLiteral("build.txt"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)), "Build|Beta GmbH|$20.00\nmore $20.00\nend");
    EXPECT_TRUE(more->Ticked());
    EXPECT_FALSE(work->Ticked());
    EXPECT_TRUE(build->Notes().contains(QStringLiteral(" Invoice #41 ($20.00) made. Status: UNPAID")))
        << build->Notes().toStdString();
    EXPECT_EQ(design->Notes(), QString());
    EXPECT_EQ(design->Contact->NameOfCompany, "Alpha Ltd");
    EXPECT_EQ(build->Contact->NameOfCompany, "Beta GmbH");
}

// R34-6-B13 (added after the first cases ran): the window's Total follows
// every change of the report's rows, not only changes of sessions: Design
// also holds "old" ($30.00, in January) and the report, on all dates, is
// narrowed to this month, then widened again. A project the user picked in
// the window's own popup stays picked while the report keeps its project.
TEST_F(InvoiceV1FollowsTheReportsProject, TheTotalFollowsTheReportsRows) {
    addWork(design, QStringLiteral("old"), 3600, 30)->SetDate(Date::fromLocalFields(2026, 1, 12, 9));
    flush();
    report = new ReportWin(false, false);
    report->SetCurrentProject(design);
    auto* dates = report->ControlAs<DatePop_o>(QStringLiteral("DatePop"));
    ASSERT_NE(dates, nullptr);
    dates->SetDate(QStringLiteral("All Dates"));
    settle();
    openInvoice();
    ASSERT_EQ(invoice->Total->text(), "$80.00");
    invoice->SetCurrentProject(build);  // addressed to Build's contact by choice
    ASSERT_EQ(invoice->ClientName->text(), "Beta GmbH");

    struct Step {
        const char* range;
        const char* total;
    };
    for (const Step& step : {Step{"This Month", "$50.00"}, Step{"All Dates", "$80.00"}}) {
        SCOPED_TRACE(step.range);
        dates->SetDate(QString::fromLatin1(step.range));
        settle();
        EXPECT_EQ(invoice->Total->text(), QString::fromLatin1(step.total));
        EXPECT_EQ(invoice->ClientName->text(), "Beta GmbH") << "the report's project did not change";
    }
}
