#include "model/stores/cSessionKeeper.h"

#include "core/App.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsText.h"
#include "model/PreferencesLinks.h"
#include "model/RecordsCloud.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "core/utils/FoldedKey.h"
#include "model/stores/LiveRecord.h"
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
    PreferencesLinks().LastSessionStoppedBy = []() -> QString* {
        App* app = App::instance();
        return app && app->SessionKeeper ? app->SessionKeeper->LastStoppedByForPreferences() : nullptr;
    };
    PreferencesLinks().LastSessionStoppedByName = []() -> QString* {
        App* app = App::instance();
        return app && app->SessionKeeper ? app->SessionKeeper->LastStoppedByNameForPreferences() : nullptr;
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
    const HashedKey k = key(uid);
    if (auto* deleted = deletedItems())
        deleted->RemoveUIDFromList(uid);
    std::shared_ptr<Session> held;
    {
        // One search finds the UID's entry or makes it; an erased session
        // under the UID gives its place to this one.
        Held& entry = mSessions[k];
        if (entry.session && !entry.erased)
            held = entry.session;
        else
            storeLive(entry, session);
    }
    if (!held) {
        if (!session->iCalUID().isEmpty())
            mMapCalUidToUid.insert(key(session->iCalUID()), uid);
        return true;
    }
    if (held == session)
        return true;
    if (!(held->GetLastModified() < session->GetLastModified()))
        return false;
    // A timer that runs or waits here counts time no copy from elsewhere
    // holds: replaced, it would end, and the time since its start with it.
    // The later copy's notes, typed elsewhere after the timer started here,
    // still come in.
    if (held->IsTiming() || held->IsPaused()) {
        Debug::Msg(QStringLiteral("cSessionKeeper.AddSession kept the running session ") + uid +
                   QStringLiteral(" over a later copy, taking its notes"));
        held->SetComment(session->Comment());
        return false;
    }
    // The older copy leaves its project and the store. Its UID and its
    // calendar event live on in the newer copy, so the deletion touches
    // neither the calendar nor the cloud; the lists still hear that the old
    // object is gone.
    const Date ownDate = session->GetLastModified();
    const QString heldEvent = held->iCalUID();
    held->Delete(false, nullptr, false, false);
    if (auto* deleted = deletedItems())
        deleted->RemoveUIDFromList(uid);
    // Searched again: the deletion ran code that may have changed the table.
    storeLive(mSessions[k], session);
    // A newer copy that stands for another event, or for none, no longer
    // stands for the older copy's: left in place, that event would lead to
    // this session, and a read of the event or another copy's import of it
    // would act on work it is not.
    if (!heldEvent.isEmpty() && key(heldEvent) != key(session->iCalUID())) {
        const auto it = mMapCalUidToUid.constFind(key(heldEvent));
        if (it != mMapCalUidToUid.constEnd() && key(it.value()) == key(uid))
            mMapCalUidToUid.erase(it);
    }
    if (!session->iCalUID().isEmpty())
        mMapCalUidToUid.insert(key(session->iCalUID()), uid);
    // Announced with its own date: a copy that arrives is no newer for
    // having arrived.
    session->Update(true, false, ownDate, false);
    return true;
}

void cSessionKeeper::storeLive(Held& entry, const std::shared_ptr<Session>& session) {
    if (!entry.session || entry.erased)
        ++mLiveCount;
    entry.erased = false;
    entry.session = session;
}

bool cSessionKeeper::forgetLive(const HashedKey& k, const Session* only) {
    const auto it = mSessions.find(k);
    if (it == mSessions.end() || it->erased || (only && it->session.get() != only))
        return false;
    mSessions.erase(it);
    --mLiveCount;
    return true;
}

std::shared_ptr<Session> cSessionKeeper::GetSession(const QString& uid) const {
    const auto it = mSessions.constFind(key(uid));
    return it != mSessions.constEnd() && !it->erased ? it->session : nullptr;
}

std::shared_ptr<Session> cSessionKeeper::GetDeletedSession(const QString& uid) const {
    const auto it = mSessions.constFind(key(uid));
    return it != mSessions.constEnd() && it->erased ? it->session : nullptr;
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
    // Live or erased: the entry is the one or the other.
    const auto held = mSessions.constFind(key(it.value()));
    return held != mSessions.constEnd() ? held->session : nullptr;
}

