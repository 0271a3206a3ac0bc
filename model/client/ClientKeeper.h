#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class Client;
class DataToFromSync;
class DiskIO;
class Project;

// The store of all clients, in the order they were added, with hash indexes
// by UID and by name (both without regard to letter case), and the project
// queries by client. Reads and writes the data file's client block. Main
// thread only.
class ClientKeeper {
public:
    using ClientList = std::vector<std::shared_ptr<Client>>;
    using ProjectList = std::vector<std::shared_ptr<Project>>;

    // The client block holds at most this many clients; a larger count read
    // from a file is bad data.
    static constexpr int64_t kMaxClients = 99999;
    // Files of this format version and later hold the client block.
    static constexpr double kFirstFormatVersion = 22;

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
    // The first client of that name (letter case ignored) in the store's order.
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
    // The projects of any of the clients (each once), plus with
    // addWithoutClient the regular projects without a client; menu order.
    ProjectList GetProjectsFromClients(const ClientList& clients, bool addWithoutClient,
                                       bool includeArchived) const;
    // The regular projects without a client, in the project store's order.
    ProjectList GetProjectsWithoutAClient() const;

    // Reads the client block of a file of that format version (nothing
    // before version 22). False for a count that is no number of 0 to
    // kMaxClients (nothing is read then); clients read before a failure stay.
    // A failure of the reader reaches the caller.
    bool Read(DiskIO& reader, double formatVersion);
    // Appends the client block; false when that failed.
    bool Write(DiskIO& writer) const;

    // A held client's name changed: its name index entry follows.
    void ClientRenamed(const Client& client);

private:
    static QString uidKey(const QString& uid) { return uid.toCaseFolded(); }
    static QString nameKey(const QString& name) { return name.toCaseFolded(); }
    void unindexName(const Client* client);

    ClientList mClients;
    QHash<QString, std::shared_ptr<Client>> mByUID;
    // Folded name to the clients of that name, in the store's order.
    QHash<QString, ClientList> mByName;
    QHash<const Client*, QString> mNameKey;
};
