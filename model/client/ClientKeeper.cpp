/*
 * Keeps the clients in memory as an ordered list with lookups by UID and by folded name, and
 * answers questions about their projects by walking the project store, since a client holds no
 * project list here. List, UID lookup, name lookup and remembered name keys describe the same
 * clients, so AddClient, Delete and EraseAll change them together, and ClientRenamed must follow a
 * change of name. Clients arrive from the data file through Read, from the user through
 * CreateClient, or from the bus through ReceiveBC, which settles deletions, permission and equal
 * names before storing. Failures on these paths are logged and turned into a false or null result.
 */
#include "model/client/ClientKeeper.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "core/text/DiskIO.h"
#include "model/IncomingMerge.h"
#include "model/RecordsCloud.h"
#include "model/stores/LiveRecord.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/stores/IncomingRow.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {
// Null without an application object or while it has no registry; callers test the result and then
// skip the registry step.
DeletedItemsKeeper* deletedItems() {
    App* app = App::instance();
    return app ? app->DeletedItems.get() : nullptr;
}

// The store's IsRegular for a walk over every project: the extras list is
// asked about once, not under its lock for each project.
auto regularTest(const ProjectKeeper_o& store) {
    // The returned test holds the store by reference and this answer as it was at the start, so it
    // serves one walk and must not outlive the store.
    const bool extras = store.HasExtras();
    return [&store, extras](const Project& p) {
        return !p.Deleted() && !p.Archived() && (!extras || store.IsRegular(p));
    };
}

// Null when there is no application or no project store; the project queries then answer with
// empty lists.
ProjectKeeper_o* projectStore() {
    App* app = App::instance();
    return app ? app->ProjectKeeper.get() : nullptr;
}

const QString kBlockRule = QStringLiteral("###########");
}  // namespace

// Registration is a step of its own because shared_from_this works only once a shared_ptr owns the
// object, so it can't be done in a constructor.
std::shared_ptr<ClientKeeper> ClientKeeper::Create() {
    auto store = std::make_shared<ClientKeeper>();
    store->Register();
    return store;
}

void ClientKeeper::Register() {
    App* app = App::instance();
    // Without a bus the store works as usual but hears of no incoming rows.
    if (const auto bus = RecordsCloud::IncomingRowsOf(app))
        bus->Register(shared_from_this());
}

// Finds the entry by the key remembered at indexing time, not by the client's present name, which
// may have changed already. For a client renamed from "Acme" to "Bolt" the entry still stands
// under "acme", and a search for "bolt" would miss it.
void ClientKeeper::unindexName(const Client* client) {
    const QString old = mNameKey.take(client);
    auto it = mByName.find(old);
    if (it == mByName.end())
        return;
    // Other clients can share the folded name, so just this object leaves the list. A list left
    // empty is dropped as well, so that ClientNamed finds no entry instead of an empty one.
    std::erase_if(it.value(), [client](const auto& c) { return c.get() == client; });
    if (it.value().empty())
        mByName.erase(it);
}

// To be called after the new name is set, because the new key is taken from Name(). A client that
// is not indexed is ignored.
void ClientKeeper::ClientRenamed(const Client& client) {
    if (!mNameKey.contains(&client))
        return;
    // The index needs the owning pointer, which is looked up by UID. The cast is there because
    // UID() can create a missing UID; a held client got its UID in AddClient at the latest. If
    // another object answers to the UID, the index is left alone.
    const auto held = mByUID.value(uidKey(const_cast<Client&>(client).UID()));
    if (held.get() != &client)
        return;
    unindexName(&client);
    mByName[nameKey(client.Name())].push_back(held);
    mNameKey.insert(&client, nameKey(client.Name()));
}

