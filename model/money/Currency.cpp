#include "model/money/Currency.h"

#include "platform/RuntimeException.h"

#include <cmath>
#include <limits>

Currency Currency::fromDouble(double value) {
    if (std::isnan(value))
        return Currency();
    const double scaled = std::round(value * double(kScale));  // half away from zero
    // 2^63 is exactly representable as a double; anything at or beyond it clamps.
    constexpr double kLimit = 9223372036854775808.0;
    if (scaled >= kLimit)
        return fromRaw(std::numeric_limits<int64_t>::max());
    if (scaled < -kLimit)
        return fromRaw(std::numeric_limits<int64_t>::min());
    return fromRaw(int64_t(scaled));
}

int64_t Currency::toCentsRounded() const {
    const int64_t q = mValue / 100;
    const int64_t r = mValue % 100;
    if (r >= 50)
        return q + 1;
    if (r <= -50)
        return q - 1;
    return q;
}

std::optional<Currency> Currency::forSeconds(int64_t seconds, int64_t step) const {
    if (step < 1)
        return std::nullopt;
    // rate * seconds / 3600 ten-thousandths, in whole steps. The product of
    // two 64-bit numbers always fits in 128 bits, so nothing is lost before
    // the one rounding.
    const __int128 product = __int128(mValue) * seconds;
    const __int128 divisor = __int128(3600) * step;
    __int128 quotient = product / divisor;
    const __int128 remainder = product % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += product < 0 ? -1 : 1;
    const __int128 result = quotient * step;
    if (result > std::numeric_limits<int64_t>::max() ||
        result < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return fromRaw(int64_t(result));
}

QString Currency::toString() const {
    const bool negative = mValue < 0;
    // Work in unsigned so that the most negative value has a magnitude too.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(mValue) : uint64_t(mValue);
    const uint64_t units = magnitude / kScale;
    uint64_t frac = magnitude % kScale;
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::number(units);
    if (frac != 0) {
        QString digits = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return text;
}

bool Currency::parse(const QString& input, Currency* out) {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return false;
    int pos = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        pos = 1;
    }
    // The magnitude is built in unsigned arithmetic and checked against the
    // largest one the sign allows (the negative end reaches one further).
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t units = 0;
    int unitDigits = 0;
    for (; pos < text.size() && text[pos].isDigit(); ++pos, ++unitDigits) {
        units = units * 10 + uint64_t(text[pos].digitValue());
        if (units > limit / kScale)
            return false;
    }
    uint64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (pos < text.size() && text[pos] == QLatin1Char('.')) {
        ++pos;
        for (; pos < text.size() && text[pos].isDigit(); ++pos, ++fracDigits) {
            const int d = text[pos].digitValue();
            if (fracDigits < 4)
                frac = frac * 10 + uint64_t(d);
            else if (fracDigits == 4)
                roundUp = d >= 5;
        }
    }
    if (pos != text.size() || (unitDigits == 0 && fracDigits == 0))
        return false;
    for (int i = fracDigits; i < 4; ++i)
        frac *= 10;
    // units <= limit / kScale, so units * kScale cannot wrap; the fraction
    // (with its rounding) may still carry the total past the limit.
    const uint64_t whole = units * uint64_t(kScale);
    const uint64_t part = frac + (roundUp ? 1 : 0);
    if (part > limit - whole)
        return false;
    const uint64_t magnitude = whole + part;
    *out = fromRaw(negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude));
    return true;
}

bool Currency::parseCents(const QString& text, Currency* out) {
    Currency hundredths;
    if (!parse(text, &hundredths))
        return false;
    const int64_t raw = hundredths.raw();
    *out = fromRaw((raw + (raw < 0 ? -50 : 50)) / 100);
    return true;
}

namespace {
[[noreturn]] void refuse(const char* what) {
    throw OutOfBoundsException(QStringLiteral("Money amount beyond the largest amount: ") +
                               QLatin1String(what));
}
}  // namespace

Currency Currency::operator+(Currency o) const {
    int64_t r;
    if (__builtin_add_overflow(mValue, o.mValue, &r))
        refuse("sum");
    return fromRaw(r);
}

Currency Currency::operator-(Currency o) const {
    int64_t r;
    if (__builtin_sub_overflow(mValue, o.mValue, &r))
        refuse("difference");
    return fromRaw(r);
}

Currency Currency::operator-() const {
    return Currency() - *this;
}

Currency Currency::operator*(int64_t n) const {
    return times(n);
}

Currency Currency::times(int64_t n) const {
    int64_t r;
    if (__builtin_mul_overflow(mValue, n, &r))
        refuse("product");
    return fromRaw(r);
}