bool cSessionKeeper::ChangeID(const std::shared_ptr<Session>& session, const QString& previousUID) {
    if (!session || previousUID.isEmpty())
        return false;
    lookupsChanged();
    const HashedKey previous = key(previousUID);
    const auto stored = GetSession(previousUID);
    if (stored && stored != session) {
        // Another session holds the old key: it is not ours to move.
        Debug::Msg(QStringLiteral("Key not in the dictionary"));
        return AddSession(session);
    }
    if (!stored)
        Debug::Msg(QStringLiteral("Key not in the dictionary"));
    // Checked before the old key goes: a session taken out and then refused
    // would be in no store at all.
    const auto other = GetSession(session->UID);
    if (other && other != session) {
        Debug::Warning(
            QStringLiteral("Tried to do Sessionkeeper.Change ID but duplicate session found."), 3);
        session->UID = previousUID;
        if (!stored)
            AddSession(session);
        return false;
    }
    forgetLive(previous, nullptr);
    return AddSession(session);
}

void cSessionKeeper::ChangeCalUID(const std::shared_ptr<Session>& session,
                                  const QString& previousCalUID) {
    if (!session)
        return;
    lookupsChanged();
    if (!previousCalUID.isEmpty()) {
        // The event's link is let go only where it leads to this session: a
        // session that took the event since holds it now, and losing its
        // link would have calendar sync import the event once more.
        const auto it = mMapCalUidToUid.constFind(key(previousCalUID));
        if (it == mMapCalUidToUid.constEnd())
            Debug::Msg(QStringLiteral("cSessionKeeper.ChangeCalUIDKey not in the dictionary"));
        else if (key(it.value()) == key(session->GetUID()))
            mMapCalUidToUid.erase(it);
    }
    if (!session->iCalUID().isEmpty())
        mMapCalUidToUid.insert(key(session->iCalUID()), session->GetUID());
}

