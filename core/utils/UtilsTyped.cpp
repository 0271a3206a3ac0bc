/*
 * Converts between what a person types for a number and a plain ASCII decimal text such as
 * "-1234.5", in which the exact digits are kept. Typed text is first folded by PlainTyped, then
 * ReadTypedDecimal settles which mark is the decimal one and whether the grouping fits the locale.
 * The readers for doubles, counts and percentages go through that one function and only narrow or
 * convert its result, so a change to its rules reaches them all. The locale's own marks are folded
 * the same way as the typed text before the two are compared. The writers leave out grouping, and
 * RefusedTypedText words the message for a text that was refused.
 */
#include "core/utils/UtilsTyped.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace Utils {

namespace {

// Left-to-right and right-to-left marks, the byte-order mark, and the embedding, override and
// isolate controls. One standing before a minus sign would otherwise hide the sign from the test
// at the front of the text.
bool isDirectionMark(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || c == 0xFEFF || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The one character a locale's mark is in plain form; `fallback` when the
// mark is not one character.
QChar plainMark(const QString& mark, QChar fallback) {
    // Folding the locale's mark makes it comparable with folded input: a no-break space becomes
    // the plain space a keyboard gives. A null fallback lets the caller see that there is no
    // usable mark.
    const QString plain = PlainTyped(mark);
    return plain.size() == 1 ? plain.at(0) : fallback;
}

// The sizes of the digit groups of a number format: the last group (the
// units) and each one before it, which the first may fill only in part.
struct GroupSizes {
    // Three and three is thousands grouping, kept when the locale has no usable group mark. Indian
    // grouping has 3 in the last group and 2 in the higher ones.
    qsizetype last = 3;
    qsizetype higher = 3;
    // The most digits the first of just two groups holds. Formats that
    // leave a four-digit number ungrouped (es_ES, pl_PL, pt_PT) are written
    // with four in it below ten million ("1234.567,50"): the locale's own
    // text, which must read back.
    qsizetype firstOfTwo = 3;
};

// Learns the sizes by formatting sample numbers and measuring the pieces between the group marks.
GroupSizes groupSizesOf(QLocale locale) {
    // The caller's locale may be set to omit group separators, which would leave the samples with
    // nothing to measure.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    // Fifteen digits are enough to show a full group before the last: "123,456,789,012,345" gives
    // 3 and 3, the Indian "12,34,56,78,90,12,345" gives 3 and 2.
    const QString plain = PlainTyped(locale.toString(qulonglong(123456789012345ULL)));
    const QChar group = plainMark(locale.groupSeparator(), QChar());
    GroupSizes sizes;
    if (group.isNull())
        return sizes;
    const QStringList parts = plain.split(group);
    if (parts.size() >= 3) {
        sizes.last = parts.at(parts.size() - 1).size();
        sizes.higher = parts.at(parts.size() - 2).size();
    }
    sizes.firstOfTwo = sizes.higher;
    // Seven digits in just two parts, as in "1234.567", show that a first group of four is
    // allowed. "1.234.567" has three parts and leaves the limit at the higher size.
    const QStringList million = PlainTyped(locale.toString(qulonglong(1234567))).split(group);
    if (million.size() == 2 && million.at(1).size() == sizes.last)
        sizes.firstOfTwo = std::max(sizes.higher, million.at(0).size());
    return sizes;
}

// Digits parted by `group` into groups of the locale's sizes.
bool groupedWell(QStringView whole, QChar group, const GroupSizes& sizes) {
    // The split keeps empty parts, so a doubled or trailing mark ("1,,234", "1,234,") fails the
    // size test below.
    const QList<QStringView> parts = whole.split(group);
    if (parts.size() < 2)
        return false;
    // In en_IN "12,34,567" passes with parts of 2, 2 and 3 digits, while "123,456" fails because
    // its first part has more than 2.
    const qsizetype firstAtMost = parts.size() == 2 ? sizes.firstOfTwo : sizes.higher;
    if (parts.first().isEmpty() || parts.first().size() > firstAtMost || !AllPlainDigits(parts.first()))
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype wanted = i + 1 == parts.size() ? sizes.last : sizes.higher;
        if (parts.at(i).size() != wanted || !AllPlainDigits(parts.at(i)))
            return false;
    }
    return true;
}

}  // namespace

bool IsPlainDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// An empty text passes, which lets ".5" and "19." through ReadTypedDecimal. A caller that needs at
// least one digit must test for emptiness itself.
bool AllPlainDigits(QStringView text) {
    for (const QChar c : text)
        if (!IsPlainDigit(c))
            return false;
    return true;
}

