#include "model/SyncRowValues.h"

#include "core/utils/UtilsDates.h"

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

namespace {

// A text of up to 15 ASCII digits after an optional minus: the whole number
// it reads as exactly (a double holds it exactly). Rows hold mostly such
// texts (seconds, cents, flags), and the general reading costs many times
// more.
std::optional<double> wholeNumber(QStringView text) {
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    qint64 whole = 0;
    for (const QChar c : digits) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        whole = whole * 10 + (c.unicode() - u'0');
    }
    return negative ? -double(whole) : double(whole);
}

}  // namespace

std::optional<double> number(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDateTime)
        return double(value.toDateTime().toSecsSinceEpoch());
    const QString text = value.toString().trimmed();
    if (const auto whole = wholeNumber(text))
        return whole;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

Date moment(const QVariant& value) {
    const double seconds = number(value).value_or(0);
    return Utils::GetDateFromUnixTime(seconds > 0 ? quint64(seconds) : 0);
}

QVariant momentValue(const Date& date) {
    return QDateTime::fromSecsSinceEpoch(qint64(Utils::GetUnixTimeFromDate(date)), Qt::UTC);
}

Currency money(const QVariant& value) {
    if (isBlank(value))
        return Currency();
    Currency cents;
    if (Currency::parse(value.toString().trimmed(), &cents))
        return Currency::fromRaw(cents.raw() / 100);
    return Currency::fromDouble(number(value).value_or(0) / 100.0);
}

bool flag(const QVariant& value) {
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    return !value.isNull() && value.toString().trimmed() == QStringLiteral("1");
}

qint64 cutScaled(double value, double factor) {
    const double product = value * factor;
    if (!std::isfinite(product))
        return 0;
    const double nearest = std::round(product);
    const double whole =
        std::fabs(product - nearest) <= 1e-7 * std::max(1.0, std::fabs(product)) ? nearest
                                                                                  : std::trunc(product);
    constexpr double kLimit = 9.2e18;
    if (whole >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (whole <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

}  // namespace SyncRowValues
