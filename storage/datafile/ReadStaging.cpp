/*
 * Lets a data file be read without touching the open data. ScratchStores puts new stores into App
 * for its lifetime, so code that reaches the stores through App fills those, and its destructor
 * empties them and brings the open ones back. OutsideState covers what the exchange can't: the
 * owner, the last user and some preferences, copied when it is made and written back by Restore.
 * NothingOpen tells whether App's own stores are empty, and two Counts give the text of what a
 * read added.
 */
#include "storage/datafile/ReadStaging.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/SyncKeeperState.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/Stores.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"

namespace ReadStaging {

// Must be made before the read, as the values are copied here: with invoice number 41 now and 97
// after the read, Restore brings back 41.
OutsideState::OutsideState(App& app)
    : mApp(app),
      mOwner(File::CurrentEmployeeName()),
      mOwnerInitials(File::CurrentEmployeeInitials()),
      mLastUser(SyncKeeper::LastLoggedInUserName) {
    if (Preferences_o* p = app.Prefs.get()) {
        mInvoiceNumber = p->InvoiceNumber;
        mBackups[0] = p->BackupLastHourly;
        mBackups[1] = p->BackupLastDaily;
        mBackups[2] = p->BackupLastWeekly;
        mBackups[3] = p->BackupLastMonthly;
        mDefaultCat = p->DefaultCat;
        mDefaultCatName = p->DefaultCatName;
        mDefaultProject = p->DefaultProject;
        mDefaultProjectName = p->DefaultProjectName;
        mLastColour = p->LastProjectColorUsed;
    }
}

// Puts back the owner's name and initials alone; the preferences and the last user stay as the
// read left them.
void OutsideState::RestoreOwner() {
    File::SetCurrentEmployee(mOwner, mOwnerInitials);
}

void OutsideState::Restore() {
    RestoreOwner();
    SyncKeeper::LastLoggedInUserName = mLastUser;
    if (Preferences_o* p = mApp.Prefs.get()) {
        p->InvoiceNumber = mInvoiceNumber;
        p->BackupLastHourly = mBackups[0];
        p->BackupLastDaily = mBackups[1];
        p->BackupLastWeekly = mBackups[2];
        p->BackupLastMonthly = mBackups[3];
        p->DefaultCat = mDefaultCat;
        p->DefaultCatName = mDefaultCatName;
        p->DefaultProject = mDefaultProject;
        p->DefaultProjectName = mDefaultProjectName;
        p->LastProjectColorUsed = mLastColour;
    }
}

// The exchange comes last: until then app.EmployeeKeeper is still the open data's keeper, whose
// members are copied below, and an exception on the way leaves App's pointers as they were.
ScratchStores::ScratchStores(App& app)
    : mApp(app),
      // Made without registering anywhere: nothing outside hears of them.
      mCats(std::make_shared<CatKeeper_o>()),
      mClients(std::make_shared<ClientKeeper>()),
      mProjects(std::make_shared<ProjectKeeper_o>()),
      mSessions(std::make_shared<cSessionKeeper>()),
      mMembers(std::make_shared<cEmployeeKeeper>()),
      mDevices(std::make_shared<SyncDeviceKeeper>()),
      mDeleted(std::make_shared<DeletedItemsKeeper>()),
      mCurrentFile(std::make_shared<::CurrentFile>()),
      mChanges(std::make_shared<::ChangeKeeper>()),
      mRecent(std::make_shared<::RecentProjects>()),
      mSessionBus(std::make_shared<Broadcaster>()) {
    App* owner = &app;
    // The check is given App and not a store, so that it can look at the stores App holds when it
    // is called.
    mDeleted->SetLiveRecordCheck([owner](const QString& uid) { return Stores::HoldsLiveRecord(*owner, uid); });
    // Copies of the members: a read may give a member an address, and the
    // held ones must not change. The current member is a copy too, so that
    // sessions are told apart by member as they will be.
    if (app.EmployeeKeeper) {
        const auto current = app.EmployeeKeeper->CurrentEmployeeIfKnown();
        for (const auto& m : app.EmployeeKeeper->GetAllEmployees()) {
            auto copy = std::make_shared<cEmployee>(*m);
            mMembers->AddEmployee(copy);
            // Compares the original pointers, since the copy is a new object and would never equal
            // the current member.
            if (m == current)
                mMembers->KeepAsCurrent(copy);
        }
    }
    swap();
}

// Two of these alive at once must end in reverse order: ending the outer one first would put the
// open data back into App, and the inner one would then erase it.
ScratchStores::~ScratchStores() {
    // What was read is let go while the scratch stores are still in place,
    // so that nothing it says on leaving reaches the open data's buses.
    EraseWhatWasRead(mApp);
    swap();
}

// Exchanges pointers only, so a second call undoes the first. Code that kept a store's pointer
// from before still reaches the old store. Another store that a read fills through App would need
// its line here.
void ScratchStores::swap() {
    std::swap(mApp.CatKeeper, mCats);
    std::swap(mApp.ClientKeeper, mClients);
    std::swap(mApp.ProjectKeeper, mProjects);
    std::swap(mApp.SessionKeeper, mSessions);
    std::swap(mApp.EmployeeKeeper, mMembers);
    std::swap(mApp.SyncKeyKeeper, mDevices);
    std::swap(mApp.DeletedItems, mDeleted);
    std::swap(mApp.CurrentFile, mCurrentFile);
    std::swap(mApp.ChangeKeeper, mChanges);
    std::swap(mApp.RecentProjects, mRecent);
    std::swap(mApp.SessionBroadcaster, mSessionBus);
}

// A missing store also answers false, which keeps the counts below from using a null pointer. True
// therefore means that the stores EraseWhatWasRead empties all exist.
bool NothingOpen(const App& app) {
    if (File::FileLoaded || !app.ProjectKeeper || !app.CatKeeper || !app.ClientKeeper || !app.SessionKeeper ||
        !app.EmployeeKeeper || !app.SyncKeyKeeper || !app.DeletedItems || !app.ChangeKeeper ||
        !app.RecentProjects || !app.CurrentFile)
        return false;
    if (app.ProjectKeeper->GetNumberofProjects() != 0 || app.SessionKeeper->GetSessionCount() != 0 ||
        app.CatKeeper->CountCats() != 0 || app.ClientKeeper->Count() != 0 || !app.EmployeeKeeper->IsEmpty() ||
        app.SyncKeyKeeper->GetNumberOfDevices() != 0 || app.DeletedItems->Count() != 0)
        return false;
    // Empty stores aren't enough: a post or deletion still queued would be lost if the buses were
    // erased after a read.
    for (const auto& bus : Stores::Buses(app)) {
        if (!bus->QueuedKeys().isEmpty() || bus->QueuedDeletionCount() != 0)
            return false;
    }
    return true;
}

// Empties whatever App holds at this moment, without null checks, so it may run only while App
// holds the stores that were read into. The buses come last, so that posts made by the erasing go
// too.
void EraseWhatWasRead(App& app) {
    app.SessionKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
    app.CatKeeper->EraseAll();
    app.ClientKeeper->EraseAll();
    app.EmployeeKeeper->EraseAll();
    app.SyncKeyKeeper->EraseAll();
    app.DeletedItems->EraseAll();
    app.ChangeKeeper->EraseAll();
    // Posts still waiting hold the records read; they are never delivered.
    for (const auto& bus : Stores::Buses(app))
        bus->EraseAll();
}

// A missing store counts as 0.
Counts::Counts(const App& app)
    : projects(app.ProjectKeeper ? app.ProjectKeeper->GetNumberofProjects() : 0),
      sessions(app.SessionKeeper ? app.SessionKeeper->GetSessionCount() : 0),
      categories(app.CatKeeper ? app.CatKeeper->CountCats() : 0),
      clients(app.ClientKeeper ? app.ClientKeeper->Count() : 0) {}

namespace {
QString counted(int64_t n, const char* one, const char* many) {
    // A count that fell reads like one that stayed: both give "no project".
    if (n <= 0)
        return QStringLiteral("no ") + QLatin1String(one);
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}
}  // namespace

// From 3 projects, 10 sessions, 2 categories and 1 client to 4, 25, 2 and 3 it gives "1 project,
// 15 sessions, no category and 2 clients".
QString Counts::AddedSince(const Counts& before) const {
    return counted(projects - before.projects, "project", "projects") + QStringLiteral(", ") +
           counted(sessions - before.sessions, "session", "sessions") + QStringLiteral(", ") +
           counted(categories - before.categories, "category", "categories") + QStringLiteral(" and ") +
           counted(clients - before.clients, "client", "clients");
}

}  // namespace ReadStaging
