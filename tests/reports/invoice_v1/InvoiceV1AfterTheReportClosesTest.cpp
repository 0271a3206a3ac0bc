// The older invoice window bills the rows of the report that opened it. When
// that report is closed while the window stays open, there are no rows left
// to bill: Make Invoice says so instead of asking where to save an invoice it
// then never writes, and the number, the notes and the done marks stay.
#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

class InvoiceV1AfterTheReportCloses : public InvoiceV1ReportFixture {
protected:
    void SetUp() override {
        InvoiceV1ReportFixture::SetUp();
        work = addWork(design, QStringLiteral("work"), 3600, 50);
        flush();
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        useTemplate("#[number] [total]\n[>][notes] [amount]\n[<]end");
    }
    std::shared_ptr<Session> work;
};

}  // namespace

// R34-5-W4 (added after the first cases ran): "work" ($50.00) is listed by
// the report; the report is closed, then the invoice window's
// "Don't include previously billed" box is toggled and Make Invoice pressed.
TEST_F(InvoiceV1AfterTheReportCloses, MakeInvoiceSaysThereIsNothingToBill) {
    report = new ReportWin(false, false);
    ASSERT_FALSE(reportBox()->isChecked());
    openInvoice();
    invoice->MarkBilled->setChecked(true);
    invoice->MakeNotes->setChecked(true);
    ASSERT_EQ(invoice->Total->text(), "$50.00");
    report->close();
    delete report.data();
    QCoreApplication::processEvents();

    invoice->HideHidden->click();
    invoice->HideHidden->click();
    const QString path = out.filePath(QStringLiteral("inv.txt"));
    dialogs.files << FolderItem(path);
    dialogs.asked.clear();
    EXPECT_FALSE(invoice->GenerateInvoice());
    EXPECT_TRUE(dialogs.saveRequests.isEmpty()) << "no save dialog for an invoice that is not written";
    EXPECT_EQ(dialogs.asked.size(), 1) << "the user is told why: " << dialogs.asked.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(invoice->Invoice->text(), "41");
    EXPECT_EQ(app->Prefs->InvoiceNumber, "41");
    EXPECT_TRUE(design->Notes().isEmpty());
    EXPECT_FALSE(work->Ticked());
}
