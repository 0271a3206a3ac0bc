#pragma once

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// The one reading and writing of numbers in the preferences window's fields,
// and the slider positions of stored settings. Main thread (reads the
// locale).
namespace PrefNumbers {

// The typed number in the user's number format (Utils::ReadTypedNumber: its
// digits or any script's, its decimal mark, its grouping); nothing for empty
// text or text that is no number whole ("15abc").
std::optional<double> Read(const QString& text);

// The number as a field shows it and Read takes it back exactly: the user's
// digits and decimal mark, no grouping, no trailing zeros ("2.5", "2,5",
// "٢٫٥").
QString Write(double value);

// The typed number, or 0 where Read gives nothing. "2.9" gives 2.9, "15abc"
// and "abc" 0.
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
