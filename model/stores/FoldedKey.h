#pragma once

#include <QString>

// The text case-folded, as the stores key their indexes (letter case
// ignored). UIDs and most names are ASCII, where folding is lowering A-Z:
// done here without the general folding, which is slow, and without a copy
// when nothing changes. Reading a data file asks for keys per session.
inline QString FoldedKey(const QString& text) {
    const QChar* c = text.constData();
    const qsizetype n = text.size();
    qsizetype upper = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u >= 0x80)
            return text.toCaseFolded();
        if (upper < 0 && u >= u'A' && u <= u'Z')
            upper = i;
    }
    if (upper < 0)
        return text;
    QString folded = text;
    QChar* d = folded.data();
    for (qsizetype i = upper; i < n; ++i) {
        if (d[i].unicode() >= u'A' && d[i].unicode() <= u'Z')
            d[i] = QChar(char16_t(d[i].unicode() + 32));
    }
    return folded;
}
