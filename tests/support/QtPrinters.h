#pragma once

#include <QList>
#include <QString>

#include <ostream>

// Lets GoogleTest print QString values as text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// And lists of them, one quoted text a line.
inline void PrintTo(const QList<QString>& list, std::ostream* os) {
    *os << '{';
    for (const QString& s : list)
        *os << "\n    \"" << s.toStdString() << '"';
    *os << (list.isEmpty() ? "}" : "\n}");
}
