/*
 * Converts between field text and numbers in the default locale at each call, and clamps scaled
 * settings to slider positions.
 */
#include "windows/preferences/PrefNumbers.h"

#include "core/utils/UtilsTyped.h"

#include <QLocale>

namespace PrefNumbers {

std::optional<double> Read(const QString& text) {
    return Utils::ReadTypedNumber(text, QLocale());
}

QString Write(double value) {
    return Utils::WriteTypedNumber(value, QLocale());
}

double ToNumber(const QString& text) {
    return Read(text).value_or(0);
}

int SliderPosition(double setting, double factor, int minimum, int maximum) {
    const double scaled = std::round(setting * factor);
    // NaN compares false with both bounds, so without its own test it would reach the int cast.
    if (std::isnan(scaled) || scaled < minimum)
        return minimum;
    if (scaled > maximum)
        return maximum;
    return int(scaled);
}

}  // namespace PrefNumbers
