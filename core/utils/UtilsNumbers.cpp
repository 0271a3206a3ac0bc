#include "core/utils/UtilsNumbers.h"

#include <QString>

#include <cmath>

namespace Utils {

namespace {

// Up to 15 ASCII digits after an optional minus: the whole number they read
// as exactly (a double holds it exactly). Outside values are mostly such
// texts (seconds, cents, flags), and the general reading costs many times
// more. False for anything else.
bool plainWhole(QStringView text, double& out) {
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 15)
        return false;
    qint64 whole = 0;
    for (const QChar c : digits) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
        whole = whole * 10 + (c.unicode() - u'0');
    }
    out = negative ? -double(whole) : double(whole);
    return true;
}

}  // namespace

OutsideNumber ReadOutsideNumber(QStringView text, NumberRange range) {
    OutsideNumber read;
    double value = 0;
    if (!plainWhole(text, value)) {
        const QStringView t = text.trimmed();
        if (t.isEmpty())
            return read;
        bool ok = false;
        if (!plainWhole(t, value)) {
            // The C locale's reading: a point as the decimal mark, no group
            // separators, no hexadecimal; it also takes "nan" and "inf",
            // which are refused below.
            value = t.toDouble(&ok);
            if (!ok || !std::isfinite(value)) {
                read.kind = OutsideNumber::Kind::NoNumber;
                return read;
            }
        }
    }
    read.value = value;
    read.kind = range.contains(value) ? OutsideNumber::Kind::InRange : OutsideNumber::Kind::OutOfRange;
    return read;
}

}  // namespace Utils
