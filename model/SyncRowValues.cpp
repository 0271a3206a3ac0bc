/*
 * Turns the loosely typed values of sync rows into numbers, dates, money and flags, and moments
 * back into row values. A typed date-time counts as its Unix seconds, while other values are read
 * through their text. moment and money build on number and fall back to zero when it finds
 * nothing, whereas checkedNumber throws so that the caller can refuse the row. The functions share
 * no state.
 */
#include "model/SyncRowValues.h"

#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsText.h"
#include "platform/RuntimeException.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace SyncRowValues {

bool is(const QString& column, const char* name) {
    // Case folding keeps the length of each character of these names, so a
    // name of another length never matches: a sync of many rows asks this
    // for every column against every known name.
    const QLatin1String known(name);
    return column.size() == known.size() && column.compare(known, Qt::CaseInsensitive) == 0;
}

bool isBlank(const QVariant& value) {
    return value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
}

std::optional<double> number(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDateTime)
        return double(value.toDateTime().toSecsSinceEpoch());
    // The widest finite range, so that no finite number is refused for its size.
    constexpr double kAll = std::numeric_limits<double>::max();
    const Utils::OutsideNumber read = Utils::ReadOutsideNumber(value.toString(), {-kAll, kAll});
    return read.usable() ? std::optional<double>(read.value) : std::nullopt;
}

std::optional<double> checkedNumber(const QString& column, const QVariant& value, Utils::NumberRange range) {
    using Kind = Utils::OutsideNumber::Kind;
    // Comes before the type test because a null variant can still carry the date-time type.
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    Utils::OutsideNumber read;
    if (value.metaType().id() == QMetaType::QDateTime) {
        read.value = double(value.toDateTime().toSecsSinceEpoch());
        // A date-time bypasses ReadOutsideNumber, so its range is checked here.
        read.kind = range.contains(read.value) ? Kind::InRange : Kind::OutOfRange;
    } else {
        read = Utils::ReadOutsideNumber(value.toString(), range);
    }
    switch (read.kind) {
    case Kind::Blank: return std::nullopt;
    case Kind::InRange: return read.value;
    case Kind::NoNumber:
        throw RuntimeException(column + QStringLiteral(" is no number: ") + value.toString());
    case Kind::OutOfRange:
        throw RuntimeException(column + QStringLiteral(" is out of range: ") + value.toString());
    }
    return std::nullopt;
}

bool isCutCopy(const QString& incoming, const QString& local, int limit) {
    if (incoming.size() >= local.size() || Utils::CharacterCount(local) <= limit)
        return false;
    QStringView head(incoming);
    // The index is valid: incoming is shorter than local, and a text that ends with a character is
    // not empty. A U+FFFD that local itself holds there stays, as it is no high surrogate.
    if (head.endsWith(QChar(QChar::ReplacementCharacter)) && local.at(head.size() - 1).isHighSurrogate())
        head.chop(1);
    // With a limit of 100, a matching start of 99 units counts as a cut copy, but one of 60 does
    // not: it is taken for a real edit.
    return local.startsWith(head) &&
           (head.size() >= limit - 1 || Utils::CharacterCount(head) >= limit - 1);
}

Date moment(const QVariant& value) {
    const double seconds = number(value).value_or(0);
    // A double past what quint64 holds can't be cast: such a moment is as
    // late as a date goes.
    constexpr double kLatest = 9.2e18;
    // Zero and negative seconds become 0 before the cast, since casting a negative double to an
    // unsigned type is undefined.
    return Utils::GetDateFromUnixTime(!(seconds > 0)      ? 0
                                      : seconds < kLatest ? quint64(seconds)
                                                          : std::numeric_limits<quint64>::max());
}

QVariant momentValue(const Date& date) {
    return QDateTime::fromSecsSinceEpoch(qint64(Utils::GetUnixTimeFromDate(date)), Qt::UTC);
}

Currency money(const QVariant& value) {
    if (isBlank(value))
        return Currency();
    Currency cents;
    // The text "1999" is parsed as the amount 1999, and a hundredth of its raw units is 19.99,
    // without rounding through a double. Only text that parse refuses takes the way through number
    // below.
    if (Currency::parse(value.toString().trimmed(), &cents))
        return Currency::fromRaw(cents.raw() / 100);
    return Currency::fromDouble(number(value).value_or(0) / 100.0);
}

bool flag(const QVariant& value) {
    // A typed true has the text "true", which the comparison with "1" below would miss.
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    return !value.isNull() && value.toString().trimmed() == QStringLiteral("1");
}

qint64 cutScaled(double value, double factor) {
    const double product = value * factor;
    // A product that overflows to infinity gives 0 as well, not the end of the range.
    if (!std::isfinite(product))
        return 0;
    const double nearest = std::round(product);
    // 0.29 × 100 comes out a hair under 29 and is taken as 29; 28.5 is too far from a whole number
    // and is cut to 28, as -28.5 is to -28.
    const double whole =
        std::fabs(product - nearest) <= 1e-7 * std::max(1.0, std::fabs(product)) ? nearest
                                                                                  : std::trunc(product);
    // Just under 2^63 (about 9.22e18), as casting a double outside the range of qint64 is
    // undefined.
    constexpr double kLimit = 9.2e18;
    if (whole >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (whole <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

}  // namespace SyncRowValues
