// An amount as the lists, reports and exports show it, in every locale the
// program can be run in: its whole units grouped as the locale groups them,
// the locale's decimal point and its own two digits of cents, the symbol
// and the sign in front. Amounts below a thousand units are written from
// the locale's digits one by one, which must give what the locale itself
// writes.
#include "model/money/Number.h"
#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The text as the locale writes each part of it.
QString asTheLocaleWrites(Currency amount, const QString& symbol) {
    const QLocale locale;
    const qint64 cents = amount.toCentsRounded();
    const quint64 size = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    if (size == 0)
        return (symbol + QLatin1Char('0')).trimmed();
    const QString number = locale.toString(qulonglong(size / 100)) + locale.decimalPoint() +
                           locale.toString(qint64(size % 100 / 10)) + locale.toString(qint64(size % 10));
    return (symbol + (cents < 0 ? QStringLiteral("-") : QString()) + number).trimmed();
}

TEST(AmountsInEveryLocale, WrittenAsTheLocaleWritesEachPart) {
    const QList<QLocale> all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(all.size(), 100);
    // Every locale's digits and separators once: many locales share them.
    QSet<QString> seen;
    const qint64 amounts[] = {1,      5,      99,        100,         999,         1000,         9999,
                              99999,  100000, 12345,     99'999,      100'000,     1'234'567,    99'999'999,
                              -1,     -99,    -99'999,   -100'000,    -12'345'678, 123'456'789'01};
    for (const QLocale& each : all) {
        const QString key = each.zeroDigit() + each.decimalPoint() + each.groupSeparator() + each.negativeSign() +
                            each.toString(1234567) + each.toString(100000);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        ScopedLocale locale(each.name());
        if (QLocale().name() != each.name())
            continue;  // a name that does not lead back to its own locale
        const Number number;
        for (const qint64 cents : amounts) {
            const Currency amount = Currency::fromRaw(cents * (Currency::kScale / 100));
            EXPECT_EQ(number.FormatMoney(amount, false, true), asTheLocaleWrites(amount, QString()))
                << each.name().toStdString() << " " << cents;
        }
        // Every amount below ten units, and the units around the first
        // thousand, in the locale's own digits.
        for (qint64 cents = 0; cents < 1000; ++cents) {
            const Currency amount = Currency::fromRaw(cents * (Currency::kScale / 100));
            ASSERT_EQ(number.FormatMoney(amount, false, true), asTheLocaleWrites(amount, QString()))
                << each.name().toStdString() << " " << cents;
        }
        for (qint64 units = 990; units < 1010; ++units) {
            const Currency amount = Currency::fromUnits(units);
            ASSERT_EQ(number.FormatMoney(amount, false, true), asTheLocaleWrites(amount, QString()))
                << each.name().toStdString() << " " << units;
        }
    }
    EXPECT_GT(seen.size(), 10) << "locales with digits of their own among them";
}

}  // namespace
