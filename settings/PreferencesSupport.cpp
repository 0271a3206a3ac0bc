#include "settings/PreferencesSupport.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsMoments.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "settings/PreferencesRecords.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace PreferencesSupport {

namespace {
const QRegularExpression& leadingNumber() {
    static const QRegularExpression leading(
        QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)"));
    return leading;
}
}  // namespace

bool HoldsNumber(const QString& text) {
    return leadingNumber().match(text).hasMatch();
}

double ToDouble(const QString& text) {
    const QRegularExpression& leading = leadingNumber();
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double value = m.captured(1).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

int64_t ToInt64(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d+)"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    // A number written with a fraction or an exponent ("1e3", "1.5e1") is
    // the number it names, cut to its whole part, not its first digits.
    static const QRegularExpression scaled(QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d*)?[eE][-+]?\\d+)"));
    if (const QRegularExpressionMatch e = scaled.match(text); e.hasMatch()) {
        // Read with "." as the decimal point whatever the locale. A value
        // past a double's range lies past either end of the 64-bit range,
        // one below a double's smallest is none.
        const QString number = e.captured(1);
        bool ok = false;
        double value = QLocale::c().toDouble(number, &ok);
        if (!ok || !std::isfinite(value)) {
            const bool below = number.section(QRegularExpression(QStringLiteral("[eE]")), 1).startsWith(u'-');
            value = below ? 0.0 : (number.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL);
        }
        if (value >= 9223372036854775807.0)
            return std::numeric_limits<int64_t>::max();
        if (value <= -9223372036854775808.0)
            return std::numeric_limits<int64_t>::min();
        return int64_t(std::trunc(value));
    }
    bool ok = false;
    const qlonglong value = m.captured(1).toLongLong(&ok);
    if (ok)
        return value;
    // Beyond the 64-bit range: the nearest end of it.
    return m.captured(1).startsWith(QLatin1Char('-')) ? std::numeric_limits<int64_t>::min()
                                                       : std::numeric_limits<int64_t>::max();
}

QString DecodeFileText(const QByteArray& bytes, char16_t firstCharacter) {
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes, firstCharacter);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

int ToInt32(const QString& text) {
    const int64_t value = ToInt64(text);
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<bool> ToBool(const QString& text) {
    const QString t = text.trimmed();
    // "YES" and "NO" are how property-list tools and hand edits spell them.
    for (const char* on : {"true", "yes"})
        if (t.compare(QLatin1String(on), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* off : {"false", "no"})
        if (t.compare(QLatin1String(off), Qt::CaseInsensitive) == 0)
            return false;
    static const QRegularExpression number(QStringLiteral("^[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?$"));
    if (number.match(t).hasMatch())
        return ToDouble(t) != 0;
    return std::nullopt;
}

std::optional<Date> DateFromSeconds(double totalSeconds) {
    if (!Date::isSaneTotalSeconds(totalSeconds))
        return std::nullopt;
    // The file holds the local clock's reading at the moment saved; the
    // moment is the one at which the local clock showed it, at that day's
    // offset, not at today's (a save in winter read back in summer).
    return Utils::AtWallClock(Date::now(), totalSeconds);
}

std::optional<double> GMTSecondsBesideWallClock(const Date& date) {
    // Only a reading on the local clock is read back as the local clock's:
    // a date seen at another offset (the year-1 default of the last update
    // check) keeps its reading as it was.
    if (!Utils::IsOnLocalClock(date))
        return std::nullopt;
    const double gmt = std::floor(date.UnixSeconds()) + double(Date::kSecondsFrom1904To1970);
    const auto clock = Clock::current();
    const qint64 wall = qint64(std::floor(date.TotalSeconds())) - Date::kSecondsFrom1904To1970;
    const qint64 earlier = wall - clock->localOffsetSecondsAt(wall - 86400);
    const qint64 later = wall - clock->localOffsetSecondsAt(wall + 86400);
    const auto gives = [&](qint64 unix) { return unix + clock->localOffsetSecondsAt(unix) == wall; };
    if (earlier != later && gives(earlier) && gives(later))
        return gmt;
    return std::nullopt;
}

std::optional<Date> MomentFromGMTSeconds(double gmtSeconds, double wallTotalSeconds) {
    if (!Date::isSaneTotalSeconds(gmtSeconds) || std::fabs(wallTotalSeconds - gmtSeconds) > 86400)
        return std::nullopt;
    return Utils::LocalMoment(gmtSeconds - double(Date::kSecondsFrom1904To1970));
}

bool SameDay(const Date& a, const Date& b) {
    return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

bool TwoRowsFit(double pointSize) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw NilObjectException(QStringLiteral("no display to measure text on"));
    if (!(pointSize > 0))
        throw OutOfBoundsException(QStringLiteral("font size %1").arg(pointSize));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    const QFontMetricsF metrics(font);
    const qreal height =
        metrics.boundingRect(QRectF(0, 0, 150, 10000), Qt::TextWordWrap, QStringLiteral("gG")).height();
    return 2 * height <= 29;
}

std::shared_ptr<Project> FindProject(const QString& name) {
    const auto& link = PreferencesRecords::links().FindProject;
    return link ? link(name) : nullptr;
}

std::shared_ptr<Project> GetAProject() {
    const auto& link = PreferencesRecords::links().AnyProject;
    return link ? link() : nullptr;
}

}  // namespace PreferencesSupport
