#include "core/utils/UtilsDurations.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>

#include <atomic>
#include <cmath>

namespace Utils {

namespace {

// No duration a person types comes near this; beyond it the text is no duration.
constexpr double kMaxDurationSeconds = 1e15;

// The number written at the start of a text (blanks before it ignored), with
// "." as the decimal point; anything after it is ignored. nullopt when the
// text does not start with a number.
std::optional<double> leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+(?:\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

// The number value of a text as the time reader uses it: 0 when it does not
// start with a number; whole count toward zero.
qint64 wholeCount(const QString& text) {
    return qint64(leadingNumber(text).value_or(0.0));
}

// Every decimal digit Unicode knows ("９", "٩", "९", ...) as its ASCII digit,
// so that a duration or time typed in another script reads as typed rather
// than as no number at all.
QString withAsciiDigits(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c > 0x7F && QChar::category(c) == QChar::Number_DecimalDigit)
            out.append(QChar(u'0' + QChar::digitValue(c)));
        else
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

enum class Unit { None, Hours, Minutes, Seconds };

Unit unitOf(const QString& word) {
    static const QStringList hours = {QStringLiteral("h"), QStringLiteral("hr"), QStringLiteral("hrs"),
                                      QStringLiteral("hour"), QStringLiteral("hours")};
    static const QStringList minutes = {QStringLiteral("m"), QStringLiteral("min"), QStringLiteral("mins"),
                                        QStringLiteral("minute"), QStringLiteral("minutes")};
    static const QStringList seconds = {QStringLiteral("s"), QStringLiteral("sec"), QStringLiteral("secs"),
                                        QStringLiteral("second"), QStringLiteral("seconds")};
    const QString w = word.toLower();
    if (hours.contains(w))
        return Unit::Hours;
    if (minutes.contains(w))
        return Unit::Minutes;
    if (seconds.contains(w))
        return Unit::Seconds;
    return Unit::None;
}

struct Token {
    bool isNumber;
    double number;
    QString word;
};

// Numbers ("12", "1.5", ".5") and words (runs of letters); everything else
// separates them.
QList<Token> tokenize(const QString& text) {
    QList<Token> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const bool startsNumber = c.isDigit() || (c == u'.' && i + 1 < n && text.at(i + 1).isDigit());
        if (startsNumber) {
            qsizetype j = i;
            while (j < n && text.at(j).isDigit())
                ++j;
            if (j < n && text.at(j) == u'.') {
                ++j;
                while (j < n && text.at(j).isDigit())
                    ++j;
            }
            tokens.append({true, text.mid(i, j - i).toDouble(), {}});
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < n && text.at(j).isLetter())
                ++j;
            tokens.append({false, 0, text.mid(i, j - i)});
            i = j;
        } else {
            ++i;
        }
    }
    return tokens;
}

qint64 unreadable() {
    Debug::Msg(QStringLiteral("Unable to parse duration"));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return -1;
}

qint64 parseHoursMinutes(const QString& text) {
    const QStringList pieces = text.split(u':');
    const QString hoursText = pieces.value(0).trimmed();
    const QString minutesText = pieces.value(1).trimmed();
    const auto hours = leadingNumber(hoursText);
    const auto minutes = leadingNumber(minutesText);
    // Each of the two pieces is empty or a number, and one of them is a number.
    if ((!hours && !hoursText.isEmpty()) || (!minutes && !minutesText.isEmpty()) || (!hours && !minutes))
        return -1;
    const double total = std::trunc(hours.value_or(0)) * 3600 + std::trunc(minutes.value_or(0)) * 60;
    if (total > kMaxDurationSeconds)
        return -1;
    return qint64(total);
}

qint64 parseWithUnits(const QString& text) {
    const QList<Token> tokens = tokenize(text);
    bool anyUnit = false;
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].isNumber && !tokens[i + 1].isNumber && unitOf(tokens[i + 1].word) != Unit::None)
            anyUnit = true;
    }
    // Decimal hours: a "." and no unit word after a number.
    if (!anyUnit && text.contains(u'.')) {
        const auto hours = leadingNumber(text);
        if (!hours || *hours * 3600 > kMaxDurationSeconds)
            return -1;
        return qint64(*hours * 3600);
    }

    std::optional<double> hours, minutes, seconds;
    Unit previous = Unit::None;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isNumber) {
            previous = Unit::None;  // a word that is no unit ends the run
            continue;
        }
        const double value = tokens[i].number;
        Unit unit = Unit::None;
        if (i + 1 < tokens.size() && !tokens[i + 1].isNumber)
            unit = unitOf(tokens[i + 1].word);
        const bool named = unit != Unit::None;
        if (named)
            ++i;  // the unit word belongs to this number
        else
            unit = previous == Unit::Minutes ? Unit::Seconds : Unit::Minutes;
        if (unit == Unit::Hours)
            hours = value;
        else if (unit == Unit::Minutes)
            minutes = value;
        else
            seconds = value;
        previous = named ? unit : Unit::None;
    }
    if (!hours && !minutes && !seconds)
        return -1;
    const double total = hours.value_or(0) * 3600 + minutes.value_or(0) * 60 + seconds.value_or(0);
    if (total > kMaxDurationSeconds)
        return -1;
    return qint64(total);
}