bool cSessionKeeper::EraseSession(const QString& uid) {
    lookupsChanged();
    // One search: erasing marks the entry where it stands, so deleting many
    // sessions neither moves entries nor grows a table.
    const auto it = mSessions.find(key(uid));
    if (it != mSessions.end() && it->erased) {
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
    if (it == mSessions.end()) {
        Debug::Msg(QStringLiteral("cSessionKeeper.EraseSession session not present ") + uid);
        return false;
    }
    it->erased = true;
    --mLiveCount;
    return true;
}

bool cSessionKeeper::ForgetSession(const std::shared_ptr<Session>& session) {
    if (!session)
        return false;
    lookupsChanged();
    return forgetLive(key(session->GetUID()), session.get());
}

void cSessionKeeper::UnEraseSession(const std::shared_ptr<Session>& session) {
    lookupsChanged();
    try {
        if (!session)
            throw NilObjectException(QStringLiteral("cSessionKeeper.UnEraseSession"));
        const QString uid = session->GetUID();
        // AddSession below stores the session in the erased entry's place.
        const auto it = mSessions.constFind(key(uid));
        if (it == mSessions.constEnd() || !it->erased)
            throw KeyNotFoundException(QStringLiteral("cSessionKeeper.UnEraseSession"));
        if (auto* deleted = deletedItems())
            deleted->RemoveUIDFromList(uid);
        AddSession(session);
        const auto project = session->myProject();
        if (!project)
            throw NilObjectException(QStringLiteral("cSessionKeeper.UnEraseSession no project"));
        // The project may have been merged into another while the session
        // was deleted: put back into the merged project, the session would
        // be neither listed nor saved, so it goes to the project kept.
        if (project->Deleted()) {
            if (const auto live = LiveRecord::Of(project); live && live != project) {
                session->SetProject(live, false);
                return;
            }
        }
        project->AddSession(session, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.UnEraseSession"), 3, &e);
    }
}

void cSessionKeeper::EraseAll() {
    lookupsChanged();
    // The live sessions first, then the erased ones.
    std::vector<std::shared_ptr<Session>> all;
    all.reserve(size_t(mSessions.size()));
    for (const bool erased : {false, true}) {
        for (const Held& held : mSessions) {
            if (held.erased == erased)
                all.push_back(held.session);
        }
    }
    for (const auto& s : all) {
        if (s)
            s->Kill();
    }
    mSessions.clear();
    mLiveCount = 0;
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
    all.reserve(size_t(mLiveCount));
    for (const Held& held : mSessions) {
        if (!held.erased)
            all.push_back(held.session);
    }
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
            // Where work is added or a timer starts "from the last": an
            // expense is no work that ended at its moment, and a running
            // timer (the one just started among them) has not ended yet.
            if (end > limit || s->Invisible() || s->IsExpense() || s->IsTiming())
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
        // The moment remembered is when a timer last stopped; the user may
        // have deleted that entry since, or cut it short. The end of the last
        // entry kept then comes first, so that what starts "where stopped"
        // claims no time that lies in no entry. Work of the user's that ended
        // after that stop and by now (an entry added by hand, a session timed
        // on another computer of the account) comes first too, so that the
        // same time is not claimed twice; an entry lying ahead is no work done.
        if (DateLastSessionStopped && lastStopIsCurrentMembers()) {
            const auto [done, kept] = lastStoppedEnds();
            if (kept && *kept < *DateLastSessionStopped)
                return kept;
            if (done && *DateLastSessionStopped < *done)
                return done;
            return DateLastSessionStopped;
        }
        if (const auto last = GetLastSession(true))
            return last->GetEndTimeUnrounded();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.GetDateLastSessionStopped"), 3, &e);
    }
    return std::nullopt;
}

QString* cSessionKeeper::LastStoppedByForPreferences() {
    // Written as the member's UID now: a sign-in since the stop may have
    // given the member its cloud UID.
    if (const auto by = mLastStoppedBy.lock(); by && !by->Killed)
        DateLastSessionStoppedBy = by->UID;
    return &DateLastSessionStoppedBy;
}

QString* cSessionKeeper::LastStoppedByNameForPreferences() {
    if (const auto by = mLastStoppedBy.lock(); by && !by->Killed)
        DateLastSessionStoppedByName = by->GetName();
    return &DateLastSessionStoppedByName;
}

bool cSessionKeeper::lastStopIsCurrentMembers() const {
    const auto by = mLastStoppedBy.lock();
    if (!by && DateLastSessionStoppedBy.isEmpty() && DateLastSessionStoppedByName.isEmpty())
        return true;
    const auto current = currentMember();
    if (by && !by->Killed)
        return by == current;
    // The member's object went with the file it was read from (or was made
    // afresh for the user name before a file was open): the same member now
    // is the one of the same UID, or of the same name.
    if (!current)
        return false;
    return (!DateLastSessionStoppedBy.isEmpty() && key(current->UID) == key(DateLastSessionStoppedBy)) ||
           (!DateLastSessionStoppedByName.isEmpty() &&
            current->GetName().compare(DateLastSessionStoppedByName, Qt::CaseInsensitive) == 0);
}

cSessionKeeper::LastEnds cSessionKeeper::lastStoppedEnds() const {
    const double now = Date::now().UnixSeconds();
    const double limit = now + kFutureLimitSeconds;
    const auto current = currentMember();
    LastEnds latest;
    for (const auto& s : GetAllSessions()) {
        if (s->Invisible() || s->IsExpense() || s->IsTiming() || s->IsPaused() || s->Employee() != current)
            continue;
        const Date end = s->GetEndTimeUnrounded();
        if (end.UnixSeconds() <= limit && (!latest.byLimit || *latest.byLimit < end))
            latest.byLimit = end;
        if (end.UnixSeconds() <= now && (!latest.byNow || *latest.byNow < end))
            latest.byNow = end;
    }
    return latest;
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
        // The session an event becomes is the current member's: a team
        // mate's row of the same meeting is not it.
        const auto member = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
        // A row holds the first characters of longer notes: the same work
        // is found by what its row holds.
        return cloud->FindSession(Utils::GetUnixTimeFromDate(date), projectUID, categoryUID, expense.toCentsRounded(),
                                  Utils::CutToCharacters(notes, Project::kCloudNotesLimit), leaveOut,
                                  member ? member->GetUID() : QString());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.FindSession"), 3, &e);
        return QString();
    }
}

bool cSessionKeeper::HaveVisibleSessions() const {
    for (const Held& held : mSessions) {
        if (!held.erased && !held.session->Invisible())
            return true;
    }
    return false;
}

std::shared_ptr<Session> cSessionKeeper::HaveLongSession(int64_t limit) const {
    for (const auto& s : GetAllSessions()) {
        // Characters, not UTF-16 units: a pair of surrogates is one, as the
        // cut of notes for the cloud counts them.
        if (int64_t(Utils::CharacterCount(s->Comment())) > limit)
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
        // The hand-over runs a moment after the start: a timer stopped or
        // paused meanwhile (a start and a stop arriving together) would be
        // started again by the window, and a session deleted meanwhile, or
        // one of a project gone, times nowhere.
        if (session->GetTimingState() != 1 || session->Deleted() ||
            (session->myProject() && !LiveRecord::IsLive(session->myProject())))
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
        if (const auto member = currentMember(); session && session->Employee() == member) {
            DateLastSessionStopped = Date::now();
            DateLastSessionStoppedBy = member ? member->UID : QString();
            DateLastSessionStoppedByName = member ? member->GetName() : QString();
            mLastStoppedBy = member;
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("cSessionKeeper.SessionStopped"), 3, &e);
    }
}
