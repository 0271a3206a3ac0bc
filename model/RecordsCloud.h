#pragma once

#include "model/money/Currency.h"
#include "platform/files/FolderItem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class App;
class Broadcaster;
class SyncableData;

// What the records, their stores and the data file ask of the cloud sync
// controller: its local database's rows of projects, teams, rates, sharing
// and sessions, and who is signed in. The controller (DravikBase, in the
// sync layer above) is the one implementation; OfApp finds the application's
// once the sync layer is part of the program (Finder). Main thread unless a query says
// otherwise; each query answers as DravikBase's of the same name does.
class RecordsCloud {
public:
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

    virtual ~RecordsCloud() = default;

    // How the controller of an application is found; the sync layer fills
    // it (Hook<RecordsCloud::Finder>) when it is part of the program.
    using Finder = std::function<RecordsCloud*(const App*)>;
    // The application's sync controller (App.Dravik), or null when it has
    // none or the sync layer is not part of the program.
    static RecordsCloud* OfApp(const App* app);
    // Its IncomingRowsBus, or null without a controller.
    static std::shared_ptr<Broadcaster> IncomingRowsOf(const App* app);

    virtual bool HasDB() const = 0;
    virtual bool isLoggedIn() const = 0;
    virtual bool isInternetAvailable() = 0;
    // Incoming rows are posted here for the stores; null before the
    // controller has its bus.
    virtual std::shared_ptr<Broadcaster> IncomingRowsBus() const = 0;
    // The signed-in cloud user (0 for none), the member's name and whether
    // the user signed in by hand this run.
    virtual int64_t SignedInUserID() const = 0;
    virtual QString SignedInUserName() const = 0;
    // The file name of that user's local sync database (the name made safe
    // for a file), which its backup copy takes too.
    virtual QString LocalDBFileName() const = 0;
    virtual bool SignedInByUser() const = 0;

    virtual int64_t GetProjectOwnerByProjectGuid(const QString& projectUID) const = 0;
    virtual std::optional<Permissions> GetProjectPermissions(const QString& projectUID) const = 0;
    virtual std::vector<TeamRow> GetEmailsForProject(const QString& projectUID) const = 0;
    virtual std::vector<TeamRow> GetEmailsForProject(const QString& projectUID, bool* failed) const = 0;
    // memberUID: the member whose work is looked for; rows of other members
    // are left out ("" looks at every row).
    virtual QString FindSession(quint64 unixDate, const QString& projectUID, const QString& categoryUID,
                                qint64 expenseCents, const QString& notes, const QString& leaveOut,
                                const QString& memberUID = QString()) const = 0;
    virtual void SetProjectEmployeeRate(const QString& projectUID, const QString& email,
                                        std::optional<Currency> rate) = 0;
    virtual QStringList ProjectsLinkedToClient(const QString& clientUID) const = 0;
    virtual std::vector<std::optional<QString>> SeeRatesOnProjectsOfClient(const QString& clientUID) const = 0;
    virtual QStringList ProjectsOfferingCategory(const QString& categoryUID) const = 0;
    virtual QStringList TeamProjectsOfferingCategory(const QString& categoryUID, QString* dbError) const = 0;
    virtual bool CategoryOfferedInProject(const QString& categoryUID, const QString& projectUID) const = 0;
    virtual bool SessionsUseCategoryInProject(const QString& categoryUID, const QString& projectUID) const = 0;
    virtual bool CheckColumnExists(const QString& table, const QString& column) const = 0;
    virtual int64_t GetCurrentEmployeeGUID() const = 0;
    // The member whose account the rows being taken in belong to: the
    // signed-in one, or after a sign-out the account whose last sync may
    // still be bringing rows down. Throws as GetCurrentEmployeeGUID.
    virtual int64_t RowsEmployeeGUID() const { return GetCurrentEmployeeGUID(); }
    // Copies the local database whole into target (the backups).
    virtual bool BackupLocalDB(const FolderItem& target) = 0;

    // ---- changes not yet in the local database (the recovery journal) ----
    // True when no record waits in the outbound queue: every change heard
    // so far is in the local database.
    virtual bool OutboundQueueEmpty() const { return true; }
    // The records as the file of records a quit could not write keeps them
    // (kind, UID and the row each exports now): a JSON array's text.
    virtual QString PendingEntriesOf(const std::vector<std::shared_ptr<SyncableData>>& /*records*/) const {
        return QString();
    }
    // Adds the entries (texts PendingEntriesOf made) to that file under the
    // account, after those it keeps, for the account's next sign-in to
    // write. False when the file could not be written.
    virtual bool KeepPendingEntries(const QString& /*userName*/, const QStringList& /*entries*/) { return false; }
};
