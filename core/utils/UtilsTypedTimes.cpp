#include "core/utils/UtilsTypedTimes.h"

#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsTyped.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <algorithm>

namespace Utils {

namespace {

QString folded(QStringView text) {
    return PlainTyped(text).toCaseFolded();
}

struct Marker {
    QString text;  // folded
    DayHalf half;
};

// The day-half markers a time may carry, longest first so that "a.m." is
// taken whole before "a".
QList<Marker> markersOf(const QLocale& locale) {
    QList<Marker> markers;
    const auto add = [&markers](const QString& text, DayHalf half) {
        const QString f = folded(text).trimmed();
        if (f.isEmpty())
            return;
        for (const Marker& m : markers)
            if (m.text == f)
                return;
        markers.append({f, half});
    };
    add(locale.amText(), DayHalf::Morning);
    add(locale.pmText(), DayHalf::Afternoon);
    for (const char* am : {"a.m.", "a.m", "am", "a"})
        add(QString::fromLatin1(am), DayHalf::Morning);
    for (const char* pm : {"p.m.", "p.m", "pm", "p"})
        add(QString::fromLatin1(pm), DayHalf::Afternoon);
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.text.size() > b.text.size(); });
    return markers;
}

// The words a locale's own time formats write around the digits ("ч." in
// "9:30 ч.", "Kl." in "Kl. 9.30", "hodź.", the Tibetan words for hour and
// minute), folded: the text a time field shows must read back as the time it
// shows. Quoted text and letters outside ASCII are the patterns' literals;
// ASCII letters are their fields.
QStringList patternWordsOf(const QLocale& locale) {
    QStringList words;
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString pattern = locale.timeFormat(type);
        QStringList runs{QString()};
        bool quoted = false;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (c == QLatin1Char('\'')) {
                if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                    runs.last() += c;
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else if (!quoted && c.unicode() < 128 && c.isLetter()) {
                if (!runs.last().isEmpty())
                    runs.append(QString());
            } else {
                runs.last() += c;
            }
        }
        for (const QString& run : runs)
            for (const QString& word : folded(run).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }) &&
                    !words.contains(word))
                    words.append(word);
    }
    return words;
}

// The times of day with a name of their own.
std::optional<TypedTime> namedTime(const QString& f) {
    for (const char* noon : {"noon", "midday", "midi", "mittag", "\u6B63\u5348"})
        if (f == QString::fromUtf8(noon))
            return TypedTime{12, 0, DayHalf::Afternoon};
    for (const char* midnight : {"midnight", "minuit", "mitternacht"})
        if (f == QString::fromUtf8(midnight))
            return TypedTime{0, 0, DayHalf::Morning};
    return std::nullopt;
}

// Hour and minute of a time without its marker: "9", "9:30", "9.30", "9 30",
// "14h30", "14h", "14時30分", "9:30:15".
std::optional<std::pair<int, int>> clockFields(QStringView body) {
    const QString hourMark = QStringLiteral("h");
    const QChar ji = QChar(0x6642);   // 時
    const QChar fun = QChar(0x5206);  // 分
    qsizetype i = 0;
    const qsizetype n = body.size();
    const auto skipBlanks = [&] {
        while (i < n && body.at(i) == QLatin1Char(' '))
            ++i;
    };
    const auto digits = [&]() -> QStringView {
        const qsizetype from = i;
        while (i < n && IsPlainDigit(body.at(i)))
            ++i;
        return body.mid(from, i - from);
    };
    const QStringView hourText = digits();
    if (hourText.isEmpty() || hourText.size() > 4)
        return std::nullopt;
    const int hour = hourText.toInt();
    skipBlanks();
    if (i == n)
        return std::pair{hour, 0};
    const QChar sep = body.at(i);
    const bool named = sep == hourMark.at(0) || sep == ji;
    if (sep == QLatin1Char(':') || sep == QLatin1Char('.') || named)
        ++i;
    else if (!IsPlainDigit(sep) || body.at(i - 1) != QLatin1Char(' '))
        return std::nullopt;
    skipBlanks();
    if (i == n)
        return std::pair{hour, 0};
    const QStringView minuteText = digits();
    if (minuteText.isEmpty() || minuteText.size() > 2)
        return std::nullopt;
    const int minute = minuteText.toInt();
    skipBlanks();
    if (named && i < n && (body.at(i) == fun || body.at(i) == QLatin1Char('m'))) {
        ++i;
        if (body.mid(i).startsWith(QLatin1String("in")))
            i += 2;
        skipBlanks();
    }
    // Seconds after the minutes are passed over.
    if (!named && i < n && body.at(i) == QLatin1Char(':')) {
        ++i;
        skipBlanks();
        const QStringView secondText = digits();
        if (secondText.isEmpty() || secondText.size() > 2)
            return std::nullopt;
        skipBlanks();
    }
    if (i != n)
        return std::nullopt;
    return std::pair{hour, minute};
}

