#include "reports/invoice/InvoiceNumber.h"

namespace {
// The zero of a decimal digit's own digits (U+0030 for "7", U+FF10 for a
// full-width "７", U+0660 for an Arabic-Indic "٧", U+104A0 for an Osmanya
// one); 0 for any other character. Decimal digits come in runs of ten from
// their zero.
char32_t zeroOf(char32_t c) {
    if (QChar::category(c) != QChar::Number_DecimalDigit)
        return 0;
    const int value = QChar::digitValue(c);
    return value < 0 ? 0 : char32_t(c - char32_t(value));
}

// The character that ends at `end` and where it starts: a digit beyond the
// BMP is a surrogate pair, and is one digit.
char32_t charBefore(const QString& text, qsizetype end, qsizetype* start) {
    if (end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate()) {
        *start = end - 2;
        return QChar::surrogateToUcs4(text[end - 2], text[end - 1]);
    }
    *start = end - 1;
    return text[end - 1].unicode();
}

QString charText(char32_t c) {
    return QString::fromUcs4(&c, 1);
}
}  // namespace

QString InvoiceNumber::Next(const QString& text) {
    // The end of the last run of digits.
    qsizetype end = text.size();
    char32_t zero = 0;
    while (end > 0) {
        qsizetype at = 0;
        zero = zeroOf(charBefore(text, end, &at));
        if (zero)
            break;
        end = at;
    }
    if (end == 0)
        return text + QLatin1Char('2');
    // The run is written in one kind of digits: a number typed through an
    // input method that writes full-width or Arabic-Indic digits goes on in
    // those. Each digit from the last: a 9 turns 0 and carries, the first
    // other one goes up by one.
    QString next = text;
    qsizetype pos = end;
    while (pos > 0) {
        qsizetype at = 0;
        const char32_t c = charBefore(text, pos, &at);
        if (zeroOf(c) != zero)
            break;
        if (c != zero + 9) {
            next.replace(at, pos - at, charText(c + 1));
            return next;
        }
        next.replace(at, pos - at, charText(zero));
        pos = at;
    }
    // Every digit was a 9: the run grows by a one in front.
    next.insert(pos, charText(zero + 1));
    return next;
}
