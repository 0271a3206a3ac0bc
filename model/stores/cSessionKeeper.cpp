#include "model/stores/cSessionKeeper.h"

#include "core/App.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/PreferencesLinks.h"
#include "model/RecordsCloud.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/FoldedKey.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/PreferencesRecords.h"
#include "settings/Preferences_o.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The preferences file keeps the moment of the last stop.
const bool preferencesLinksFilled = [] {
    PreferencesLinks().LastSessionStopped = []() -> std::optional<Date>* {
        App* app = App::instance();
        return app && app->SessionKeeper ? &app->SessionKeeper->DateLastSessionStopped : nullptr;
    };
    return true;
}();

}  // namespace

cSessionKeeper::TimerHost::~TimerHost() = default;

QString cSessionKeeper::key(const QString& uid) {
    return FoldedKey(uid);
}

namespace {
DeletedItemsKeeper* deletedItems() {
    App* app = App::instance();
    return app ? app->DeletedItems.get() : nullptr;
}

std::shared_ptr<cEmployee> currentMember() {
    App* app = App::instance();
    return app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
}

// A latest end may lie this far ahead of now (a session just started with a
// rounded-up end); anything later is taken for a wrong date.
constexpr double kFutureLimitSeconds = 3500;
}  // namespace

bool cSessionKeeper::AddSession(const std::shared_ptr<Session>& session) {
    if (!session) {
        Debug::Warning(QStringLiteral("cSessionKeeper.AddSession was given no session"), 3);
        return false;
    }
    lookupsChanged();
    const QString uid = session->GetUID();
    const QString k = key(uid);
    if (auto* deleted = deletedItems())
        deleted->RemoveUIDFromList(uid);
    mRecentlyDeleted.remove(k);
    const auto held = mSessions.value(k);
    if (held == session)
        return true;
    if (held) {
        if (!(held->GetLastModified() < session->GetLastModified()))
            return false;
        // The older copy leaves its project and the store. Its UID and its
        // calendar event live on in the newer copy, so the deletion touches
        // neither the calendar nor the cloud; the lists still hear that the
        // old object is gone.
        const Date ownDate = session->GetLastModified();
        held->Delete(false, nullptr, false, false);
        if (auto* deleted = deletedItems())
            deleted->RemoveUIDFromList(uid);
        mRecentlyDeleted.remove(k);
        mSessions.insert(k, session);
        if (!session->iCalUID().isEmpty())
            mMapCalUidToUid.insert(key(session->iCalUID()), uid);
        // Announced with its own date: a copy that arrives is no newer for
        // having arrived.
        session->Update(true, false, ownDate, false);
        return true;
    }
    mSessions.insert(k, session);
    if (!session->iCalUID().isEmpty())
        mMapCalUidToUid.insert(key(session->iCalUID()), uid);
    return true;
}

std::shared_ptr<Session> cSessionKeeper::GetSession(const QString& uid) const {
    return mSessions.value(key(uid));
}

std::shared_ptr<Session> cSessionKeeper::GetDeletedSession(const QString& uid) const {
    return mRecentlyDeleted.value(key(uid));
}

std::shared_ptr<Session> cSessionKeeper::GetSessionbyCalUID(const QString& calUID) const {
    return GetSessionbyCalKey(key(calUID));
}

std::shared_ptr<Session> cSessionKeeper::GetSessionbyCalKey(const QString& calKey) const {
    if (calKey.isEmpty())
        return nullptr;
    const auto it = mMapCalUidToUid.constFind(calKey);
    if (it == mMapCalUidToUid.constEnd())
        return nullptr;
    if (auto live = GetSession(it.value()))
        return live;
    return GetDeletedSession(it.value());
}

bool cSessionKeeper::ChangeID(const std::shared_ptr<Session>& session, const QString& previousUID) {
    if (!session || previousUID.isEmpty())
        return false;
    lookupsChanged();
    const QString previous = key(previousUID);
    const auto stored = mSessions.value(previous);
    if (stored && stored != session) {
        // Another session holds the old key: it is not ours to move.
        Debug::Msg(QStringLiteral("Key not in the dictionary"));
        return AddSession(session);
    }
    if (!stored)
        Debug::Msg(QStringLiteral("Key not in the dictionary"));
    // Checked before the old key goes: a session taken out and then refused
    // would be in no store at all.
    const auto other = mSessions.value(key(session->UID));
    if (other && other != session) {
        Debug::Warning(
            QStringLiteral("Tried to do Sessionkeeper.Change ID but duplicate session found."), 3);
        session->UID = previousUID;
        if (!stored)
            AddSession(session);
        return false;
    }
    mSessions.remove(previous);
    return AddSession(session);
}