// Replaces every occurrence, ignoring letter case.
void replaceCI(QString& text, const QString& from, const QString& to) {
    text.replace(from, to, Qt::CaseInsensitive);
}

// Runs of blanks down to one, as the time reader does.
void reduceBlanks(QString& text) {
    replaceCI(text, QStringLiteral("   "), QStringLiteral(" "));
    for (int i = 0; i < 4; ++i)
        replaceCI(text, QStringLiteral("  "), QStringLiteral(" "));
}

}  // namespace

qint64 ParseDuration(const QString& text) {
    try {
        QString t = withAsciiDigits(text);
        t.remove(u'+');
        t.remove(u'-');
        if (QLocale().decimalPoint() == QLatin1String(","))
            t.replace(u',', u'.');
        t = t.trimmed();
        const qint64 result = t.contains(u':') ? parseHoursMinutes(t) : parseWithUnits(t);
        if (result < 0)
            return unreadable();
        return result;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.ParseDuration"), 3, &e);
        return -1;
    }
}

std::optional<Date> ParseTime(const QString& text) {
    try {
        if (text.trimmed().compare(QLatin1String("Now"), Qt::CaseInsensitive) == 0)
            return Date::now();

        QString t = withAsciiDigits(text);
        // The two times of day with a name of their own.
        if (t.trimmed().compare(QLatin1String("noon"), Qt::CaseInsensitive) == 0)
            t = QStringLiteral("12 PM");
        else if (t.trimmed().compare(QLatin1String("midnight"), Qt::CaseInsensitive) == 0)
            t = QStringLiteral("12 AM");
        reduceBlanks(t);
        replaceCI(t, QStringLiteral("a.m."), QStringLiteral("AM"));
        replaceCI(t, QStringLiteral("p.m."), QStringLiteral("PM"));
        replaceCI(t, QStringLiteral("a.m"), QStringLiteral("AM"));
        replaceCI(t, QStringLiteral("p.m"), QStringLiteral("PM"));
        if (!t.contains(QLatin1String("AM"), Qt::CaseInsensitive))
            replaceCI(t, QStringLiteral("a"), QStringLiteral("AM "));
        if (!t.contains(QLatin1String("PM"), Qt::CaseInsensitive))
            replaceCI(t, QStringLiteral("p"), QStringLiteral("PM "));
        // A time marked as a morning one: its 12 is midnight on either clock.
        const bool morning = t.contains(QLatin1String("AM"), Qt::CaseInsensitive);
        replaceCI(t, QStringLiteral(" AM "), QStringLiteral(" "));
        replaceCI(t, QStringLiteral("AM "), QStringLiteral(" "));
        replaceCI(t, QStringLiteral(" AM "), QStringLiteral(" "));
        replaceCI(t, QStringLiteral("AM"), QString());
        t = t.trimmed();
        const bool afternoon = t.contains(QLatin1String("PM"), Qt::CaseInsensitive);

        qsizetype sep = t.indexOf(u':');
        if (sep < 0)
            sep = t.indexOf(u'.');
        if (sep < 0)
            sep = t.indexOf(u' ');
        const QString hourText = sep >= 0 ? t.left(sep) : t;
        const QString minuteText = sep >= 0 ? t.mid(sep + 1) : QString();
        const qint64 minute = wholeCount(minuteText);
        qint64 hour = wholeCount(hourText);
        // No number at all is no time; a written zero ("0", "00:00") is
        // midnight, not the present moment.
        if (hour == 0 && minute == 0 && !leadingNumber(hourText) && !leadingNumber(minuteText))
            return std::nullopt;

        // AM and PM mean the same on every clock: 12 AM is midnight and 12 PM
        // noon; only a 12 with no marker follows the clock setting.
        if (hour == 12 && (afternoon || morning || !is24HourTime()))
            hour = 0;
        if (afternoon)
            hour += 12;
        // A time of day has at most 23 hours and 59 minutes; "930" or "9:75"
        // is a typing slip, not a moment days or hours later.
        if (hour > 23 || minute > 59)
            return std::nullopt;

        Date result = Date::now();
        result.SetHour(int(hour));
        result.SetMinute(int(minute));
        return result;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.ParseTime"), 3, &e);
        return std::nullopt;
    }
}

bool ParseTime_ContainsAM(const QString& text) {
    try {
        static const QRegularExpression morning(QStringLiteral("\\d\\s*a(?:\\.?\\s*m)?\\.?\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        return morning.match(withAsciiDigits(text).trimmed()).hasMatch();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Utils.ParseTime_ContainsAM"), 3, &e);
        return false;
    }
}

bool is24HourTime() {
    const Date now = Date::now();
    const Date oneInTheAfternoon = Date::fromFields(now.Year(), now.Month(), now.Day(), 13, 0, 0, now.GMTOffset());
    return ShortTimeWorking(oneInTheAfternoon).contains(QLatin1String("13"));
}

QString GetTimeSeparator() {
    try {
        Date sample = Date::now();
        sample.SetHour(1);
        const QString text = ShortTimeWorking(sample);
        for (const QChar c : text) {
            if (!c.isDigit())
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
        const QString sample = QLocale().toString(1.2, 'f', 1);
        c = sample.size() > 1 ? sample.at(1).unicode() : u'.';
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
