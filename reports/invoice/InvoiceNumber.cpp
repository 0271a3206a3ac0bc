#include "reports/invoice/InvoiceNumber.h"

namespace {
// The zero of a decimal digit's own digits (U+0030 for "7", U+FF10 for a
// full-width "７", U+0660 for an Arabic-Indic "٧"); 0 for any other
// character. Decimal digits come in runs of ten from their zero.
char16_t zeroOf(QChar c) {
    if (c.category() != QChar::Number_DecimalDigit)
        return 0;
    const int value = c.digitValue();
    return value < 0 ? 0 : char16_t(c.unicode() - value);
}
}  // namespace

QString InvoiceNumber::Next(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && !zeroOf(text[end - 1]))
        --end;
    if (end == 0)
        return text + QLatin1Char('2');
    // The run is written in one kind of digits: a number typed through an
    // input method that writes full-width or Arabic-Indic digits goes on in
    // those.
    const char16_t zero = zeroOf(text[end - 1]);
    qsizetype start = end;
    while (start > 0 && zeroOf(text[start - 1]) == zero)
        --start;
    QString next = text;
    qsizetype i = end - 1;
    for (; i >= start && next[i].unicode() == zero + 9; --i)
        next[i] = QChar(zero);
    if (i < start)
        next.insert(start, QChar(char16_t(zero + 1)));
    else
        next[i] = QChar(char16_t(next[i].unicode() + 1));
    return next;
}
