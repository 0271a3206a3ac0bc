#pragma once

#include <QString>

// Text-to-number reading of the developer windows' input fields.
namespace TesterText {

// The number a text begins with, as the framework's plain reading takes it:
// blanks skipped, a sign, digits with a point and an exponent; 0 when there
// is none.
double LeadingNumber(const QString& text);

// That number truncated toward zero to a whole number, held within the
// 64-bit limits (casting a larger double to an integer is undefined, so it
// stops at the limit instead); 0 for a text that is no number.
qint64 WholeNumber(const QString& text);

}  // namespace TesterText
