#include "model/stores/ProjectKeeper_o.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "model/PreferencesLinks.h"
#include "model/RecordsCloud.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/PreferencesRecords.h"

#include <algorithm>

namespace {

// The preferences name their default project.
const bool preferencesLinksFilled = [] {
    auto& links = PreferencesLinks();
    links.FindProject = [](const QString& name) -> std::shared_ptr<Project> {
        const App* app = App::instance();
        return app && app->ProjectKeeper ? app->ProjectKeeper->FindProject(name) : nullptr;
    };
    links.LiveProject = [](const std::shared_ptr<Project>& held) { return LiveRecord::Of(held); };
    links.FindProjectByUID = [](const QString& uid) -> std::shared_ptr<Project> {
        const App* app = App::instance();
        return app && app->ProjectKeeper ? app->ProjectKeeper->FindProjectByUID(uid) : nullptr;
    };
    links.AnyProject = []() -> std::shared_ptr<Project> {
        const App* app = App::instance();
        return app && app->ProjectKeeper ? app->ProjectKeeper->GetAProject() : nullptr;
    };
    return true;
}();

// Whoever shows a session a merge moved (an open report of the kept
// project, a list filtered by its client, a window holding the session)
// hears of the move at once. A post left waiting would be handed out only
// when something next happens to the session; were that its deletion (the
// kept project deleted in turn), a window would take the post for news of a
// session it still holds and quietly put another in its place.
void announceMoved(App* app, const std::shared_ptr<Session>& session) {
    if (!File::FileLoaded)
        return;
    const QVariant value = QVariant::fromValue(session);
    try {
        if (app && app->SessionBroadcaster)
            app->SessionBroadcaster->BroadcastNow(value, nullptr);
        if (const auto bus = session->Bus())
            bus->BroadcastNow(value, nullptr);
    } catch (const std::exception& e) {
        // A listener's trouble is not the merge's: the other sessions move all the same.
        Debug::Warning(QStringLiteral("ProjectKeeper_o.MergeProjects announcing ") + session->GetUID(), 3, &e);
    }
}

}  // namespace

ProjectKeeper_o::ProjectKeeper_o() : myBroadcaster(std::make_shared<Broadcaster>()) {}

ProjectKeeper_o::~ProjectKeeper_o() = default;

// ---------------------------------------------------------------------------
// Indexes

void ProjectKeeper_o::insertInBucket(Buckets& buckets, const QString& key,
                                     const std::shared_ptr<Project>& project) {
    auto& bucket = buckets[key];
    const quint64 joined = mJoined.value(project.get());
    // Kept in the order of joining: "the first added" is the bucket's front.
    auto at = std::find_if(bucket.begin(), bucket.end(), [&](const std::shared_ptr<Project>& p) {
        return mJoined.value(p.get()) > joined;
    });
    bucket.insert(at, project);
}

void ProjectKeeper_o::removeFromBucket(Buckets& buckets, const QString& key,
                                       const Project* project) {
    auto it = buckets.find(key);
    if (it == buckets.end())
        return;
    std::erase_if(it.value(), [project](const auto& p) { return p.get() == project; });
    if (it.value().empty())
        buckets.erase(it);
}

void ProjectKeeper_o::index(const std::shared_ptr<Project>& project) {
    Project* p = project.get();
    if (!mJoined.contains(p))
        mJoined.insert(p, mNextJoin++);
    const QString name = nameKey(project->Name());
    const QString job = project->JobNumber().toCaseFolded();
    insertInBucket(mByName, name, project);
    if (!job.isEmpty())
        insertInBucket(mByJobNumber, job, project);
    mIndexedKeys.insert(p, {name, job});
}

void ProjectKeeper_o::unindex(const Project* project) {
    const auto keys = mIndexedKeys.take(project);
    removeFromBucket(mByName, keys.first, project);
    removeFromBucket(mByJobNumber, keys.second, project);
    mJoined.remove(project);
}

