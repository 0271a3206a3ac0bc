#pragma once

#include <QByteArrayView>
#include <QStringConverter>

#include <optional>

// The UTF-16 that a byte order mark names at the start of the bytes (as an
// editor saving "Unicode" text writes it); none for any other start.
inline std::optional<QStringConverter::Encoding> Utf16Marked(QByteArrayView bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}
