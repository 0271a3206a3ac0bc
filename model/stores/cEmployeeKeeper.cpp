/*
 * Holds the team's members in one list and works out which of them is the user of this copy.
 * Lookups by UID, name and address go through hash indexes that are rebuilt lazily: a change marks
 * them stale, and the next lookup refills them from the list. Members come in from data files,
 * from the user's preferences and from incoming cloud rows, and all of these end in AddEmployee,
 * which refuses a UID already held. Much of the behaviour turns on whether cloud sync is on: local
 * members are made while it is off, and at sign-in the user's local member is converted. Opening a
 * file needs an order of calls: EraseAll drops a pending owner UID, so AdoptFileOwnerUID has to
 * come after it and before the records are read.
 */
#include "model/stores/cEmployeeKeeper.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/PreferencesLinks.h"
#include "model/RecordsCloud.h"
#include "model/employee/cEmployee.h"
#include "model/stores/MemberAddress.h"
#include "settings/PreferencesRecords.h"
#include "settings/Preferences_o.h"

#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/UtilsText.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/StoreSnapshotSource.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The preferences give the user name and initials of the member who uses
// this copy.
const bool preferencesLinksFilled = [] {
    // The constant exists so that this lambda runs during static initialization and fills the
    // hooks. The hooks look up App when they are called, not now, so they may be installed before
    // there is one. Asking for the current member's name can add that member to the store, since
    // GetCurrentEmployee makes a local one when none is found.
    auto& links = PreferencesLinks();
    links.InitialsFor = [](const QString& name) { return cEmployeeKeeper::CreateInitials(name); };
    links.CurrentMemberName = []() -> std::optional<QString> {
        const App* app = App::instance();
        const auto member = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
        return member ? std::optional<QString>(member->GetName()) : std::nullopt;
    };
    links.CurrentMemberInitials = []() -> std::optional<QString> {
        const App* app = App::instance();
        const auto member = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
        return member ? std::optional<QString>(member->Initials()) : std::nullopt;
    };
    return true;
}();

}  // namespace

// Letter case is kept and repeated blanks count as one, because empty parts are skipped: "ada  de
// Vries" gives "adV". An empty name, or one of blanks, gives empty initials.
QString cEmployeeKeeper::CreateInitials(const QString& name) {
    QString initials;
    // The first character of each word, whole, as a reader sees it: a letter
    // outside the Basic Multilingual Plane is two UTF-16 units, and a letter
    // with its accent written as a mark after it is two characters; half of
    // either is no letter.
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = letters.toNextBoundary();
        initials += word.left(end > 0 ? end : 1);
    }
    return initials;
}

namespace {
// Read afresh at each call, so switching sync on or off takes effect at the next lookup. Without
// an App or preferences, sync counts as off.
bool cloudSyncOn() {
    App* app = App::instance();
    return app && app->Prefs && app->Prefs->WinPrefSyncCloud;
}
}  // namespace

// The bus is given a shared pointer, so the store has to be owned by one before it registers.
// Without a bus the store still works, but no incoming rows reach it.
std::shared_ptr<cEmployeeKeeper> cEmployeeKeeper::Create() {
    auto store = std::make_shared<cEmployeeKeeper>();
    if (App* app = App::instance(); const auto bus = RecordsCloud::IncomingRowsOf(app))
        bus->Register(store);
    return store;
}

// The cached cloud member counts only while sync is on. Otherwise the weak mCurrent answers, and
// it gives nullptr once that member has been freed.
std::shared_ptr<cEmployee> cEmployeeKeeper::CurrentEmployeeIfKnown() const {
    return CurrentEmployeeCached && cloudSyncOn() ? CurrentEmployeeCached : mCurrent.lock();
}

