#pragma once

#include "platform/Date.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>

#include <optional>

// Small conversions the folder store's objects share.
namespace FolderCalendarShared {

inline std::optional<Date> toDate(const std::optional<qint64>& moment) {
    if (!moment)
        return std::nullopt;
    return Date::fromUnixSeconds(static_cast<double>(*moment), 0);
}

inline std::optional<qint64> toMoment(const std::optional<Date>& date) {
    if (!date)
        return std::nullopt;
    return static_cast<qint64>(date->UnixSeconds());
}

// The current moment in whole seconds.
inline qint64 now() {
    return static_cast<qint64>(Date::now().UnixSeconds());
}

// A URL worth storing: absolute and well formed; "" otherwise.
inline QString acceptedUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url.toString(QUrl::FullyEncoded) : QString();
}

// The calendar's title: the first line of its "displayname" file, trimmed;
// empty when there is none. A line longer than the read's limit is cut where
// a character ends, so that its last character is never half of one.
inline QString displayNameIn(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line = file.readLine(4096);
    if (!line.endsWith('\n')) {
        // Back over the continuation bytes at the end to their lead byte; a
        // lead byte without all of its continuation bytes goes with them.
        qsizetype lead = line.size();
        int continuation = 0;
        while (lead > 0 && continuation < 3 && (uchar(line[lead - 1]) & 0xC0) == 0x80) {
            --lead;
            ++continuation;
        }
        if (lead > 0) {
            const uchar first = uchar(line[lead - 1]);
            const int needs = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
            if (needs > continuation)
                line.truncate(lead - 1);
        }
    }
    return QString::fromUtf8(line).trimmed();
}

}  // namespace FolderCalendarShared
