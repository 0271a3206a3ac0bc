// A tax rate as the invoice window writes it back reads as that rate again,
// in every locale, with or without its percent sign.
#include "reports/invoice/InvoiceTemplate.h"
#include "tests/support/TypedLocales.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <QLocale>

namespace {

RC_GTEST_PROP(TaxRateText, ARateWrittenReadsBackExactly, ()) {
    const QLocale locale(QString::fromStdString(*TypedLocale()));
    // Up to 1000 %, to the ten-thousandth of a percent.
    const Currency rate = Currency::fromRaw(*rc::gen::inRange<qint64>(0, 10'000'000));
    const QString text = InvoiceTemplate::RateText(rate, locale);
    RC_ASSERT(InvoiceTemplate::ParseRate(text, locale) == std::optional<Currency>(rate));
    RC_ASSERT(InvoiceTemplate::ParseRate(text + QLatin1Char('%'), locale) == std::optional<Currency>(rate));
    RC_ASSERT(InvoiceTemplate::ParseRate(text + locale.percent(), locale) == std::optional<Currency>(rate));
}

}  // namespace
