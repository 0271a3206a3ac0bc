#pragma once

#include "core/bus/BroadcastListener.h"
#include "model/money/Currency.h"
#include "model/stores/NameMatch.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class Client;
class DataToFromSync;
class DiskIO;
class Project;
class cEmployee;

// The store of all clients, in the order they were added, with hash indexes
// by UID and by name (both without regard to letter case), and the project
// queries by client. Reads and writes the data file's client block, answers
// what a client shared with a team allows, and applies the "Client" rows the
// sync controller posts on its bus. Main thread only.
class ClientKeeper : public BroadcastListener, public std::enable_shared_from_this<ClientKeeper> {
public:
    using ClientList = std::vector<std::shared_ptr<Client>>;
    using ProjectList = std::vector<std::shared_ptr<Project>>;

    // The client block holds at most this many clients; a larger count read
    // from a file is bad data.
    static constexpr int64_t kMaxClients = 99999;
    // Files of this format version and later hold the client block.
    static constexpr double kFirstFormatVersion = 22;

    // A new store, registered on the sync controller's bus (App::Dravik must
    // exist) for incoming client rows; the bus keeps it alive while registered.
    static std::shared_ptr<ClientKeeper> Create();
    void Register();

    // Stores the client under its UID (replacing a client held there) and
    // takes the UID off the deleted-items registry. Announces nothing.
    void AddClient(const std::shared_ptr<Client>& client);
    // A new client of that name, stored and announced; nullptr on failure.
    // The name is the caller's to check.
    std::shared_ptr<Client> CreateClient(const QString& name);
    // A new client from an incoming row, stored, not announced; nullptr on
    // failure. A row that fails to apply still gives a client.
    std::shared_ptr<Client> CreateClient(const std::shared_ptr<DataToFromSync>& row);
    // Takes every project off the client (they and their sessions stay),
    // takes the client out and marks it deleted. A client that is not held
    // is refused with a warning and nothing changes.
    void Delete(const std::shared_ptr<Client>& client);
    // Kills every client (none gives a cloud row after) and empties the store.
    void EraseAll();

    std::shared_ptr<Client> Get(const QString& uid) const;
    // By name, for where only a name is at hand (NameMatch.h): the client of
    // exactly that name; only when there is none, the one whose name matches
    // with letter case ignored; a tie between several is answered as such.
    NameMatch<Client> ClientNamed(const QString& name) const;
    // The client ClientNamed picks; none when none answers and on a tie (a
    // check whether a name is taken asks ClientNamed(...).Any()).
    std::shared_ptr<Client> GetByName(const QString& name) const;
    // The first of GetAllAlphabetical; none for an empty store.
    std::shared_ptr<Client> GetAClient() const;
    ClientList GetAll() const { return mClients; }
    // By name, letter case ignored; equal names keep the store's order.
    ClientList GetAllAlphabetical() const;
    int64_t Count() const { return int64_t(mClients.size()); }

    // A project belongs to a client when its Client is that very object (a
    // null client: projects without one). Regular projects, or all with
    // includeArchived; newest modified first, or in menu order.
    ProjectList GetProjectsFromClient(const std::shared_ptr<Client>& client, bool includeArchived,
                                      bool newestFirst) const;
    // For each client of the list, at its position, what
    // GetProjectsFromClient(client, includeArchived, false) gives, from one
    // walk over the project store (a client listed twice gets its list twice).
    std::vector<ProjectList> GetProjectsByClient(const ClientList& clients, bool includeArchived) const;
    // The projects of any of the clients (each once), plus with
    // addWithoutClient the regular projects without a client; menu order.
    ProjectList GetProjectsFromClients(const ClientList& clients, bool addWithoutClient,
                                       bool includeArchived) const;
    // The regular projects without a client, in the project store's order.
    ProjectList GetProjectsWithoutAClient() const;

    // Reads the client block of a file of that format version (nothing
    // before version 22). False for a count that is no number of 0 to
    // kMaxClients (nothing is read then) and for a record that can't be read
    // (a block cut short: warning "ClientKeeper.Read"); clients read before
    // a failure stay.
    // merging: a client deleted or merged away here is not taken again.
    bool Read(DiskIO& reader, double formatVersion, bool merging = false);
    // Appends the client block; false when that failed.
    bool Write(DiskIO& writer) const;

    // A held client's name changed: its name index entry follows.
    void ClientRenamed(const Client& client);

    // ---- rates and sharing ----
    // The member's per-person rate of the first of the client's regular
    // projects (menu order) that holds one (0 counts); 0 when none does; -1
    // with a warning for a missing client or member.
    Currency GetClientRate(const std::shared_ptr<Client>& client,
                           const std::shared_ptr<cEmployee>& member) const;
    // True when a project linked to the client in the local sync database is
    // held and shared with a team. False without a database, and after a
    // failed query (logged). A missing client is an error for the caller.
    bool IsShared(const std::shared_ptr<Client>& client) const;
    bool IsShared(const QString& clientUID) const;
    // Whether the signed-in member may receive this new client: refused when
    // the member's team row on any project linked to the client says "0" for
    // allowed_to_see_rates, and after any error; granted without a database,
    // without linked projects or without such rows. The answer is the same
    // whatever order the database returns the projects in.
    bool GetClientProjectViewPermission(const QString& clientUID) const;
    // GetClientProjectViewPermission of the row's "guid"; a row without one
    // is an error for the caller.
    bool HavePermissionToImport(const DataToFromSync& row) const;

    // ---- incoming rows (the sync controller's bus) ----
    // Applies a "Client" row: a deletion (not sent back to the cloud), an
    // update of a held client, or a new client. A new client is first checked
    // for the member's permission (a refused one changes nothing at all, not
    // even a same-named held client), then a same-named held client is
    // settled by ReceiveDuplicate, then the client is stored. True when the
    // value was a client row and was dealt with; false for other values and
    // after a failure (a new row without "guid" or "name" among them).
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant&) override {}
    // Of a held client and a new row of the same name, the one tied to a
    // shared project keeps the name and the other gets the current member's
    // initials in brackets; between equals the one of the smaller UID gets
    // " (Duplicate)". The held client is renamed as a local change, the new
    // one only in the row. Failures are logged here.
    void ReceiveDuplicate(const std::shared_ptr<Client>& held, DataToFromSync& row);

private:
    // A row of a client deleted here after this copy last synced it,
    // carrying a change the other copy made meanwhile: the deletion stands
    // and goes up again (true; the change is in the sync log).
    bool KeepDeletionMadeHere(const std::shared_ptr<DataToFromSync>& row, const QString& uid);
    static QString uidKey(const QString& uid) { return uid.toCaseFolded(); }
    static QString nameKey(const QString& name) { return name.toCaseFolded(); }
    void unindexName(const Client* client);

    ClientList mClients;
    QHash<QString, std::shared_ptr<Client>> mByUID;
    // Folded name to the clients of that name, in the store's order.
    QHash<QString, ClientList> mByName;
    QHash<const Client*, QString> mNameKey;
};