void cSessionKeeper::ChangeCalUID(const std::shared_ptr<Session>& session,
                                  const QString& previousCalUID) {
    if (!session)
        return;
    lookupsChanged();
    if (!previousCalUID.isEmpty() && !mMapCalUidToUid.remove(key(previousCalUID)))
        Debug::Msg(QStringLiteral("cSessionKeeper.ChangeCalUIDKey not in the dictionary"));
    if (!session->iCalUID().isEmpty())
        mMapCalUidToUid.insert(key(session->iCalUID()), session->GetUID());
}

bool cSessionKeeper::EraseSession(const QString& uid) {
    lookupsChanged();
    const QString k = key(uid);
    if (mRecentlyDeleted.contains(k)) {
        Debug::Msg(QStringLiteral("cSessionKeeper.EraseSession has already deleted this session. ") +
                   uid);
        auto* deleted = deletedItems();
        if (deleted && !deleted->HaveUID(uid)) {
            Debug::Warning(QStringLiteral("cSessionKeeper.EraseSession but app.DeletedItems doesn't "
                                          "know about it!"),
                           3);
            deleted->AddItem(uid, std::nullopt);
        }
        return true;
    }
    // Taken out in one search of the store: deleting many sessions erases each.
    const auto held = mSessions.take(k);
    if (!held) {
        Debug::Msg(QStringLiteral("cSessionKeeper.EraseSession session not present ") + uid);
        return false;
    }
    mRecentlyDeleted.insert(k, held);
    return true;
}

bool cSessionKeeper::ForgetSession(const std::shared_ptr<Session>& session) {
    if (!session)
        return false;
    lookupsChanged();
    const QString k = key(session->GetUID());
    if (mSessions.value(k) != session)
        return false;
    mSessions.remove(k);
    return true;
}

