#pragma once

#include <QString>

#include <cstdint>

// Numbers typed into the developer windows' fields. A text is read as far as
// it is a decimal number ("12abc" reads 12); a text that starts with no
// number, and NaN, give 0. Any thread.
namespace TextNumbers {

double LeadingNumber(const QString& text);
// Truncated toward zero; beyond the 64-bit range, and infinities, stop at its
// limits (a plain cast of such a double is undefined).
int64_t TruncateToInt64(double value);
// The leading number truncated toward zero as a 64-bit integer. A whole
// number written out in digits is read exactly, not through a double (which
// holds whole numbers exactly only up to 2^53), so a stored integer shown in
// a field reads back as itself.
int64_t LeadingWholeNumber(const QString& text);

}  // namespace TextNumbers
