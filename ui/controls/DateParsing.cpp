#include "ui/controls/DateParsing.h"

#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsTyped.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace DateParsing {

namespace {

QString withoutWeekday(QString pattern) {
    static const QRegularExpression weekday(QStringLiteral("d{3,4}[,.]?\\s*"));
    pattern.remove(weekday);
    return pattern.trimmed();
}

bool hasTwoDigitYear(const QString& pattern) {
    return pattern.contains(QLatin1String("yy")) && !pattern.contains(QLatin1String("yyyy"));
}

QDate readWith(const QLocale& locale, const QString& text, const QString& pattern) {
    if (hasTwoDigitYear(pattern)) {
        QString wide = pattern;
        wide.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        const QDate full = locale.toDate(text, wide);
        if (full.isValid())
            return full;
        const QDate shortYear = locale.toDate(text, pattern);
        if (!shortYear.isValid())
            return {};
        // Qt reads "yy" as 19yy; move it to the nearer century.
        const int yy = shortYear.year() % 100;
        const int thisYear = Date::now().Year();
        int year = thisYear / 100 * 100 + yy;
        if (year > thisYear + 20)
            year -= 100;
        return QDate(year, shortYear.month(), shortYear.day());
    }
    return locale.toDate(text, pattern);
}

}  // namespace

std::optional<Date> ParseDate(const QString& input) {
    const QString typed = input.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // Read as typed (month names), and in plain digits and marks: full-width
    // digits from an East Asian input method, Arabic-Indic digits with or
    // without the marks that steer the direction of writing.
    const QString plain = Utils::PlainTyped(typed).simplified();
    const QLocale locale;
    const QString longFormat = locale.dateFormat(QLocale::LongFormat);
    QString medium = withoutWeekday(longFormat);
    medium.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    // The locale's patterns, and the same without the marks that steer
    // the direction of writing, which people do not type.
    QStringList patterns;
    for (const QString& pattern : {locale.dateFormat(QLocale::ShortFormat), longFormat, withoutWeekday(longFormat),
                                   medium, QStringLiteral("yyyy-MM-dd")}) {
        patterns << pattern;
        const QString plainPattern = Utils::PlainTyped(pattern);
        if (plainPattern != pattern)
            patterns << plainPattern;
    }
    // People leave out the leading zero ("4.1.2026", "4/1/2026") where the
    // locale's form writes two digits: the same forms with one or two.
    static const QRegularExpression twoDigitDay(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression twoDigitMonth(QStringLiteral("(?<!M)MM(?!M)"));
    for (qsizetype i = 0, n = patterns.size(); i < n; ++i) {
        QString loose = patterns.at(i);
        loose.replace(twoDigitDay, QStringLiteral("d"));
        loose.replace(twoDigitMonth, QStringLiteral("M"));
        if (loose != patterns.at(i) && !patterns.contains(loose))
            patterns << loose;
    }
    for (const QString& pattern : patterns) {
        for (const QString& text : {typed, plain}) {
            const QDate date = readWith(locale, text, pattern);
            // The day's first moment at its own offset, not today's.
            if (date.isValid())
                return Utils::GetDayStart(
                    Utils::OnLocalClock(Date::fromLocalFields(date.year(), date.month(), date.day())));
        }
    }
    return std::nullopt;
}

std::optional<Date> ParseDateInYear(const QString& input, int year) {
    const QString typed = input.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // Where the short form has its year, and the marks between it and the
    // day or month beside it ("dd.MM.yy": "." before it; "yyyy/MM/dd": "/"
    // after it; "yy. M. d.": ". " after it).
    const QString pattern = Utils::PlainTyped(QLocale().dateFormat(QLocale::ShortFormat));
    const qsizetype first = pattern.indexOf(QLatin1Char('y'));
    if (first < 0)
        return std::nullopt;
    qsizetype last = first;
    while (last + 1 < pattern.size() && pattern.at(last + 1) == QLatin1Char('y'))
        ++last;
    const QString digits = QString::number(year);
    const auto isField = [](QChar c) { return c == QLatin1Char('d') || c == QLatin1Char('M'); };
    QString candidate;
    if (first == 0) {
        qsizetype next = last + 1;
        while (next < pattern.size() && !isField(pattern.at(next)))
            ++next;
        candidate = digits + pattern.mid(last + 1, next - last - 1) + typed;
    } else {
        qsizetype before = first;
        while (before > 0 && !isField(pattern.at(before - 1)))
            --before;
        // "20.05." already ends with the mark that comes before the year.
        const QString mark = pattern.mid(before, first - before);
        const QString core = mark.trimmed();
        const qsizetype coreEnd = core.isEmpty() ? 0 : mark.indexOf(core) + core.size();
        candidate = (!core.isEmpty() && typed.endsWith(core) ? typed + mark.mid(coreEnd) : typed + mark) + digits;
        // Marks after the year ("yyyy." and the like), not quoted words.
        const QString after = pattern.mid(last + 1);
        if (!after.contains(QLatin1Char('\'')) && std::none_of(after.begin(), after.end(), [](QChar c) {
                return c.isLetter();
            }))
            candidate += after;
    }
    return ParseDate(candidate);
}

QString DateText(const Date& date) {
    const QLocale locale;
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    if (hasTwoDigitYear(pattern))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(QDate(date.Year(), date.Month(), date.Day()), pattern);
}

}  // namespace DateParsing
