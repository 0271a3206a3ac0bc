// The rows as last synced that the database keeps while a change made here
// waits for a good cycle, or while rows a failed cycle committed wait for the
// records: the bases of the field merges of incoming rows.
#include "sync/cloud/DravikBase.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// row: the row as last synced; seen: the row as the records last knew it,
// kept only after a failed cycle changed it; local: 1 once a change made
// here was written over the row.
const char* const kCreate =
    "CREATE TABLE IF NOT EXISTS synced_rows (tbl TEXT NOT NULL, guid TEXT NOT NULL, row TEXT NOT NULL, "
    "seen TEXT, local INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tbl, guid))";

QString encoded(const QHash<QString, QVariant>& row) {
    QJsonObject o;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        o.insert(it.key(), it.value().isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(it.value().toString()));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The row as the gathering reads rows: each column's text, or a null value.
SyncRow decoded(const QString& text) {
    auto row = std::make_shared<QHash<QString, QVariant>>();
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        row->insert(it.key(), it.value().isNull() ? QVariant() : QVariant(it.value().toString()));
    return row;
}

}  // namespace

bool DravikBase::KeepSyncedRow(const QString& table, const QString& guid) {
    if (!DB.isOpen())
        return false;
    SyncRows rows;
    try {
        rows = ConvertRecordSetToDict(QStringLiteral("SELECT * FROM \"%1\" WHERE guid = ? LIMIT 1").arg(table),
                                      {SQLiteValue::ofText(guid)});
    } catch (const IOException& e) {
        Debug::Warning(QStringLiteral("DravikBase.KeepSyncedRow"), 3, &e);
        return false;
    }
    if (!DB.exec(QString::fromLatin1(kCreate)).ok())
        return false;
    if (rows.empty())
        return true;
    // A row kept before stays: it is older, and the base of this change too.
    const DBResult r = DB.exec(QStringLiteral("INSERT INTO synced_rows (tbl, guid, row, local) VALUES (?, ?, ?, 1) "
                                              "ON CONFLICT (tbl, guid) DO UPDATE SET local = 1"),
                               {SQLiteValue::ofText(table), SQLiteValue::ofText(guid),
                                SQLiteValue::ofText(encoded(*rows.front().second))});
    if (!r.ok())
        Debug::Warning(QStringLiteral("DravikBase.KeepSyncedRow: ") + r.outcome.message, 3);
    return r.ok();
}

bool DravikBase::KeepSeenRow(const QString& table, const QString& guid, const QHash<QString, QVariant>& row) {
    if (!DB.isOpen() || !DB.exec(QString::fromLatin1(kCreate)).ok())
        return false;
    const QString text = encoded(row);
    const DBResult r = DB.exec(QStringLiteral("INSERT INTO synced_rows (tbl, guid, row, seen) VALUES (?1, ?2, ?3, ?3) "
                                              "ON CONFLICT (tbl, guid) DO UPDATE SET seen = ?3"),
                               {SQLiteValue::ofText(table), SQLiteValue::ofText(guid), SQLiteValue::ofText(text)});
    if (!r.ok())
        Debug::Warning(QStringLiteral("DravikBase.KeepSeenRow: ") + r.outcome.message, 3);
    return r.ok();
}

bool DravikBase::UpdateSeenColumns(const QString& table, const QString& guid, const QHash<QString, QVariant>& seen,
                                   const QStringList& columns) {
    if (!DB.isOpen())
        return false;
    SyncRows now;
    try {
        now = ConvertRecordSetToDict(QStringLiteral("SELECT * FROM \"%1\" WHERE guid = ? LIMIT 1").arg(table),
                                     {SQLiteValue::ofText(guid)});
    } catch (const IOException& e) {
        Debug::Warning(QStringLiteral("DravikBase.UpdateSeenColumns"), 3, &e);
        return false;
    }
    if (now.empty())
        return true;
    QHash<QString, QVariant> updated = seen;
    for (auto it = now.front().second->constBegin(); it != now.front().second->constEnd(); ++it)
        for (const QString& c : columns)
            if (it.key().compare(c, Qt::CaseInsensitive) == 0)
                updated.insert(it.key(), it.value());
    const DBResult r = DB.exec(QStringLiteral("UPDATE synced_rows SET seen = ? WHERE tbl = ? AND guid = ?"),
                               {SQLiteValue::ofText(encoded(updated)), SQLiteValue::ofText(table),
                                SQLiteValue::ofText(guid)});
    if (!r.ok())
        Debug::Warning(QStringLiteral("DravikBase.UpdateSeenColumns: ") + r.outcome.message, 3);
    return r.ok();
}

namespace {

DravikBase::KeptRow keptOf(const std::vector<QVariant>& r) {
    return {decoded(r[0].toString()), r[1].isNull() ? SyncRow() : decoded(r[1].toString()), r[2].toLongLong() != 0};
}

}  // namespace

std::optional<DravikBase::KeptRow> DravikBase::KeptSyncedRow(const QString& table, const QString& guid) {
    if (!DB.isOpen() || !DB.exec(QString::fromLatin1(kCreate)).ok())
        return std::nullopt;
    const DBResult r = DB.exec(QStringLiteral("SELECT row, seen, local FROM synced_rows WHERE tbl = ? AND guid = ?"),
                               {SQLiteValue::ofText(table), SQLiteValue::ofText(guid)});
    if (!r.ok() || r.rows.empty())
        return std::nullopt;
    return keptOf(r.rows.front());
}

QHash<QString, DravikBase::KeptRow> DravikBase::KeptSyncedRows(const QString& table) {
    QHash<QString, KeptRow> out;
    if (!DB.isOpen() || !DB.exec(QString::fromLatin1(kCreate)).ok())
        return out;
    const DBResult r = DB.exec(QStringLiteral("SELECT row, seen, local, guid FROM synced_rows WHERE tbl = ?"),
                               {SQLiteValue::ofText(table)});
    if (!r.ok())
        return out;
    for (const auto& row : r.rows)
        out.insert(row[3].toString(), keptOf(row));
    return out;
}

void DravikBase::ForgetSyncedRows() {
    if (!DB.isOpen())
        return;
    const DBResult r = DB.exec(QStringLiteral("DELETE FROM synced_rows"));
    // A database from before the table has none to forget.
    if (!r.ok() && !r.outcome.message.contains(QLatin1String("no such table")))
        Debug::Warning(QStringLiteral("DravikBase.ForgetSyncedRows: ") + r.outcome.message, 3);
}

void DravikBase::SettleSyncedRowsAfterLoad() {
    if (!DB.isOpen())
        return;
    // Kept across a quit, the row a failed cycle's records knew would make
    // the writer pass over the user's next edit of each column the cycle
    // brought, as if the records had not taken it, and the next gathering
    // merge that column against a base older than what the user saw.
    for (const char* sql : {"DELETE FROM synced_rows WHERE local = 0",
                            "UPDATE synced_rows SET seen = NULL WHERE seen IS NOT NULL"}) {
        const DBResult r = DB.exec(QString::fromLatin1(sql));
        if (!r.ok() && !r.outcome.message.contains(QLatin1String("no such table"))) {
            Debug::Warning(QStringLiteral("DravikBase.SettleSyncedRowsAfterLoad: ") + r.outcome.message, 3);
            return;
        }
    }
}
