// A tax rate is held to the ten-thousandth of a percent. A rate typed with
// finer digits must not be billed as a rounded rate while the invoice prints
// the rate as typed: 7.12345 % of $1,000.00 is $71.2345, $71.23, but the
// rate held as 7.1235 % gives $71.24 beside the words "7.12345%".
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"

#include "reports/invoice/InvoiceTemplate.h"

#include <QLocale>

namespace {

class TaxRateBeyondFourDecimals : public HarbourInvoice {};

}  // namespace

// Which typed rates are taken, and as what: digits past the fourth decimal
// are taken only when they are zeros.
TEST(TaxRateDigits, FinerThanATenThousandthIsNoRate) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const struct {
        QLocale locale;
        const char* typed;
        const char* taken;  // nullptr: refused
    } cases[] = {
        {us, "7.1234", "7.1234"},  {us, "7.12340", "7.1234"}, {us, "7.50000", "7.5"},
        {us, "7.12345", nullptr},  {us, "0.00005", nullptr},  {us, "7.123449", nullptr},
        {de, "7,1234", "7.1234"},  {de, "7,12345", nullptr},  {us, "12.00001%", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<Currency> rate = InvoiceTemplate::ParseRate(QString::fromLatin1(c.typed), c.locale);
        if (c.taken) {
            ASSERT_TRUE(rate.has_value()) << c.typed;
            EXPECT_EQ(rate->toString(), QString::fromLatin1(c.taken)) << c.typed;
        } else {
            EXPECT_FALSE(rate.has_value()) << c.typed << " taken as " << rate->toString().toStdString();
        }
    }
}

// Through the window: the finer rate makes no invoice and hands out no
// number; the user is told; the same rate to four decimals bills to the cent.
TEST_F(TaxRateBeyondFourDecimals, IsRefusedAndNotBilledRounded) {
    sessionAt(harbour, 2026, 3, 2, 9, 36000, QStringLiteral("survey"))->SetRate(Currency::fromUnits(100));
    InvoiceGenerator& w = open();
    w.TaxRate->setText(QStringLiteral("7.12345"));
    w.TaxRate2->setText(QStringLiteral("0"));
    dialogs.asked.clear();
    EXPECT_EQ(make("[timefees]|[tax]|[taxrate]|[totalplustax]\n[>][<]", ".txt"), QString());
    EXPECT_FALSE(dialogs.asked.isEmpty()) << "the user is not told why no invoice was made";
    EXPECT_EQ(w.Invoice->text(), QStringLiteral("7"));

    w.TaxRate->setText(QStringLiteral("7.1234"));
    dialogs.files.clear();  // the refused run never asked where to save
    const QString path = make("[timefees]|[tax]|[taxrate]|[totalplustax]\n[>][<]", ".txt");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).trimmed(),
              QStringLiteral("$1,000.00|$71.23|7.1234%|$1,071.23"));
}
