// A project's own tax rate, shown in the older invoice window in the user's
// number format, is billed and kept as stored when nobody types in the tax
// field: showing a rate and reading it back never changes it, in any locale.

#include "tests/reports/invoice_v1/InvoiceV1ReportFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/client/Contact.h"

#include <QLineEdit>

namespace {

class InvoiceV1StoredRateUntouched : public InvoiceV1ReportFixture {
protected:
    void TearDown() override {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        InvoiceV1ReportFixture::TearDown();
    }
};

}  // namespace

// R34-6-A5: two hours at $50.00 make $100.00 of fees. The project's rate,
// opened, invoiced and closed without typing, gives the tax worked out by
// hand (halves of a cent away from zero) and stays the project's rate; the
// second rate, of which the project has none, stays none. The highest rate
// taken, 1000 %, shows a grouping mark in most of these formats.
TEST_F(InvoiceV1StoredRateUntouched, IsBilledAndKeptInEveryNumberFormat) {
    addWork(design, QStringLiteral("work"), 7200, 50);
    flush();
    useTemplate("[tax]|[totalplustax]\n[>][<]");
    struct Rate {
        double stored;
        int64_t taxCents;
    };
    const Rate rates[] = {{8.875, 888}, {7.5, 750}, {19, 1900}, {0.25, 25}, {1000, 100000}};
    report = new ReportWin(false, false);
    for (const char* name : {"de_DE", "fr_FR", "de_CH", "en_IN", "ja_JP", "ar_EG"}) {
        for (const Rate& r : rates) {
            SCOPED_TRACE(testing::Message() << name << " " << r.stored);
            QLocale::setDefault(QLocale(QString::fromLatin1(name)));
            design->Contact = std::make_shared<Contact>();
            design->Contact->TaxRate = r.stored;
            design->Contact->TaxRate2 = -1;
            app->Prefs->TaxRate2 = 0;
            dialogs.asked.clear();
            openInvoice();
            invoice->MarkBilled->setChecked(false);
            invoice->MakeNotes->setChecked(false);
            const QString shown = invoice->TaxRate->text();
            const QString path = out.filePath(QStringLiteral("rate.txt"));
            QFile::remove(path);
            dialogs.files << FolderItem(path);
            EXPECT_TRUE(invoice->GenerateInvoice()) << shown.toStdString() << ": " << dialogs.asked.join('|').toStdString();
            const Currency tax = Currency::fromRaw(r.taxCents * 100);
            EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)),
                      app->TimeFormatter->FormatMoney(tax, true, true) + QLatin1Char('|') +
                          app->TimeFormatter->FormatMoney(tax + Currency::fromUnits(100), true, true))
                << "shown as " << shown.toStdString();
            invoice->close();
            EXPECT_EQ(design->Contact->TaxRate, r.stored) << "shown as " << shown.toStdString();
            EXPECT_EQ(design->Contact->TaxRate2, -1);
            delete invoice.data();
        }
    }
}
