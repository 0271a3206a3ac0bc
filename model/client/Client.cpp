/*
 * Keeps a client's name and UID, and carries them to and from the data file and the sync rows. A
 * new name passes through SetName, which clears cached project data, tells the client store,
 * records the change and refreshes the project store. Freeze holds back the recording and the
 * refresh while a sync row is applied. Deletion only marks and records the client, so that the
 * withdrawal can be exported.
 */
#include "model/client/Client.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/utils/UtilsText.h"
#include "core/utils/UtilsUID.h"
#include "model/DataFileOwner.h"
#include "model/IncomingMerge.h"
#include "model/SyncKeeperState.h"
#include "model/SyncRowValues.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"

const QString Client::kReservedLine = QStringLiteral("Reserved");
const QString Client::kEndLine = QStringLiteral("########");

Client::Client() = default;

Client::Client(const QString& name) : mName(name) {}

Client::~Client() = default;

// The UID is made on first request and then kept, so a client that was given none still has one by
// the time it is written or exported.
QString Client::UID() {
    if (mUID.isEmpty())
        mUID = Utils::GetUID(QStringLiteral("CL"));
    return mUID;
}

void Client::SetName(const QString& name) {
    // Case counts here: "acme" to "Acme" is a rename and runs all the steps below.
    if (name.compare(mName, Qt::CaseSensitive) == 0)
        return;
    // The caches go while the old name still stands; a client getting its first name skips this.
    if (!mName.isEmpty())
        ClearCache();
    mName = name;
    App* app = App::instance();
    // Called after mName is set, so the store finds the new name in the client it is handed.
    if (app && app->ClientKeeper)
        app->ClientKeeper->ClientRenamed(*this);
    JustModified();
    // The session lists read a client through its projects and rebuild on a
    // post of the project store: their client subtotal rows show the name.
    if (app && app->ProjectKeeper && !Freeze)
        app->ProjectKeeper->Update();
}

void Client::JustModified() {
    // Values being loaded or imported are not the user's edits, so nothing is recorded while
    // Freeze is set or before the file is loaded.
    if (Freeze || !File::FileLoaded)
        return;
    App* app = App::instance();
    // Gives null when no shared_ptr owns this client, for example during construction; the change
    // then goes unrecorded.
    auto self = weak_from_this().lock();
    if (app && app->ChangeKeeper && self)
        app->ChangeKeeper->AddChangedItem(self, UpdateForCloud, nullptr, false, false);
}

void Client::ClearCache() {
    App* app = App::instance();
    if (!app || !app->ClientKeeper)
        return;
    for (const auto& p : app->ClientKeeper->GetProjectsFromClient(weak_from_this().lock(), false,
                                                                   false))
        p->ClearCache();
}

void Client::Delete() {
    // Set before the change is recorded, so a row exported from then on carries the deletion.
    Deleted = true;
    App* app = App::instance();
    if (app && app->DeletedItems)
        app->DeletedItems->AddItem(UID(), std::nullopt);
    JustModified();
}

// Writes eleven lines: UID, name, eight reserved lines and the end line. Read depends on this
// order and count, so a new field should take the place of a reserved line rather than add one.
void Client::Write(DiskIO& writer) {
    writer.Append(UID(), true);
    writer.Append(mName, true);
    for (int i = 0; i < 8; ++i)
        writer.Append(kReservedLine, false);
    writer.Append(kEndLine, false);
}

// Takes ten of the eleven lines Write produces; the end line is left in the reader for the caller.
void Client::Read(DiskIO& reader) {
    mUID = reader.GetRequired(true);
    if (File::IsLoadingSampleData) {
        // A listed sample UID is replaced by a fresh one, so clients from separate loads of the
        // sample do not share an identity. An unlisted one is kept and logged.
        if (SyncKeeper::IsGUIDPartOfSampleData(mUID))
            mUID = Utils::GetUID(QStringLiteral("CL"));
        else
            Debug::Warning(QStringLiteral("Data in sample data file is not in our list of guids! ") + mUID, 5);
    }
    SetName(reader.GetRequired(true));
    for (int i = 0; i < 8; ++i)
        reader.GetRequired(true);
}

std::shared_ptr<DataToFromSync> Client::SyncExport() {
    if (Killed)
        return nullptr;
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Client"), false);
    row->OriginalObject = shared_from_this();
    row->Deleted = Deleted;
    row->ForCloud = UpdateForCloud;
    row->AddDataPublic(QStringLiteral("guid"), UID());
    // Only the row's copy is cut; mName keeps its full length.
    row->AddDataPublic(QStringLiteral("name"), Utils::CutToCharacters(mName, kRowNameLength));
    return row;
}

void Client::SyncImport(const std::shared_ptr<DataToFromSync>& row) {
    // Without this, SetName would record the incoming name as a change made here and queue it for
    // sending back.
    Freeze = true;
    try {
        if (!row || row->Kind.compare(QStringLiteral("Client"), Qt::CaseInsensitive) != 0) {
            Debug::Warning(QStringLiteral("Client.SyncImport got bad data"), 3);
            throw RuntimeException(QStringLiteral("Client.SyncImport got bad data"));
        }
        // A rename made here that the other copy has not seen yet meets the
        // row: a name changed on both takes the other copy's (a client row
        // carries no change time) and the sync log keeps the one dropped.
        const IncomingMerge::Plan plan = IncomingMerge::Of(row, *this, std::nullopt, QStringLiteral("Client"));
        const bool sendAgain = plan.sendAgain;
        // The values come from the plan's row, not the one passed in, so that the outcome of the
        // merge is what gets applied.
        const SyncTablePtr data = plan.row->GetPublicData();
        for (auto it = data->constBegin(); it != data->constEnd(); ++it)
            SyncImportReadElement(it.key(), it.value());
        if (UID().isEmpty() || mName.isEmpty()) {
            Debug::Warning(QStringLiteral("Client.SyncImport failed to import client with ID of ") +
                               UID() + mName,
                           3);
            throw RuntimeException(QStringLiteral("Client had a nil UID or name and failed to "
                                                  "import  ") +
                                   UID() + mName);
        }
        Freeze = false;
        // The name that stands here goes up again.
        if (sendAgain) {
            App* app = App::instance();
            if (app && app->ChangeKeeper)
                app->ChangeKeeper->AddChangedItem(shared_from_this(), true, nullptr, true, false);
        }
    } catch (const std::exception& e) {
        // Failures end here: the caller gets no exception, and columns applied before the failure
        // stay applied.
        Debug::Warning(QStringLiteral("Client.SyncImport"), 4, &e);
    }
    Freeze = false;
}

void Client::SyncImportReadElement(const QString& key, const QVariant& value) {
    if (key.compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0) {
        const QString name = value.toString();
        // The throw abandons the rest of the row, so an empty name never replaces the one held.
        if (name.isEmpty())
            throw RuntimeException(
                QStringLiteral("Nil name on incoming sync for client with ID of ") + UID());
        // The cloud's cut copy of a longer name here leaves the name whole.
        if (!SyncRowValues::isCutCopy(name, mName, kRowNameLength))
            SetName(name);
    } else if (key.compare(QStringLiteral("guid"), Qt::CaseInsensitive) == 0) {
        const QString uid = value.toString();
        // A UID that differs only in letter case counts as the same, and the spelling held here
        // stays.
        if (uid.compare(mUID, Qt::CaseInsensitive) != 0) {
            if (!mUID.isEmpty())
                Debug::Warning(QStringLiteral("Client.SyncImportReadElement is changing UID"), 4);
            mUID = uid;
        }
    }
}
