#include "model/stores/cEmployeeKeeper.h"

#include "app/App.h"
#include "core/diagnostics/Debug.h"
#include "model/employee/cEmployee.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

#include <QRegularExpression>

#include <algorithm>

QString cEmployeeKeeper::CreateInitials(const QString& name) {
    QString initials;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        initials += word.at(0);
    return initials;
}

namespace {
bool cloudSyncOn() {
    App* app = App::instance();
    return app && app->Prefs && app->Prefs->WinPrefSyncCloud;
}
}  // namespace

std::shared_ptr<cEmployee> cEmployeeKeeper::GetCurrentEmployee() {
    App* app = App::instance();
    std::shared_ptr<cEmployee> found;
    if (cloudSyncOn()) {
        if (auto current = mCurrent.lock(); current && !current->isLocalEmployee())
            return current;
        const int64_t userId = (app && app->Dravik) ? app->Dravik->CurrentUserID : 0;
        if (userId != 0)
            found = GetEmployeeByUID(QString::number(userId));
    } else {
        const QString name = (app && app->Prefs) ? app->Prefs->GetUserName() : QString();
        if (auto current = mCurrent.lock();
            current && current->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return current;
        found = GetEmployeeByName(name);
        if (!found && !name.isEmpty()) {
            const QString initials = app && app->Prefs ? app->Prefs->GetUserInitials() : QString();
            found = cEmployee::makeLocal(name, initials);
            Add(found);
        }
    }
    if (!found) {
        Debug::Warning(QStringLiteral("Current employee not found"), 5);
        return nullptr;
    }
    mCurrent = found;
    return found;
}

namespace {
QString nameOf(const cEmployee& m) {
    return m.GetName();
}
QString uidOf(const cEmployee& m) {
    return m.UID;
}
QString emailOf(const cEmployee& m) {
    return m.Email;
}
}  // namespace

void cEmployeeKeeper::indexMember(const std::shared_ptr<cEmployee>& member) const {
    mByUID[key(member->UID)].push_back(member);
    mByName[key(member->GetName())].push_back(member);
    if (!member->Email.isEmpty())
        mByEmail[key(member->Email)].push_back(member);
}

void cEmployeeKeeper::rebuildIndexesIfStale() const {
    if (!mIndexStale)
        return;
    mByUID.clear();
    mByName.clear();
    mByEmail.clear();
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
        const auto it = index.constFind(key(text));
        if (it != index.constEnd()) {
            for (const auto& m : it.value()) {
                if (keyOf(*m).compare(text, Qt::CaseInsensitive) == 0)
                    return m;
            }
        }
        mIndexStale = true;
    }
    return nullptr;
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByName(const QString& name) const {
    return lookUp(mByName, name, nameOf);
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByUID(const QString& uid) const {
    return uid.isEmpty() ? nullptr : lookUp(mByUID, uid, uidOf);
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByEmail(const QString& email) const {
    return email.isEmpty() ? nullptr : lookUp(mByEmail, email, emailOf);
}

std::shared_ptr<cEmployee> cEmployeeKeeper::CreateNewEmployeeLocal(const QString& name,
                                                                   const QString& initials) {
    if (auto existing = GetEmployeeByName(name))
        return existing;
    if (cloudSyncOn()) {
        Debug::Warning(QStringLiteral("Local employee ") + name +
                           QStringLiteral(" not created as we're cloud syncing."),
                       3);
        return nullptr;
    }
    auto member = cEmployee::makeLocal(name, initials);
    Add(member);
    return member;
}

void cEmployeeKeeper::Add(const std::shared_ptr<cEmployee>& member) {
    if (!member)
        return;
    const auto held = GetEmployeeByUID(member->UID);
    if (held == member)
        return;
    if (held) {
        // One member per UID: a newer record of the same UID takes the place.
        std::replace(mMembers.begin(), mMembers.end(), held, member);
        mIndexStale = true;
        return;
    }
    mMembers.push_back(member);
    if (!mIndexStale)
        indexMember(member);
}

void cEmployeeKeeper::ConvertLocalEmployeeToCloud(int64_t cloudUserId) {
    App* app = App::instance();
    const QString name = (app && app->Prefs) ? app->Prefs->GetUserName() : QString();
    auto member = GetEmployeeByName(name);
    if (!member || !member->isLocalEmployee()) {
        Debug::Msg(QStringLiteral("No local user to convert"));
        return;
    }
    Remove(member);
    member->ConvertToCloud(cloudUserId);
    Add(member);
}

void cEmployeeKeeper::Remove(const std::shared_ptr<cEmployee>& member) {
    if (std::erase(mMembers, member) > 0)
        mIndexStale = true;
}

namespace {
QString cleaned(const QString& text) {
    QString out;
    for (const QChar c : text)
        out += (c.category() == QChar::Other_Control) ? QChar(' ') : c;
    return out.simplified();
}
}  // namespace

void cEmployeeKeeper::Rename(const QString& name, const QString& initials,
                             const std::shared_ptr<cEmployee>& member) {
    auto target = member ? member : GetCurrentEmployee();
    if (!target)
        return;
    target->Rename(cleaned(name), cleaned(initials), true);
}

bool cEmployeeKeeper::RenameInitials(const QString& name, const QString& initials) {
    try {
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
    for (const auto& m : mMembers)
        m->Kill();
    mMembers.clear();
    mByUID.clear();
    mByName.clear();
    mByEmail.clear();
    mIndexStale = false;
    mCurrent.reset();
}

int cEmployeeKeeper::AddUIDChangeObserver(UIDChangeObserver observer) {
    const int token = mNextToken++;
    mObservers.emplace_back(token, std::move(observer));
    return token;
}

void cEmployeeKeeper::RemoveUIDChangeObserver(int token) {
    std::erase_if(mObservers, [token](const auto& entry) { return entry.first == token; });
}

void cEmployeeKeeper::EmployeeIDChanged(const QString& oldUID, const QString& newUID) {
    mIndexStale = true;
    const auto observers = mObservers;
    for (const auto& [token, observer] : observers)
        observer(oldUID, newUID);
}