void cSessionKeeper::UnEraseSession(const std::shared_ptr<Session>& session) {
    lookupsChanged();
    try {
        if (!session)
            throw NilObjectException(QStringLiteral("cSessionKeeper.UnEraseSession"));
        const QString uid = session->GetUID();
        if (!mRecentlyDeleted.remove(key(uid)))
            throw KeyNotFoundException(QStringLiteral("cSessionKeeper.UnEraseSession"));
        if (auto* deleted = deletedItems())
            deleted->RemoveUIDFromList(uid);
        AddSession(session);
        const auto project = session->myProject();
        if (!project)
            throw NilObjectException(QStringLiteral("cSessionKeeper.UnEraseSession no project"));
        project->AddSession(session, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.UnEraseSession"), 3, &e);
    }
}

void cSessionKeeper::EraseAll() {
    lookupsChanged();
    const auto all = mSessions.values() + mRecentlyDeleted.values();
    for (const auto& s : all) {
        if (s)
            s->Kill();
    }
    mSessions.clear();
    mRecentlyDeleted.clear();
    mMapCalUidToUid.clear();
}

void cSessionKeeper::ClearCache() {
    try {
        for (const auto& s : GetAllSessions())
            s->RowIdentifierCache.clear();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.ClearCache"), 3, &e);
    }
}

std::vector<std::shared_ptr<Session>> cSessionKeeper::GetAllSessions() const {
    std::vector<std::shared_ptr<Session>> all;
    all.reserve(size_t(mSessions.size()));
    for (const auto& s : mSessions)
        all.push_back(s);
    return all;
}

std::shared_ptr<Session> cSessionKeeper::GetLastSession(bool currentMemberOnly) const {
    try {
        const double limit = Date::now().UnixSeconds() + kFutureLimitSeconds;
        const auto current = currentMember();
        std::shared_ptr<Session> best;
        double bestEnd = 0;
        for (const auto& s : GetAllSessions()) {
            const double end = s->GetEndTimeRounded().UnixSeconds();
            if (best && !(end > bestEnd))
                continue;
            if (end > limit || s->Invisible())
                continue;
            if (currentMemberOnly && s->Employee() != current)
                continue;
            best = s;
            bestEnd = end;
        }
        return best;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.GetLastSession"), 3, &e);
        return nullptr;
    }
}

std::optional<Date> cSessionKeeper::GetDateLastSessionStopped() const {
    try {
        if (DateLastSessionStopped)
            return DateLastSessionStopped;
        if (const auto last = GetLastSession(true))
            return last->GetEndTimeUnrounded();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.GetDateLastSessionStopped"), 3, &e);
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<Session>> cSessionKeeper::GetTimingAndPausedSessions() const {
    std::vector<std::shared_ptr<Session>> result;
    try {
        App* app = App::instance();
        if (!app || !app->ProjectKeeper)
            return result;
        // Every project, archived ones too: a timer left running in a project
        // that was archived since must still be found and stopped.
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            p->AppendTimingAndPausedSessions(result, QStringLiteral("cSessionKeeper"), 3);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.GetTimingAndPausedSessions"), 3, &e);
    }
    return result;
}

QString cSessionKeeper::FindSession(const Date& date, const std::shared_ptr<Project>& project,
                                   const std::shared_ptr<Category>& category, Currency expense,
                                   const QString& notes, const QString& leaveOut) const {
    try {
        App* app = App::instance();
        const RecordsCloud* cloud = RecordsCloud::OfApp(app);
        if (!cloud)
            return QString();
        if (!project || !category)
            throw NilObjectException(QStringLiteral("cSessionKeeper.FindSession"));
        // Rows hold "No Project" and "No Category" as "", as sessions export them.
        const QString projectUID =
            PlaceholderNames::IsNoProject(project->Name()) ? QString() : project->UID();
        const QString categoryUID =
            PlaceholderNames::IsNoCategory(category->Name()) ? QString() : category->GetUID();
        return cloud->FindSession(Utils::GetUnixTimeFromDate(date), projectUID, categoryUID,
                                  expense.toCentsRounded(), notes, leaveOut);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.FindSession"), 3, &e);
        return QString();
    }
}

bool cSessionKeeper::HaveVisibleSessions() const {
    for (const auto& s : mSessions) {
        if (!s->Invisible())
            return true;
    }
    return false;
}

std::shared_ptr<Session> cSessionKeeper::HaveLongSession(int64_t limit) const {
    for (const auto& s : GetAllSessions()) {
        // Characters, not UTF-16 units: a pair of surrogates is one.
        const QString& notes = s->Comment();
        int64_t characters = notes.size();
        for (const QChar c : notes) {
            if (c.isLowSurrogate())
                --characters;
        }
        if (characters > limit)
            return s;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Running timers

void cSessionKeeper::StopOthers(const std::shared_ptr<Session>& starting) {
    try {
        App* app = App::instance();
        auto mode = [app] { return (app && app->Prefs) ? app->Prefs->StopOthers.load() : 2; };
        if (mode() == 0)
            return;
        if (mode() > 2) {
            Debug::Warning(QStringLiteral("cSessionKeeper.StopOthers??"), 3);
            return;
        }
        if (mode() < 0)
            return;
        // A list taken now: stopping takes sessions out of the projects' lists.
        for (const auto& s : GetTimingAndPausedSessions()) {
            if (s == starting || s->Employee() != currentMember())
                continue;
            if (!s->IsTiming() && !s->IsPaused()) {
                Debug::Warning(
                    QStringLiteral("cSessionKeeper.StopOthers got a non timing/paused session"), 3);
                continue;
            }
            if (mode() == 1)
                s->Pause(true, false);
            if (mode() == 2)
                s->StopTiming(true, false);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.StopOthers"), 3, &e);
    }
}

void cSessionKeeper::SessionStartedLater(const std::shared_ptr<Session>& session) {
    if (!QCoreApplication::instance() || !session)
        return;
    // The store is looked up when the call runs: the one in App then.
    QTimer::singleShot(kSessionStartedDelayMs, QCoreApplication::instance(), [session] {
        App* app = App::instance();
        if (app && app->SessionKeeper)
            app->SessionKeeper->SessionStarted(session);
    });
}

void cSessionKeeper::SessionStarted(const std::shared_ptr<Session>& session) {
    try {
        if (!session)
            throw NilObjectException(QStringLiteral("cSessionKeeper.SessionStarted"));
        if (session->Employee() != currentMember() || !mTimerHosts)
            return;
        const auto hosts = mTimerHosts();
        for (const TimerHost* host : hosts) {
            if (host && host->CurrentSession() == session)
                return;
        }
        for (TimerHost* host : hosts) {
            if (host && host->MainAreaShowingNothingTiming()) {
                host->StartTiming(session);
                return;
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.SessionStarted"), 3, &e);
    }
}

void cSessionKeeper::SessionStopped(const std::shared_ptr<Session>& session) {
    try {
        if (session && session->Employee() == currentMember())
            DateLastSessionStopped = Date::now();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.SessionStopped"), 3, &e);
    }
}
