#include "model/stores/cSessionKeeper.h"

#include "app/App.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <set>

bool cSessionKeeper::AddSession(const std::shared_ptr<Session>& session) {
    if (!session) {
        Debug::Warning(QStringLiteral("cSessionKeeper.AddSession was given no session"), 3);
        return false;
    }
    const QString uid = session->GetUID();
    App* app = App::instance();
    if (app && app->DeletedItems)
        app->DeletedItems->RemoveUIDFromList(uid);
    mRecentlyDeleted.remove(uid);
    const auto held = mSessions.value(uid);
    if (!held) {
        mSessions.insert(uid, session);
        if (!session->iCalUID().isEmpty())
            mCalendarUIDs.insert(session->iCalUID(), uid);
        return true;
    }
    if (held == session)
        return true;
    if (held->GetLastModified() < session->GetLastModified()) {
        held->Delete(true, nullptr, true, false);
        // Deleting the older one registered the UID as deleted; the UID lives
        // on in the newer session, so it must not stay listed.
        if (app && app->DeletedItems)
            app->DeletedItems->RemoveUIDFromList(uid);
        mRecentlyDeleted.remove(uid);
        mSessions.insert(uid, session);
        return true;
    }
    return false;
}

std::shared_ptr<Session> cSessionKeeper::GetSession(const QString& uid) const {
    return mSessions.value(uid);
}

std::shared_ptr<Session> cSessionKeeper::GetDeletedSession(const QString& uid) const {
    return mRecentlyDeleted.value(uid);
}

bool cSessionKeeper::ChangeID(const std::shared_ptr<Session>& session, const QString& previousUID) {
    if (!session || previousUID.isEmpty())
        return false;
    if (!mSessions.contains(previousUID))
        throw KeyNotFoundException(QStringLiteral("Sessionkeeper.ChangeID"));
    // Checked before the old key goes: a session taken out and then refused
    // would be in no store at all and never saved again.
    const auto other = mSessions.value(session->UID);
    if (other && other != session) {
        Debug::Warning(
            QStringLiteral("Tried to do Sessionkeeper.Change ID but duplicate session found."), 3);
        session->UID = previousUID;
        return false;
    }
    mSessions.remove(previousUID);
    return AddSession(session);
}

bool cSessionKeeper::EraseSession(const QString& uid) {
    if (mRecentlyDeleted.contains(uid)) {
        Debug::Msg(QStringLiteral("cSessionKeeper.EraseSession has already deleted this session. ") +
                   uid);
        App* app = App::instance();
        if (app && app->DeletedItems && !app->DeletedItems->HaveUID(uid)) {
            Debug::Warning(QStringLiteral("cSessionKeeper.EraseSession but app.DeletedItems doesn't "
                                          "know about it!"),
                           3);
            app->DeletedItems->AddItem(uid, std::nullopt);
        }
        return true;
    }
    const auto held = mSessions.value(uid);
    if (!held) {
        Debug::Msg(QStringLiteral("cSessionKeeper.EraseSession session not present ") + uid);
        return false;
    }
    mSessions.remove(uid);
    mRecentlyDeleted.insert(uid, held);
    return true;
}

void cSessionKeeper::UnEraseSession(const std::shared_ptr<Session>& session) {
    try {
        const QString uid = session->GetUID();
        mRecentlyDeleted.remove(uid);
        App* app = App::instance();
        if (app && app->DeletedItems)
            app->DeletedItems->RemoveUIDFromList(uid);
        AddSession(session);
        if (const auto project = session->myProject())
            project->AddSession(session, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.UnEraseSession"), 3, &e);
    }
}

void cSessionKeeper::EraseAll() {
    const auto all = mSessions.values() + mRecentlyDeleted.values();
    for (const auto& s : all)
        s->Kill();
    mSessions.clear();
    mRecentlyDeleted.clear();
    mCalendarUIDs.clear();
}

void cSessionKeeper::ClearCache() {
    for (const auto& s : std::as_const(mSessions))
        s->RowIdentifierCache.clear();
}

std::vector<std::shared_ptr<Session>> cSessionKeeper::GetAllSessions() const {
    std::vector<std::shared_ptr<Session>> all;
    all.reserve(size_t(mSessions.size()));
    for (const auto& s : mSessions)
        all.push_back(s);
    return all;
}

std::vector<std::shared_ptr<Session>> cSessionKeeper::GetTimingAndPausedSessions() const {
    std::vector<std::shared_ptr<Session>> result;
    App* app = App::instance();
    if (!app || !app->ProjectKeeper)
        return result;
    for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
        if (!p->isTiming() && !p->isPaused())
            continue;
        for (const auto& s : p->SessionsTiming) {
            if (s && std::find(result.begin(), result.end(), s) == result.end())
                result.push_back(s);
        }
    }
    return result;
}

void cSessionKeeper::StopOthers(const std::shared_ptr<Session>& starting) {
    try {
        App* app = App::instance();
        const int64_t mode = (app && app->Prefs) ? app->Prefs->StopOthers.load() : 2;
        if (mode == 0)
            return;
        if (mode > 2 || mode < 0) {
            Debug::Warning(QStringLiteral("cSessionKeeper.StopOthers??"), 3);
            return;
        }
        const auto current = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee()
                                                        : nullptr;
        for (const auto& s : GetTimingAndPausedSessions()) {
            if (s == starting || s->Employee() != current)
                continue;
            if (!s->IsTiming() && !s->IsPaused()) {
                Debug::Warning(
                    QStringLiteral("cSessionKeeper.StopOthers got a non timing/paused session"), 3);
                continue;
            }
            if (mode == 1)
                s->Pause(true, false);
            else
                s->StopTiming(true, false);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.StopOthers"), 3, &e);
    }
}

void cSessionKeeper::SessionStartedLater(const std::shared_ptr<Session>&) {
    // No main window exists to bring the started session into view.
}

void cSessionKeeper::SessionStopped(const std::shared_ptr<Session>& session) {
    try {
        App* app = App::instance();
        const auto current = app && app->EmployeeKeeper ? app->EmployeeKeeper->CurrentEmployeeIfKnown()
                                                        : nullptr;
        if (session && current && session->Employee() == current)
            DateLastSessionStopped = Date::now();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.SessionStopped"), 3, &e);
    }
}
