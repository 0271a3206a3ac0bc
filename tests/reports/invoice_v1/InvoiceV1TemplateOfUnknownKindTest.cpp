// The older invoice window makes RTF, RTFD and plain text invoices, by the
// kind its template's name gives. A template whose name gives no kind makes
// no invoice, and the user who pressed "Make Invoice" is told why: nothing
// is asked, written, numbered, noted or marked done.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QLineEdit>

namespace {

class InvoiceV1TemplateOfUnknownKind : public InvoiceV1ReportFixture {};

}  // namespace

// R34-6-D8 (added after the first cases ran): "work" ($50.00) is listed;
// the template is a file named "Invoice" (no point at all) or "Invoice."
// (a point and nothing after it), in a folder whose own name has a point.
TEST_F(InvoiceV1TemplateOfUnknownKind, MakesNothingAndSaysWhy) {
    const auto work = addWork(design, QStringLiteral("work"), 3600, 50);
    flush();
    const QString folder = out.filePath(QStringLiteral("my.templates"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString said =
        "The extension (e.g. .rtf) on your invoice template was not recognized and your invoice could not be "
        "generated.";
    for (const char* name : {"Invoice", "Invoice."}) {
        SCOPED_TRACE(name);
        const QString bare = folder + QLatin1Char('/') + QString::fromLatin1(name);
        TestFiles::writeFile(bare, "#[number] [total]\n[>][notes][<]");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(bare);
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        report = new ReportWin(false, false);
        openInvoice();
        invoice->MarkBilled->setChecked(true);
        invoice->MakeNotes->setChecked(true);
        dialogs.asked.clear();
        dialogs.saveRequests.clear();

        EXPECT_FALSE(invoice->GenerateInvoice());
        EXPECT_EQ(dialogs.asked, QStringList{said});
        EXPECT_TRUE(dialogs.saveRequests.isEmpty()) << "nothing asked where to save";
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty()) << "no invoice written";
        EXPECT_EQ(invoice->Invoice->text(), "41");
        EXPECT_EQ(app->Prefs->InvoiceNumber, "41");
        EXPECT_EQ(design->Notes(), QString());
        EXPECT_FALSE(work->Ticked());
        delete invoice.data();
        delete report.data();
    }
}
