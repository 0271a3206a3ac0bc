#pragma once

// Moments written out as local texts with their offset, "2026-10-25 02:30:00
// +02:00", for tests that expect a moment on a given wall clock: the text
// names the wall clock and the offset, so on the night the clocks go back it
// tells the two 02:30s apart. Read and written here with QDateTime and the
// date value's own fields, never with the program's conversions.

#include "platform/Date.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cmath>

// "2026-10-25 02:30:00 +02:00" (seconds may be left out) as a QDateTime at
// that offset; invalid for a text of another form.
inline QDateTime localTextDateTime(const QString& text) {
    QString iso = text.trimmed();
    iso.replace(iso.indexOf(QLatin1Char(' ')), 1, QLatin1Char('T'));
    iso.remove(QLatin1Char(' '));
    return QDateTime::fromString(iso, Qt::ISODate);
}

// Milliseconds since 1970-01-01 00:00:00 GMT of such a text.
inline qint64 localTextMs(const QString& text) {
    return localTextDateTime(text).toMSecsSinceEpoch();
}

// The moment of such a text, seen at the text's own offset.
inline Date localDate(const QString& text) {
    const QDateTime at = localTextDateTime(text);
    return Date::fromUnixSeconds(double(at.toSecsSinceEpoch()), at.offsetFromUtc() / 3600.0);
}

// The date's own wall-clock fields and offset in that form, with seconds.
inline QString localText(const Date& date) {
    const int offset = int(std::lround(date.GMTOffset() * 3600.0));
    const int minutes = std::abs(offset) / 60;
    return date.SQLDateTime().left(19) +
           QStringLiteral(" %1%2:%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The moment the local clock (the zone of TZ) showed that wall-clock time, by
// Qt's reading of the zone's rules. Not for the hours the clocks change: in
// the one they go back Qt picks one of the two passes, in the one they skip
// it gives no valid moment.
inline QDateTime wallClockDateTime(QDate day, QTime time) {
    return QDateTime(day, time, QTimeZone::systemTimeZone());
}

// The date value of that moment, at its offset.
inline Date wallClockDate(QDate day, QTime time) {
    const QDateTime at = wallClockDateTime(day, time);
    return Date::fromUnixSeconds(double(at.toSecsSinceEpoch()), at.offsetFromUtc() / 3600.0);
}

// Its text in the form above, "2026-10-25 00:00:00 +02:00".
inline QString wallClockText(QDate day, QTime time) {
    return localText(wallClockDate(day, time));
}

// Milliseconds since 1970-01-01 00:00:00 GMT of that moment.
inline qint64 wallClockMs(QDate day, QTime time) {
    return wallClockDateTime(day, time).toMSecsSinceEpoch();
}
