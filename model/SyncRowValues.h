#pragma once

#include "core/utils/UtilsNumbers.h"
#include "model/money/Currency.h"
#include "platform/Date.h"

#include <QString>
#include <QVariant>
#include <optional>

// The values of cloud-sync rows as the records read and write them. Outgoing
// rows hold typed values (moments as UTC date-times); rows from the local
// sync database hold the column's text (moments as Unix seconds, Booleans as
// 1 or 0, money as whole cents).
namespace SyncRowValues {

// Column names compare ignoring letter case.
bool is(const QString& column, const char* name);
// Null, invalid or blank text.
bool isBlank(const QVariant& value);
// A number: whole seconds for a typed date-time, else the value's text read
// as a number. Nothing for a value that is no finite number.
std::optional<double> number(const QVariant& value);
// The number of a numeric column's value, checked against the column's range
// (FieldRanges): nothing for a blank value, else the number, which lies in
// the range. A value that is no number, or one outside the range, refuses
// the whole row: RuntimeException "<column> is no number: <value>" or
// "<column> is out of range: <value>". Every row kind checks all its numeric
// columns this way before it applies the first one.
std::optional<double> checkedNumber(const QString& column, const QVariant& value, Utils::NumberRange range);
// Whether notes arriving from the cloud are the cloud's cut copy of longer
// local notes, which they must then not replace: the local notes pass the
// limit (in characters) and the incoming text is their start, at least
// limit - 1 UTF-16 units or characters long (other devices cut by units, or
// leave out a pair of surrogates that crosses the limit). A copy that an
// older version cut in half a character, its half turned into U+FFFD on
// its way through UTF-8, counts as well.
bool isCutCopy(const QString& incoming, const QString& local, int limit);
// A moment from Unix seconds (fractions dropped; before 1970 reads as 1970),
// on the local wall clock.
Date moment(const QVariant& value);
// The typed value a row carries for a moment.
QVariant momentValue(const Date& date);
// Whole cents back to money; blank reads as 0.
Currency money(const QVariant& value);
// True for a typed true and for the text "1" only.
bool flag(const QVariant& value);
// value × factor cut toward zero to a whole number (ends of the 64-bit range
// for larger products, 0 for no number). A product within floating-point
// noise of a whole number is that number: 0.29 × 100 gives 29, not 28.
qint64 cutScaled(double value, double factor);

}  // namespace SyncRowValues
