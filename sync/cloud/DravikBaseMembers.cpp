// Team members' names in the employee rows of the local sync database.
#include "sync/cloud/DravikBase.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

namespace {

// One UPDATE of the employee table; a database error is logged with the
// operation's own text, any other error with its context.
void updateEmployee(LocalSyncDB& db, const QString& context, const QString& dbErrorText, const char* sql,
                    const std::vector<SQLiteValue>& values) {
    try {
        if (!db.isOpen())
            throw NilObjectException(QStringLiteral("The local sync database is not open"));
        const DBResult r = db.exec(QString::fromLatin1(sql), values);
        if (!r.ok())
            Debug::Warning(dbErrorText + r.outcome.message, 3);
    } catch (const std::exception& e) {
        Debug::Warning(context, 3, &e);
    }
}

}  // namespace

// The guid column is an integer; the caller's decimal text must select the
// row whose stored ID reads exactly so (" 42" or "042" select nothing).
void DravikBase::SetEmpFullNameByGUID(const QString& userID, const QString& first, const QString& last) {
    updateEmployee(DB, QStringLiteral("DravikBase.SetEmpFullNameByGUID"),
                   QStringLiteral("DravikBase.SetEmpFullNameByGUID error setting employee name: "),
                   "UPDATE employee SET first = ?, last = ? WHERE CAST(guid AS TEXT) = ?",
                   {SQLiteValue::ofText(first), SQLiteValue::ofText(last), SQLiteValue::ofText(userID)});
}

void DravikBase::SetEmpInitialsByGUID(const QString& userID, const QString& initials) {
    updateEmployee(DB, QStringLiteral("DravikBase.SetEmpInitialsByGUID"),
                   QStringLiteral("DravikBase.SetEmpInitialsByGUID error setting employee Initials: "),
                   "UPDATE employee SET initials = ? WHERE CAST(guid AS TEXT) = ?",
                   {SQLiteValue::ofText(initials), SQLiteValue::ofText(userID)});
}

void DravikBase::UpdateEmployeeFirstLast(const QString& email, const QString& first, const QString& last) {
    updateEmployee(DB, QStringLiteral("DravikBase.UpdateEmployeeFirstLast"),
                   QStringLiteral("DravikBase.UpdateEmployeeFirstLast error changing employee name: "),
                   "UPDATE employee SET first = ?, last = ? WHERE email = ? COLLATE BW_ANYCASE",
                   {SQLiteValue::ofText(first.trimmed()), SQLiteValue::ofText(last.trimmed()),
                    SQLiteValue::ofText(email.trimmed())});
}
