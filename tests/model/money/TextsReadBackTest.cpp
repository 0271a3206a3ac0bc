// What the program writes of a duration or an amount in a field, in ten
// locales, reads back through the reader of its kind as the value written:
// exactly where the text shows every digit, to the shown minute or cent
// where it shows less.
#include "core/utils/UtilsDurations.h"
#include "model/money/Number.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypedLocales.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cstdlib>

namespace {

RC_GTEST_PROP(TextsReadBack, ADurationAsEachFieldShowsIt, ()) {
    const std::string name = *TypedLocale();
    const qint64 seconds = *rc::gen::inRange<qint64>(0, 1'000'000'000);
    ScopedLocale locale(QString::fromStdString(name));
    const Number number;
    // The duration editor's own text, to the second.
    RC_ASSERT(Utils::ParseDuration(number.FormatTime(seconds, 9)) == seconds);
    // The arrows' "1h 30m" and the list's styles, to the minute they show.
    const qint64 toTheMinute = seconds - seconds % 60;
    for (const qint64 mode : {4, 5, 6, 10, 12})
        RC_ASSERT(Utils::ParseDuration(number.FormatTime(seconds, mode)) == toTheMinute);
    // Decimal hours with two places ("12.50h"): within the 18 seconds a
    // hundredth of an hour rounds away. From a thousand hours on the list
    // groups them, with a blank where the locale groups with one, and a
    // blank between numbers is hours and minutes ("1 30") when typed: that
    // form is shown, never given to a field to read.
    if (seconds < 999 * 3600) {
        const qint64 fromHours = Utils::ParseDuration(number.FormatTime(seconds, 11));
        RC_ASSERT(std::llabs(fromHours - seconds) <= 18);
    }
}

RC_GTEST_PROP(TextsReadBack, AnAmountAsEachFieldShowsIt, ()) {
    const std::string name = *TypedLocale();
    // Up to ten billion, in ten-thousandths, either sign: the most a money
    // field holds (past it an amount is refused, as the data file would
    // refuse it).
    const qint64 raw = *rc::gen::inRange<qint64>(-100'000'000'000'000, 100'000'000'000'001);
    const bool symbol = *rc::gen::arbitrary<bool>();
    ScopedLocale locale(QString::fromStdString(name));
    const Number number;
    const Currency amount = Currency::fromRaw(raw);
    // The editing form shows every digit.
    RC_ASSERT(number.RemoveMoneyFormatting(number.FormatMoneyPlain(amount, symbol)) == amount);
    RC_ASSERT(number.IsValidMoney(number.FormatMoneyPlain(amount, symbol)));
    // The grouped form shows cents, or whole units (halves away from zero).
    RC_ASSERT(number.RemoveMoneyFormatting(number.FormatMoney(amount, symbol, true)) == amount.roundedToCents());
    const qint64 half = raw < 0 ? -Currency::kScale / 2 : Currency::kScale / 2;
    const qint64 units = (raw + half) / Currency::kScale;
    RC_ASSERT(number.RemoveMoneyFormatting(number.FormatMoney(amount, symbol, false)) == Currency::fromUnits(units));
}

// The forms people type for an amount, in every locale: as the money fields
// read them (every window that takes money reads through this one reader).
TEST(TextsReadBack, AmountsAsTypedInEachLocale) {
    // Locale order: en_US en_GB de_DE fr_FR fr_CH en_IN ja_JP ar_EG hi_IN de_CH
    constexpr const char* R = nullptr;
    const struct {
        const char* typed;
        std::array<const char*, kTypedLocales.size()> amount;
    } rows[] = {
        {"12.5", InEveryLocale("12.5")},
        {"12,5", InEveryLocale("12.5")},
        {" $12.50 ", InEveryLocale("12.5")},
        {"\uFF11\uFF12\uFF0E\uFF15\uFF10", InEveryLocale("12.5")},  // full-width
        {"\u0661\u0662\u066B\u0665\u0660", InEveryLocale("12.5")},  // Arabic-Indic
        {"$\u0967\u0968.\u096B", InEveryLocale("12.5")},           // Devanagari
        {"-7.25", InEveryLocale("-7.25")},
        {"\u22127,25", InEveryLocale("-7.25")},  // a minus sign
        {"1,250", {"1250", "1250", "1.25", "1.25", "1.25", "1250", "1250", "1250", "1250", R}},
        {"1.250", {"1.25", "1.25", "1250", R, R, "1.25", "1.25", "1.25", "1.25", "1.25"}},
        {"1 250,50", {R, R, R, "1250.5", "1250.5", R, R, R, R, R}},
        {"1'250.50", {R, R, R, R, R, R, R, R, R, "1250.5"}},
        {"1,23,456.50", {R, R, R, R, R, "123456.5", R, R, "123456.5", R}},
        {"abc", InEveryLocale(R)},
        {"12.5x", InEveryLocale(R)},
        {"1.2.3", InEveryLocale(R)},
    };
    const Number number;
    for (const auto& row : rows)
        for (size_t i = 0; i < kTypedLocales.size(); ++i) {
            SCOPED_TRACE(std::string(kTypedLocales[i]) + " / " + row.typed);
            ScopedLocale locale(QString::fromLatin1(kTypedLocales[i]));
            const QString typed = QString::fromUtf8(row.typed);
            EXPECT_EQ(number.IsValidMoney(typed), row.amount[i] != nullptr);
            Currency expected;
            if (row.amount[i])
                ASSERT_TRUE(Currency::parse(QString::fromLatin1(row.amount[i]), &expected));
            EXPECT_EQ(number.RemoveMoneyFormatting(typed), expected);
        }
}

}  // namespace
