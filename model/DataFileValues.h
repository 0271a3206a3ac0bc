#pragma once

#include "core/utils/UtilsNumbers.h"
#include "model/money/Currency.h"
#include "platform/Date.h"

#include <QString>
#include <cstdint>
#include <optional>

class DiskIO;

// The value forms the records' blocks of the data file share: numbers in
// decimal with a point, Booleans "True"/"False", money in Currency's exact
// text, moments as TotalSeconds since 1904. Each reader takes the next value
// that must be there (a cut file throws IOException) and refuses text that is
// not of its kind with TypeMismatchException, so a block that is out of step
// fails instead of filling a record with zeros. An empty value reads as 0
// (False), as older files wrote empty numbers.
namespace DataFileValues {

// The format version this program writes its data files in.
inline constexpr int kCurrentFormat = 24;

QString text(DiskIO& io);           // decoded
double number(DiskIO& io);
int64_t integer(DiskIO& io);        // a fraction is refused
bool boolean(DiskIO& io);           // "True"/"False" (any case), "1"/"0"
Currency money(DiskIO& io);
// A date on the local wall clock with the TotalSeconds read, at the local
// offset in force at that wall-clock time.
Date moment(DiskIO& io);
// A whole number or an amount that must lie in its field's range (see
// FieldRanges; money in whole units): a value outside it is refused with
// TypeMismatchException, as a value of the wrong kind is, so that no sum or
// product of it overflows later.
int64_t integerIn(DiskIO& io, Utils::NumberRange range);
Currency moneyIn(DiskIO& io, Utils::NumberRange unitsRange);

// The same conversions of a text already taken.
double toNumber(const QString& value);
int64_t toInteger(const QString& value);
bool toBoolean(const QString& value);
Currency toMoney(const QString& value);
Date toMoment(double totalSeconds);

// A colour as the data file writes it: "&h" and eight hex digits. Reading
// also takes "#" or "0x" with hex digits, and decimal.
QString colourText(uint32_t colour);
uint32_t toColour(const QString& value);

// True when the text is "Reserved" (letter case ignored).
bool isReserved(const QString& value);

// The hour the clocks go back shows one wall clock twice, and a moment kept
// as its wall clock reads back in one pass only, which depends on the offset
// in force at the reading. For a moment of that hour: the offset it was made
// at (in seconds, as text), to be kept beside the wall clock; none when the
// local clock showed that wall clock once.
std::optional<QString> passOffset(const Date& moment);
// The moment of a wall clock read back with that offset beside it: the
// offset is taken only when the local clock did show that wall clock at it.
Date atPassOffset(const Date& readBack, const QString& offset);

// A moment that is compared with other copies' (a last change, a deletion)
// must read back as the same moment in any zone, not as the same wall clock:
// its own offset (in seconds, as text), kept beside the wall clock.
QString offsetOf(const Date& moment);
// The moment of a wall clock read back with its own offset beside it, held
// at the offset the local zone has at that moment. Without a usable offset
// (an older file), and for the zero date, the wall clock as read on the
// local clock.
Date atWrittenOffset(const Date& readBack, const QString& offset);

}  // namespace DataFileValues