bool isLetterAt(QStringView text, qsizetype i) {
    return i >= 0 && i < text.size() && text.at(i).isLetter();
}

// A word of a range at `at`: letters on neither side.
bool wordAt(QStringView text, qsizetype at, QStringView word) {
    return text.mid(at).startsWith(word, Qt::CaseInsensitive) && !isLetterAt(text, at - 1) &&
           !isLetterAt(text, at + word.size());
}

// ---- durations

struct Decimal {
    QString whole;     // digits
    QString fraction;  // digits, may be empty
};

std::optional<Decimal> decimalOf(QStringView token, const QLocale& locale) {
    const std::optional<QString> plain = ReadTypedDecimal(token, locale);
    if (!plain)
        return std::nullopt;
    const qsizetype at = plain->indexOf(QLatin1Char('.'));
    Decimal d{at < 0 ? *plain : plain->left(at), at < 0 ? QString() : plain->mid(at + 1)};
    // "1." reads as 1 where numbers are read, but a mark typed after the
    // digits makes it a decimal: hours, as "1.0" is, not a bare number of
    // minutes.
    if (d.fraction.isEmpty() && !token.isEmpty() &&
        (token.back() == QLatin1Char('.') || token.back() == QLatin1Char(',')))
        d.fraction = QStringLiteral("0");
    // No duration has an hour of fifteen digits; beyond that the sum could
    // wrap.
    if (d.whole.size() > 15)
        return std::nullopt;
    return d;
}

// The value of a number of units of `unitSeconds`, to the whole second
// below, in whole-number arithmetic: "4.35" hours are 15,660 seconds, never
// 15,659.999….
qint64 secondsOf(const Decimal& d, qint64 unitSeconds) {
    qint64 seconds = d.whole.toLongLong() * unitSeconds;
    const QString fraction = d.fraction.left(12);
    if (!fraction.isEmpty()) {
        qint64 scale = 1;
        for (qsizetype i = 0; i < fraction.size(); ++i)
            scale *= 10;
        seconds += fraction.toLongLong() * unitSeconds / scale;
    }
    return seconds;
}

enum class Unit { None, Hours, Minutes, Seconds };

qint64 unitSecondsOf(Unit unit) {
    switch (unit) {
    case Unit::Hours: return 3600;
    case Unit::Minutes: return 60;
    case Unit::Seconds: return 1;
    case Unit::None: break;
    }
    return 0;
}

