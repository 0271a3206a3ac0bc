#include "core/utils/UtilsDurations.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsTyped.h"
#include "core/utils/UtilsTypedTimes.h"

#include <QApplication>
#include <QLocale>

#include <atomic>

namespace Utils {

namespace {

// Beyond a session's longest time the text is no duration: a longer one
// would be refused when the data file is read back.
constexpr double kMaxDurationSeconds = FieldRanges::kSessionTime.highest;

qint64 unreadable() {
    Debug::Msg(QStringLiteral("Unable to parse duration"));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return -1;
}

}  // namespace

qint64 ParseDuration(const QString& text) {
    try {
        const QLocale locale;
        const std::optional<double> seconds = ReadTypedDuration(text, locale, ClockIs24Hour(locale));
        if (!seconds || *seconds > kMaxDurationSeconds)
            return unreadable();
        return qint64(*seconds);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.ParseDuration"), 3, &e);
        return -1;
    }
}

std::optional<Date> ParseTime(const QString& text) {
    try {
        if (text.trimmed().compare(QLatin1String("Now"), Qt::CaseInsensitive) == 0)
            return Date::now();
        const QLocale locale;
        const std::optional<TypedTime> time = ReadTypedTime(text, locale, ClockIs24Hour(locale));
        if (!time)
            return std::nullopt;
        Date result = Date::now();
        result.SetHour(time->hour);
        result.SetMinute(time->minute);
        // On the day the clocks change, a time on the other side of the
        // change carries that side's offset: 01:30 typed in the afternoon
        // after the spring change is the 01:30 the clock showed, an hour
        // later than 01:30 at the afternoon's offset.
        return OnLocalClock(result);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.ParseTime"), 3, &e);
        return std::nullopt;
    }
}

bool ParseTime_ContainsAM(const QString& text) {
    try {
        const QLocale locale;
        const std::optional<TypedTime> time = ReadTypedTime(text, locale, ClockIs24Hour(locale));
        return time && time->half == DayHalf::Morning;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.ParseTime_ContainsAM"), 3, &e);
        return false;
    }
}

bool is24HourTime() {
    const Date now = Date::now();
    const Date oneInTheAfternoon = Date::fromFields(now.Year(), now.Month(), now.Day(), 13, 0, 0, now.GMTOffset());
    // In the locale's own digits ("۱۳:۰۰") as well as in ASCII.
    return PlainTyped(ShortTimeWorking(oneInTheAfternoon)).contains(QLatin1String("13"));
}

QString GetTimeSeparator() {
    try {
        Date sample = Date::now();
        sample.SetHour(1);
        const QString text = ShortTimeWorking(sample);
        // The separator follows the hour's digits: a time that begins with
        // its day-half word ("오후 1:00") does not make that word's letter the
        // separator.
        bool afterDigit = false;
        for (const QChar c : PlainTyped(text)) {
            if (c.isDigit())
                afterDigit = true;
            else if (afterDigit)
                return QString(c);
        }
        Debug::Warning(QStringLiteral("Utils.GetTimeSeparator could not parse system time properly"), 3);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.GetTimeSeparator"), 3, &e);
    }
    return QStringLiteral(":");
}

namespace {
// Every thread that fills the cache stores the same character.
std::atomic<char16_t> gDecimalPoint{0};
}  // namespace

QString GetDecimalPoint() {
    char16_t c = gDecimalPoint.load();
    if (c == 0) {
        // The locale's own decimal point: the second UTF-16 unit of "1.2"
        // would be half of a digit that lies beyond the BMP (Chakma).
        const QString point = QLocale().decimalPoint();
        c = point.size() == 1 ? point.at(0).unicode() : u'.';
        gDecimalPoint.store(c);
    }
    return QString(QChar(c));
}

namespace detail {

void ForgetDecimalPointForTests() {
    gDecimalPoint.store(0);
}

}  // namespace detail

}  // namespace Utils
