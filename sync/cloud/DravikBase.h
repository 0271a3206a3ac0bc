#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Broadcaster;

// The cloud sync controller as the records and stores see it: whether a
// local sync database is open, who is signed in, and the team queries on that
// database. Held by App::Dravik.
//
// No local sync database is ever opened yet, so every query answers as it
// does without one (no rows, owner 0, no permissions) and isLoggedIn() is
// false; the database side arrives with cloud sign-in.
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
        std::optional<int64_t> rateCents;
    };

    bool HasDB() const { return false; }
    bool isLoggedIn() const;
    bool isInternetAvailable() const { return false; }

    // zuser_id of the project's row; 0 when there is none.
    int64_t GetProjectOwnerByProjectGuid(const QString& projectUID) const;
    // The signed-in member's rights on that project; none without a row.
    std::optional<Permissions> GetProjectPermissions(const QString& projectUID) const;
    // Team rows of the project; empty without a database or rows.
    std::vector<TeamRow> GetEmailsForProject(const QString& projectUID) const;
    // The UID of a session row with that date (seconds since 1970), project,
    // category, expense (none or this amount) and notes, other than leaveOut;
    // "" when there is none or no database is open.
    QString FindSession(quint64 unixDate, const QString& projectUID, const QString& categoryUID,
                        qint64 expenseCents, const QString& notes, const QString& leaveOut) const;
    // UIDs of the team projects (zgroup_id set) that offer the category. A
    // database error is given in *dbError.
    QStringList TeamProjectsOfferingCategory(const QString& categoryUID, QString* dbError) const;

    // Incoming rows are posted here for the stores.
    std::shared_ptr<Broadcaster> MyBroadcaster;
    int64_t CurrentUserID = 0;
    bool UserManualSignin = false;
};
