#include "model/DataFileValues.h"

#include "core/text/DiskIO.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsMoments.h"
#include "core/utils/UtilsText.h"
#include "platform/RuntimeException.h"

#include <cmath>
#include <cstdlib>

namespace DataFileValues {

namespace {
[[noreturn]] void notA(const char* kind, QStringView value) {
    throw TypeMismatchException(QStringLiteral("The data file holds \"") +
                                Utils::CutToCharacters(value.toString(), 40) + QStringLiteral("\" where ") +
                                QLatin1String(kind) + QStringLiteral(" belongs"));
}
// Most number lines are plain whole numbers ("-" and up to 15 digits); they
// are read here without the general parser. Anything else: false.
bool plainWhole(QStringView value, int64_t& n, bool& negative) {
    const qsizetype size = value.size();
    const QChar* c = value.data();
    qsizetype i = 0;
    negative = size > 0 && c[0] == u'-';
    if (negative)
        ++i;
    if (size - i < 1 || size - i > 15)
        return false;
    n = 0;
    for (; i < size; ++i) {
        const char16_t u = c[i].unicode();
        if (u < u'0' || u > u'9')
            return false;
        n = n * 10 + (u - u'0');
    }
    return true;
}

// The conversions, of a value as it stands in the lines (see
// DiskIO::GetRequiredView) or of a text.
double numberOf(QStringView value) {
    int64_t whole = 0;
    bool negative = false;
    if (plainWhole(value, whole, negative))
        return negative ? -double(whole) : double(whole);
    const QStringView t = value.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        notA("a number", value);
    return d;
}

int64_t integerOf(QStringView value) {
    int64_t whole = 0;
    bool negative = false;
    if (plainWhole(value, whole, negative))
        return negative ? -whole : whole;
    const QStringView t = value.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n;
    // Whole numbers written with a fraction of zero ("3.0") still count.
    const double d = numberOf(t);
    if (d != std::trunc(d) || std::fabs(d) >= 9.2e18)
        notA("a whole number", value);
    return int64_t(d);
}

bool booleanOf(QStringView value) {
    // The writer's own forms first.
    if (value == QLatin1String("True"))
        return true;
    if (value == QLatin1String("False"))
        return false;
    const QStringView t = value.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0") ||
        t.isEmpty())
        return false;
    notA("True or False", value);
}
}  // namespace

QString text(DiskIO& io) {
    return io.GetRequired(true);
}

double number(DiskIO& io) {
    QString decoded;
    return numberOf(io.GetRequiredView(decoded));
}

int64_t integer(DiskIO& io) {
    QString decoded;
    return integerOf(io.GetRequiredView(decoded));
}

bool boolean(DiskIO& io) {
    QString decoded;
    return booleanOf(io.GetRequiredView(decoded));
}

Currency money(DiskIO& io) {
    return toMoney(io.GetRequired(true));
}

Date moment(DiskIO& io) {
    return toMoment(number(io));
}

int64_t integerIn(DiskIO& io, Utils::NumberRange range) {
    QString decoded;
    const QStringView value = io.GetRequiredView(decoded);
    const int64_t n = integerOf(value);
    if (!range.contains(double(n)))
        notA("a whole number in its range", value);
    return n;
}

Currency moneyIn(DiskIO& io, Utils::NumberRange unitsRange) {
    const QString value = io.GetRequired(true);
    const Currency c = toMoney(value);
    if (!unitsRange.contains(c.toDouble()))
        notA("an amount of money in its range", value);
    return c;
}

double toNumber(const QString& value) {
    return numberOf(value);
}

int64_t toInteger(const QString& value) {
    return integerOf(value);
}

bool toBoolean(const QString& value) {
    return booleanOf(value);
}

Currency toMoney(const QString& value) {
    const QString t = value.trimmed();
    if (t.isEmpty())
        return Currency();
    Currency c;
    if (!Currency::parse(t, &c)) {
        // Older files may hold an amount in exponent form.
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) >= 9.2e14)
            notA("an amount of money", value);
        c = Currency::fromDouble(d);
    }
    return c;
}

Date toMoment(double totalSeconds) {
    if (!Date::isSaneTotalSeconds(totalSeconds))
        notA("a moment", QString::number(totalSeconds));
    // The file holds wall clocks: a moment of the other season is read at the
    // offset of its own day.
    Date d = Date::now();
    d.SetTotalSeconds(totalSeconds);
    return Utils::OnLocalClock(d);
}

QString colourText(uint32_t colour) {
    return QStringLiteral("&h") + QString::number(colour, 16).toUpper().rightJustified(8, u'0');
}

uint32_t toColour(const QString& value) {
    QString t = value.trimmed();
    int base = 10;
    for (const char* prefix : {"&h", "#", "0x"}) {
        if (t.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            t = t.mid(int(qstrlen(prefix)));
            base = 16;
            break;
        }
    }
    if (t.isEmpty() && base == 10)
        return 0;
    bool ok = false;
    const qulonglong n = t.toULongLong(&ok, base);
    if (!ok || n > 0xFFFFFFFFull)
        notA("a colour", value);
    return uint32_t(n);
}

bool isReserved(const QString& value) {
    return value.compare(QLatin1String("Reserved"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> passOffset(const Date& moment) {
    // Which pass a bare wall clock reads back as depends on the offset in
    // force when the file is read, not when it is written: the offset goes
    // beside every wall clock that the local clock showed at another offset
    // too (the zones' changes are of half an hour or an hour).
    if (!Utils::IsOnLocalClock(moment))
        return std::nullopt;
    for (const double hours : {-1.0, -0.5, 0.5, 1.0})
        if (Utils::IsOnLocalClock(Date::fromTotalSeconds(moment.TotalSeconds(), moment.GMTOffset() + hours)))
            return QString::number(std::lround(moment.GMTOffset() * 3600.0));
    return std::nullopt;
}

Date atPassOffset(const Date& readBack, const QString& offset) {
    bool ok = false;
    const int seconds = offset.trimmed().toInt(&ok);
    if (!ok || std::abs(seconds) > 14 * 3600)
        return readBack;
    const Date at = Date::fromTotalSeconds(readBack.TotalSeconds(), seconds / 3600.0);
    return Utils::IsOnLocalClock(at) ? at : readBack;
}

QString offsetOf(const Date& moment) {
    return QString::number(std::lround(moment.GMTOffset() * 3600.0));
}

Date atWrittenOffset(const Date& readBack, const QString& offset) {
    bool ok = false;
    const int seconds = offset.trimmed().toInt(&ok);
    // The zero date stands for "none" (never synced, no creation known).
    if (!ok || std::abs(seconds) > 14 * 3600 || readBack.TotalSeconds() == 0)
        return readBack;
    // Read in the zone and pass it was written in, the wall clock is that
    // moment already: most are, and asking the zone is dear.
    if (seconds == std::lround(readBack.GMTOffset() * 3600.0))
        return readBack;
    return Utils::LocalMoment(Date::fromTotalSeconds(readBack.TotalSeconds(), seconds / 3600.0).UnixSeconds());
}

}  // namespace DataFileValues
