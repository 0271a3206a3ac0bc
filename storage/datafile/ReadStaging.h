#pragma once

#include "platform/Date.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class App;
class Broadcaster;
class CatKeeper_o;
class Category;
class ChangeKeeper;
class ClientKeeper;
class CurrentFile;
class DeletedItemsKeeper;
class Project;
class ProjectKeeper_o;
class RecentProjects;
class SyncDeviceKeeper;
class cEmployee;
class cEmployeeKeeper;
class cSessionKeeper;

// What reading a data file may change, so that a read that fails leaves the
// open data as it was. Main thread, under the file-activity lock.
namespace ReadStaging {

// The values a read sets outside the record stores: the file's owner, the
// cloud user who last signed in with it, and the settings the file carries.
class OutsideState {
public:
    explicit OutsideState(App& app);
    void Restore();
    // The open file's owner, which a merge reads past (the merged file's
    // owner lines) without making the open file another person's.
    void RestoreOwner();

private:
    App& mApp;
    QString mOwner;
    QString mOwnerInitials;
    QString mLastUser;
    QString mInvoiceNumber;
    std::optional<Date> mBackups[4];
    std::shared_ptr<Category> mDefaultCat;
    QString mDefaultCatName;
    std::shared_ptr<Project> mDefaultProject;
    QString mDefaultProjectName;
    QString mLastColour;
};

// For as long as it lives, the application's record stores (and the buses and
// change tracking that reading reports to) are new, empty ones, so that a
// file can be read through without touching the open data. The team members
// are there as copies, so the current member is known. The held ones come
// back when it ends.
class ScratchStores {
public:
    explicit ScratchStores(App& app);
    ~ScratchStores();
    ScratchStores(const ScratchStores&) = delete;
    ScratchStores& operator=(const ScratchStores&) = delete;

private:
    void swap();

    App& mApp;
    std::shared_ptr<CatKeeper_o> mCats;
    std::shared_ptr<ClientKeeper> mClients;
    std::shared_ptr<ProjectKeeper_o> mProjects;
    std::shared_ptr<cSessionKeeper> mSessions;
    std::shared_ptr<cEmployeeKeeper> mMembers;
    std::shared_ptr<SyncDeviceKeeper> mDevices;
    std::shared_ptr<DeletedItemsKeeper> mDeleted;
    std::shared_ptr<::CurrentFile> mCurrentFile;
    std::shared_ptr<::ChangeKeeper> mChanges;
    std::shared_ptr<::RecentProjects> mRecent;
    std::shared_ptr<Broadcaster> mSessionBus;
};

// True when a failed read has nothing to spoil: no data file is loaded, every
// store a read fills is empty and nothing waits on their buses. The file is
// then read once, straight into the stores (as opening a file after closing
// the last one does).
bool NothingOpen(const App& app);
// Lets go of everything a read put in the stores and of the posts it left
// waiting on their buses: after a failed read into stores that held nothing,
// they hold nothing again.
void EraseWhatWasRead(App& app);

// How many records of each kind the stores hold; a merge that stops part-way
// tells the user what it added.
struct Counts {
    explicit Counts(const App& app);
    int64_t projects;
    int64_t sessions;
    int64_t categories;
    int64_t clients;
    // "2 projects, 15 sessions, 1 category and no client" added since before.
    QString AddedSince(const Counts& before) const;
};

}  // namespace ReadStaging