Unit unitOf(const QString& word) {
    static const QStringList hours = {
        QStringLiteral("h"),      QStringLiteral("hr"),     QStringLiteral("hrs"),   QStringLiteral("hour"),
        QStringLiteral("hours"),  QStringLiteral("std"),    QStringLiteral("stunde"), QStringLiteral("stunden"),
        QStringLiteral("heure"),  QStringLiteral("heures"), QString::fromUtf8("\u6642\u9593"),
        QString::fromUtf8("\u6642")};
    static const QStringList minutes = {
        QStringLiteral("m"),       QStringLiteral("min"),    QStringLiteral("mins"), QStringLiteral("minute"),
        QStringLiteral("minutes"), QStringLiteral("minuten"), QString::fromUtf8("\u5206")};
    static const QStringList seconds = {
        QStringLiteral("s"),        QStringLiteral("sec"),     QStringLiteral("secs"),    QStringLiteral("second"),
        QStringLiteral("seconds"),  QStringLiteral("sek"),     QStringLiteral("sekunde"), QStringLiteral("sekunden"),
        QStringLiteral("seconde"),  QStringLiteral("secondes"), QString::fromUtf8("\u79D2")};
    if (hours.contains(word))
        return Unit::Hours;
    if (minutes.contains(word))
        return Unit::Minutes;
    if (seconds.contains(word))
        return Unit::Seconds;
    return Unit::None;
}

struct Token {
    bool isNumber = false;
    QString text;  // the number as typed, or the folded word
};

// Numbers (digits, with "." "," or "'" inside them) and words (runs of
// letters); everything else parts them. Where the locale groups thousands
// with a space (French, Russian, Swedish: a no-break space, plain once
// typed), a blank followed by exactly three digits after a group of at most
// three continues the number: "1 500 min" is fifteen hundred minutes, not a
// minute replaced by five hundred. Two digits after a blank ("1 30") stay a
// number of their own.
QList<Token> tokenize(const QString& text, const QLocale& locale) {
    QList<Token> tokens;
    const qsizetype n = text.size();
    const auto isMark = [](QChar c) {
        return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('\'');
    };
    const bool spaceGroups = PlainTyped(locale.groupSeparator()) == QLatin1String(" ");
    const auto digitsAt = [&](qsizetype from, qsizetype count) {
        if (from + count > n)
            return false;
        for (qsizetype k = from; k < from + count; ++k)
            if (!IsPlainDigit(text.at(k)))
                return false;
        return true;
    };
    // A thousands group at `j` (its blank): three digits, then no digit.
    const auto groupAt = [&](qsizetype j, qsizetype groupDigits) {
        return spaceGroups && groupDigits >= 1 && groupDigits <= 3 && text.at(j) == QLatin1Char(' ') &&
               digitsAt(j + 1, 3) && (j + 4 == n || !IsPlainDigit(text.at(j + 4)));
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (IsPlainDigit(c) || (isMark(c) && i + 1 < n && IsPlainDigit(text.at(i + 1)))) {
            qsizetype j = i + 1;
            qsizetype groupDigits = IsPlainDigit(c) ? 1 : 0;
            bool marked = !IsPlainDigit(c);
            while (j < n) {
                const QChar d = text.at(j);
                if (IsPlainDigit(d)) {
                    ++groupDigits;
                    ++j;
                } else if (isMark(d) && j + 1 < n && IsPlainDigit(text.at(j + 1))) {
                    marked = true;
                    groupDigits = 0;
                    ++j;
                } else if (!marked && groupAt(j, groupDigits)) {
                    groupDigits = 3;
                    j += 4;
                } else {
                    break;
                }
            }
            // A point or comma that ends the text after digits ("1.", "2,")
            // belongs to the number: it was typed as a decimal, and a
            // decimal of hours stays hours.
            if (j + 1 == n && (text.at(j) == QLatin1Char('.') || text.at(j) == QLatin1Char(',')) &&
                IsPlainDigit(text.at(j - 1)))
                ++j;
            tokens.append({true, text.mid(i, j - i)});
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < n && text.at(j).isLetter())
                ++j;
            tokens.append({false, text.mid(i, j - i)});
            i = j;
        } else {
            ++i;
        }
    }
    return tokens;
}

