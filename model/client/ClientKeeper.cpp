#include "model/client/ClientKeeper.h"

#include "app/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "model/client/Client.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "storage/datafile/DiskIO.h"

#include <algorithm>

namespace {
DeletedItemsKeeper* deletedItems() {
    App* app = App::instance();
    return app ? app->DeletedItems.get() : nullptr;
}

ProjectKeeper_o* projectStore() {
    App* app = App::instance();
    return app ? app->ProjectKeeper.get() : nullptr;
}

const QString kBlockRule = QStringLiteral("###########");
}  // namespace

void ClientKeeper::unindexName(const Client* client) {
    const QString old = mNameKey.take(client);
    auto it = mByName.find(old);
    if (it == mByName.end())
        return;
    std::erase_if(it.value(), [client](const auto& c) { return c.get() == client; });
    if (it.value().empty())
        mByName.erase(it);
}

void ClientKeeper::ClientRenamed(const Client& client) {
    if (!mNameKey.contains(&client))
        return;
    const auto held = mByUID.value(uidKey(const_cast<Client&>(client).UID()));
    if (held.get() != &client)
        return;
    unindexName(&client);
    mByName[nameKey(client.Name())].push_back(held);
    mNameKey.insert(&client, nameKey(client.Name()));
}

void ClientKeeper::AddClient(const std::shared_ptr<Client>& client) {
    if (!client)
        return;
    const QString uid = client->UID();
    if (const auto other = mByUID.value(uidKey(uid)); other && other != client) {
        unindexName(other.get());
        std::erase(mClients, other);
    }
    if (!mNameKey.contains(client.get())) {
        mClients.push_back(client);
        mByName[nameKey(client->Name())].push_back(client);
        mNameKey.insert(client.get(), nameKey(client->Name()));
    }
    mByUID.insert(uidKey(uid), client);
    if (auto* deleted = deletedItems())
        deleted->RemoveUIDFromList(uid);
}

std::shared_ptr<Client> ClientKeeper::CreateClient(const QString& name) {
    try {
        auto client = std::make_shared<Client>(name);
        AddClient(client);
        App* app = App::instance();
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
        if (!client || Get(client->UID()) != client) {
            // Checked first: taking the projects off a client that is not
            // held would leave them without it while it lives on.
            Debug::Warning(QStringLiteral("ClientKeeper.Delete: the client is not in the store"), 4);
            return;
        }
        for (const auto& p : GetProjectsFromClient(client, true, false))
            p->SetClient(nullptr);
        unindexName(client.get());
        std::erase(mClients, client);
        mByUID.remove(uidKey(client->UID()));
        client->Delete();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ClientKeeper.Delete"), 4, &e);
    }
}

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

std::shared_ptr<Client> ClientKeeper::GetByName(const QString& name) const {
    const auto it = mByName.constFind(nameKey(name));
    return it == mByName.constEnd() || it.value().empty() ? nullptr : it.value().front();
}

std::shared_ptr<Client> ClientKeeper::GetAClient() const {
    const auto all = GetAllAlphabetical();
    return all.empty() ? nullptr : all.front();
}

ClientKeeper::ClientList ClientKeeper::GetAllAlphabetical() const {
    auto all = mClients;
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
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
    for (const auto& p : includeArchived ? store->GetAllProjects() : store->GetRegularProjects()) {
        if (p->Client() == client)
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

ClientKeeper::ProjectList ClientKeeper::GetProjectsFromClients(const ClientList& clients,
                                                               bool addWithoutClient,
                                                               bool includeArchived) const {
    ProjectList result;
    auto* store = projectStore();
    if (!store)
        return result;
    for (const auto& p : store->GetAllProjects()) {
        const auto client = p->Client();
        if (!client || std::find(clients.begin(), clients.end(), client) == clients.end())
            continue;
        if (includeArchived || !p->Archived())
            result.push_back(p);
    }
    if (addWithoutClient) {
        const auto without = GetProjectsWithoutAClient();
        result.insert(result.end(), without.begin(), without.end());
    }
    ProjectKeeper_o::SortByMenuOrder(result);
    return result;
}

ClientKeeper::ProjectList ClientKeeper::GetProjectsWithoutAClient() const {
    ProjectList result;
    if (auto* store = projectStore()) {
        for (const auto& p : store->GetRegularProjects()) {
            if (!p->Client())
                result.push_back(p);
        }
    }
    return result;
}

bool ClientKeeper::Read(DiskIO& reader, double formatVersion) {
    if (formatVersion < kFirstFormatVersion)
        return true;
    bool isNumber = false;
    const QString countText = reader.Get(true);
    const qlonglong count = countText.trimmed().toLongLong(&isNumber);
    if (!isNumber || count < 0 || count > kMaxClients) {
        Debug::Warning(QStringLiteral("ClientKeeper.Read bad number of clients: ") + countText, 4);
        return false;
    }
    for (qlonglong i = 0; i < count; ++i) {
        auto client = std::make_shared<Client>();
        client->Read(reader);
        AddClient(client);
    }
    return true;
}

bool ClientKeeper::Write(DiskIO& writer) const {
    try {
        const auto clients = mClients;
        writer.Append(kBlockRule, false);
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
        return false;
    }
}
