#pragma once

#include <QCollator>
#include <QLocale>

// Names in the lists a user reads and picks from (menus, drawers, pickers)
// are ordered as a reader of the user's language orders them, letter case
// aside: "Émile" with the E's and not after "Zeta", "Öl" after "Zeta" in
// Swedish and beside "Ost" in German. Make one for a whole sort and reuse it:
// making one costs far more than a comparison.
inline QCollator NameCollator() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The same order for a caller that compares a few names at a time (a check
// whether a list stands in name order): one collator per thread, made again
// only when the user's language changed since.
inline int CompareNamesAsRead(const QString& a, const QString& b) {
    thread_local QLocale madeFor;
    thread_local QCollator collator = NameCollator();
    const QLocale now;
    if (now != madeFor) {
        madeFor = now;
        collator = NameCollator();
    }
    return collator.compare(a, b);
}
