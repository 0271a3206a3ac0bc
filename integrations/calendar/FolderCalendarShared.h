#pragma once

#include "platform/Date.h"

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

}  // namespace FolderCalendarShared
