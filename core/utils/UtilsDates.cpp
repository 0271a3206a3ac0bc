#include "core/utils/UtilsDates.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsMoments.h"
#include "core/utils/UtilsPrefs.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

#include <cmath>

namespace Utils {

namespace {

constexpr qint64 kDay = 86400;

// The local zone's offset, in seconds, in force at a wall-clock time given as
// seconds since 1970-01-01 00:00:00 on that wall clock.
int localOffsetAtWallClock(qint64 wall) {
    int offset = Clock::localOffsetAt(wall);
    offset = Clock::localOffsetAt(wall - offset);
    return Clock::localOffsetAt(wall - offset);
}

int offsetSeconds(const Date& date) {
    return int(std::lround(date.GMTOffset() * 3600.0));
}

// Whether a date is on the local wall clock: its offset is the local one at
// its moment, today's (values made for "now" and then moved carry it), or the
// one in force at its own wall-clock time. Any other offset was set on
// purpose.
bool onLocalWallClock(const Date& date) {
    const qint64 wall = qint64(std::floor(date.TotalSeconds() - double(Date::kSecondsFrom1904To1970)));
    const int own = offsetSeconds(date);
    return Clock::localOffsetAt(wall - own) == own || own == offsetSeconds(Date::now()) ||
           own == localOffsetAtWallClock(wall);
}

// The first moment (00:00:00) or the last (23:59:59) of a day, on the clock
// of `like`. Where the clocks change at midnight the local clock shows such a
// time twice or not at all: a day starts at the first 00:00:00 it showed, or,
// when it skipped that, at the first moment after the change; it ends at the
// last 23:59:59, or just before the change that skipped it. So a range of
// whole days holds every moment of its days, the hour repeated included.
Date dayEdgeOf(const Date& like, int year, int month, int day, bool start) {
    const Date wall = start ? Date::fromFields(year, month, day, 0, 0, 0, like.GMTOffset())
                            : Date::fromFields(year, month, day, 23, 59, 59, like.GMTOffset());
    if (!onLocalWallClock(like))
        return wall;
    const QList<MomentMeant> shown = MomentsShowing(wall);
    if (shown.isEmpty())
        return OnLocalClock(wall);
    if (start)
        return shown.first().moment;
    if (!shown.last().skipped)
        return shown.last().moment;
    // The change, less the seconds asked, less one: the moment before it.
    const MomentMeant& after = shown.last();
    return LocalMoment(std::floor(after.moment.UnixSeconds()) - after.moment.Second() - 1);
}

// Seconds since 1970 GMT of the date's moment. A date on the local wall clock
// (onLocalWallClock) is read with the offset in force on its own date; any
// other offset was set on purpose and is kept. A date whose own offset is the
// local one at its moment is read as it stands: in the hour the clocks go
// back, that tells the first pass from the second.
double unixSecondsOf(const Date& date) {
    const double wall = date.TotalSeconds() - double(Date::kSecondsFrom1904To1970);
    const int own = offsetSeconds(date);
    if (Clock::localOffsetAt(qint64(std::floor(wall)) - own) == own)
        return wall - own;
    const int atDate = localOffsetAtWallClock(qint64(std::floor(wall)));
    const int today = offsetSeconds(Date::now());
    if (own == today || own == atDate)
        return wall - atDate;
    return wall - own;
}

// The hours of the local zone's standard offset in the year of a moment: the
// smaller of the offsets of mid-January and mid-July, which serves both
// hemispheres.
int standardOffsetSeconds(qint64 secsSinceEpoch) {
    const int year = QDateTime::fromSecsSinceEpoch(secsSinceEpoch, Qt::UTC).date().year();
    const qint64 jan = QDateTime(QDate(year, 1, 15), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 jul = QDateTime(QDate(year, 7, 15), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    return std::min(Clock::localOffsetAt(jan), Clock::localOffsetAt(jul));
}

// Daylight saving at midnight at the start of the date's day, local zone.
bool daylightAtDayStart(const Date& date) {
    const Date midnight = Date::fromFields(date.Year(), date.Month(), date.Day(), 0, 0, 0, 0);
    const qint64 wall = qint64(midnight.TotalSeconds()) - Date::kSecondsFrom1904To1970;
    const qint64 moment = wall - localOffsetAtWallClock(wall);
    return Clock::localOffsetAt(moment) > standardOffsetSeconds(moment);
}

// Removes the weekday (and the separator after it) from a date pattern.
QString withoutWeekday(QString pattern) {
    // A weekday at the end takes the comma before it along ("yyyy. MMMM d.,
    // dddd" is "2026. december 17.", not "2026. december 17.,"); elsewhere
    // it takes the separator after it.
    static const QRegularExpression last(QStringLiteral("\\s*,?\\s*d{3,4}\\s*$"));
    static const QRegularExpression weekday(QStringLiteral("d{3,4}\\s*[,.]?\\s*"));
    pattern.remove(last);
    pattern.remove(weekday);
    return pattern.trimmed();
}

// A time pattern without the time zone, which would name the wrong zone here,
// and without the brackets around it and the comma before it ("HH:mm:ss, t",
// "APh:mm:ss [t]"), so that no stray "[]" or trailing "," is shown. Quoted
// text is left as it is.
QString withoutZone(const QString& pattern) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted || c != QLatin1Char('t')) {
            out += c;
            continue;
        }
        while (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('t'))
            ++i;
        const auto chopBlanks = [&out] {
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
        };
        chopBlanks();
        QChar close;
        if (out.endsWith(QLatin1Char('('))) {
            close = QLatin1Char(')');
        } else if (out.endsWith(QLatin1Char('['))) {
            close = QLatin1Char(']');
        }
        if (!close.isNull()) {
            out.chop(1);
            chopBlanks();
        }
        if (out.endsWith(QLatin1Char(',')))
            out.chop(1);
        qsizetype next = i + 1;
        while (next < pattern.size() && pattern.at(next).isSpace())
            ++next;
        if (!close.isNull() && next < pattern.size() && pattern.at(next) == close)
            i = next;
        // A zone in front: the separator after it goes with it.
        if (out.trimmed().isEmpty()) {
            while (i + 1 < pattern.size() && (pattern.at(i + 1).isSpace() || pattern.at(i + 1) == QLatin1Char(',')))
                ++i;
        }
    }
    return out.trimmed();
}

QString datePattern(const QLocale& locale, DateStyle style) {
    switch (style) {
    case DateStyle::None:
        return {};
    case DateStyle::Short:
        return locale.dateFormat(QLocale::ShortFormat);
    case DateStyle::Medium: {
        QString p = withoutWeekday(locale.dateFormat(QLocale::LongFormat));
        p.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
        return p;
    }
    case DateStyle::Long:
        return withoutWeekday(locale.dateFormat(QLocale::LongFormat));
    case DateStyle::Full:
        return locale.dateFormat(QLocale::LongFormat);
    }
    return {};
}

// A time pattern with its day period ("B", as in Taiwan's "Bh:mm") written as
// the day-half marker: Qt knows no "B" and would show it as a letter in front
// of a 24-hour time ("B14:05" for "下午2:05").
QString withDayHalf(const QString& pattern) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char('B') || c == QLatin1Char('b'))) {
            while (i + 1 < pattern.size() && pattern.at(i + 1) == c)
                ++i;
            out += QStringLiteral("AP");
            continue;
        }
        out += c;
    }
    return out;
}

