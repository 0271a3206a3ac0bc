#include "windows/preferences/PrefNumbers.h"

#include <QLocale>

namespace PrefNumbers {

double ToNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const QLocale locale;
    bool ok = false;
    double value = locale.toDouble(t, &ok);
    if (ok && std::isfinite(value))
        return value;
    // The leading number only: sign, digits, one decimal separator, digits.
    const QChar point = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
    QString number;
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        number += t[i++];
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            seenDigit = true;
        } else if (!seenPoint && (c == point || c == QLatin1Char('.'))) {
            number += QLatin1Char('.');
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    value = QLocale::c().toDouble(number, &ok);
    return ok && std::isfinite(value) ? value : 0;
}

int SliderPosition(double setting, double factor, int minimum, int maximum) {
    const double scaled = std::round(setting * factor);
    if (std::isnan(scaled) || scaled < minimum)
        return minimum;
    if (scaled > maximum)
        return maximum;
    return int(scaled);
}

}  // namespace PrefNumbers
