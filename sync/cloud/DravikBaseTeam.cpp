// The team rows of shared projects (proj2emp) and the lookups around them.
#include "sync/cloud/DravikBase.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <sqlite3.h>

namespace {

bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

NilObjectException noDatabase() {
    return NilObjectException(QStringLiteral("The local sync database is not open"));
}

bool isBusy(const DBOutcome& outcome) {
    return outcome.error && (outcome.code & 0xff) == SQLITE_BUSY;
}

// A permission column counts as allowed only when its text is exactly "1".
// A member held twice in one team (two computers added her in two letter
// cases before they synced) has her later row read, the one the team window
// shows and keeps; reading the first would grant or deny what her own team
// window shows the other way.
bool allowed(const DBResult& r) {
    return !r.rows.empty() && !r.rows.back().empty() && !r.rows.back().front().isNull() &&
           r.rows.back().front().toString() == QLatin1String("1");
}

}  // namespace

bool DravikBase::GetHaveProjectRates() const {
    try {
        if (!DB.isOpen())
            return false;
        const DBResult r = DB.exec(QStringLiteral("SELECT * FROM proj2emp where rate is not null"));
        return r.ok() && !r.rows.empty();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.GetHaveProjectRates"), 3, &e);
        return false;
    }
}

QString DravikBase::GetProjectName(const QString& projectUID) const {
    if (!DB.isOpen())
        throw noDatabase();
    const DBResult r = DB.exec(QStringLiteral("SELECT * FROM project WHERE guid = ?"),
                               {SQLiteValue::ofText(projectUID)});
    if (!r.ok() || r.rows.empty())
        return QString();
    return r.value(0, QStringLiteral("name")).toString();
}

int64_t DravikBase::GetProjectOwnerByProjectGuid(const QString& projectUID) const {
    if (!DB.isOpen())
        throw noDatabase();
    const DBResult r = DB.exec(QStringLiteral("SELECT * FROM project WHERE guid = ?"),
                               {SQLiteValue::ofText(projectUID)});
    if (!r.ok() || r.rows.empty())
        return 0;
    return r.value(0, QStringLiteral("zuser_id")).toLongLong();
}

QString DravikBase::GetProjectOwnerEmailByEmpGUID(int64_t userID) const {
    if (!DB.isOpen())
        throw noDatabase();
    const DBResult r = DB.exec(QStringLiteral("SELECT DISTINCT guid, email FROM employee WHERE guid = ?"),
                               {SQLiteValue::ofInteger(userID)});
    if (!r.ok() || r.rows.empty())
        return QString();
    return r.value(0, QStringLiteral("email")).toString().trimmed();
}

std::optional<DravikBase::Permissions> DravikBase::GetProjectPermissions(
    const QString& projectUID) const {
    try {
        if (!DB.isOpen())
            throw noDatabase();
        const QString member = mCurrentUserName;
        // Listed twice (her address in two letter cases), she holds what her
        // later row says: allowed() reads the last row, so the rows come in
        // the order every computer of the account reads them.
        const std::vector<SQLiteValue> where{SQLiteValue::ofText(projectUID),
                                             SQLiteValue::ofText(member)};
        const DBResult rates = DB.exec(
            TeamRowsInOrder(QStringLiteral("allowed_to_see_rates"),
                            QStringLiteral("project_guid = ? AND email = ? COLLATE BW_MEMBER")),
            where);
        if (!rates.ok()) {
            Debug::Warning(QStringLiteral("DravikBase.GetProjectPermissions DB error: ") + rates.outcome.message, 3);
            return std::nullopt;
        }
        const DBResult others = DB.exec(
            TeamRowsInOrder(QStringLiteral("allowed_to_see_others"),
                            QStringLiteral("project_guid = ? AND email = ? COLLATE BW_MEMBER")),
            where);
        if (!others.ok()) {
            Debug::Warning(QStringLiteral("DravikBase.GetProjectPermissions DB error: ") + others.outcome.message, 3);
            return std::nullopt;
        }
        Permissions p;
        p.seeOthers = allowed(others);
        p.seeRates = allowed(rates);
        return p;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DravikBase.GetProjectPermissions"), 3, &e);
        return std::nullopt;
    }
}

bool DravikBase::InsertEmailAddressForProject(const QString& projectUID, const QString& email,
                                              int64_t currentUserID, int64_t groupID, bool seeOthers,
                                              bool seeRates) {
    (void)currentUserID;  // the caller's own ID is not part of the row
    if (!DB.isOpen())
        return false;
    const DBResult r = DB.exec(
        QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                       "allowed_to_see_rates) VALUES (?, ?, ?, ?, ?)"),
        {SQLiteValue::ofText(projectUID), SQLiteValue::ofText(email.trimmed()),
         SQLiteValue::ofInteger(groupID), SQLiteValue::ofInteger(seeOthers ? 1 : 0),
         SQLiteValue::ofInteger(seeRates ? 1 : 0)});
    if (!r.ok()) {
        // The team window replaces a team by deleting its rows first, so a
        // lost insert would silently drop a member from the shared project.
        Debug::Warning(QStringLiteral("DravikBase.InsertEmailAddressForProject: ") + r.outcome.message, 3);
        return false;
    }
    return true;
}

