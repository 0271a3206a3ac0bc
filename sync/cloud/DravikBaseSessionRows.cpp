// Session rows by their integer keys, for the sync test windows.
#include "sync/cloud/DravikBase.h"

#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"

#include <cmath>
#include <limits>

namespace {

void requireDB(const LocalSyncDB& db) {
    if (!db.isOpen())
        throw NilObjectException(QStringLiteral("The local sync database is not open"));
}

// A column name as a quoted identifier: the record's names never become
// statement text of their own.
QString quoted(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// An integer field's text as a whole number, truncated toward zero ("12.9"
// is 12, "-12.9" is -12); text that is no number reads as 0.
int64_t wholeNumber(const QString& text) {
    bool ok = false;
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return 0;
    // Past 64 bits the nearest whole number that fits (a plain cast of such
    // a double is undefined).
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (d >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (d < -kLimit)
        return std::numeric_limits<int64_t>::min();
    return int64_t(std::trunc(d));
}

SQLiteValue valueOf(const DravikBase::DatabaseField& field) {
    using Type = DravikBase::DatabaseField::Type;
    switch (field.type) {
    case Type::Integer: return SQLiteValue::ofInteger(wholeNumber(field.value));
    case Type::Boolean: {
        const QString v = field.value.trimmed().toLower();
        return SQLiteValue::ofInteger(v == QLatin1String("true") || wholeNumber(v) != 0 ? 1 : 0);
    }
    case Type::Double: return SQLiteValue::ofReal(field.value.trimmed().toDouble());
    default: return SQLiteValue::ofText(field.value);
    }
}

}  // namespace

std::optional<DBResult> DravikBase::GetSessionBySessionID(int64_t sessionID) const {
    requireDB(DB);
    DBResult r = DB.exec(QStringLiteral("SELECT * FROM session WHERE session_id = ?"),
                         {SQLiteValue::ofInteger(sessionID)});
    if (!r.ok())
        return std::nullopt;
    return r;
}

DBResult DravikBase::GetSessionsForProject(int64_t projectID) const {
    requireDB(DB);
    DBResult r = DB.exec(QStringLiteral("SELECT * FROM session WHERE project_id = ?"),
                         {SQLiteValue::ofInteger(projectID)});
    // Its one caller walks the rows without asking: a failed query is no rows.
    if (!r.ok())
        r.rows.clear();
    return r;
}

void DravikBase::InsertSessionForProject(const DatabaseRecord& record) {
    requireDB(DB);
    QStringList columns;
    QStringList marks;
    std::vector<SQLiteValue> values;
    for (const DatabaseField& field : record) {
        columns << quoted(field.name);
        marks << QStringLiteral("?");
        values.push_back(valueOf(field));
    }
    const QString sql = record.empty()
                            ? QStringLiteral("INSERT INTO session DEFAULT VALUES")
                            : QStringLiteral("INSERT INTO session (%1) VALUES (%2)")
                                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const DBResult r = DB.exec(sql, values);
    if (!r.ok())
        UserDialogs::instance().Message(r.outcome.message);
}

void DravikBase::UpdateSession(const DatabaseRecord& record, int64_t sessionID) {
    requireDB(DB);
    const DBResult found = DB.exec(QStringLiteral("SELECT rowid, * FROM session WHERE session_id = ?"),
                                   {SQLiteValue::ofInteger(sessionID)});
    if (!found.ok()) {
        UserDialogs::instance().Message(QStringLiteral("Error Updating Session: ") + found.outcome.message);
        return;
    }
    // No row to edit: nothing is written, and nothing said.
    if (found.rows.empty() || found.rows.front().empty())
        return;
    const int64_t rowid = found.rows.front().front().toLongLong();
    QStringList assignments;
    std::vector<SQLiteValue> values;
    for (const DatabaseField& field : record) {
        if (field.type == DatabaseField::Type::Integer)
            values.push_back(SQLiteValue::ofInteger(wholeNumber(field.value)));
        else if (field.type == DatabaseField::Type::Text)
            values.push_back(SQLiteValue::ofText(field.value));
        else
            continue;  // other kinds keep the column's value
        assignments << quoted(field.name) + QStringLiteral(" = ?");
    }
    if (assignments.isEmpty())
        return;
    values.push_back(SQLiteValue::ofInteger(rowid));
    const DBResult r = DB.exec(QStringLiteral("UPDATE session SET %1 WHERE rowid = ?")
                                   .arg(assignments.join(QStringLiteral(", "))),
                               values);
    if (!r.ok())
        UserDialogs::instance().Message(r.outcome.message);
}
