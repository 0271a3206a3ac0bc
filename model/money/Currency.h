#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// A money amount: a signed 64-bit count of ten-thousandths of the money unit,
// the fixed-point form in which rates, expense amounts, budgets and totals are
// held. Never a double in storage; doubles only enter or leave through the
// explicit conversions below, which round half away from zero.
class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;

    // From a raw count of ten-thousandths.
    static constexpr Currency fromRaw(int64_t tenThousandths) {
        Currency c;
        c.mValue = tenThousandths;
        return c;
    }
    // From whole units, and from a whole number of hundredths (cents) as the
    // cloud rows carry money. Both refuse amounts beyond the range of raw()
    // with OutOfBoundsException.
    static Currency fromUnits(int64_t units) { return fromRaw(units).times(kScale); }
    static Currency fromCents(int64_t cents) { return fromRaw(cents).times(100); }
    // Rounds to the nearest ten-thousandth, an exact half away from zero.
    // Values outside the representable range clamp to its ends; NaN gives 0.
    static Currency fromDouble(double value);

    // Reads "12", "-3.5", "0.1234", ".5" (a point as decimal separator, no
    // grouping). More than four decimals are rounded half away from zero.
    // Gives false (and leaves *out alone) for anything else and for amounts
    // beyond the range of raw().
    static bool parse(const QString& text, Currency* out);
    // Reads a count of hundredths as the cloud rows carry money ("5000" is
    // 50, "-125" is -1.25), decimals rounded half away from zero to the
    // ten-thousandth. Gives false (and leaves *out alone) where parse() does.
    static bool parseCents(const QString& text, Currency* out);

    constexpr int64_t raw() const { return mValue; }
    double toDouble() const { return double(mValue) / double(kScale); }
    // The amount in whole hundredths, rounded half away from zero.
    int64_t toCentsRounded() const;

    // Shortest exact text: "0", "12.5", "-0.0001". parse() reads it back.
    QString toString() const;

    // The amount rounded to the cent (half away from zero).
    Currency roundedToCents() const { return fromCents(toCentsRounded()); }

    // The money for `seconds` of work at this amount per hour, rounded half
    // away from zero once, to a whole multiple of `step` ten-thousandths (1:
    // to the ten-thousandth, 100: to the cent). Exact integer arithmetic;
    // nothing when the result lies beyond the range of raw() or step < 1.
    std::optional<Currency> forSeconds(int64_t seconds, int64_t step = 1) const;

    // Sums, differences and multiples that would leave the range of raw()
    // are refused with OutOfBoundsException; no result ever wraps around.
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency operator*(int64_t n) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    Currency times(int64_t n) const;

    int64_t mValue = 0;
};