QString PlainTyped(QStringView text) {
    QString out;
    out.reserve(text.size());
    // Goes by code points, since digits of some scripts, Adlam among them, take two UTF-16 units
    // and neither half alone is a digit. The result can be shorter than the input, so positions in
    // one don't hold in the other.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            out.append(QChar(char16_t(c)));
            continue;
        }
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            out.append(QChar(char16_t(u'0' + QChar::digitValue(c))));
            continue;
        }
        if (c >= 0xFF01 && c <= 0xFF5E) {  // full-width forms of ASCII
            // The block lies at a fixed distance from ASCII: the full-width comma 0xFF0C less
            // 0xFEE0 is 0x2C, the plain comma.
            out.append(QChar(char16_t(c - 0xFEE0)));
            continue;
        }
        if (isDirectionMark(c))
            continue;
        switch (c) {
        // The full-width signs of cents, pounds, yen and won an input method
        // types beside its full-width digits.
        case 0xFFE0: out.append(QChar(char16_t(0x00A2))); continue;
        case 0xFFE1: out.append(QChar(char16_t(0x00A3))); continue;
        case 0xFFE5: out.append(QChar(char16_t(0x00A5))); continue;
        case 0xFFE6: out.append(QChar(char16_t(0x20A9))); continue;
        case 0x00A0: case 0x2007: case 0x2009: case 0x200A: case 0x202F: case 0x205F: case 0x3000:
        case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2008:
            out.append(QLatin1Char(' '));
            continue;
        // En and em dashes are left out on purpose of this mapping's reach: they arrive unchanged,
        // and SplitTypedRange tests for them itself.
        case 0x2212: case 0xFE63: case 0x2010: case 0x2011:
            out.append(QLatin1Char('-'));
            continue;
        case 0x066B:  // Arabic decimal separator
            out.append(QLatin1Char('.'));
            continue;
        case 0x066C:  // Arabic thousands separator
        case 0x2E41:  // reversed comma, the thousands separator of Adlam digits
            out.append(QLatin1Char(','));
            continue;
        case 0x066A:  // Arabic percent sign
            out.append(QLatin1Char('%'));
            continue;
        // A locale that groups with a right quotation mark has its separator folded here too, so
        // both the curly and the straight apostrophe match it.
        case 0x2018: case 0x2019: case 0x02BC: case 0x2032:
            out.append(QLatin1Char('\''));
            continue;
        case 0x2236: case 0xFE55:
            out.append(QLatin1Char(':'));
            continue;
        default:
            out.append(QString::fromUcs4(&c, 1));
        }
    }
    return out;
}

