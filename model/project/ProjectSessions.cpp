// A project's sessions and expenses: how they join the project, are found
// again, total up, and which of them are timing or paused.
#include "model/project/Project.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "model/stores/MemberAddress.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"

// Builds a new session or expense in this project: create the object, fill it through Init,
// recompute the timing flags, post the update if asked, then queue the change for sync. An
// exception on the way is logged and gives null, so callers must test the result as CopySession
// does.
std::shared_ptr<Session> Project::AddSession(const Date& start, int64_t durationSeconds,
                                             const QString& comment,
                                             const std::shared_ptr<Category>& category,
                                             Currency money, Currency rate, const QString& uid,
                                             bool update, bool updateCalendar,
                                             const std::shared_ptr<cEmployee>& member, bool ticked,
                                             const QString& calEventUID, bool madeInBW,
                                             bool expense) {
    try {
        App* app = App::instance();
        std::shared_ptr<cEmployee> who = member;
        // Without a member the work is booked to the current employee. With no app or no employee
        // store it stays null, and the rate rules below are asked with a null member.
        if (!who && app && app->EmployeeKeeper)
            who = app->EmployeeKeeper->GetCurrentEmployee();
        auto self = shared_from_this();
        std::shared_ptr<Session> session =
            expense ? std::shared_ptr<Session>(Expense::Create(self, uid, false))
                    : Session::Create(self, uid, false);
        std::shared_ptr<Category> cat = category ? category : DefaultCategory();
        // A rate of 0 asks for the rate the rules give the member here, which
        // may well be the member's own rate in this project; any other rate
        // is the session's.
        const Currency theRate = rate == Currency() ? Session::RateByRules(self, cat, who) : rate;
        // Read back from the session because the uid argument may be empty, as it is when
        // CopySession calls; Init must be given the UID the session really bears.
        const QString sessionUID = session->GetUID();
        session->SetiCalUID(calEventUID);
        session->SetMadeinBW(madeInBW);
        session->Init(start, durationSeconds, comment, cat, money, theRate, who, sessionUID, update,
                      updateCalendar, ticked);
        UpdateTimingStatus();
        if (update)
            session->Update(updateCalendar, false, std::nullopt, false);
        // Queued even when update is false: that argument governs only the posting above, not
        // whether the change is recorded.
        if (app && app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(session, session->UpdateForCloud(), nullptr, false,
                                              false);
        return session;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.AddSession"), 3, &e);
        return nullptr;
    }
}

// Goes the same way as a session, with the expense flag set, and casts the result back. A null
// from a failed AddSession passes through the cast as null.
std::shared_ptr<Expense> Project::AddExpense(const Date& start, int64_t durationSeconds,
                                             const QString& comment,
                                             const std::shared_ptr<Category>& category,
                                             Currency money, Currency rate, const QString& uid,
                                             bool update, bool updateCalendar,
                                             const std::shared_ptr<cEmployee>& member, bool ticked,
                                             const QString& calEventUID, bool madeInBW) {
    return std::dynamic_pointer_cast<Expense>(AddSession(start, durationSeconds, comment, category,
                                                         money, rate, uid, update, updateCalendar,
                                                         member, ticked, calEventUID, madeInBW,
                                                         true));
}

// Attaches a session object that already exists, unlike the overload above, which makes one. A
// running or paused session also enters SessionsTiming, the list from which the project's timing
// flags are worked out.
void Project::AddSession(const std::shared_ptr<Session>& session, bool addToRecent) {
    try {
        // A second call with the same object does nothing at all: no double entry in the totals,
        // and no change to the recent projects.
        if (!session || HaveSession(session))
            return;
        // Real sessions start at index 1. Slot 0 is not one, which is why the loops in this class
        // begin at 1 and GetAllSessions leaves out the first entry.
        Sessions.push_back(session);
        if (session->IsTiming()) {
            SessionsTiming.push_back(session);
            misTiming = true;
            mIsPaused = false;
            UpdateTimingStatus();
        } else if (session->IsPaused()) {
            // Paused sessions are listed too, and the push must come before UpdateTimingStatus,
            // which looks only at this list. If session A is running and a paused B is added, A is
            // still found first and the project goes on counting as timing.
            SessionsTiming.push_back(session);
            if (!misTiming)
                mIsPaused = true;
            UpdateTimingStatus();
        }
        if (addToRecent) {
            App* app = App::instance();
            const auto current = app && app->EmployeeKeeper
                                     ? app->EmployeeKeeper->GetCurrentEmployee()
                                     : nullptr;
            // Only the current employee's own work moves the project up in the recent list; a
            // colleague's session joining the project leaves that list alone.
            if (current && session->Employee() == current && app->RecentProjects)
                app->RecentProjects->AddProject(shared_from_this());
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.AddSession"), 3, &e);
    }
}

// Makes a copy of the session with this UID in this project, or moves it here when move is set.
// Null means that nothing was copied: the project is deleted, no session has the UID, the session
// is already here and was to be skipped, or a step failed.
std::shared_ptr<Session> Project::CopySession(const QString& uid, bool move,
                                              bool skipWhenAlreadyHere, bool makeExpense) {
    // A window or list can still hold this project after it was deleted: a
    // copy made here would go with the project at the next save, and a move
    // would take the original with it.
    if (mDeleted || Killed) {
        Debug::Warning(QStringLiteral("Project.CopySession into a deleted project ") + mName, 3);
        return nullptr;
    }
    try {
        App* app = App::instance();
        cSessionKeeper* store = app ? app->SessionKeeper.get() : nullptr;
        // The live sessions are searched first, then the deleted ones, so a session that has been
        // deleted can still serve as the original.
        std::shared_ptr<Session> source = store ? store->GetSession(uid) : nullptr;
        if (!source && store)
            source = store->GetDeletedSession(uid);
        if (source && skipWhenAlreadyHere && HaveSession(source))
            return nullptr;
        if (!source) {
            Debug::Warning(QStringLiteral("No session found upon drag!"), 3);
            return nullptr;
        }
        Debug::Msg(QStringLiteral("Received ") + source->Comment());

        const Date start = Date::fromTotalSeconds(source->TheDate().TotalSeconds(),
                                                  source->TheDate().GMTOffset());
        // The unrounded time is taken because a rounded one would become the copy's raw duration,
        // and the original figure would be lost.
        const int64_t duration = source->GetTimeUnrounded();
        const QString comment = source->Comment();
        const auto category = source->TheCategory();
        const Currency money = source->ExpenseAmount();
        const auto member = source->Employee();
        // The copy bills as the original did, unless the rules of this
        // project give the member another rate than those of the original's.
        const Currency there = Session::RateByRules(source->myProject(), category, member);
        const Currency here = Session::RateByRules(shared_from_this(), category, member);
        // Suppose the rules gave 50 in the old project and the session stores 60, set by hand. If
        // the rules give 50 here too, the copy keeps 60; if they give 80 here, the copy gets 80
        // and the 60 is dropped.
        const Currency rate = here != there ? here : source->StoredRate();
        const bool ticked = source->Ticked();
        // makeExpense can only turn a session into an expense. An original that is an expense
        // remains one when the argument is false.
        const bool asExpense = source->IsExpense() || makeExpense;

        // The copy is built under a UID of its own first: the original is
        // deleted only once the copy exists, and the copy then takes over the
        // original's UID. A failure on the way leaves the original in place.
        auto copy = AddSession(start, duration, comment, category, money, rate, QString(), true,
                               true, member, ticked, QString(), true, asExpense);
        if (!copy)
            return nullptr;
        // The copy was added with this flag set to true; the original's own value replaces it
        // here.
        copy->SetMadeinBW(source->MadeinBW());
        {
            FreezeGuard frozen(copy->Freeze);
            copy->SetExpenseIncludesTax(source->ExpenseIncludesTax());
            // A running or paused original is exempt from rounding only while
            // its timer runs: the copy is a stopped session of its time so far.
            copy->SetDoNotRound(source->DoNotRound() && !source->IsTiming() && !source->IsPaused());
            // Also a rate of 0, which the adding above reads as "by the rules".
            copy->SetRate(rate);
        }
        if (move) {
            const QString sourceUID = source->UID;
            try {
                source->Delete(true, nullptr, true, false);
            } catch (const std::exception&) {
                // The original stays; take the half-made copy away again.
                copy->Delete(true, nullptr, true, false);
                // Goes on to the outer handler, which logs the failure and returns null, so the
                // caller does not take the move for done.
                throw;
            }
            // The copy's first UID is kept because the store is told of the change afterwards. If
            // the original was A and the copy B, the copy now bears A and ChangeID receives the
            // copy together with B.
            const QString copyUID = copy->UID;
            copy->UID = sourceUID;
            if (store)
                store->ChangeID(copy, copyUID);
        }
        // Posted again, with its rate and flags and, after a move, under the
        // original's UID: every list shows what the copy bills.
        copy->Update(true, false, std::nullopt, false);
        return copy;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.CopySession"), 4, &e);
        return nullptr;
    }
}

// Makes a session flagged invisible, with the default category, for this project. There is no
// handler here, so an exception reaches the caller.
std::shared_ptr<Session> Project::CreateInvisibleEmptySession() {
    auto session = Session::Create(shared_from_this(), QString(), true);
    {
        FreezeGuard frozen(session->Freeze, FreezeGuard::OnExit::Clear);
        session->SetTheCategory(DefaultCategory());
    }
    App* app = App::instance();
    // Checks that the store finds this very object under its UID. A mismatch is only logged; the
    // session is returned all the same.
    if (app && app->SessionKeeper && app->SessionKeeper->GetSession(session->UID) != session)
        Debug::Warning(QStringLiteral("Project.CreateInvisibleEmptySession ack!"), 3);
    return session;
}

// Returns a new vector, so a caller can loop over it while sessions are added to or removed from
// the project. Entries may be null, and callers test for that.
std::vector<std::shared_ptr<Session>> Project::GetAllSessions() const {
    // Also guards the iterator arithmetic below: on an empty list, begin() + 1 would lie past the
    // end.
    if (Sessions.size() <= 1)
        return {};
    return std::vector<std::shared_ptr<Session>>(Sessions.begin() + 1, Sessions.end());
}

// Last means last in the order of the list, not latest by date. Without a member the final entry
// is returned whoever it belongs to.
std::shared_ptr<Session> Project::GetLastSession(const std::shared_ptr<cEmployee>& member) const {
    if (Sessions.size() <= 1)
        return nullptr;
    if (!member)
        return Sessions.back();
    // The index is unsigned, so the loop has to end at 1: a test for i >= 0 would always hold and
    // the index would wrap round. Stopping there also leaves out slot 0.
    for (size_t i = Sessions.size() - 1; i >= 1; --i) {
        if (!Sessions[i])
            throw NilObjectException(QStringLiteral("Project:GetLastSession"));
        if (Sessions[i]->Employee() == member)
            return Sessions[i];
    }
    return nullptr;
}

// Picks the one session that stands for the project's timing state. The first pass looks for a
// running session, the second for a paused one, so a running session wins wherever it stands in
// the list.
std::shared_ptr<Session> Project::GetTimingSession() const {
    try {
        if (SessionsTiming.empty())
            return nullptr;
        for (const auto& s : SessionsTiming) {
            if (s && s->IsTiming() && !s->IsPaused()) {
                // A deleted session still in the list is passed over and logged, but not taken
                // out: this method is const and leaves the list as it is.
                if (s->Deleted()) {
                    Debug::Warning(QStringLiteral("Project.GetTimingSession deleted"), 3);
                    continue;
                }
                return s;
            }
        }
        for (const auto& s : SessionsTiming) {
            if (s && s->IsPaused()) {
                if (s->Deleted()) {
                    Debug::Warning(QStringLiteral("Project.GetTimingSession deleted"), 3);
                    continue;
                }
                return s;
            }
        }
        Debug::Msg(QStringLiteral("Project couldn't find a timing session."));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.GetTimingSession"), 3, &e);
    }
    return nullptr;
}

// Adds up times already rounded session by session, not a rounded grand total: rounded times of
// 900 and 1800 give 2700. A null entry throws to the caller instead of being left out silently.
double Project::GetTotal() const {
    int64_t total = 0;
    for (size_t i = 1; i < Sessions.size(); ++i) {
        if (!Sessions[i])
            throw NilObjectException(QStringLiteral("Project:GetTotal"));
        // Expenses carry no time, whatever a rounding minimum would make of
        // their duration.
        if (Sessions[i]->IsExpense())
            continue;
        total += Sessions[i]->GetTimeRounded();
    }
    return double(total);
}

// Compares the object, not its UID. After a move the copy bears the original's UID, yet the two
// are still different sessions here.
bool Project::HaveSession(const std::shared_ptr<Session>& session) const {
    return Sessions.contains(session.get());
}

// Returns the member's own rate in this project, or -1 when there is none. A rate of 0 is a real
// rate and must not be read as "none".
Currency Project::GetEmployeeRate(const std::shared_ptr<cEmployee>& member) const {
    try {
        // A member without an address has no rate of their own: a rate kept
        // under no address would otherwise be every such member's. The
        // signed-in user's record may lack one while her team row holds her
        // sign-in address: that row's rate is hers.
        const QString address = MemberAddress::Of(member);
        if (!EmployeeRates || address.isEmpty())
            return Currency::fromUnits(-1);
        // The key must be made by the same function that SetEmployeeRateByEmail uses when it
        // stores a rate, or addresses differing only in letter case would miss each other.
        const auto it = EmployeeRates->constFind(MemberAddress::Key(address));
        if (it == EmployeeRates->constEnd())
            return Currency::fromUnits(-1);
        return it.value();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.GetEmployeeRate"), 3, &e);
        return Currency();
    }
}

// ---------------------------------------------------------------------------
// Timing state

void Project::RemoveSession(const std::shared_ptr<Session>& session) {
    try {
        // The removal is also the test: it reports whether the session was here. If it was not,
        // the timing list and flags stay untouched.
        if (!session || !Sessions.remove(session.get())) {
            Debug::Msg(QStringLiteral("Failed to find session in project to remove. (This is normal "
                                      "during a cut and paste and file clearing .) ") +
                       (session ? session->Comment() : QString()));
            return;
        }
        // Must come before the status update, or a removed session that was running would keep the
        // project marked as timing.
        std::erase(SessionsTiming, session);
        UpdateTimingStatus();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.RemoveSession"), 3, &e);
    }
}

namespace {
// Start, pause and resume may all be reported for one session; after all three it must still have
// a single entry, as SessionDidStop erases only the first it finds.
void addOnce(std::vector<std::shared_ptr<Session>>& list, const std::shared_ptr<Session>& s) {
    if (std::find(list.begin(), list.end(), s) == list.end())
        list.push_back(s);
}
}  // namespace

void Project::putFirstInRecentProjects() {
    App* app = App::instance();
    if (app && app->RecentProjects) {
        app->RecentProjects->AddProject(shared_from_this());
        app->RecentProjects->Update();
    }
}

void Project::SessionDidStart(const std::shared_ptr<Session>& session) {
    try {
        addOnce(SessionsTiming, session);
        putFirstInRecentProjects();
        UpdateTimingStatus();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SessionDidStart"), 3, &e);
    }
}

void Project::SessionDidResume(const std::shared_ptr<Session>& session) {
    try {
        addOnce(SessionsTiming, session);
        putFirstInRecentProjects();
        UpdateTimingStatus();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SessionDidResume"), 3, &e);
    }
}

// The session stays listed while paused, so that it can still be found as the paused one. Unlike a
// start or a resume, a pause does not touch the recent projects.
void Project::SessionDidPause(const std::shared_ptr<Session>& session) {
    try {
        addOnce(SessionsTiming, session);
        UpdateTimingStatus();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SessionDidPause"), 3, &e);
    }
}

// A session that is not listed is no error; the flags are recomputed anyway. If A runs and B is
// paused, stopping A leaves the project paused, because B is then the one found.
void Project::SessionDidStop(const std::shared_ptr<Session>& session) {
    try {
        auto it = std::find(SessionsTiming.begin(), SessionsTiming.end(), session);
        if (it != SessionsTiming.end())
            SessionsTiming.erase(it);
        UpdateTimingStatus();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SessionDidStop"), 3, &e);
    }
}

// Derives both flags afresh from the session GetTimingSession picks, and clears both when there is
// none. Callers must therefore change SessionsTiming first and call this afterwards.
void Project::UpdateTimingStatus() {
    try {
        const auto current = GetTimingSession();
        misTiming = current ? current->IsTiming() : false;
        mIsPaused = current ? current->IsPaused() : false;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.UpdateTimingStatus"), 3, &e);
    }
}

// Adds to the end of out without clearing it, so one vector can gather the sessions of several
// projects. The caller's name and the level serve only the warning.
void Project::AppendTimingAndPausedSessions(std::vector<std::shared_ptr<Session>>& out, const QString& caller,
                                            int level) const {
    // Trusts the flags, not the list: they have to be current, or listed sessions are left out
    // without a warning.
    if (!isTiming() && !isPaused())
        return;
    // An entry that is null or neither timing nor paused is reported and left out of the result,
    // but it stays in SessionsTiming.
    for (const auto& s : SessionsTiming) {
        if (s && (s->IsTiming() || s->IsPaused()))
            out.push_back(s);
        else
            Debug::Warning(caller + QStringLiteral(".GetTimingAndPausedSessions thought session was timing but it "
                                                   "wasn't"),
                           level);
    }
}