QString timePattern(const QLocale& locale, DateStyle style) {
    switch (style) {
    case DateStyle::None:
        return {};
    case DateStyle::Short:
        return withDayHalf(locale.timeFormat(QLocale::ShortFormat));
    case DateStyle::Medium:
    case DateStyle::Long:
    case DateStyle::Full:
        return withDayHalf(withoutZone(locale.timeFormat(QLocale::LongFormat)));
    }
    return {};
}

// Writes the day-half markers as "AM" and "PM". Only whole markers are
// touched, so names such as "Samstag" or "samedi" keep their letters.
QString normaliseDayHalf(QString text) {
    // Both markers end in an "m": a text without one (most dates) has none.
    if (!text.contains(QLatin1Char('m'), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression am(
        QStringLiteral("(?<![\\p{L}\\p{N}])a\\.?\\s?m\\.?(?![\\p{L}\\p{N}])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression pm(
        QStringLiteral("(?<![\\p{L}\\p{N}])p\\.?\\s?m\\.?(?![\\p{L}\\p{N}])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    text.replace(am, QStringLiteral("AM"));
    text.replace(pm, QStringLiteral("PM"));
    return text;
}

}  // namespace

// ---------------------------------------------------------------- bounds

Date GetDayStart(const Date& date) {
    return dayEdgeOf(date, date.Year(), date.Month(), date.Day(), true);
}

std::optional<Date> GetDayStart(const std::optional<Date>& date) {
    if (!date)
        return std::nullopt;
    return GetDayStart(*date);
}

Date GetDayEnd(const Date& date) {
    return dayEdgeOf(date, date.Year(), date.Month(), date.Day(), false);
}

std::optional<Date> GetDayEnd(const std::optional<Date>& date) {
    if (!date)
        return std::nullopt;
    return GetDayEnd(*date);
}

int GetDaysSinceWeekStart(const Date& date, int weekStartDay) {
    int d = date.DayOfWeek() - weekStartDay;
    if (d < 0)
        d += 7;
    return d;
}

int GetDaysSinceWeekStart(const Date& date) {
    return GetDaysSinceWeekStart(date, PrefWeekStartDay());
}

Date GetWeekStartDay(const Date& date, int weekStartDay) {
    return dayEdgeOf(date, date.Year(), date.Month(), date.Day() - GetDaysSinceWeekStart(date, weekStartDay), true);
}

Date GetWeekStartDay(const Date& date) {
    return GetWeekStartDay(date, PrefWeekStartDay());
}

Date GetWeekEndDay(const Date& date, int weekStartDay) {
    return dayEdgeOf(date, date.Year(), date.Month(), date.Day() - GetDaysSinceWeekStart(date, weekStartDay) + 6,
                     false);
}

Date GetWeekEndDay(const Date& date) {
    return GetWeekEndDay(date, PrefWeekStartDay());
}

Date GetMonthStartDay(const Date& date) {
    return dayEdgeOf(date, date.Year(), date.Month(), 1, true);
}

Date GetMonthEndDate(const Date& date) {
    // Day 0 of the next month is the last day of this one; no day of the
    // next month is ever passed through, so 31 January stays in January.
    return dayEdgeOf(date, date.Year(), date.Month() + 1, 0, false);
}

Date GetYearStartDay(const Date& date) {
    return dayEdgeOf(date, date.Year(), 1, 1, true);
}

Date GetYearEndDay(const Date& date) {
    return dayEdgeOf(date, date.Year(), 12, 31, false);
}

Date GetRecentLowDate() {
    const Date now = Date::now();
    return dayEdgeOf(now, now.Year(), now.Month() - 3, 1, true);
}

Date GetRecentHighDate() {
    return GetMonthEndDate(Date::now());
}

Date GetZeroDate() {
    return Date::fromTotalSeconds(0, Date::now().GMTOffset());
}

Date GetHighDate() {
    const Date now = Date::now();
    const int daysOfMonthBefore = QDate(now.Year(), now.Month(), 1).addDays(-1).day();
    // At the offset the local clock has at that midnight, not today's: made
    // in summer time or in winter time it is one moment, so that a bound
    // saved or compared before the clocks change is the same bound after.
    return OnLocalClock(Date::fromFields(2500, 12, daysOfMonthBefore, 0, 0, 0, now.GMTOffset()));
}

// ---------------------------------------------------------------- arithmetic

Date CopyDate(const Date& date) {
    return date;
}

std::optional<Date> CopyDate(const std::optional<Date>& date) {
    return date;
}

void SubtractDays(Date& date, int days) {
    Date moved = date;
    moved.SetTotalSeconds(date.TotalSeconds() - double(qint64(days) * kDay));
    date = OnClockOf(date, moved);
}

// ---------------------------------------------------------------- texts

QString GetMonthStr(int month, bool shortForm) {
    static const char* const shortNames[] = {"Dec", "Jan", "Feb", "Mar", "Apr", "May", "June",
                                             "July", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan"};
    static const char* const longNames[] = {"December", "January", "February", "March", "April",
                                            "May",      "June",    "July",     "August", "September",
                                            "October",  "November", "December", "January"};
    if (month < 0 || month > 13)
        return QStringLiteral("MONTH PARSE ERROR");
    return QString::fromLatin1(shortForm ? shortNames[month] : longNames[month]);
}

QString GetDayofWeek(int day, bool shortForm) {
    static const char* const shortNames[] = {"Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat"};
    static const char* const longNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    if (day < 1 || day > 7)
        return QString();
    return QString::fromLatin1(shortForm ? shortNames[day - 1] : longNames[day - 1]);
}

QString DayOfTheYear(const Date& date, bool withWeekday, bool shortWeekday, bool showRelativeDates) {
    try {
        const Date now = Date::now();
        if (showRelativeDates) {
            // Calendar days, so that on 1 January the last day of the year
            // before is "Yesterday" like any other day before today.
            const QDate day(date.Year(), date.Month(), date.Day());
            const QDate today(now.Year(), now.Month(), now.Day());
            if (day == today)
                return QStringLiteral("Today");
            if (day == today.addDays(-1))
                return QStringLiteral("Yesterday");
        }
        QString weekday;
        if (withWeekday && date.Year() == now.Year())
            weekday = GetDayofWeek(date.DayOfWeek(), shortWeekday);
        QString label;
        if (QLocale().name().toLower() == QLatin1String("en_us"))
            label = weekday + u' ' + GetMonthStr(date.Month(), true) + u' ' + QString::number(date.Day());
        else
            label = weekday + u' ' + QString::number(date.Day()) + u' ' + GetMonthStr(date.Month(), true);
        if (date.Year() != now.Year())
            label += u' ' + QString::number(date.Year());
        return label.trimmed();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.DayOfTheYear"), 3, &e);
        return ShortDateWorking(date);
    }
}

QString DayOfTheYear(const Date& date, bool withWeekday, bool shortWeekday) {
    return DayOfTheYear(date, withWeekday, shortWeekday, PrefShowRelativeDates());
}

QString WeekofTheYear(const std::optional<Date>& date, const std::optional<Date>& lowBound,
                      const std::optional<Date>& highBound, int weekStartDay) {
    if (!date)
        throw InvalidArgumentException(QStringLiteral("WeekofTheYear needs a date"));
    // The week's days are compared as whole days: its first day from 00:00:00
    // and its last day to 23:59:59, so the label does not depend on the time of
    // day of the call.
    Date first = GetWeekStartDay(*date, weekStartDay);
    Date last = GetWeekEndDay(*date, weekStartDay);
    bool partial = false;
    if (lowBound && first < *lowBound) {
        first = *lowBound;
        partial = true;
    }
    if (highBound && last > *highBound) {
        last = *highBound;
        partial = true;
    }
    QString label = GetMonthStr(first.Month(), true) + u' ' + QString::number(first.Day()) +
                    QStringLiteral(" - ") + GetMonthStr(last.Month(), true) + u' ' +
                    QString::number(last.Day());
    if (partial)
        label += QStringLiteral(" (partial)");
    return label;
}

QString WeekofTheYear(const std::optional<Date>& date, const std::optional<Date>& lowBound,
                      const std::optional<Date>& highBound) {
    return WeekofTheYear(date, lowBound, highBound, PrefWeekStartDay());
}

namespace {

// Whether a time pattern shows seconds or their fractions (outside its
// quoted text).
bool showsSeconds(const QString& pattern) {
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('s') || c == QLatin1Char('z')))
            return true;
    }
    return false;
}

// The text of a time of day alone. A session list writes two of them for
// each of its many thousand rows, and most are alike: each text is kept (per
// thread) for as long as the locale and its pattern stay the same.
QString timeOfDayText(const QLocale& locale, qint64 secs, DateStyle timeStyle) {
    struct Memo {
        bool valid = false;
        QLocale locale;
        DateStyle style = DateStyle::None;
        QString pattern;
        bool bySecond = true;
        QHash<int, QString> texts;
    };
    thread_local Memo memo;
    // Locales compare without making their names; the pattern is asked for
    // once per locale and style.
    if (!memo.valid || memo.locale != locale || memo.style != timeStyle) {
        memo.texts.clear();
        memo.locale = locale;
        memo.style = timeStyle;
        memo.pattern = timePattern(locale, timeStyle);
        memo.bySecond = showsSeconds(memo.pattern);
        memo.valid = true;
    }
    const QString& tp = memo.pattern;
    if (tp.isEmpty())
        return QString();
    // A pattern without seconds shows every second of a minute alike: the
    // texts are kept by the minute, a day's worth of them at most.
    int ofDay = int(((secs % 86400) + 86400) % 86400);
    if (!memo.bySecond)
        ofDay -= ofDay % 60;
    if (const auto it = memo.texts.constFind(ofDay); it != memo.texts.constEnd())
        return *it;
    const QString text = normaliseDayHalf(locale.toString(QTime::fromMSecsSinceStartOfDay(ofDay * 1000), tp));
    memo.texts.insert(ofDay, text);
    return text;
}

}  // namespace

QString TimePattern(const QLocale& locale, DateStyle style) {
    return timePattern(locale, style);
}

QString DateToStringBase(const Date& date, DateStyle dateStyle, DateStyle timeStyle) {
    // The wall-clock fields are shown as they are: the value is formatted as
    // if it were GMT, so no zone rule can move it.
    const qint64 secs = qint64(std::floor(date.TotalSeconds())) - Date::kSecondsFrom1904To1970;
    const QLocale locale;
    if (dateStyle == DateStyle::None)
        return timeOfDayText(locale, secs, timeStyle);
    const QDateTime asUtc = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    QStringList parts;
    const QString dp = datePattern(locale, dateStyle);
    if (!dp.isEmpty())
        parts << locale.toString(asUtc.date(), dp);
    const QString tp = timePattern(locale, timeStyle);
    if (!tp.isEmpty())
        parts << locale.toString(asUtc.time(), tp);
    return normaliseDayHalf(parts.join(u' '));
}

QString ShortDateWorking(const Date& date) {
    return DateToStringBase(date, DateStyle::Short, DateStyle::None);
}

QString LongDateWorking(const Date& date) {
    return DateToStringBase(date, DateStyle::Full, DateStyle::None);
}

QString ShortTimeWorking(const Date& date) {
    return DateToStringBase(date, DateStyle::None, DateStyle::Short);
}

QString LongTimeWorking(const Date& date) {
    return DateToStringBase(date, DateStyle::None, DateStyle::Medium);
}

// ---------------------------------------------------------------- conversions

quint64 GetUnixTimeFromDate(const Date& date) {
    const double secs = unixSecondsOf(date);
    if (secs < 0)
        return 0;
    return quint64(secs);
}

Date OnClockOf(const Date& like, const Date& wall) {
    return onLocalWallClock(like) ? OnLocalClock(wall) : wall;
}

Date OnLocalClock(const Date& wallClock) {
    const double wall = wallClock.TotalSeconds() - double(Date::kSecondsFrom1904To1970);
    // Its own offset, when the local clock has it at that moment, says which
    // pass of a repeated hour it is.
    const qint64 whole = qint64(std::floor(wall));
    const int own = offsetSeconds(wallClock);
    const int atOwn = Clock::localOffsetAt(whole - own);
    if (atOwn == own)
        return wallClock;
    // Mostly the offset found there is the one (a date of the other season).
    const int offset = Clock::localOffsetAt(whole - atOwn) == atOwn ? atOwn : localOffsetAtWallClock(whole);
    return Date::fromTotalSeconds(wallClock.TotalSeconds(), offset / 3600.0);
}

Date GetDateFromUnixTime(quint64 secondsSince1970) {
    const auto secs = qint64(std::min<quint64>(secondsSince1970, quint64(std::numeric_limits<qint64>::max() / 2)));
    const int offset = Clock::localOffsetAt(secs);
    return Date::fromUnixSeconds(double(secs), offset / 3600.0);
}

QString SQLDateTimeAsGMT(const Date& date) {
    return Date::fromUnixSeconds(std::floor(unixSecondsOf(date)), 0.0).SQLDateTime();
}

Date GetDateFromDateTime(const QDateTime& dateTime) {
    // The value's own fields, placed on the local wall clock.
    const QDate day = dateTime.date();
    const QTime time = dateTime.time();
    const Date wall = Date::fromFields(day.year(), day.month(), day.day(), time.hour(), time.minute(),
                                       time.second(), 0);
    const qint64 wallSecs = qint64(wall.TotalSeconds()) - Date::kSecondsFrom1904To1970;
    return Date::fromTotalSeconds(wall.TotalSeconds(), localOffsetAtWallClock(wallSecs) / 3600.0);
}

double GetGMTOffset() {
    return Date::now().GMTOffset();
}

// ---------------------------------------------------------------- daylight saving

bool isDaylightSavings(const Date& date) {
    try {
        return daylightAtDayStart(date);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.isDaylightSavings"), 3, &e);
        return false;
    }
}

std::optional<Date> AdjustDateForDaylightSavings(const Date& date, bool reverse) {
    try {
        const Date today = Date::now();
        if (date.Year() == today.Year() && date.Month() == today.Month() && date.Day() == today.Day())
            return date;
        int h = (isDaylightSavings(today) ? 1 : 0) - (isDaylightSavings(date) ? 1 : 0);
        if (reverse)
            h = -h;
        Date moved = date;
        moved.SetTotalSeconds(date.TotalSeconds() + double(h * 3600));
        return moved;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.AdjustDateForDaylightSavings"), 3, &e);
        return std::nullopt;
    }
}

}  // namespace Utils