std::optional<QString> ReadTypedDecimal(QStringView typed, const QLocale& locale) {
    QString text = PlainTyped(typed).trimmed();
    QString sign;
    // Only one sign is taken, and only in front; a second or trailing one stays in the text and is
    // refused by the character test below. A plus is dropped, so "+5" gives "5".
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        if (text.startsWith(QLatin1Char('-')))
            sign = QStringLiteral("-");
        text = text.mid(1).trimmed();
    }
    if (text.isEmpty())
        return std::nullopt;
    const QChar point = plainMark(locale.decimalPoint(), QLatin1Char('.'));
    const QChar other = point == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const QChar group = plainMark(locale.groupSeparator(), QChar());
    // Letters stop here, so exponents ("1e5"), "inf" and "nan" don't reach the conversion to a
    // double.
    for (const QChar c : text)
        if (!IsPlainDigit(c) && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char(' ') &&
            c != QLatin1Char('\''))
            return std::nullopt;
    const GroupSizes sizes = groupSizesOf(locale);

    // Which mark, if any, is the decimal one.
    QChar decimal;
    if (const qsizetype points = text.count(point); points == 1)
        decimal = point;
    else if (points > 1)
        return std::nullopt;
    else if (const qsizetype others = text.count(other); others > 0) {
        // In de_DE "1.500" is well grouped, so no decimal mark is set and the points are removed
        // further down, giving "1500". "1.5" is not, so its point becomes the decimal mark.
        if (other != group || !groupedWell(text, group, sizes)) {
            if (others != 1)
                return std::nullopt;
            // Three digits after it may be thousands grouped in another
            // style ("123,456" in en_IN, "1.000" in fr_FR) as well as a
            // fraction: that is no number to guess at.
            if (text.size() - text.indexOf(other) - 1 == 3)
                return std::nullopt;
            decimal = other;
        }
    }

    QString whole = text;
    QString fraction;
    if (!decimal.isNull()) {
        // For "1.234,50" in de_DE the whole part is "1.234" and the fraction "50". Grouping is
        // accepted in the whole part alone; a mark within the fraction refuses the text.
        const qsizetype at = text.indexOf(decimal);
        whole = text.left(at);
        fraction = text.mid(at + 1);
        // "19." reads as 19, as a rate being typed does; "." alone is nothing.
        if (!AllPlainDigits(fraction) || (whole.isEmpty() && fraction.isEmpty()))
            return std::nullopt;
    }
    if (!AllPlainDigits(whole)) {
        if (group.isNull() || group == decimal || !groupedWell(whole, group, sizes))
            return std::nullopt;
        whole.remove(group);
    }
    // ",5" in de_DE becomes "0.5" and "19," becomes "19". Typed zeros stay, so "1.50" and "1.5"
    // are different texts for the same number.
    return sign + (whole.isEmpty() ? QStringLiteral("0") : whole) +
           (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

std::optional<double> ReadTypedNumber(QStringView text, const QLocale& locale) {
    const std::optional<QString> plain = ReadTypedDecimal(text, locale);
    if (!plain)
        return std::nullopt;
    bool ok = false;
    // The plain text has "." as its decimal mark whatever the user's locale, so it must be read
    // with the C locale.
    const double value = QLocale::c().toDouble(*plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString WriteTypedNumber(double value, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // The 'f' format writes out even very large values without an exponent, which the reader would
    // refuse.
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<qint64> ReadTypedCount(QStringView text, const QLocale& locale) {
    const std::optional<QString> plain = ReadTypedDecimal(text, locale);
    if (!plain)
        return std::nullopt;
    // Works on the text and not on a double, so counts above 2^53 keep every digit.
    QString whole = *plain;
    if (const qsizetype at = whole.indexOf(QLatin1Char('.')); at >= 0) {
        // "3.00" is the count 3; "3.01" is refused, not rounded.
        for (const QChar c : QStringView(whole).mid(at + 1))
            if (c != QLatin1Char('0'))
                return std::nullopt;
        whole.truncate(at);
    }
    bool ok = false;
    const qint64 value = whole.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString WriteTypedCount(qint64 value, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(qlonglong(value));
}

std::optional<QString> ReadTypedPercent(QStringView typed, const QLocale& locale) {
    QString text = PlainTyped(typed).trimmed();
    // Takes a percent sign from one end only, so "%5%" still holds one and is refused by the next
    // test. The number is not scaled: "7.5%" gives "7.5".
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    else if (text.startsWith(QLatin1Char('%')))
        text.remove(0, 1);
    if (text.contains(QLatin1Char('%')))
        return std::nullopt;
    return ReadTypedDecimal(text, locale);
}

QString WriteTypedDecimal(const QString& plainDecimal, const QLocale& locale) {
    QString out;
    // Character by character, with no double in between, so long fractions and trailing zeros
    // survive: "1.50" is "1,50" in de_DE.
    for (const QChar c : plainDecimal) {
        if (IsPlainDigit(c))
            out += locale.toString(c.digitValue());
        else if (c == QLatin1Char('.'))
            out += locale.decimalPoint();
        else if (c == QLatin1Char('-'))
            out += locale.negativeSign();
        else
            out += c;
    }
    return out;
}

QString WriteTypedPercent(const QString& plainDecimal, const QLocale& locale) {
    return WriteTypedDecimal(plainDecimal, locale);
}

QString RefusedTypedText(TypedKind kind, const QString& typed, const QLocale& locale) {
    // The examples are put together rather than passed to arg(), whose place
    // markers would take "%2" and the digits after it as one.
    const QString quoted = QLatin1Char('"') + typed.trimmed() + QLatin1Char('"');
    const QString point = locale.decimalPoint();
    // Without a default case, a compiler that checks switches over enums can point out a kind
    // added without its message.
    switch (kind) {
    case TypedKind::Duration:
        return quoted + QStringLiteral(" is not a duration. Please type it as 1:30, 1") + point +
               QStringLiteral("5 (hours), 90 (minutes), 1h 30m, or as a range such as 9-10:30.");
    case TypedKind::TimeOfDay:
        return quoted + QStringLiteral(" is not a time of day. Please type it as 14:30, 2:30 PM or 14h30.");
    case TypedKind::Range:
        return quoted + QStringLiteral(" is not a time range. Please type a start and an end such as 9-10:30 or "
                                       "9:00 to 10:30, the end less than 20 hours after the start.");
    case TypedKind::Date:
        // Day 7 and month 3 differ, so the example shows which of them the locale puts first.
        return quoted + QStringLiteral(" is not a date. Please type it as ") +
               locale.toString(QDate(2024, 3, 7), locale.dateFormat(QLocale::ShortFormat)) +
               QStringLiteral(" or 2024-03-07.");
    case TypedKind::Amount:
        return quoted + QStringLiteral(" is not an amount. Please type it as a number such as 15") + point +
               QStringLiteral("99.");
    case TypedKind::Rate:
        return quoted + QStringLiteral(" is not a rate. Please type it as a number such as 45") + point +
               QStringLiteral("00.");
    case TypedKind::Percentage:
        return quoted + QStringLiteral(" is not a percentage. Please type it as a number such as 7") + point +
               QStringLiteral("5.");
    case TypedKind::Count:
        return quoted + QStringLiteral(" is not a whole number. Please type it in digits, such as 12.");
    case TypedKind::Number:
        return quoted + QStringLiteral(" is not a number. Please type it in digits, such as 2") + point +
               QStringLiteral("5.");
    }
    return QString();
}

}  // namespace Utils
