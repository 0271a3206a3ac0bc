#pragma once

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>

// The one reading of numbers typed into the preferences window's fields, and
// the slider positions of stored settings. Main thread (reads the locale).
namespace PrefNumbers {

// The number the text starts with, read with the user's decimal separator
// (the C point is taken too); 0 for empty text or text that starts with no
// number. "2.9" gives 2.9, "15abc" 15, "abc" 0.
double ToNumber(const QString& text);

// The value truncated toward zero into the integer type; a value beyond the
// type's range gives its end, NaN gives 0. No cast ever leaves the range.
template <typename Int>
Int Truncate(double value) {
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // Compare in double against bounds that are exactly representable.
    constexpr double lo = double(std::numeric_limits<Int>::min());
    const double hi = std::ldexp(1.0, std::numeric_limits<Int>::digits);  // max + 1
    if (t < lo)
        return std::numeric_limits<Int>::min();
    if (t >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(t);
}

// The text read and truncated: "2.9" gives 2, "-3" gives -3, "" gives 0.
inline int64_t ToInteger(const QString& text) {
    return Truncate<int64_t>(ToNumber(text));
}

// The slider position of a stored setting: setting × factor rounded to the
// nearest whole number (0.29 × 100 is 28.999… in binary and must load at
// 29), kept within [minimum, maximum].
int SliderPosition(double setting, double factor, int minimum, int maximum);

}  // namespace PrefNumbers
