#include "reports/invoice/InvoiceNumber.h"

namespace {
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
}  // namespace

QString InvoiceNumber::Next(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && !isDigit(text[end - 1]))
        --end;
    if (end == 0)
        return text + QLatin1Char('2');
    qsizetype start = end;
    while (start > 0 && isDigit(text[start - 1]))
        --start;
    QString next = text;
    qsizetype i = end - 1;
    for (; i >= start && next[i] == QLatin1Char('9'); --i)
        next[i] = QLatin1Char('0');
    if (i < start)
        next.insert(start, QLatin1Char('1'));
    else
        next[i] = QChar(next[i].unicode() + 1);
    return next;
}