// Also serves to replace a record: a different object held under the same UID gives up its place,
// its name entry and its projects to the new one. Adding the same object again leaves the list and
// the name index as they are.
void ClientKeeper::AddClient(const std::shared_ptr<Client>& client) {
    if (!client)
        return;
    // Creates a UID when the client has none, so that no client is stored under an empty key.
    const QString uid = client->UID();
    // The projects of a record replaced move to the new one, so that lists,
    // reports, renames and deletions of the client reach them.
    ProjectList moving;
    // The projects are collected first, archived ones included, while they still point at the
    // record being replaced. They are matched by object, not by UID, so without the move they
    // would belong to a client the store no longer holds.
    if (const auto other = mByUID.value(uidKey(uid)); other && other != client) {
        moving = GetProjectsFromClient(other, true, false);
        unindexName(other.get());
        std::erase(mClients, other);
    }
    // The remembered key doubles as the sign that this object is already listed, which keeps it
    // from entering the list twice.
    if (!mNameKey.contains(client.get())) {
        mClients.push_back(client);
        mByName[nameKey(client->Name())].push_back(client);
        mNameKey.insert(client.get(), nameKey(client->Name()));
    }
    mByUID.insert(uidKey(uid), client);
    // A held client must not stay listed as deleted: Read, when merging, and KeepDeletionMadeHere
    // both take a listed UID as a deletion that stands.
    if (auto* deleted = deletedItems())
        deleted->RemoveUIDFromList(uid);
    // Done last, when the new client can already be found under the UID.
    for (const auto& p : moving)
        p->SetClient(client);
}

std::shared_ptr<Client> ClientKeeper::CreateClient(const QString& name) {
    try {
        auto client = std::make_shared<Client>(name);
        AddClient(client);
        App* app = App::instance();
        // The client is stored before it is announced. Without a change keeper it is still created
        // and returned, just not announced.
        if (app && app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(client, client->UpdateForCloud, nullptr, false, false);
        return client;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ClientKeeper.CreateClient"), 3, &e);
        return nullptr;
    }
}

std::shared_ptr<Client> ClientKeeper::CreateClient(const std::shared_ptr<DataToFromSync>& row) {
    try {
        auto client = std::make_shared<Client>();
        // The row is applied before storing, because AddClient builds its keys from the UID and
        // name it finds. In the other order the client would get a fresh UID and be indexed under
        // an empty name.
        client->SyncImport(row);
        AddClient(client);
        return client;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ClientKeeper.CreateClient"), 3, &e);
        return nullptr;
    }
}

void ClientKeeper::Delete(const std::shared_ptr<Client>& client) {
    try {
        // The very object must be held, not just its UID: a second object with the same UID is
        // refused too.
        if (!client || Get(client->UID()) != client) {
            // Checked first: taking the projects off a client that is not
            // held would leave them without it while it lives on.
            Debug::Warning(QStringLiteral("ClientKeeper.Delete: the client is not in the store"), 4);
            return;
        }
        // The query returns a list of its own, so changing each project's client does not disturb
        // the loop. Archived projects are included, or they would go on pointing at a deleted
        // client.
        for (const auto& p : GetProjectsFromClient(client, true, false))
            p->SetClient(nullptr);
        unindexName(client.get());
        std::erase(mClients, client);
        mByUID.remove(uidKey(client->UID()));
        // Marks the client and registers the UID after the store has let go of it. A failure here
        // is logged below, and the steps before it are not undone.
        client->Delete();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ClientKeeper.Delete"), 4, &e);
    }
}

// Emptying the store is not a deletion by the user: no UID goes to the deleted-items registry and
// nothing is announced. The clients are killed before the lists are cleared because others may
// still hold pointers to them.
void ClientKeeper::EraseAll() {
    for (const auto& c : mClients)
        c->Kill();
    mClients.clear();
    mByUID.clear();
    mByName.clear();
    mNameKey.clear();
}

std::shared_ptr<Client> ClientKeeper::Get(const QString& uid) const {
    return mByUID.value(uidKey(uid));
}

NameMatch<Client> ClientKeeper::ClientNamed(const QString& name) const {
    const auto it = mByName.constFind(nameKey(name));
    if (it == mByName.constEnd())
        return {};
    // The index narrows the search to names equal without regard to case, and MatchName picks
    // among those. With "Acme" and "ACME" held, both under "acme", asking for "Acme" gives the
    // first, while asking for "acme" is a tie.
    return MatchName<Client>(it.value(), name, [](const Client& c) { return c.Name(); });
}

std::shared_ptr<Client> ClientKeeper::GetByName(const QString& name) const {
    return ClientNamed(name).record;
}

std::shared_ptr<Client> ClientKeeper::GetAClient() const {
    const auto all = GetAllAlphabetical();
    return all.empty() ? nullptr : all.front();
}

ClientKeeper::ClientList ClientKeeper::GetAllAlphabetical() const {
    // Sorts a copy, so that mClients keeps the order in which Write saves it.
    auto all = mClients;
    const QCollator collator = NameCollator();
    std::stable_sort(all.begin(), all.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(a->Name(), b->Name()) < 0;
    });
    return all;
}