void ProjectKeeper_o::ProjectKeysChanged(Project& project) {
    const auto it = mIndexedKeys.constFind(&project);
    if (it == mIndexedKeys.constEnd())
        return;  // not held here
    Project* p = &project;
    const auto shared = p->shared_from_this();
    const QString name = nameKey(project.Name());
    const QString job = project.JobNumber().toCaseFolded();
    const auto [oldName, oldJob] = it.value();
    if (name != oldName) {
        removeFromBucket(mByName, oldName, p);
        insertInBucket(mByName, name, shared);
    }
    if (job != oldJob) {
        removeFromBucket(mByJobNumber, oldJob, p);
        if (!job.isEmpty())
            insertInBucket(mByJobNumber, job, shared);
    }
    mIndexedKeys.insert(p, {name, job});
}

// ---------------------------------------------------------------------------
// Adding, re-keying, deleting

void ProjectKeeper_o::AddNewProject(const std::shared_ptr<Project>& project, bool skipMenus,
                                    bool evenWithoutFile) {
    if (!project)
        return;
    App* app = App::instance();
    const QString uid = project->UID();
    if (app && app->DeletedItems)
        app->DeletedItems->RemoveUIDFromList(uid);
    // One project per UID, in the list and the dictionary alike.
    if (const auto other = mByUID.value(uidKey(uid)); other && other != project) {
        unindex(other.get());
        std::erase(mProjects, other);
        Project::MenuOrderChanged();
    }
    if (!mJoined.contains(project.get())) {
        mProjects.push_back(project);
        index(project);
        Project::MenuOrderChanged();
    }
    mByUID.insert(uidKey(uid), project);
    if (project->GetUboundSessions() < 1)
        project->CreateInvisibleEmptySession();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->AddChangedItem(project, project->UpdateForCloud, nullptr,
                                          evenWithoutFile, false);
    if (!skipMenus) {
        const MenuEntry entry{project->Name(), uid};
        onMainThread([entry](ProjectKeeper_o& store) {
            QMutexLocker lock(&store.mMenuLock);
            store.mMenu.push_back(entry);
            store.mFavoritesMenu.push_back(entry);
        });
        if (File::FileLoaded)
            ReorderMenuByMenuOrder();
    }
    Update();
}

