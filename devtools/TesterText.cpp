/*
 * Reads a number from the start of typed text without ever raising an error: text that begins with
 * none counts as 0, and WholeNumber drops the fraction of what LeadingNumber finds and holds it
 * within the qint64 range.
 */
#include "devtools/TesterText.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace TesterText {

double LeadingNumber(const QString& text) {
    // Whatever follows the number is ignored: " 3.5e2 kg" gives 350.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

qint64 WholeNumber(const QString& text) {
    const double value = std::trunc(LeadingNumber(text));
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly a double; anything at or past it is past the limit.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<qint64>::max();
    // Strictly less, because -2^63 itself still fits.
    if (value < -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

}  // namespace TesterText
