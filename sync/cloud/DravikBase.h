#pragma once

#include "model/money/Currency.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Broadcaster;
struct sqlite3;

// The cloud sync controller as the records and stores see it: whether a
// local sync database is open, who is signed in, and the team queries on that
// database. Held by App::Dravik.
//
// Sign-in does not open the local sync database yet; OpenDB opens one file
// (tests do). Without one every query answers as it does with cloud sync off
// (no rows, owner 0, no permissions) and isLoggedIn() is false. Queries bind
// every UID and e-mail address as a parameter. Main thread.
class DravikBase {
public:
    DravikBase();
    ~DravikBase();

    // The signed-in member's rights on one team project.
    struct Permissions {
        bool seeOthers = false;
        bool seeRates = false;
    };
    // One team row of a project: the member's address and rights.
    struct TeamRow {
        QString email;
        int64_t groupId = 0;
        bool seeOthers = false;
        bool seeRates = false;
        // The rate column as stored (hundredths of the money unit), or none
        // for NULL.
        std::optional<QString> rate;
    };

    // Opens the SQLite file as the local sync database (closing one that is
    // open). False, with the reason in *error, when it cannot be opened.
    bool OpenDB(const QString& path, QString* error = nullptr);
    void CloseDB();
    bool HasDB() const { return mDB != nullptr; }
    bool isLoggedIn() const;
    bool isInternetAvailable() const { return false; }

    // zuser_id of the project's row; 0 when there is none.
    int64_t GetProjectOwnerByProjectGuid(const QString& projectUID) const;
    // The signed-in member's rights on that project, found by AccountEmail
    // (both false without a team row); none without a database or after a
    // failed query.
    std::optional<Permissions> GetProjectPermissions(const QString& projectUID) const;
    // Team rows of the project (its UID trimmed of blanks); empty without a
    // database or rows, and after a failed query.
    std::vector<TeamRow> GetEmailsForProject(const QString& projectUID) const;
    // The UID of a session row with that date (seconds since 1970), project,
    // category, expense (none or this amount) and notes, other than leaveOut;
    // "" when there is none or no database is open.
    QString FindSession(quint64 unixDate, const QString& projectUID, const QString& categoryUID,
                        qint64 expenseCents, const QString& notes, const QString& leaveOut) const;
    // The same, telling a failed query (logged as
    // "DravikBase.GetEmailsForProject", *failed true) from no rows.
    std::vector<TeamRow> GetEmailsForProject(const QString& projectUID, bool* failed) const;
    // Sets (or, with none, clears to NULL) the rate of the project's team
    // row of that e-mail address (letter case ignored), in hundredths, in one
    // transaction. Failures are logged here and reach no caller. Nothing
    // without a database.
    void SetProjectEmployeeRate(const QString& projectUID, const QString& email,
                                std::optional<Currency> rate);
    // UIDs of the team projects (zgroup_id set) that offer the category. A
    // database error is given in *dbError.
    QStringList TeamProjectsOfferingCategory(const QString& categoryUID, QString* dbError) const;

    // True when the table of the local sync database has that column
    // (letter case ignored); false without a database or such a table.
    bool CheckColumnExists(const QString& table, const QString& column) const;

    // ---- queries of the records' cloud rows ----
    // The signed-in member's employee id (the integer guid of the employee
    // row with the account's e-mail address). Throws RuntimeException "No
    // current cloud user available" without a database or signed-in account,
    // and "User not found in employee table" without such a row.
    int64_t GetCurrentEmployeeGUID() const;

    // Incoming rows are posted here for the stores.
    std::shared_ptr<Broadcaster> MyBroadcaster;
    int64_t CurrentUserID = 0;
    // The signed-in account's e-mail address.
    QString AccountEmail;
    bool UserManualSignin = false;

private:
    sqlite3* mDB = nullptr;
};