// The search compares pointers, so an equal-looking member of another store is ignored, as is
// nullptr, and the earlier choice stands. CurrentEmployeeCached isn't touched: with sync on, a
// member cached there still comes first.
void cEmployeeKeeper::KeepAsCurrent(const std::shared_ptr<cEmployee>& member) {
    if (member && std::find(mMembers.begin(), mMembers.end(), member) != mMembers.end())
        mCurrent = member;
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetCurrentEmployee() {
    try {
        App* app = App::instance();
        if (cloudSyncOn()) {
            if (CurrentEmployeeCached)
                return CurrentEmployeeCached;
            // A cloud member's UID is the decimal text of the user id, so user 42 is looked up as
            // "42". An id of 0 stands for nobody signed in and leaves through the catch below, as
            // a warning and nullptr.
            const RecordsCloud* cloud = RecordsCloud::OfApp(app);
            const int64_t userId = cloud ? cloud->SignedInUserID() : 0;
            if (userId == 0)
                throw NilObjectException(QStringLiteral("No current cloud user available"));
            // The member's row may not have arrived yet: nothing is kept, so
            // the next call asks again.
            auto found = GetEmployeeByUID(QString::number(userId));
            if (found) {
                CurrentEmployeeCached = found;
                mCurrent = found;
            }
            return found;
        }
        // Not kept: a change of the user name takes effect at the next call.
        const QString name = (app && app->Prefs) ? app->Prefs->GetUserName() : QString();
        // Not an exact search: a user name "ann lee" finds the member "Ann Lee" as long as nobody
        // is named exactly "ann lee". This keeps a change of letter case in the preferences from
        // making a second member.
        const auto named = MemberNamed(name);
        auto found = named.record;
        // Several members of the user's name: the one known as the user so far
        // stays the user; none is picked afresh.
        if (const auto kept = mCurrent.lock();
            !found && kept && std::find(named.tied.begin(), named.tied.end(), kept) != named.tied.end())
            found = kept;
        if (!found && !named.Tie()) {
            // CreateDefaultEmployee returns nothing and may make nobody (an empty user name), so
            // the member is looked up again. A tie doesn't get here, since another member of that
            // name would only widen it.
            CreateDefaultEmployee();
            found = GetEmployeeByName(name);
            if (!found)
                Debug::Warning(QStringLiteral("Current employee not found"), 5);
        } else if (!found) {
            Debug::Warning(QStringLiteral("Current employee not found: several team members are named ") + name, 4);
        }
        // Also stored when nothing was found: CurrentEmployeeIfKnown then answers nullptr instead
        // of a user who no longer fits the preferences.
        mCurrent = found;
        return found;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cEmployeeKeeper.GetCurrentEmployee"), 4, &e);
        return nullptr;
    }
}

void cEmployeeKeeper::CreateDefaultEmployee() {
    if (cloudSyncOn())
        return;
    App* app = App::instance();
    if (!app || !app->Prefs)
        return;
    const QString name = app->Prefs->GetUserName();
    // A member without a name could never be found again.
    if (name.isEmpty())
        return;
    CreateNewEmployeeLocal(name, app->Prefs->GetUserInitials());
}

namespace {
QString nameOf(const cEmployee& m) {
    return m.GetName();
}
QString uidOf(const cEmployee& m) {
    return m.UID;
}
// An address is one person's with or without blanks around it (a data file
// written by hand, an older file).
QString emailOf(const cEmployee& m) {
    return m.Email.trimmed();
}
}  // namespace

// Members that share a key share a bucket, in the order they were added. Members without an
// address stay out of mByEmail, where they would otherwise all pile up under the empty key. It is
// const, with mutable indexes, because const lookups refill them.
void cEmployeeKeeper::indexMember(const std::shared_ptr<cEmployee>& member) const {
    mByUID[key(member->UID)].push_back(member);
    mByName[key(member->GetName())].push_back(member);
    if (!member->Email.trimmed().isEmpty())
        mByEmail[key(emailOf(*member))].push_back(member);
}

void cEmployeeKeeper::rebuildIndexesIfStale() const {
    if (!mIndexStale)
        return;
    mByUID.clear();
    mByName.clear();
    mByEmail.clear();
    // Walking mMembers in order gives the buckets the same order as adding the members one by one,
    // so which member lookUp returns first doesn't depend on when the rebuild happened.
    for (const auto& m : mMembers)
        indexMember(m);
    mIndexStale = false;
}

std::shared_ptr<cEmployee> cEmployeeKeeper::lookUp(const Index& index, const QString& text,
                                                   QString (*keyOf)(const cEmployee&)) const {
    // A member's name and e-mail address are plain fields that callers set
    // directly, so the index may lag behind them. A miss rebuilds it once and
    // looks again: a team has tens of members, and a member is never reported
    // missing because a field changed behind the store's back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        rebuildIndexesIfStale();
        // index refers to one of the store's own hashes, which the rebuild above clears and
        // refills, so the iterator must be taken after it.
        const auto it = index.constFind(key(text));
        if (it != index.constEnd()) {
            for (const auto& m : it.value()) {
                // The bucket shows what the field was when indexed, and this tests what it is now.
                // If a member indexed under "x" has since become "y", a search for "x" finds the
                // bucket, fails here, rebuilds and then misses properly.
                if (keyOf(*m).compare(text, Qt::CaseInsensitive) == 0)
                    return m;
            }
        }
        // Still set after the second miss, so the next lookup rebuilds first. A search for an
        // unknown text therefore costs up to two walks over the members.
        mIndexStale = true;
    }
    return nullptr;
}

