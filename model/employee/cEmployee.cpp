#include "model/employee/cEmployee.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "core/utils/UtilsUID.h"
#include "model/DataFileOwner.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

std::shared_ptr<cEmployee> cEmployee::makeLocal(const QString& fullName, const QString& initials) {
    auto member = std::make_shared<cEmployee>();
    App* app = App::instance();
    if (app && app->Prefs && app->Prefs->WinPrefSyncCloud)
        Debug::Warning(QStringLiteral("Trying to create local employee with cloud sync on"), 5);
    member->FullName = fullName;
    member->mInitials = initials;
    member->SetUID(QString());
    member->UIDMadeHere = true;
    return member;
}

QString cEmployee::GetName() const {
    if (isLocalEmployee())
        return FullName;
    if (FirstName.isEmpty() && LastName.isEmpty())
        return FullName;
    return FirstName + QLatin1Char(' ') + LastName;
}

bool cEmployee::isLocalEmployee() const {
    return UID.left(6).compare(QStringLiteral("local."), Qt::CaseInsensitive) == 0;
}

QString cEmployee::Initials() {
    if (!mInitials.isEmpty())
        return mInitials;
    mInitials = cEmployeeKeeper::CreateInitials(FullName);
    return mInitials;
}

namespace {
bool isCurrentUser(const cEmployee* member) {
    App* app = App::instance();
    if (!app || !app->EmployeeKeeper)
        return false;
    return app->EmployeeKeeper->CurrentEmployeeIfKnown().get() == member;
}
}  // namespace

void cEmployee::SetInitials(const QString& value) {
    if (value.isEmpty() && !mInitials.isEmpty())
        return;
    mInitials = value.trimmed();
    if (isCurrentUser(this)) {
        App* app = App::instance();
        if (app->Prefs)
            app->Prefs->SetUserName(FullName, mInitials);
        if (File::CurrentEmployeeName().compare(FullName, Qt::CaseInsensitive) == 0)
            File::SetCurrentEmployee(File::CurrentEmployeeName(), mInitials);
    }
}

void cEmployee::Rename(const QString& newName, const QString& newInitials, bool split) {
    // A change of letter case alone is a change: "Ann Smith" may become
    // "ann smith".
    if (FullName == newName && Initials() == newInitials)
        return;
    const QString name = Utils::CutToCharacters(newName, 100);
    if (isCurrentUser(this)) {
        App* app = App::instance();
        if (app->Prefs)
            app->Prefs->SetUserName(name, newInitials);
        // The file's owner follows when the owner is this member, so the
        // next save writes the new name in the header.
        if (File::CurrentEmployeeName().compare(FullName, Qt::CaseInsensitive) == 0)
            File::SetCurrentEmployee(name, newInitials.isEmpty() ? Initials() : newInitials.trimmed());
    }
    const QString shownBefore = GetName();
    const QString fullNameBefore = FullName;
    Freeze = true;
    FullName = name;
    SetInitials(newInitials);
    Freeze = false;
    if (split) {
        const int blank = FullName.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            FirstName = FullName;
            LastName.clear();
        } else {
            FirstName = FullName.left(blank);
            LastName = FullName.mid(blank + 1);
        }
    }
    App* app = App::instance();
    if (app && app->EmployeeKeeper)
        app->EmployeeKeeper->MemberKeysChanged();
    // A row from the cloud has set the first and last names already: its
    // change shows in the full name.
    if (!fullNameBefore.isEmpty() && (FullName != fullNameBefore || GetName() != shownBefore))
        SessionListsShowNewName();
    Update();
}

void cEmployee::SessionListsShowNewName() {
    App* app = App::instance();
    if (!app || !app->SessionKeeper)
        return;
    // The member's sessions keep their team-member subtotal rows' names in
    // their row caches; emptied, the lists' next build reads the new name,
    // and the project store's post has every list rebuild.
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s && s->Employee().get() == this)
            s->RowIdentifierCache.clear();
    if (app->ProjectKeeper)
        app->ProjectKeeper->Update();
}

void cEmployee::SetUID(const QString& newUID) {
    if (!UID.isEmpty() && UID.compare(newUID, Qt::CaseInsensitive) == 0)
        return;
    const QString oldUID = UID;
    UID = newUID.isEmpty() ? Utils::GetUID(QStringLiteral("local.")) : newUID;
    if (!newUID.isEmpty())
        UIDMadeHere = false;
    if (oldUID.isEmpty())
        return;
    // The session lists of open main windows follow the change through the
    // team-member store's notice.
    App* app = App::instance();
    if (app && app->EmployeeKeeper)
        app->EmployeeKeeper->EmployeeIDChanged(oldUID, UID);
    Update();
}

void cEmployee::ConvertToCloud(int64_t cloudUserId) {
    if (!isLocalEmployee()) {
        Debug::Warning(QStringLiteral("cEmployee.ConvertToCloud is already cloud"), 3);
        return;
    }
    SetUID(QString::number(cloudUserId));
}

void cEmployee::Update() {
    if (Freeze || mImporting)
        return;
    // A local member's change concerns the data file and its journal like
    // any other; its row is not for the cloud (SyncExport says so), and the
    // cloud writer leaves it out.
    App* app = App::instance();
    if (app && app->ChangeKeeper)
        app->ChangeKeeper->AddChangedItem(shared_from_this(), true, nullptr, false, false);
}