bool DravikBase::UpdateEmailAddressForProject(const QString& projectUID, const QString& storedEmail,
                                              int64_t groupID, bool seeOthers, bool seeRates) {
    if (!DB.isOpen())
        return false;
    const DBResult r = DB.exec(
        QStringLiteral("UPDATE proj2emp SET zgroup_id = ?, allowed_to_see_others = ?, allowed_to_see_rates = ? "
                       "WHERE project_guid = ? AND email = ?"),
        {SQLiteValue::ofInteger(groupID), SQLiteValue::ofInteger(seeOthers ? 1 : 0),
         SQLiteValue::ofInteger(seeRates ? 1 : 0), SQLiteValue::ofText(projectUID), SQLiteValue::ofText(storedEmail)});
    if (!r.ok()) {
        Debug::Warning(QStringLiteral("DravikBase.UpdateEmailAddressForProject: ") + r.outcome.message, 3);
        return false;
    }
    return true;
}

bool DravikBase::RemoveEmailAddressForProject(const QString& projectUID, const QString& storedEmail) {
    if (!DB.isOpen())
        return false;
    const DBResult r = DB.exec(QStringLiteral("DELETE FROM proj2emp WHERE project_guid = ? AND email = ?"),
                               {SQLiteValue::ofText(projectUID), SQLiteValue::ofText(storedEmail)});
    if (!r.ok()) {
        Debug::Warning(QStringLiteral("DravikBase.RemoveEmailAddressForProject: ") + r.outcome.message, 3);
        return false;
    }
    return true;
}

bool DravikBase::RemoveProj2EmpRowsForGUID(const QString& projectUID) {
    if (!DB.isOpen())
        return false;
    // Retrying only makes sense where waiting harms nobody: never on the main
    // thread (the connection's busy time-out already waited there), and never
    // inside the caller's own transaction, which the retry could not free.
    const bool mayRetry = !onMainThread() && !DB.inTransaction();
    QElapsedTimer clock;
    clock.start();
    DBResult r;
    for (int attempt = 1;; ++attempt) {
        r = DB.exec(QStringLiteral("DELETE FROM proj2emp WHERE project_guid = ?"),
                    {SQLiteValue::ofText(projectUID)});
        if (!isBusy(r.outcome) || !mayRetry)
            break;
        if (attempt >= kRemoveRowsMaxAttempts || clock.elapsed() >= kRemoveRowsMaxWaitMs)
            break;
        QThread::yieldCurrentThread();
    }
    return !r.outcome.error;
}

void DravikBase::SetProjectEmployeeRate(const QString& projectUID, const QString& email,
                                        std::optional<Currency> rate) {
    const bool ownTransaction = !DB.inTransaction();
    bool begun = false;
    try {
        if (!DB.isOpen())
            throw noDatabase();
        if (ownTransaction) {
            // Waits for another thread's transaction to end; a COMMIT after a
            // failed BEGIN would end someone else's transaction, so then
            // nothing is written and nothing committed.
            const DBOutcome b = DB.begin(0);
            if (b.error) {
                Debug::Warning(QStringLiteral("DravikBase.SetProjectEmployeeRate could not begin a transaction: ") +
                                   b.message,
                               3);
                return;
            }
            begun = true;
        }
        const SQLiteValue value = rate ? SQLiteValue::ofText(QString::number(rate->toCentsRounded()))
                                       : SQLiteValue::null();
        // The team window passes addresses in lower case; the rows keep
        // them as they were invited ("Bo@Example.org"). A row that already
        // holds the rate is left alone: the window writes every member's
        // rate at each save, and a rewrite of the same rate would go up as
        // a change of the row, which the server then keeps against another
        // copy's removal of that member made meanwhile.
        const DBResult r = DB.exec(
            // A row another program wrote with white space around the
            // address ("dana@x.org\u00a0") is still the member's row.
            QStringLiteral("UPDATE proj2emp SET rate = ? WHERE email = ? COLLATE BW_MEMBER AND project_guid = ? "
                           "AND rate IS NOT ?"),
            {value, SQLiteValue::ofText(email.trimmed()), SQLiteValue::ofText(projectUID), value});
        if (!r.ok())
            Debug::Warning(QStringLiteral("DravikBase.SetProjectEmployeeRate error updating proj2emp: ") +
                               r.outcome.message,
                           3);
        if (begun) {
            begun = false;
            const DBOutcome c = DB.commit();
            if (c.error)
                throw IOException(c.message);
        }
    } catch (const std::exception& e) {
        if (begun)
            DB.rollback();
        Debug::Warning(QStringLiteral("DravikBase.SetProjectEmployeeRate"), 3, &e);
    }
}
