#include "ui/controls/DateParsing.h"

#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsTyped.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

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

QString DateText(const Date& date) {
    const QLocale locale;
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    if (hasTwoDigitYear(pattern))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(QDate(date.Year(), date.Month(), date.Day()), pattern);
}

}  // namespace DateParsing