// A text that carries a day-half marker or names a time of day is a time,
// not a duration: "2 pm" must not be two minutes.
bool namesTimeOfDay(const QString& f, const QList<Token>& tokens, const QLocale& locale) {
    static const QRegularExpression dotted(QStringLiteral("(?<![\\p{L}])[ap]\\.\\s?m\\.?(?![\\p{L}])"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    if (dotted.match(f).hasMatch())
        return true;
    const QString am = folded(locale.amText()).trimmed();
    const QString pm = folded(locale.pmText()).trimmed();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (t.isNumber)
            continue;
        if (t.text == QLatin1String("am") || t.text == QLatin1String("pm") || t.text == am || t.text == pm ||
            namedTime(t.text))
            return true;
        // "9a", "5 p" at the end.
        if ((t.text == QLatin1String("a") || t.text == QLatin1String("p")) && i + 1 == tokens.size() && i > 0 &&
            tokens.at(i - 1).isNumber)
            return true;
    }
    return false;
}

std::optional<double> colonForm(const QString& t) {
    const QStringList pieces = t.split(QLatin1Char(':'));
    const QString hours = pieces.at(0).trimmed();
    const QString minutes = pieces.value(1).trimmed();
    // Further pieces (seconds) are passed over, but only digits are.
    for (const QString& piece : pieces)
        if (!AllPlainDigits(piece.trimmed()))
            return std::nullopt;
    if ((hours.isEmpty() && minutes.isEmpty()) || hours.size() > 15 || minutes.size() > 15)
        return std::nullopt;
    return double(hours.toLongLong()) * 3600.0 + double(minutes.toLongLong()) * 60.0;
}

// Whether the text holds only what the units form reads: digits, the marks
// inside numbers, letters (with their marks) and blanks. Anything else (a
// fraction "1/2" or "½", a sum "1+1") would be passed over unseen, and the
// numbers left would be read as another length.
bool onlyUnitsFormCharacters(const QString& f) {
    for (const QChar c : f)
        if (!IsPlainDigit(c) && !c.isLetter() && !c.isMark() && !c.isSpace() && c != QLatin1Char('.') &&
            c != QLatin1Char(',') && c != QLatin1Char('\''))
            return false;
    return true;
}

std::optional<double> unitsForm(const QList<Token>& tokens, const QLocale& locale) {
    QList<std::optional<Decimal>> numbers;
    bool anyUnit = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isNumber)
            continue;
        const std::optional<Decimal> d = decimalOf(tokens[i].text, locale);
        if (!d)
            return std::nullopt;
        numbers.append(d);
        if (i + 1 < tokens.size() && !tokens[i + 1].isNumber && unitOf(tokens[i + 1].text) != Unit::None)
            anyUnit = true;
    }
    if (numbers.isEmpty())
        return std::nullopt;
    if (!anyUnit) {
        // A number followed by a word that is no unit of ours ("2 days",
        // "1d", "2 uur") is no bare number of minutes: read as one it would
        // store another length.
        for (qsizetype i = 0; i + 1 < tokens.size(); ++i)
            if (tokens[i].isNumber && !tokens[i + 1].isNumber)
                return std::nullopt;
        // A bare number: with a fraction it is hours, else minutes; two bare
        // whole numbers are hours and minutes, as the time reader reads them.
        if (numbers.size() == 1) {
            const Decimal& d = *numbers.first();
            return double(secondsOf(d, d.fraction.isEmpty() ? 60 : 3600));
        }
        // Only when nothing else stands beside them: a word between two
        // numbers ("1e300", "2 or 3") makes them no hours and minutes.
        if (numbers.size() == 2 && tokens.size() == 2 && numbers[0]->fraction.isEmpty() &&
            numbers[1]->fraction.isEmpty())
            return double(secondsOf(*numbers[0], 3600)) + double(secondsOf(*numbers[1], 60));
        return std::nullopt;
    }
    std::optional<qint64> hours, minutes, seconds;
    Unit previous = Unit::None;
    qsizetype number = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isNumber) {
            previous = Unit::None;  // a word that is no unit ends the run
            continue;
        }
        const Decimal& value = *numbers[number++];
        Unit unit = Unit::None;
        if (i + 1 < tokens.size() && !tokens[i + 1].isNumber) {
            unit = unitOf(tokens[i + 1].text);
            // A number followed by a word that is no unit we know, beside
            // numbers that carry units, is most likely a unit of another
            // language ("1 uur 30 minuten"): read as a bare number it would
            // bill another length, so the text is no duration.
            if (unit == Unit::None)
                return std::nullopt;
        }
        const bool named = unit != Unit::None;
        if (named) {
            ++i;  // the unit word belongs to this number
        } else {
            // A bare number after seconds has no smaller unit left: taken
            // for minutes it would replace those typed before it.
            if (previous == Unit::Seconds)
                return std::nullopt;
            unit = previous == Unit::Minutes ? Unit::Seconds : Unit::Minutes;
        }
        const qint64 s = secondsOf(value, unitSecondsOf(unit));
        if (unit == Unit::Hours)
            hours = s;
        else if (unit == Unit::Minutes)
            minutes = s;
        else
            seconds = s;
        // The unit this number counts, named or not: after "1h 30" a third
        // bare number is the seconds, as after "1h 30m".
        previous = unit;
    }
    return double(hours.value_or(0)) + double(minutes.value_or(0)) + double(seconds.value_or(0));
}

}  // namespace

