/*
 * Reads a text's leading number with a pattern, as a double or, through LeadingWholeNumber, as a
 * 64-bit integer that falls back to the double when the exact reading fails.
 */
#include "devtools/TextNumbers.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace TextNumbers {

double LeadingNumber(const QString& text) {
    static const QRegularExpression leading(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    // An overflow reads as an infinity, which the truncation clamps.
    const double v = m.captured(1).toDouble();
    return std::isnan(v) ? 0 : v;
}

int64_t TruncateToInt64(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double past the largest int64.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<int64_t>::max();
    // -2^63 itself fits an int64, so only values below it are clamped.
    if (value < -kLimit)
        return std::numeric_limits<int64_t>::min();
    return int64_t(std::trunc(value));
}

int64_t LeadingWholeNumber(const QString& text) {
    // The lookahead bars a digit too, so "12.7" can't back off to 1; it goes through the double
    // and gives 12.
    static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?\\d+)(?![\\d.eE])"));
    if (const auto m = whole.match(text); m.hasMatch()) {
        bool ok = false;
        const qlonglong v = m.captured(1).toLongLong(&ok);
        // Twenty nines overflow here, and the clamp below returns the upper limit.
        if (ok)
            return v;
    }
    return TruncateToInt64(LeadingNumber(text));
}

}  // namespace TextNumbers
