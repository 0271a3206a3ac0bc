// A client adds up the lines of an invoice: the totals beside them are the
// sum of the amounts the lines show, to the cent, also where each line's
// exact amount holds a fraction of a cent.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>

namespace {

class InvoiceLinesAddUp : public HarbourInvoice {};

}  // namespace

// Case T10: three sessions of 20 minutes at 61.00 an hour (20.3333 each).
TEST_F(InvoiceLinesAddUp, TotalsAreTheSumOfTheLinesShown) {
    app->Prefs->Rounding = QStringLiteral("none");
    for (int day : {2, 3, 4})
        sessionAt(harbour, 2026, 3, day, 9, 1200, QStringLiteral("d%1").arg(day))->SetRate(Currency::fromUnits(61));
    InvoiceGenerator& w = open();
    w.TaxRate->setText(QStringLiteral("10"));
    w.TaxRate2->setText(QStringLiteral("0"));
    const QString path = make("[timefees]|[total]|[tax]|[totalplustax]\n[>][amount];[<]", ".txt");
    ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(),
              "$60.99|$60.99|$6.10|$67.09\n$20.33;\n$20.33;\n$20.33;");
    EXPECT_EQ(w.Total->text().toStdString(), "$60.99");
}