bool ClockIs24Hour(const QLocale& locale) {
    return PlainTyped(locale.toString(QTime(13, 0), TimePattern(locale, DateStyle::Short)))
        .contains(QLatin1String("13"));
}

std::optional<TypedTime> ReadTypedTime(QStringView text, const QLocale& locale, bool clock24) {
    QString f = folded(text).simplified();
    if (f.endsWith(QLatin1String(" uhr")))
        f.chop(4);
    // The locale's own words around the digits, standing apart, are no part
    // of the time ("9:30 ч." is 9:30); one joined to a digit ("14h30") stays.
    const QStringList patternWords = patternWordsOf(locale);
    if (!patternWords.isEmpty()) {
        QStringList kept = f.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        kept.removeIf([&patternWords](const QString& word) { return patternWords.contains(word); });
        f = kept.join(QLatin1Char(' '));
    }
    if (f.isEmpty())
        return std::nullopt;
    if (const std::optional<TypedTime> named = namedTime(f))
        return named;

    DayHalf half = DayHalf::None;
    for (const Marker& m : markersOf(locale)) {
        if (f.size() > m.text.size() && f.endsWith(m.text)) {
            const QString body = f.left(f.size() - m.text.size()).trimmed();
            // The marker follows the time itself: "9:30pm", "9 p", "14h pm".
            if (!body.isEmpty() && (IsPlainDigit(body.back()) || body.back() == QLatin1Char('h'))) {
                f = body;
                half = m.half;
                break;
            }
        }
        if (f.size() > m.text.size() && f.startsWith(m.text)) {
            const QString body = f.mid(m.text.size()).trimmed();
            if (!body.isEmpty() && IsPlainDigit(body.front())) {
                f = body;
                half = m.half;
                break;
            }
        }
    }
    const std::optional<std::pair<int, int>> fields = clockFields(f);
    if (!fields)
        return std::nullopt;
    int hour = fields->first;
    const int minute = fields->second;
    if (minute > 59 || hour > 23 || (half != DayHalf::None && hour > 12))
        return std::nullopt;
    // AM and PM mean the same on every clock: 12 AM is midnight and 12 PM
    // noon; only a 12 with no marker follows the clock.
    if (hour == 12 && (half != DayHalf::None || !clock24))
        hour = 0;
    if (half == DayHalf::Afternoon)
        hour += 12;
    return TypedTime{hour, minute, half};
}

