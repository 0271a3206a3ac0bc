#include "core/changes/FieldMerge.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace FieldMerge {

namespace {

bool isBlank(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

bool isText(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray;
}

// The value as a number: typed numbers, Booleans and date-times (Unix
// seconds); a text only when it reads whole as a finite number.
std::optional<double> numberOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? 1.0 : 0.0;
    case QMetaType::QDateTime: return double(v.toDateTime().toSecsSinceEpoch());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    default: break;
    }
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The value under the name in any letter case; an invalid value when absent.
QVariant valueOf(const Fields& fields, const QHash<QString, QString>& names, const QString& name, bool* present) {
    const auto spelled = names.constFind(name.toLower());
    *present = spelled != names.constEnd();
    return *present ? fields.value(*spelled) : QVariant();
}

QHash<QString, QString> namesOf(const Fields& fields) {
    QHash<QString, QString> out;
    out.reserve(fields.size());
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        out.insert(it.key().toLower(), it.key());
    return out;
}

}  // namespace

bool SameValue(const QVariant& a, const QVariant& b) {
    const bool blankA = isBlank(a);
    const bool blankB = isBlank(b);
    if (blankA || blankB)
        return blankA && blankB;
    // Two texts are the same only letter for letter: notes "12" and "12.0"
    // differ, and the sync database gives one stored number one text.
    if (isText(a) && isText(b))
        return a.toString() == b.toString();
    if (!isText(a) || !isText(b)) {
        const std::optional<double> x = numberOf(a);
        const std::optional<double> y = numberOf(b);
        if (x && y)
            return *x == *y;
    }
    return a.toString() == b.toString();
}

Result Merge(const Fields& base, const Fields& local, const Fields& incoming, Later later,
             const QStringList& ignored) {
    Result out;
    const QHash<QString, QString> baseNames = namesOf(base);
    const QHash<QString, QString> localNames = namesOf(local);
    QStringList skip;
    for (const QString& name : ignored)
        skip << name.toLower();
    for (auto it = incoming.constBegin(); it != incoming.constEnd(); ++it) {
        const QString key = it.key().toLower();
        if (skip.contains(key))
            continue;
        bool inBase = false;
        bool inLocal = false;
        const QVariant was = valueOf(base, baseNames, key, &inBase);
        const QVariant here = valueOf(local, localNames, key, &inLocal);
        const bool changedThere = !inBase || !SameValue(was, it.value());
        const bool changedHere = inLocal && (!inBase || !SameValue(was, here));
        if (changedHere)
            out.changedLocally << it.key();
        if (!changedThere)
            continue;
        if (!changedHere) {
            out.takeIncoming << it.key();
            continue;
        }
        if (SameValue(here, it.value()))
            continue;  // both made the same change
        out.bothChanged << it.key();
        (later == Later::Incoming ? out.takeIncoming : out.keepLocal) << it.key();
    }
    // Changed here, not touched there: the local value stands and goes up.
    for (const QString& name : out.changedLocally) {
        bool inBase = false;
        const QVariant was = valueOf(base, baseNames, name, &inBase);
        if (inBase && SameValue(was, incoming.value(name)) && !out.keepLocal.contains(name))
            out.keepLocal << name;
    }
    return out;
}

}  // namespace FieldMerge
