#pragma once

// A data file's records found among its lines, for tests that damage one
// record and look for it again after a save.

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

namespace DataFileLines {

// The first line from `from` on that reads text (a failure when none).
inline qsizetype lineOf(const QStringList& lines, const QString& text, qsizetype from = 0) {
    const qsizetype at = lines.indexOf(text, from);
    EXPECT_GE(at, 0) << "no line " << text.toStdString();
    return std::max<qsizetype>(at, 0);
}

// The identity line of the session block of that UID.
inline qsizetype sessionOf(const QStringList& lines, const QString& uid) {
    qsizetype at = lineOf(lines, uid);
    while (at > 0 && lines[at] != QLatin1String("SESSION") && lines[at] != QLatin1String("EXPENSE"))
        --at;
    return at;
}

// The lines from `first` up to and including the next "########".
inline QStringList toEndLine(const QStringList& lines, qsizetype first) {
    const qsizetype end = lines.indexOf(QStringLiteral("########"), first);
    return lines.mid(first, end - first + 1);
}

}  // namespace DataFileLines