TypedRangeText SplitTypedRange(QStringView typed) {
    const QString text = PlainTyped(typed).trimmed();
    QList<std::pair<qsizetype, qsizetype>> cuts;  // position, length
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool dash = c == u'-' || (c >= 0x2012 && c <= 0x2015) || c == u'~' || c == 0x301C;
        if (dash) {
            if (i > 0)  // a "-" in front is a sign
                cuts.append({i, 1});
            continue;
        }
        for (const QStringView word : {QStringView(u"to"), QStringView(u"bis"), QStringView(u"\u00E0")}) {
            if (i > 0 && wordAt(text, i, word)) {
                cuts.append({i, word.size()});
                i += word.size() - 1;
                break;
            }
        }
    }
    TypedRangeText range;
    range.separators = int(cuts.size());
    if (cuts.isEmpty()) {
        range.start = text;
        return range;
    }
    range.start = text.left(cuts.first().first).trimmed();
    range.end = text.mid(cuts.first().first + cuts.first().second).trimmed();
    if (cuts.size() > 1)
        range.end = text.mid(cuts.first().first + cuts.first().second,
                             cuts.at(1).first - cuts.first().first - cuts.first().second)
                        .trimmed();
    return range;
}

std::optional<qint64> TypedRangeSeconds(const TypedTime& start, const TypedTime& end) {
    int s = start.hour * 60 + start.minute;
    int e = end.hour * 60 + end.minute;
    // An afternoon mark written once, at the end, names the start's half too
    // when the start read as a morning time would lie more than 12 hours
    // before the end: 6-8pm is two hours, never fourteen. 11-2pm and 9-5pm
    // keep their morning start.
    if (end.half == DayHalf::Afternoon && start.half == DayHalf::None && start.hour >= 1 && start.hour <= 11 &&
        s + 720 < e)
        s += 720;
    // And a start marked PM names the half of an end written without one when
    // the end lies after it in the afternoon: 1pm-2 is an hour; 9pm-5 runs
    // into the night.
    if (start.half == DayHalf::Afternoon && end.half == DayHalf::None && end.hour >= 1 && end.hour <= 11 &&
        e + 720 > s)
        e += 720;
    // 9-5 means nine in the morning to five in the afternoon, and so does
    // 9-6: an end the afternoon takes back into the start's day.
    const auto afternoon = [&] {
        return end.half != DayHalf::Morning && start.hour <= 12 && end.hour <= 12 && e >= 1440 && e - 720 > s;
    };
    // Over midnight: the end lies on the day after; more than 20 hours is a
    // slip, unless the afternoon reading makes it a day.
    if (e < s) {
        e += 1440;
        if (e - s > 1200 && !afternoon())
            return std::nullopt;
    }
    if (afternoon())
        e -= 720;
    // More than 12 hours within the day, with an end that could be either
    // half of it: the shorter reading. An unmarked end of hour 12 is read so
    // only on a 24-hour clock (a 12-hour clock reads it as hour 0), where it
    // is noon's: that clock writes the night's as 0:30, never 12:30.
    if (e - s > 720 && e < 1440 && end.half == DayHalf::None && end.hour < 12)
        e -= 720;
    return qint64(e - s) * 60;
}

std::optional<double> ReadTypedDuration(QStringView typed, const QLocale& locale, bool clock24) {
    QString t = PlainTyped(typed).trimmed();
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        t = t.mid(1).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const TypedRangeText range = SplitTypedRange(t);
    if (range.separators > 1)
        return std::nullopt;
    if (range.separators == 1) {
        const std::optional<TypedTime> from = ReadTypedTime(range.start, locale, clock24);
        const std::optional<TypedTime> to = ReadTypedTime(range.end, locale, clock24);
        if (!from || !to)
            return std::nullopt;
        const std::optional<qint64> seconds = TypedRangeSeconds(*from, *to);
        if (!seconds)
            return std::nullopt;
        return double(*seconds);
    }
    const QString f = t.toCaseFolded();
    const QList<Token> tokens = tokenize(f, locale);
    if (namesTimeOfDay(f, tokens, locale))
        return std::nullopt;
    if (f.contains(QLatin1Char(':')))
        return colonForm(f);
    if (!onlyUnitsFormCharacters(f))
        return std::nullopt;
    return unitsForm(tokens, locale);
}

}  // namespace Utils
