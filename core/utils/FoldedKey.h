#pragma once

#include <QString>

// The stores' and the deleted items' index key: texts that differ only in
// letter case get the same key. It is the case-folded text with its ASCII
// letters upper-cased: UIDs are written upper-case, so a UID is its own key
// and the index shares its text instead of holding a second copy per record
// (a data file of 10,000 sessions keys 20,000 of them). UIDs and most names are ASCII, where only
// a-z change: done here without the general folding, which is slow, and
// without a copy when nothing changes. Folding gives no A-Z, so upper-casing
// it afterwards tells apart exactly the texts folding told apart.
inline QString FoldedKey(const QString& text) {
    const QChar* c = text.constData();
    const qsizetype n = text.size();
    qsizetype lower = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u >= 0x80) {
            QString folded = text.toCaseFolded();
            QChar* d = folded.data();
            for (qsizetype j = 0; j < folded.size(); ++j) {
                if (d[j].unicode() >= u'a' && d[j].unicode() <= u'z')
                    d[j] = QChar(char16_t(d[j].unicode() - 32));
            }
            return folded;
        }
        if (lower < 0 && u >= u'a' && u <= u'z')
            lower = i;
    }
    if (lower < 0)
        return text;
    QString key = text;
    QChar* d = key.data();
    for (qsizetype i = lower; i < n; ++i) {
        if (d[i].unicode() >= u'a' && d[i].unicode() <= u'z')
            d[i] = QChar(char16_t(d[i].unicode() - 32));
    }
    return key;
}