NameMatch<cEmployee> cEmployeeKeeper::MemberNamed(const QString& name, bool exact) const {
    // As lookUp: a miss rebuilds the index once and looks again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        rebuildIndexesIfStale();
        const auto it = mByName.constFind(key(name));
        if (it != mByName.constEnd()) {
            // The bucket is keyed without letter case, so it can hold both "Ann Lee" and "ann
            // lee"; MatchName tells them apart. A tie also ends the search, and only a result with
            // neither a member nor a tie leads to a rebuild.
            auto match = MatchName<cEmployee>(it.value(), name, nameOf, NameFold::Case, exact);
            if (match.Any())
                return match;
        }
        mIndexStale = true;
    }
    return {};
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByName(const QString& name, bool exact) const {
    return MemberNamed(name, exact).record;
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByUID(const QString& uid) const {
    return uid.isEmpty() ? nullptr : lookUp(mByUID, uid, uidOf);
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByEmail(const QString& email) const {
    const QString address = email.trimmed();
    return address.isEmpty() ? nullptr : lookUp(mByEmail, address, emailOf);
}

// Initials have no index: this walks all members, so a change of initials needs no call of
// MemberKeysChanged.
NameMatch<cEmployee> cEmployeeKeeper::MemberWithInitials(const QString& initials) const {
    return MatchName<cEmployee>(mMembers, initials, [](cEmployee& m) { return m.Initials(); });
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByInitials(const QString& initials) const {
    return MemberWithInitials(initials).record;
}

void cEmployeeKeeper::GetAllEmployees(std::vector<std::shared_ptr<cEmployee>>& into) const {
    into = mMembers;
}

bool cEmployeeKeeper::EmployeeExists(const QString& uid) const {
    return GetEmployeeByUID(uid) != nullptr;
}

std::shared_ptr<cEmployee> cEmployeeKeeper::CreateNewEmployeeLocal(const QString& name,
                                                                   const QString& initials) {
    if (cloudSyncOn()) {
        Debug::Warning(QStringLiteral("Local employee ") + name +
                           QStringLiteral(" not created as we're cloud syncing."),
                       3);
        return nullptr;
    }
    // An exact search, so "ann lee" gets a member of its own beside "Ann Lee". The default search
    // would hand back the other person.
    const auto existing = MemberNamed(name, true);
    if (existing.record)
        return existing.record;
    if (existing.Tie()) {
        Debug::Warning(QStringLiteral("Local employee ") + name +
                           QStringLiteral(" not made: several team members have that name."),
                       3);
        return nullptr;
    }
    auto member = cEmployee::makeLocal(name, initials);
    // The UID left by AdoptFileOwnerUID is good for one member of exactly that name. It is set
    // before AddEmployee, so that the member is keyed under it, and UIDMadeHere is cleared so that
    // no later record can replace it. The pending pair is dropped even when somebody else has come
    // to hold the UID meanwhile; the new member then keeps its own.
    if (!mOwnerUIDToAdopt.second.isEmpty() && mOwnerUIDToAdopt.first == name) {
        if (!GetEmployeeByUID(mOwnerUIDToAdopt.second)) {
            member->UID = mOwnerUIDToAdopt.second;
            member->UIDMadeHere = false;
        }
        mOwnerUIDToAdopt = {};
    }
    AddEmployee(member);
    return member;
}

// Members of one name are told apart by the initials a file gives with the
// name: of a tie, the one member with exactly those initials is the file's.
// A tie those initials don't settle stays one.
NameMatch<cEmployee> cEmployeeKeeper::narrowedByInitials(NameMatch<cEmployee> match, const QString& initials) {
    // With tied members of initials AL, AL and AB, "AB" settles on the third, "AL" leaves a tie of
    // the first two, and "XY" leaves all three tied. Letter case counts here.
    if (!match.Tie() || initials.isEmpty())
        return match;
    std::vector<std::shared_ptr<cEmployee>> same;
    for (const auto& m : match.tied)
        if (m && m->Initials() == initials)
            same.push_back(m);
    if (same.size() == 1)
        return {same.front(), {}};
    if (same.size() > 1)
        match.tied = same;
    return match;
}

NameMatch<cEmployee> cEmployeeKeeper::MemberNamedInFile(const QString& name, const QString& initials,
                                                        const QString& uid) {
    // The UID comes before the name, so a member renamed since the file was written is still
    // recognized. An empty UID finds nobody, and the name decides.
    if (auto held = GetEmployeeByUID(uid))
        return {held, {}};
    auto match = narrowedByInitials(MemberNamed(name, true), initials);
    // A local member's UID is kept by the file: members of one name stay
    // apart through a save and an open. Other UIDs (a cloud member's, while
    // cloud sync is off) and records without one go by the name alone.
    const bool local = uid.startsWith(QLatin1String("local."), Qt::CaseInsensitive) && !cloudSyncOn();
    if (!local) {
        if (match.Any())
            return match;
        const auto made = CreateNewEmployeeLocal(name, initials);
        // No member of exactly that name was held, so a member returned here is a new one and
        // counts as made by this read. With cloud sync on, nothing is made and the answer is
        // empty.
        if (made)
            mMadeByRead.insert(made.get());
        return {made, {}};
    }
    // Of the members of exactly that name, only one whose UID was made up in
    // this run (the user's member made at the start, a member of an older
    // file) can be the file's: it takes the file's UID. A member whose UID a
    // file or the cloud gave is someone else.
    std::vector<std::shared_ptr<cEmployee>> adoptable;
    for (const auto& m : match.record ? std::vector<std::shared_ptr<cEmployee>>{match.record} : match.tied)
        if (m->UIDMadeHere)
            adoptable.push_back(m);
    if (adoptable.size() > 1)
        return narrowedByInitials({nullptr, adoptable}, initials);
    if (adoptable.size() == 1) {
        // This member is already in the store, so its UID is changed through SetUID. Writing the
        // field directly, as for the new member below, is meant for a member that isn't indexed
        // yet.
        adoptable.front()->SetUID(uid);
        return {adoptable.front(), {}};
    }
    // Reached when nobody of that name can take the UID. If "Ann Lee" is held under "local.a" from
    // a file and a record names "Ann Lee" with "local.b", a second Ann Lee is made. AddEmployee
    // accepts it, because the lookup at the top found the UID free.
    auto member = cEmployee::makeLocal(name, initials);
    member->UID = uid;
    member->UIDMadeHere = false;
    AddEmployee(member);
    mMadeByRead.insert(member.get());
    return {member, {}};
}

void cEmployeeKeeper::AdoptFileOwnerUID(const QString& ownerName, const QString& uid) {
    // Dropped first, whatever follows, so that the owner UID of a file opened earlier can't go to
    // a member of this one.
    mOwnerUIDToAdopt = {};
    if (uid.isEmpty() || GetEmployeeByUID(uid))
        return;
    if (!uid.startsWith(QLatin1String("local."), Qt::CaseInsensitive) || cloudSyncOn())
        return;
    // Three outcomes: an owner whose UID was made up in this run takes the file's UID at once;
    // with no member of that name, the UID waits for CreateNewEmployeeLocal; an owner with a
    // settled UID, or a tie, leaves everything as it is.
    const auto owner = MemberNamed(ownerName, true);
    if (owner.record && owner.record->UIDMadeHere)
        owner.record->SetUID(uid);
    else if (!owner.Any())
        // The owner's member is made later (when the user's member is first
        // asked for): it is made under this UID.
        mOwnerUIDToAdopt = {ownerName, uid};
}

bool cEmployeeKeeper::AddEmployee(const std::shared_ptr<cEmployee>& member) {
    if (!member)
        return false;
    if (GetEmployeeByUID(member->UID)) {
        Debug::Msg(QStringLiteral("Already have ") + member->GetName());
        return false;
    }
    mMembers.push_back(member);
    // For a UID that isn't empty, the failed lookup above has just marked the indexes stale, so
    // the member is indexed by the next rebuild. Adding it here matters when the indexes are still
    // current; otherwise the work would be thrown away by that rebuild.
    if (!mIndexStale)
        indexMember(member);
    return true;
}

std::shared_ptr<cEmployee> cEmployeeKeeper::CreateNewEmployee(const std::shared_ptr<DataToFromSync>& row) {
    if (!cloudSyncOn())
        Debug::Warning(QStringLiteral("Trying to create cloud employee with cloud sync off"), 5);
    auto logToSync = [](const QString& text) {
        if (App* app = App::instance(); app && app->SyncLogger)
            app->SyncLogger->Append(text, false);
    };
    // The two checks refuse rows that could not be keyed or shown. A row without a name isn't
    // remembered: the member is made when a later row brings a first or last name, and either one
    // is enough.
    if (row->GetPublicDataElement(QStringLiteral("guid")).toString().isEmpty()) {
        logToSync(QStringLiteral("Employee ") + row->GetPublicDataElement(QStringLiteral("email")).toString() +
                  QStringLiteral(" had no GUID so was not imported."));
        return nullptr;
    }
    if (row->GetPublicDataElement(QStringLiteral("first")).toString().isEmpty() &&
        row->GetPublicDataElement(QStringLiteral("last")).toString().isEmpty()) {
        logToSync(QStringLiteral("Employee ") + row->GetPublicDataElement(QStringLiteral("email")).toString() +
                  QStringLiteral(" had no name so was not imported yet."));
        return nullptr;
    }
    auto member = cEmployee::CreateFromRow(row);
    AddEmployee(member);
    return member;
}

bool cEmployeeKeeper::ReceiveBC(const QVariant& value) {
    try {
        if (!value.canConvert<std::shared_ptr<DataToFromSync>>())
            return false;
        const auto row = value.value<std::shared_ptr<DataToFromSync>>();
        // False tells the sender that the row wasn't for this store. Once the kind fits, the
        // answer is true even when CreateNewEmployee refuses the row.
        if (!row || row->Kind.compare(QStringLiteral("Employee"), Qt::CaseInsensitive) != 0)
            return false;
        const auto member = GetEmployeeByUID(row->GetUID());
        if (row->Deleted) {
            // The member leaves the store; its sessions keep it.
            Remove(member, false);
            return true;
        }
        if (member) {
            member->SyncImport(row);
            // The import can change the name and address that the indexes are keyed by, so they
            // are marked stale before the next lookup.
            MemberKeysChanged();
            return true;
        }
        // The UID leaves the list of deleted items only when a member was really made; a refused
        // row leaves the list alone.
        if (CreateNewEmployee(row)) {
            if (App* app = App::instance(); app && app->DeletedItems)
                app->DeletedItems->RemoveUIDFromList(row->GetUID());
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cEmployeeKeeper.ReceiveBC"), 3, &e);
        return false;
    }
}

void cEmployeeKeeper::Login(int64_t cloudUserId) {
    App* app = App::instance();
    const QString name = (app && app->Prefs) ? app->Prefs->GetUserNameLocal() : QString();
    // Only a member that is still local is converted, so signing in again with a member already
    // converted changes nothing. ConvertLocalEmployeeToCloud doesn't test this itself.
    const auto member = GetEmployeeByName(name);
    if (!member || !member->isLocalEmployee())
        return;
    ConvertLocalEmployeeToCloud(cloudUserId);
}

void cEmployeeKeeper::ConvertLocalEmployeeToCloud(int64_t cloudUserId) {
    try {
        App* app = App::instance();
        const QString name = (app && app->Prefs) ? app->Prefs->GetUserNameLocal() : QString();
        auto member = GetEmployeeByName(name);
        if (!member) {
            Debug::Msg(QStringLiteral("No local user to convert"));
            return;
        }
        // Taken out before its UID changes, for two reasons: Remove notes the old local UID as
        // removed, and AddEmployee can then test the new UID without meeting this same member. The
        // local pointer keeps the member alive in between. If the cloud id is already held, the
        // converted member stays outside the store.
        Remove(member, false);
        member->ConvertToCloud(cloudUserId);
        // A member made from the cloud row that came first keeps the place.
        AddEmployee(member);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cEmployeeKeeper.ConvertLocalEmployeeToCloud"), 5, &e);
    }
}

void cEmployeeKeeper::Remove(const std::shared_ptr<cEmployee>& member, bool alsoSessions) {
    if (!member || std::find(mMembers.begin(), mMembers.end(), member) == mMembers.end())
        throw KeyNotFoundException(QStringLiteral("No such team member in the store"));
    if (alsoSessions) {
        if (App* app = App::instance(); app && app->ProjectKeeper) {
            // Window updates wait until the walk is over.
            app->Freeze = true;
            try {
                // Sessions go while the member is still held. An error here is logged and the
                // member is dropped all the same, except for an exception that rethrowIfEnding
                // passes on.
                app->ProjectKeeper->RemoveEmployee(member);
            } catch (...) {
                rethrowIfEnding(std::current_exception());
                Debug::WarningFor(QStringLiteral("ProjectKeeper_o.RemoveEmployee"), 3, std::current_exception());
            }
            app->Unfreeze(100);
        }
    }
    // The caller must hold a pointer of its own, not a reference into mMembers, since member is
    // still read after the erase.
    std::erase(mMembers, member);
    mRemovedUIDs.insert(key(member->GetUID()));
    mIndexStale = true;
}

bool cEmployeeKeeper::WasRemoved(const QString& uid) const {
    // A UID isn't taken out of the set when its member comes back; the last test covers that.
    // After "local.7" is removed the answer is true, and once a member with that UID is added
    // again it is false.
    return !uid.isEmpty() && mRemovedUIDs.contains(key(uid)) && !GetEmployeeByUID(uid);
}

bool cEmployeeKeeper::HaveLocalEmployees() {
    return !OtherLocalEmployees().empty();
}

std::vector<std::shared_ptr<cEmployee>> cEmployeeKeeper::OtherLocalEmployees() {
    std::vector<std::shared_ptr<cEmployee>> out;
    // GetAllEmployees returns a copy, which matters because GetCurrentEmployee may add the user's
    // member during the walk. When it finds no current member, a tie for instance, every local
    // member counts as another person.
    for (const auto& m : GetAllEmployees()) {
        if (m->isLocalEmployee() && m != GetCurrentEmployee())
            out.push_back(m);
    }
    return out;
}

namespace {
cEmployeeKeeper::RemoveOthersAsker gRemoveOthersAsker;
cEmployeeKeeper::PageOpener gPageOpener;

cEmployeeKeeper::RemoveOthersAnswer askRemoveOthers() {
    // An installed asker replaces the message box entirely, so no window is shown.
    if (gRemoveOthersAsker)
        return gRemoveOthersAsker();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Bellwick"),
                    QStringLiteral("Remove other people's sessions?"));
    const QString end = QStringLiteral("\n\n");
    box.setInformativeText(
        QStringLiteral("Bellwick can't sync with other people's imported data.  To continue, all of their "
                       "sessions will be removed.") +
        end +
        QStringLiteral("You can invite them to send all their past and future work to you via cloud sync "
                       "automatically which will restore their sessions into your copy of Bellwick.") +
        end +
        QStringLiteral("To invite others afterwards, go to Edit->Projects, edit a project and choose Add Team "
                       "Members.") +
        end +
        QStringLiteral("If you have previously cloud shared with others and are logging back in, all team "
                       "data will re-appear on sign in.") +
        end + QStringLiteral("Continue and remove others for now from this computer?"));
    QPushButton* remove = box.addButton(QStringLiteral("Remove others"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    QPushButton* help = box.addButton(QStringLiteral("Help"), QMessageBox::HelpRole);
    box.setDefaultButton(remove);
    box.exec();
    if (box.clickedButton() == remove)
        return cEmployeeKeeper::RemoveOthersAnswer::RemoveOthers;
    if (box.clickedButton() == cancel)
        return cEmployeeKeeper::RemoveOthersAnswer::Cancel;
    if (box.clickedButton() == help)
        return cEmployeeKeeper::RemoveOthersAnswer::Help;
    return cEmployeeKeeper::RemoveOthersAnswer::Other;
}
}  // namespace

void cEmployeeKeeper::SetRemoveOthersAsker(RemoveOthersAsker asker) {
    gRemoveOthersAsker = std::move(asker);
}

void cEmployeeKeeper::SetPageOpener(PageOpener opener) {
    gPageOpener = std::move(opener);
}

bool cEmployeeKeeper::RemoveLocalEmployees() {
    if (!AskToRemoveLocalEmployees())
        return false;
    RemoveLocalEmployeesNow(OtherLocalEmployees());
    return true;
}

bool cEmployeeKeeper::AskToRemoveLocalEmployees() {
    if (!HaveLocalEmployees())
        return true;
    // Only RemoveOthers and Cancel end the loop: a break leaves the switch, and the question is
    // asked again after the help page or any other answer. An installed asker must therefore give
    // one of those two sooner or later.
    for (;;) {
        switch (askRemoveOthers()) {
        case RemoveOthersAnswer::RemoveOthers:
            return true;
        case RemoveOthersAnswer::Help: {
            const QUrl page(HelpSite + QStringLiteral("/dev/help/converting-to-team-sync/"));
            if (gPageOpener)
                gPageOpener(page);
            else
                DesktopShell::instance().openUrlOrTell(page);
            break;
        }
        case RemoveOthersAnswer::Cancel:
            return false;
        case RemoveOthersAnswer::Other:
            break;
        }
    }
}

void cEmployeeKeeper::RemoveLocalEmployeesNow(const std::vector<std::shared_ptr<cEmployee>>& members) {
    if (members.empty())
        return;
    // Done before the loop, while the stores still hold the members and sessions that are about to
    // go.
    if (App* app = App::instance(); app && app->ChangeKeeper) {
        StoreSnapshotSource stores;
        app->ChangeKeeper->PreloadBroadcastAllData_AvailableCategories(stores);
    }
    // The list may have been drawn up before sync was switched on, so members converted or dropped
    // since are passed over; Remove would throw for one no longer held. This snapshot isn't
    // refreshed in the loop, so members should name nobody twice.
    const auto held = GetAllEmployees();
    for (const auto& m : members) {
        if (m && m->isLocalEmployee() && std::find(held.begin(), held.end(), m) != held.end())
            Remove(m, true);
    }
}

void cEmployeeKeeper::ReassignAllEmployeesToCurrent() {
    App* app = App::instance();
    if (!app || !app->Prefs || app->Prefs->GetUserName().isEmpty()) {
        Debug::Warning(QStringLiteral("ReassignAllEmployeesToCurrent failed. No user name."), 3);
        return;
    }
    std::vector<std::shared_ptr<cEmployee>> all;
    GetAllEmployees(all);
    for (const auto& m : all) {
        const QString name = app->Prefs->GetUserName();
        // Members are renamed, not merged: three members stay three, now of one name, and a search
        // for it answers with a tie. GetCurrentEmployee then relies on the member it knew before.
        // A member that already has exactly this name keeps its own initials.
        if (m->GetName() != name)
            Rename(name, app->Prefs->GetUserInitials(), m);
    }
    // The windows that list members rebuild their lists.
    app->UpdateAllWindows();
}

void cEmployeeKeeper::Rename(const QString& name, const QString& initials,
                             const std::shared_ptr<cEmployee>& member) {
    try {
        const QString cleanName = Utils::UserInputCleanWhitespaceAndGremlins(name);
        const QString cleanInitials = Utils::UserInputCleanWhitespaceAndGremlins(initials);
        // Without a member this means the current one, which GetCurrentEmployee may first have to
        // make. If there is none, nothing is renamed.
        auto target = member ? member : GetCurrentEmployee();
        if (target)
            target->Rename(cleanName, cleanInitials, true);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cEmployeeKeeper.Rename"), 4, &e);
    }
}

bool cEmployeeKeeper::RenameInitials(const QString& name, const QString& initials) {
    try {
        // Letter case is ignored unless an exact match exists, and a tie finds nobody, so the
        // answer is false when several members share the name. The initials are stored as given;
        // the cleaning is done in Rename.
        if (auto m = GetEmployeeByName(name)) {
            m->SetInitials(initials);
            return true;
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cEmployeeKeeper.RenameInitials"), 3, &e);
    }
    return false;
}

void cEmployeeKeeper::EraseAll() {
    // Kill runs over a copy while the store is still filled, and the list is emptied afterwards.
    for (const auto& m : GetAllEmployees())
        m->Kill();
    mMembers.clear();
    mByUID.clear();
    mByName.clear();
    mByEmail.clear();
    // Empty indexes match an empty list, so there is nothing to rebuild. Observers stay
    // registered, and their tokens remain valid for the next file.
    mIndexStale = false;
    mCurrent.reset();
    CurrentEmployeeCached.reset();
    mOwnerUIDToAdopt = {};
    mMadeByRead.clear();
    mRemovedUIDs.clear();
}

int cEmployeeKeeper::AddUIDChangeObserver(UIDChangeObserver observer) {
    // Tokens count up from 1 and aren't handed out again, so removing an observer twice can't hit
    // one added later.
    const int token = mNextToken++;
    mObservers.emplace_back(token, std::move(observer));
    return token;
}

void cEmployeeKeeper::RemoveUIDChangeObserver(int token) {
    std::erase_if(mObservers, [token](const auto& entry) { return entry.first == token; });
}

void cEmployeeKeeper::EmployeeIDChanged(const QString& oldUID, const QString& newUID) {
    // Marked before the observers run, so that a lookup they make already finds the member under
    // its new UID.
    mIndexStale = true;
    // A change of letter case alone isn't recorded, since both forms have the same key. Two
    // changes, A to B and then B to C, give two entries: ChangedUID answers B for A and C for B,
    // so a caller wanting the latest UID has to follow the steps.
    if (!oldUID.isEmpty() && key(oldUID) != key(newUID))
        mChangedUIDs.insert(key(oldUID), newUID);
    // Observers are called from a copy, so one may add or remove observers while it runs. An
    // observer removed in the middle still gets this call.
    const auto observers = mObservers;
    for (const auto& [token, observer] : observers)
        observer(oldUID, newUID);
}

QString MemberAddress::Of(const std::shared_ptr<cEmployee>& member) {
    if (!member)
        return QString();
    // An address of blanks is none.
    if (!member->Email.trimmed().isEmpty())
        return member->Email;
    if (!cloudSyncOn())
        return QString();
    const RecordsCloud* cloud = RecordsCloud::OfApp(App::instance());
    const int64_t userId = cloud ? cloud->SignedInUserID() : 0;
    // The account's name stands in for an address only for the signed-in user's own member; for
    // other members without one the answer is empty. An id other than 0 also proves that cloud
    // isn't null for the line below.
    if (userId == 0 || member->UID != QString::number(userId))
        return QString();
    return cloud->SignedInUserName().trimmed();
}
