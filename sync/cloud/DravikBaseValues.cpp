// Column and value lists of a sync row: how each kind of value a record
// exports is bound, stored and shown in logs.
#include "sync/cloud/DravikBase.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/DataFileValues.h"
#include "platform/Date.h"

#include <QColor>
#include <QDateTime>

namespace {

// Both list builders put this column last: GetColumnNamesFromDict appends the name,
// GetColumnValuesFromDict appends CurrentUserID as its value.
const QString kUserColumn = QStringLiteral("zuser_id");

// Whole seconds since 1970 UTC as an unsigned 32-bit count: 0 before 1970,
// the largest count after its last second.
int64_t unixSeconds(const QVariant& value) {
    // The comparison is unsigned, so only the upper limit needs clamping on this path.
    if (value.metaType() == QMetaType::fromType<Date>())
        return int64_t(qMin<quint64>(Utils::GetUnixTimeFromDate(value.value<Date>()), 0xFFFFFFFFu));
    const QDateTime moment = value.toDateTime();
    if (!moment.isValid())
        return 0;
    // One second before 1970 gives -1 and becomes 0; a count of 4294967296 becomes 4294967295.
    const qint64 secs = moment.toSecsSinceEpoch();
    return secs < 0 ? 0 : qMin<qint64>(secs, 0xFFFFFFFFLL);
}

QString colourOf(const QVariant& value) {
    // The mask drops the alpha byte: 0xFF336699 and 0x80336699 both give 0x336699, so transparency
    // is not stored.
    return DataFileValues::colourText(value.value<QColor>().rgb() & 0x00FFFFFFu);
}

QString doubleText(double v) {
    // Seventeen significant digits bring any double back exactly; 0.1 reads 0.10000000000000001.
    return QString::number(v, 'g', 17);
}

}  // namespace

// ToSQLiteValue and VeskToSQLIteValue both switch on these codes, so a new code needs a case in
// each. A type without a code gives -1, which both treat as unsupported.
int DravikBase::KindCode(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return 2;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return 3;
    case QMetaType::Double: return 5;
    case QMetaType::QDateTime: return 7;
    case QMetaType::QString: return 8;
    case QMetaType::Bool: return 11;
    case QMetaType::QColor: return 16;
    default: break;
    }
    // Currency and Date get their meta-type ids at run time, so they cannot be case labels above.
    if (type == QMetaType::fromType<Currency>())
        return 6;
    // Date shares code 7 with QDateTime because unixSeconds takes either.
    if (type == QMetaType::fromType<Date>())
        return 7;
    return -1;
}

// An empty optional means the type cannot be stored, which is different from a stored NULL (code
// 0).
std::optional<SQLiteValue> DravikBase::ToSQLiteValue(const QVariant& value) {
    switch (KindCode(value)) {
    case 0: return SQLiteValue::null();
    case 2:
    case 3: return SQLiteValue::ofInteger(value.toLongLong());
    case 5: return SQLiteValue::ofReal(value.toDouble());
    case 6: return SQLiteValue::ofText(value.value<Currency>().toString());
    case 7: return SQLiteValue::ofInteger(unixSeconds(value));
    case 8: return SQLiteValue::ofText(value.toString());
    case 11: return SQLiteValue::ofInteger(value.toBool() ? 1 : 0);
    case 16: return SQLiteValue::ofText(colourOf(value));
    default: return std::nullopt;
    }
}

QString DravikBase::EscapeSQLData(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char('"'), QLatin1String("\"\""));
}

// WriteRecord uses this form for its log line only; statements bind the values themselves. The
// quotes tell the text "NULL" from a real NULL.
QString DravikBase::TextForm(const SQLiteValue& value) {
    switch (value.cls) {
    case SQLiteValue::Class::Null: return QStringLiteral("NULL");
    case SQLiteValue::Class::Integer: return QString::number(value.integer);
    case SQLiteValue::Class::Real: return doubleText(value.real);
    case SQLiteValue::Class::Text:
        return QLatin1Char('"') + EscapeSQLData(value.text) + QLatin1Char('"');
    }
    return QString();
}

// Names and values pair up by position. The order is the hash's own, so both lists must come from
// the same unmodified row with the same noUserColumn.
QStringList DravikBase::GetColumnNamesFromDict(const QHash<QString, QVariant>& row,
                                               bool noUserColumn) const {
    QStringList names;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        names << it.key();
    if (!noUserColumn)
        names << kUserColumn;
    return names;
}

std::vector<SQLiteValue> DravikBase::GetColumnValuesFromDict(const QHash<QString, QVariant>& row,
                                                             bool noUserColumn) const {
    std::vector<SQLiteValue> values;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (std::optional<SQLiteValue> v = ToSQLiteValue(it.value())) {
            values.push_back(*v);
        } else {
            // The value is left out, so later values move up one place. With three columns and one
            // unsupported value, WriteRecord gets four names but three values, and refuses the
            // record on that difference.
            Debug::Warning(
                QStringLiteral("DravikBase.GetColumnValuesFromDict received non string, integer or "
                               "null value in DataToFromSync.PublicData - ") +
                    QString::number(KindCode(it.value())) + QLatin1Char('-') +
                    it.value().toString(),
                3);
        }
    }
    if (!noUserColumn)
        values.push_back(SQLiteValue::ofInteger(CurrentUserID));
    return values;
}

// Name and value travel together here, so the UPDATE built from them does not depend on matching
// two lists.
std::vector<std::pair<QString, std::optional<SQLiteValue>>>
DravikBase::GetColumnAndValueNamesFromDict(const QHash<QString, QVariant>& row) const {
    std::vector<std::pair<QString, std::optional<SQLiteValue>>> out;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        // An update finds its row by guid and leaves created as first written; neither is
        // assigned, in whatever letter case the key comes.
        if (it.key().compare(QLatin1String("guid"), Qt::CaseInsensitive) == 0 ||
            it.key().compare(QLatin1String("created"), Qt::CaseInsensitive) == 0)
            continue;
        std::optional<SQLiteValue> v = ToSQLiteValue(it.value());
        if (!v)
            Debug::Warning(QStringLiteral("DravikBase.GetColumnAndValueNamesFromDict received non "
                                          "string, integer or null value in "
                                          "DataToFromSync.PublicData"),
                           3);
        // An unsupported value keeps its entry, with an empty optional.
        out.emplace_back(it.key(), v);
    }
    return out;
}

// kindCode must be KindCode of the same value, as it alone picks the conversion. SavePrivateData
// binds the result as text, so nothing is quoted or escaped here, and a null value is stored as
// the word NULL.
QString DravikBase::VeskToSQLIteValue(int kindCode, const QVariant& value) {
    switch (kindCode) {
    case 0: return QStringLiteral("NULL");
    case 2:
    case 3: return QString::number(value.toLongLong());
    // Equal doubles give equal text, so SavePrivateData's test for an unchanged value holds.
    case 5: return doubleText(value.toDouble());
    case 6: return value.value<Currency>().toString();
    case 7: return QString::number(unixSeconds(value));
    case 8: return value.toString();
    case 11: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case 16: return colourOf(value);
    default:
        Debug::Warning(QStringLiteral("DravikBase.VeskToSQLIteValue received non string, integer "
                                      "or null value in DataToFromSync.PrivateData"),
                       3);
        return QString();
    }
}
