// Team-member, client and session lookups on the local sync database. Every
// value from an argument is bound; a failed lookup changes nothing.
#include "sync/cloud/DravikBase.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

int64_t DravikBase::GetEmpByEmail(const QString& email) const {
    try {
        if (!DB.isOpen())
            throw NilObjectException(QStringLiteral("no local sync database"));
        const DBResult r =
            DB.exec(QStringLiteral("SELECT zuser_id FROM employee WHERE email = ? COLLATE BW_ANYCASE LIMIT 1"),
                    {SQLiteValue::ofText(email)});
        if (!r.ok())
            throw IOException(r.outcome.message);
        return r.firstInteger();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.GetEmpByEmail"), 3, &e);
        return 0;
    }
}

namespace {

QString employeeText(LocalSyncDB& db, const char* sql, const QString& guid, const char* context,
                     const char* errorText) {
    try {
        if (!db.isOpen())
            throw NilObjectException(QStringLiteral("no local sync database"));
        const DBResult r = db.exec(QString::fromLatin1(sql), {SQLiteValue::ofText(guid)});
        if (!r.ok()) {
            Debug::Warning(QString::fromLatin1(errorText) + r.outcome.message, 3);
            return QString();
        }
        if (r.rows.empty())
            return QString();
        QStringList parts;
        for (const QVariant& v : r.rows.front())
            parts << v.toString();
        return parts.join(QLatin1Char(' '));
    } catch (const std::exception& e) {
        Debug::Warning(QString::fromLatin1(context), 3, &e);
        return QString();
    }
}

}  // namespace

QString DravikBase::GetEmpFullNameByGUID(const QString& guid) const {
    return employeeText(DB, "SELECT ifnull(first, ''), ifnull(last, '') FROM employee WHERE guid = ?",
                        guid, "DravikBase.GetEmpFullNameByGUID",
                        "DravikBase.GetEmpFullNameByGUID error getting employee name: ");
}

QString DravikBase::GetEmpInitialsByGUID(const QString& guid) const {
    return employeeText(DB, "SELECT ifnull(initials, '') FROM employee WHERE guid = ?", guid,
                        "DravikBase.GetEmpInitialsByGUID",
                        "DravikBase.GetEmpInitialsByGUID error getting employee initials: ");
}

std::optional<DBResult> DravikBase::GetEmployeeList() const {
    if (!DB.isOpen())
        return std::nullopt;
    DBResult r = DB.exec(QStringLiteral("SELECT * FROM employee"));
    if (!r.ok())
        return std::nullopt;
    return r;
}

QStringList DravikBase::GetEmployeesForGroupID(int64_t groupId) const {
    QStringList out;
    if (!DB.isOpen())
        return out;
    const DBResult r = DB.exec(QStringLiteral("SELECT guid FROM employee WHERE zgroup_id = ?"),
                               {SQLiteValue::ofInteger(groupId)});
    if (!r.ok())
        return out;
    for (const auto& row : r.rows)
        out << row[0].toString();
    return out;
}

QString DravikBase::GetClientName(const QString& clientUID) const {
    if (!DB.isOpen())
        return QString();
    const DBResult r = DB.exec(QStringLiteral("SELECT name FROM client WHERE guid = ? LIMIT 1"),
                               {SQLiteValue::ofText(clientUID)});
    if (!r.ok() || r.rows.empty())
        return QString();
    return r.rows.front().front().toString();
}

bool DravikBase::DeleteSession(int64_t sessionId) {
    if (!DB.isOpen())
        return false;
    return DB.exec(QStringLiteral("DELETE FROM session WHERE session_id = ?"),
                   {SQLiteValue::ofInteger(sessionId)})
        .ok();
}
