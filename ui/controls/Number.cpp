/*
 * Turns a signed count of seconds into hours and minutes, dropping leftover seconds.
 */
#include "ui/controls/Number.h"

#include "platform/RuntimeException.h"

QString Number::FormatTime(qint64 seconds, int mode) const {
    if (mode != 4)
        throw UnsupportedFormatException(QStringLiteral("Number.FormatTime: display mode %1").arg(mode));
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    // Subtracting as unsigned also works for the smallest qint64, whose positive counterpart does
    // not fit the type.
    const quint64 magnitude = seconds < 0 ? quint64(0) - quint64(seconds) : quint64(seconds);
    const quint64 hours = magnitude / 3600;
    const quint64 minutes = (magnitude % 3600) / 60;
    return sign + QString::number(hours) + ':' + QStringLiteral("%1").arg(minutes, 2, 10, QChar('0'));
}