ClientKeeper::ProjectList ClientKeeper::GetProjectsFromClient(const std::shared_ptr<Client>& client,
                                                              bool includeArchived,
                                                              bool newestFirst) const {
    ProjectList result;
    auto* store = projectStore();
    if (!store)
        return result;
    // Read in place: the store's lists are copies, and views ask once per
    // client of their filter.
    const Client* wanted = client.get();
    const auto regular = regularTest(*store);
    for (const auto& p : store->HeldProjects()) {
        // Compares objects, so a null client matches the projects that have none. Projects marked
        // deleted are left out whatever the flags say.
        if (p->ClientPointer() != wanted || p->Deleted())
            continue;
        // includeArchived skips the whole regular test, not just its archived part, so projects
        // that IsRegular would refuse come along too.
        if (includeArchived || regular(*p))
            result.push_back(p);
    }
    if (newestFirst)
        std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
            return b->LastModified < a->LastModified;
        });
    else
        ProjectKeeper_o::SortByMenuOrder(result);
    return result;
}

std::vector<ClientKeeper::ProjectList> ClientKeeper::GetProjectsByClient(const ClientList& clients,
                                                                         bool includeArchived) const {
    std::vector<ProjectList> result(clients.size());
    auto* store = projectStore();
    if (!store || clients.empty())
        return result;
    // Each client to its first position; later repeats copy that list.
    std::unordered_map<const Client*, size_t> first;
    first.reserve(clients.size());
    for (size_t i = 0; i < clients.size(); ++i)
        first.emplace(clients[i].get(), i);
    // Walked in menu order, each client's projects come out sorted; the
    // store's rows tell client and marks without reaching into each project.
    const bool extras = store->HasExtras();
    // One walk serves all the clients: each row finds its client's position through the map, and
    // rows of clients not asked for are passed over.
    for (const auto& r : store->HeldProjectsInMenuOrderKept()->rows) {
        const auto it = first.find(r.client);
        if (it == first.end() || r.deleted)
            continue;
        // This is the rule of regularTest read from the row's marks. The two must stay alike, or
        // this method and GetProjectsFromClient would answer differently for the same client.
        if (includeArchived || (!r.archived && (!extras || store->IsRegular(*r.project))))
            result[it->second].push_back(r.project);
    }
    // For the clients A, B, A the map holds A at 0 and B at 1, so the walk fills positions 0 and
    // 1, and position 2 is copied from position 0 here.
    for (size_t i = 0; i < clients.size(); ++i) {
        const size_t f = first.at(clients[i].get());
        if (f != i)
            result[i] = result[f];
    }
    return result;
}

ClientKeeper::ProjectList ClientKeeper::GetProjectsFromClients(const ClientList& clients,
                                                               bool addWithoutClient,
                                                               bool includeArchived) const {
    ProjectList result;
    auto* store = projectStore();
    if (!store)
        return result;
    std::unordered_set<const Client*> wanted;
    wanted.reserve(clients.size());
    // Null entries are dropped, so projects without a client can come in only through
    // addWithoutClient and are not added twice.
    for (const auto& c : clients)
        if (c)
            wanted.insert(c.get());
    for (const auto& p : store->HeldProjects()) {
        const Client* client = p->ClientPointer();
        if (!client || !wanted.count(client) || p->Deleted())
            continue;
        // Without includeArchived just the archived projects drop out; IsRegular is not asked
        // here, unlike in GetProjectsFromClient.
        if (includeArchived || !p->Archived())
            result.push_back(p);
    }
    if (addWithoutClient) {
        // These are regular projects even with includeArchived set. They arrive in the project
        // store's order, which the sort below settles for the whole list.
        const auto without = GetProjectsWithoutAClient();
        result.insert(result.end(), without.begin(), without.end());
    }
    // Every held project ranked: the sort below compares small numbers.
    store->HeldProjectsInMenuOrder();
    ProjectKeeper_o::SortByMenuOrder(result);
    return result;
}