bool ProjectKeeper_o::ChangeProjectUID(const std::shared_ptr<Project>& project,
                                       const QString& newUID) {
    try {
        if (!project || newUID.isEmpty())
            return false;
        const QString oldUID = project->UID();
        const auto holder = mByUID.value(uidKey(newUID));
        if (mByUID.value(uidKey(oldUID)) != project || (holder && holder != project)) {
            // Taking a UID another project holds would drop that project from
            // the index; one not held here has nothing to re-key.
            Debug::Warning(QStringLiteral("ProjectKeeper_o.ChangeProjectUID refused: ") + oldUID +
                               QStringLiteral(" to ") + newUID,
                           5);
            return false;
        }
        App* app = App::instance();
        if (app && app->DeletedItems)
            app->DeletedItems->ChangeUID(oldUID, newUID);
        mByUID.remove(uidKey(oldUID));
        project->SetUID(newUID);
        mByUID.insert(uidKey(newUID), project);
        // Whoever still names the old UID (a merge's successor entry, a row
        // from outside) reaches the project under its new one.
        if (uidKey(oldUID) != uidKey(newUID)) {
            LiveRecord::NoteSuccessor(mReplacedProjects, oldUID, newUID, uidKey);
            LiveRecord::NoteSuccessor(mRekeyed, oldUID, newUID, uidKey);
        }
        QMutexLocker lock(&mMenuLock);
        for (NameList* names : {&mMenu, &mFavoritesMenu, &mArchiveMenu, &mExtrasMenu}) {
            for (MenuEntry& e : *names) {
                if (!e.uid.isEmpty() && uidKey(e.uid) == uidKey(oldUID))
                    e.uid = newUID;
            }
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.ChangeProjectUID"), 5, &e);
        return false;
    }
}

void ProjectKeeper_o::CreateSampleProject() {
    auto none = GetNoProject();
    if (none && !FindProjectByUID(none->UID()))
        AddNewProject(none, false, true);
}

bool ProjectKeeper_o::Delete(const std::shared_ptr<Project>& project,
                             const std::optional<Date>& date, bool updateForCloud,
                             const std::shared_ptr<Project>& replacement) {
    if (!project)
        return false;
    try {
        // There is always a project to time against.
        if (GetRegularProjects().size() <= 1 && !project->Archived()) {
            const auto none = GetNoProject();
            if (none == project) {
                auto untitled =
                    std::make_shared<Project>(QStringLiteral("Untitled Project"), QString());
                untitled->SetMenuOrder(0);
                AddNewProject(untitled, false, true);
            }
        }
        project->DeleteMe(updateForCloud);
        App* app = App::instance();
        if (app && app->DeletedItems)
            app->DeletedItems->AddItem(project->UID(), date);
        // Known before the menus' post, so that the windows on the project
        // can move to its successor.
        if (replacement)
            LiveRecord::NoteSuccessor(mReplacedProjects, project->UID(), replacement->UID(), uidKey);
        RemoveProjectFromMenus(project);
        if (std::find(mProjects.begin(), mProjects.end(), project) == mProjects.end()) {
            Debug::Warning(QStringLiteral("Project to delete was already removed. ") +
                               project->UID() + QLatin1Char(' ') + project->GetName(),
                           3);
        } else {
            std::erase(mProjects, project);
            unindex(project.get());
            Project::MenuOrderChanged();
        }
        if (mByUID.value(uidKey(project->UID())) == project)
            mByUID.remove(uidKey(project->UID()));
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.Delete"), 4, &e);
        return false;
    }
}

void ProjectKeeper_o::DeleteByName(const QString& name) {
    if (const auto p = FindProject(name))
        Delete(p, std::nullopt, true, nullptr);
    else
        Debug::Warning(QStringLiteral("Couldn't find ") + name +
                           QStringLiteral(" to delete. (ProjectKeeper.DeleteThis)"),
                       3);
}

void ProjectKeeper_o::EraseAll() {
    for (const auto& p : mProjects)
        p->Kill();
    mProjects.clear();
    mKept.clear();
    mMenuOrdered.reset();
    Project::MenuOrderChanged();
    mByUID.clear();
    mByName.clear();
    mByJobNumber.clear();
    mJoined.clear();
    mIndexedKeys.clear();
    mAwaiting.clear();
    mKeptFor.clear();
    mArrivedFromAccount.clear();
    QMutexLocker lock(&mMenuLock);
    mMenu.clear();
    mFavoritesMenu.clear();
    mArchiveMenu.clear();
    mExtrasMenu.clear();
}

void ProjectKeeper_o::ForgetSuccessors() {
    mReplacedProjects.clear();
    mRekeyed.clear();
}

void ProjectKeeper_o::RemoveEmployee(const std::shared_ptr<cEmployee>& member) {
    for (const auto& p : GetAllProjects())
        p->RemoveEmployee(member);
}

void ProjectKeeper_o::MergeProjects(const std::shared_ptr<Project>& keep,
                                    const std::shared_ptr<Project>& merge) {
    try {
        if (!keep || !merge || keep == merge)
            return;
        App* app = App::instance();
        std::vector<std::shared_ptr<Session>> moved;
        for (const auto& s : merge->GetAllSessions()) {
            if (!s)
                continue;
            s->Freeze = true;
            try {
                s->SetProject(keep, false);
            } catch (...) {
                s->Freeze = false;
                throw;
            }
            s->Freeze = false;
            // The move let go of the session's event while the session was
            // frozen, which held the write to the kept project's calendar:
            // asked for now, or the session would have no event there.
            s->UpdateCalendar(false);
            if (app && app->ChangeKeeper)
                app->ChangeKeeper->AddChangedItem(s, true, nullptr, true, false);
            moved.push_back(s);
        }
        // The session blocks the reader refused go with the others: left on
        // the merged project they would not be saved again.
        for (auto& kept : merge->KeptSessions)
            keep->KeptSessions.push_back(std::move(kept));
        merge->KeptSessions.clear();
        // The merged project's notes are the user's too (an invoice's note
        // among them): they follow as a paragraph, not away with it.
        merge->NotesCarriedByMerge = keep->AddNotesParagraph(merge->Notes());
        if (Delete(merge, std::nullopt, true, keep)) {
            if (app && app->ChangeKeeper)
                app->ChangeKeeper->AddChangedItem(merge, true, nullptr, true, false);
        } else {
            Debug::Warning(QStringLiteral("ProjectKeeper_o.MergeProjects failed to delete ") +
                               merge->UID(),
                           4);
        }
        // Announced once the merged project is gone and names its successor:
        // a list of the merged project's sessions (a report of it) then
        // follows the move to the kept project rather than let them go.
        for (const auto& s : moved)
            announceMoved(app, s);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.MergeProjects"), 4, &e);
    }
}

bool ProjectKeeper_o::RenameProject(const std::shared_ptr<Project>& project,
                                    const QString& newName) {
    try {
        if (!project)
            return false;
        const QString oldName = project->Name();
        project->SetName(newName);
        const QString uid = project->UID();
        const auto rename = [oldName, newName, uid](ProjectKeeper_o& store) {
            QMutexLocker lock(&store.mMenuLock);
            for (NameList* names : {&store.mMenu, &store.mArchiveMenu, &store.mFavoritesMenu,
                                    &store.mExtrasMenu}) {
                // The project's own entry; one made before it was known goes
                // by its name.
                auto it = std::find_if(names->begin(), names->end(), [&](const MenuEntry& e) {
                    return !e.uid.isEmpty() && uidKey(e.uid) == uidKey(uid);
                });
                if (it == names->end())
                    it = std::find_if(names->begin(), names->end(), [&](const MenuEntry& e) {
                        return e.uid.isEmpty() && e.name != kDivider && sameName(e.name, oldName);
                    });
                if (it != names->end())
                    *it = {newName, uid};
            }
        };
        onMainThread(rename);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.RenameProject"), 4, &e);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Lookups

template <class Keep>
NameMatch<Project> ProjectKeeper_o::namedAmong(const QString& name, Keep keep, bool exact) const {
    const auto it = mByName.constFind(nameKey(name));
    if (it == mByName.constEnd())
        return {};
    // The bucket holds the projects of that name, blanks and letter case
    // aside, in the order they joined.
    return MatchName<Project>(
        it.value(), name, [](const Project& p) { return p.GetName(); }, keep, NameFold::CaseAndBlanks, exact);
}

NameMatch<Project> ProjectKeeper_o::ProjectNamed(const QString& name, const std::shared_ptr<Project>& passOver,
                                                 bool exact) const {
    try {
        return namedAmong(
            name, [&](const Project& p) { return &p != passOver.get() && !p.Deleted(); }, exact);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.FindProject"), 3, &e);
    }
    return {};
}

NameMatch<Project> ProjectKeeper_o::ActiveProjectNamed(const QString& name) const {
    try {
        return namedAmong(
            name, [](const Project& p) { return !p.Deleted() && !p.Archived(); }, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.ActiveProjectNamed"), 3, &e);
    }
    return {};
}

std::shared_ptr<Project> ProjectKeeper_o::FindProject(const QString& name, bool exact,
                                                      const std::shared_ptr<Project>& passOver) const {
    return ProjectNamed(name, passOver, exact).record;
}

std::shared_ptr<Project> ProjectKeeper_o::FindProjectByJobNumber(const QString& jobNumber) const {
    if (jobNumber.isEmpty())
        return nullptr;
    const auto it = mByJobNumber.constFind(jobNumber.toCaseFolded());
    if (it != mByJobNumber.constEnd() && !it.value().empty())
        return it.value().front();
    Debug::Msg(QStringLiteral("Failed to find project by job number ") + jobNumber);
    return nullptr;
}

std::shared_ptr<Project> ProjectKeeper_o::FindProjectByNameOrUID(const QString& name,
                                                                 const QString& uid) const {
    // The UID names one project; the name is asked only without one held.
    if (auto p = FindProjectByUID(uid))
        return p;
    return FindProject(name);
}

std::shared_ptr<Project> ProjectKeeper_o::FindProjectByUID(const QString& uid) const {
    if (uid.isEmpty())
        return nullptr;
    return mByUID.value(uidKey(uid));
}

std::shared_ptr<Project> ProjectKeeper_o::FindReplacementProject(const QString& uid) const {
    const auto it = mReplacedProjects.constFind(uidKey(uid));
    return it == mReplacedProjects.constEnd() ? nullptr : FindProjectByUID(it.value());
}

void ProjectKeeper_o::RestoreReplacement(const QString& uid, const QString& successorUID) {
    LiveRecord::NoteSuccessor(mReplacedProjects, uid, successorUID, uidKey, false);
}

void ProjectKeeper_o::RestoreRekeyed(const QString& uid, const QString& newUID) {
    LiveRecord::NoteSuccessor(mRekeyed, uid, newUID, uidKey, false);
}

std::shared_ptr<Project> ProjectKeeper_o::FindProjectByFormerUID(const QString& uid) const {
    QString at = uid;
    for (int step = 0; step <= LiveRecord::kMaxSteps; ++step) {
        at = mRekeyed.value(uidKey(at));
        if (at.isEmpty())
            return nullptr;
        if (const auto held = FindProjectByUID(at); held && !held->Deleted())
            return held;
    }
    return nullptr;
}

bool ProjectKeeper_o::TookUIDInPlaceOfAnother(const QString& uid) const {
    const QString key = uidKey(uid);
    for (auto it = mRekeyed.constBegin(); it != mRekeyed.constEnd(); ++it)
        if (uidKey(it.value()) == key)
            return true;
    return false;
}

QString ProjectKeeper_o::ReplacementUID(const QString& uid) const {
    return uid.isEmpty() ? QString() : mReplacedProjects.value(uidKey(uid));
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetAllProjects() const {
    return GetAllProjects(std::nullopt);
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetAllProjects(const std::optional<Date>& since) const {
    ProjectList result;
    for (const auto& p : mProjects) {
        if (p->Deleted())
            continue;
        if (since && p->LastModified < *since)
            continue;
        result.push_back(p);
    }
    return result;
}

std::shared_ptr<Project> ProjectKeeper_o::GetAProject() {
    try {
        for (const auto& p : mProjects) {
            if (!p->Deleted() && !p->Archived())
                return p;
        }
        for (const auto& p : mProjects) {
            if (!p->Deleted())
                return p;
        }
        Debug::Msg(QStringLiteral("No Projects found in GetAProject"));
        return GetNoProject();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.GetAProject"), 4, &e);
        return nullptr;
    }
}

std::shared_ptr<Project> ProjectKeeper_o::NoProjectIfAny() const {
    // "No Project" is a role, not a choice between records: when several
    // answer, the first added serves (making one more would add a third).
    const auto named = ProjectNamed(PlaceholderNames::NoProject());
    return named.record ? named.record : named.tied.empty() ? nullptr : named.tied.front();
}

std::shared_ptr<Project> ProjectKeeper_o::GetNoProject() {
    try {
        if (auto p = NoProjectIfAny())
            return p;
        auto p = std::make_shared<Project>(PlaceholderNames::NoProject(), QString());
        p->Freeze = true;
        p->SetMenuOrder(0);
        p->SetIconColor(0x343434);
        p->Freeze = false;
        AddNewProject(p, false, true);
        return p;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.GetNoProject"), 3, &e);
        return nullptr;
    }
}

bool ProjectKeeper_o::SessionExistsInAnyProject(const std::shared_ptr<Session>& session) const {
    for (const auto& p : GetAllProjects()) {
        if (p->HaveSession(session))
            return true;
    }
    return false;
}

bool ProjectKeeper_o::IsShared(const QString& projectUID) const {
    try {
        App* app = App::instance();
        const RecordsCloud* cloud = RecordsCloud::OfApp(app);
        if (!cloud || !cloud->HasDB() || projectUID.isEmpty())
            return false;
        return !cloud->GetEmailsForProject(projectUID.trimmed()).empty();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.IsShared"), 3, &e);
        return false;
    }
}

void ProjectKeeper_o::JustUnarchived(const std::shared_ptr<Project>&) {
    // A phone is sent only what changed since its last sync, and nothing of
    // the project changed while it was archived: without a full sync the
    // phone would never get its sessions back.
    if (App* app = App::instance(); app && app->SyncKeyKeeper)
        app->SyncKeyKeeper->SetMinDateForNextSync(std::nullopt, QString());
}

void ProjectKeeper_o::Update() {
    try {
        if (!File::FileLoaded)
            return;
        myBroadcaster->Broadcast(QVariant::fromValue(shared_from_this()), nullptr,
                                 QStringLiteral("UpdateFromProjectKeeper"));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.Update"), 3, &e);
    }
}
