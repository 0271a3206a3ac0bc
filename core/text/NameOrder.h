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