ClientKeeper::ProjectList ClientKeeper::GetProjectsWithoutAClient() const {
    ProjectList result;
    if (auto* store = projectStore()) {
        const auto regular = regularTest(*store);
        for (const auto& p : store->HeldProjects()) {
            if (!p->ClientPointer() && regular(*p))
                result.push_back(p);
        }
    }
    return result;
}

bool ClientKeeper::Read(DiskIO& reader, double formatVersion, bool merging) {
    // An older file has no client block, so nothing is taken from the reader and its position
    // stays right for what follows.
    if (formatVersion < kFirstFormatVersion)
        return true;
    bool isNumber = false;
    const QString countText = reader.Get(true);
    const qlonglong count = countText.trimmed().toLongLong(&isNumber);
    // Checked before any record is read: "abc", "-1" and "100000" are all refused, while 0 is a
    // valid empty block.
    if (!isNumber || count < 0 || count > kMaxClients) {
        Debug::Warning(QStringLiteral("ClientKeeper.Read bad number of clients: ") + countText, 4);
        return false;
    }
    try {
        for (qlonglong i = 0; i < count; ++i) {
            auto client = std::make_shared<Client>();
            // The record is read in full before deciding whether to keep it, so that a skipped
            // client still leaves the reader at the start of the next one.
            client->Read(reader);
            // A client of a UID the store holds (a merge of a file that has
            // it too) is that client: the held record stays, with the
            // user's projects on it, and the file's projects find it by UID.
            if (Get(client->UID()))
                continue;
            // Merged from a file made before the user deleted or merged this
            // client here: it does not come back beside the one that took
            // its place (the file keeps no moment of its change, so the
            // deletion here stands).
            if (merging) {
                if (LiveRecord::ClientOf(*this, client->UID()))
                    continue;
                if (auto* deleted = deletedItems(); deleted && deleted->HaveUID(client->UID())) {
                    Debug::Msg(QStringLiteral("A merged client deleted here was left out: ") + client->UID() +
                               QLatin1Char(' ') + client->Name());
                    continue;
                }
            }
            AddClient(client);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ClientKeeper.Read"), 4, &e);
        return false;
    }
    return true;
}

bool ClientKeeper::Write(DiskIO& writer) const {
    try {
        // The count and the records come from the same copy, so they agree, as Read relies on the
        // count to know where the block ends.
        const auto clients = mClients;
        writer.Append(kBlockRule, false);
        // The lines starting with "###" are comment lines; the count is the first value Read takes
        // from the block.
        writer.Append(QStringLiteral("###Client Format as follows"), false);
        writer.Append(QStringLiteral("###Name"), false);
        writer.Append(QStringLiteral("###GUID"), false);
        writer.Append(kBlockRule, false);
        writer.Append(QStringLiteral("###Number of Clients:"), false);
        writer.Append(qint64(clients.size()), false);
        for (const auto& c : clients)
            c->Write(writer);
        return true;
    } catch (const std::exception&) {
        // What was appended before the failure stays in the writer, so false means that the block
        // may be incomplete.
        return false;
    }
}

// ---------------------------------------------------------------------------
// Rates and sharing

Currency ClientKeeper::GetClientRate(const std::shared_ptr<Client>& client,
                                     const std::shared_ptr<cEmployee>& member) const {
    if (!client) {
        Debug::Warning(QStringLiteral("ClientKeeper.GetClientRate nil client"), 2);
        // A negative amount marks a call that could not be answered, apart from 0, which is a
        // valid rate and also the answer when no project holds one.
        return Currency::fromUnits(-1);
    }
    if (!member) {
        Debug::Warning(QStringLiteral("ClientKeeper.GetClientRate needs an employee passed to get "
                                      "per person rates"),
                       3);
        return Currency::fromUnits(-1);
    }
    for (const auto& p : GetProjectsFromClient(client, false, false)) {
        const Currency rate = p->GetEmployeeRate(member);
        // A negative rate means that the project holds none for this member, so the search goes
        // on. With -1, 0 and 50 in menu order the answer is 0, and the 50 is not reached.
        if (rate >= Currency())
            return rate;
    }
    return Currency();
}

bool ClientKeeper::IsShared(const std::shared_ptr<Client>& client) const {
    if (!client)
        throw NilObjectException(QStringLiteral("ClientKeeper.IsShared got no client"));
    return IsShared(client->UID());
}

// The database tells which projects are linked to the client, and the project store tells whether
// they are shared. A linked project that is not held here does not count, and without a project
// store the answer is false.
bool ClientKeeper::IsShared(const QString& clientUID) const {
    try {
        App* app = App::instance();
        RecordsCloud* dravik = RecordsCloud::OfApp(app);
        if (!dravik || !dravik->HasDB())
            return false;
        QStringList projects;
        try {
            projects = dravik->ProjectsLinkedToClient(clientUID);
        } catch (const IOException& e) {
            Debug::Warning(QStringLiteral("ClientKeeper.IsShared DB error: ") + e.Message(), 4);
            return false;
        }
        auto* store = projectStore();
        for (const QString& uid : projects) {
            if (uid.isEmpty() || !store)
                continue;
            const auto project = store->FindProjectByUID(uid);
            if (project && project->IsShared())
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ClientKeeper.IsShared"), 3, &e);
        return false;
    }
}

bool ClientKeeper::GetClientProjectViewPermission(const QString& clientUID) const {
    // Every failure refuses: a client the member should not see must not
    // arrive because a query went wrong.
    try {
        App* app = App::instance();
        RecordsCloud* dravik = RecordsCloud::OfApp(app);
        // Having no database is not an error here: there are no team rights to consult, so the
        // client is let in, whereas a failed query below refuses.
        if (!dravik || !dravik->HasDB())
            return true;
        std::vector<std::optional<QString>> rights;
        try {
            rights = dravik->SeeRatesOnProjectsOfClient(clientUID);
        } catch (const IOException& e) {
            Debug::Warning(QStringLiteral("ClientKeeper.GetClientProjectViewPermission DB error: ") +
                               e.Message(),
                           3);
            return false;
        }
        // One rule over every linked project, so the order the database
        // returns them in cannot change the answer: one refusal refuses.
        for (const auto& right : rights) {
            // Only the text "0" refuses. A missing value or "1" lets the client in, so a list of
            // none and "1" grants, adding "0" to it refuses, and an empty list grants.
            if (right && *right == QLatin1String("0"))
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ClientKeeper.GetClientProjectViewPermission"), 3, &e);
        return false;
    }
}

bool ClientKeeper::HavePermissionToImport(const DataToFromSync& row) const {
    return GetClientProjectViewPermission(IncomingRow::publicValue(row, QStringLiteral("guid")).toString());
}

// ---------------------------------------------------------------------------
// Incoming rows

bool ClientKeeper::ReceiveBC(const QVariant& value) {
    const auto row = IncomingRow::rowOfKind(value, QStringLiteral("Client"));
    if (!row)
        return false;
    try {
        const QString uid = row->GetUID();
        const auto held = Get(uid);
        if (row->Deleted) {
            if (!held) {
                Debug::Msg(QStringLiteral("Received deletion for client we don't have: ") + uid);
                return true;
            }
            // Logged while the held client is still unchanged, so that the log can compare it with
            // the row.
            IncomingMerge::LogDeletion(*row, *held, std::nullopt, QStringLiteral("Client"));
            // The deletion came from the cloud: it is not announced back.
            held->UpdateForCloud = false;
            Delete(held);
            // Delete catches its own failures, so the flag is set back after a failed deletion
            // too, and later changes to this object are not kept from the cloud.
            held->UpdateForCloud = true;
            return true;
        }
        // A client already held is updated without asking for permission or checking for equal
        // names; those steps concern new clients.
        if (held) {
            held->SyncImport(row);
            return true;
        }
        // Must come before the client is created, because AddClient takes the UID off the
        // deleted-items registry and would bring the client back.
        if (KeepDeletionMadeHere(row, uid))
            return true;
        // Without this check AddClient would give the client a newly made UID, and later rows for
        // it would not find it.
        if (uid.isEmpty())
            throw RuntimeException(QStringLiteral("A new client row has no guid"));
        const QString name = IncomingRow::publicValue(*row, QStringLiteral("name")).toString();
        if (name.isEmpty())
            throw RuntimeException(QStringLiteral("A new client row has no name: ") + uid);
        // Asked before anything changes: a refused client must not rename
        // the held client of its name.
        if (!HavePermissionToImport(*row)) {
            Debug::Msg(QStringLiteral("Client ") + name +
                       QStringLiteral(" was not imported due to no user permission set."));
            return true;
        }
        // Another client of its name: the exact name first, letter case
        // ignored only without one; several answering alike settle nothing.
        const auto named = ClientNamed(name);
        if (named.Tie())
            Debug::SyncLog(QStringLiteral("Client ") + name + QLatin1Char(' ') + uid +
                               QStringLiteral(" kept apart: several clients have its name"),
                           3);
        // On a tie there is no record, so no client is renamed and the new one is stored under the
        // name as it came.
        if (const auto sameName = named.record) {
            Debug::Warning(QStringLiteral("Dupe: ") + sameName->Name() + QLatin1Char(' ') +
                               sameName->UID() + QStringLiteral(" Incoming: ") + name +
                               QLatin1Char(' ') + uid,
                           3);
            // May change the name inside the row, so it has to run before CreateClient reads it.
            // The local name still holds the original text for the comparison below.
            ReceiveDuplicate(sameName, *row);
        }
        const auto made = CreateClient(row);
        // The new client took another name to stand apart from the one held
        // here: that name goes up, or the other copy, which made it under
        // the plain name and may hold the held client under it too (renamed
        // there), keeps two clients of one name while this copy shows them
        // apart.
        if (made && made->Name() != name)
            made->JustModified();
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ClientKeeper.ReceiveBC"), 3, &e);
        return false;
    }
}

bool ClientKeeper::KeepDeletionMadeHere(const std::shared_ptr<DataToFromSync>& row, const QString& uid) {
    App* app = App::instance();
    // All of these must hold: a UID, an earlier sync of the row, a deletion registered here and a
    // change made on the other side. Otherwise the row goes on as that of a new client.
    if (uid.isEmpty() || !row->LastSynced || !app || !app->DeletedItems || !app->DeletedItems->HaveUID(uid) ||
        IncomingMerge::ChangedThere(*row).isEmpty())
        return false;
    IncomingMerge::LogDeletedHere(*row, QStringLiteral("Client"));
    // Built from the row, never stored: its deletion names it as it stands
    // there.
    auto gone = std::make_shared<Client>(QString());
    // Gives the empty client the row's UID and name, so that the deletion below is registered
    // under the right UID. The client's own Delete is used because the store's Delete refuses a
    // client it does not hold.
    gone->SyncImport(row);
    gone->Delete();
    if (app->ChangeKeeper)
        app->ChangeKeeper->AddChangedItem(gone, true, nullptr, true, false);
    return true;
}

void ClientKeeper::ReceiveDuplicate(const std::shared_ptr<Client>& held, DataToFromSync& row) {
    try {
        if (!held)
            throw NilObjectException(QStringLiteral("ClientKeeper.ReceiveDuplicate got no client"));
        const QString incomingUID = IncomingRow::publicValue(row, QStringLiteral("guid")).toString();
        const QString incomingName = IncomingRow::publicValue(row, QStringLiteral("name")).toString();
        const bool heldShared = IsShared(held);
        const bool incomingShared = IsShared(incomingUID);
        // Evaluated only in the branches that need it, so two equals can be settled without a
        // current member. When it throws, neither name changes and the failure is logged below.
        const auto initials = [] {
            App* app = App::instance();
            const auto member = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee()
                                                           : nullptr;
            if (!member)
                throw NilObjectException(QStringLiteral("No current team member for the initials"));
            return QStringLiteral(" (") + member->Initials() + QLatin1Char(')');
        };
        if (heldShared == incomingShared) {
            // Both copies of the data must rename the same client, whichever of the two they hold.
            // Holding "CL-B" and receiving "CL-A" marks the row; holding "CL-A" and receiving
            // "CL-B" marks the held client. Either way "CL-A" becomes the duplicate. Letter case
            // is ignored, as in the UID index.
            if (held->UID().compare(incomingUID, Qt::CaseInsensitive) > 0)
                IncomingRow::setPublic(row, QStringLiteral("name"),
                                       incomingName + QStringLiteral(" (Duplicate)"));
            else
                held->SetName(held->Name() + QStringLiteral(" (Duplicate)"));
        } else if (heldShared) {
            // Just the row is changed; the client made from it takes this name, and ReceiveBC then
            // announces it because the name differs from the one received.
            IncomingRow::setPublic(row, QStringLiteral("name"), incomingName + initials());
        } else {
            held->SetName(held->Name() + initials());
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ClientKeeper.ReceiveDuplicate"), 4, &e);
    }
}
