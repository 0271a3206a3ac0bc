#include "model/stores/cEmployeeKeeper.h"

#include "app/App.h"
#include "core/diagnostics/Debug.h"
#include "model/employee/cEmployee.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

#include <QRegularExpression>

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

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByName(const QString& name) const {
    for (const auto& m : mMembers) {
        if (m->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return m;
    }
    return nullptr;
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByUID(const QString& uid) const {
    if (uid.isEmpty())
        return nullptr;
    for (const auto& m : mMembers) {
        if (m->UID.compare(uid, Qt::CaseInsensitive) == 0)
            return m;
    }
    return nullptr;
}

std::shared_ptr<cEmployee> cEmployeeKeeper::GetEmployeeByEmail(const QString& email) const {
    if (email.isEmpty())
        return nullptr;
    for (const auto& m : mMembers) {
        if (m->Email.compare(email, Qt::CaseInsensitive) == 0)
            return m;
    }
    return nullptr;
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
    for (auto& m : mMembers) {
        if (m == member)
            return;
        // One member per UID: a newer record of the same UID takes the place.
        if (m->UID.compare(member->UID, Qt::CaseInsensitive) == 0) {
            m = member;
            return;
        }
    }
    mMembers.push_back(member);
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
    std::erase(mMembers, member);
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
    const auto observers = mObservers;
    for (const auto& [token, observer] : observers)
        observer(oldUID, newUID);
}
