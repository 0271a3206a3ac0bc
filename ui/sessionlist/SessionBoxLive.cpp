// Keeping the session list current: posts of the buses it listens to,
// changed, new and deleted sessions, and the record selectors' messages.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/File.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/ProjectDisplayWin.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/main/TimerKeeper.h"
#include "ui/main/Updater.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// A list's chosen categories (the first place, "all", kept as it is) as they
// stand now: one deleted into another or merged gives way to its successor,
// named once; one deleted with nothing in its place leaves.
std::vector<std::shared_ptr<Category>> followedCategories(const std::vector<std::shared_ptr<Category>>& cats) {
    std::vector<std::shared_ptr<Category>> now{nullptr};
    for (size_t i = 1; i < cats.size(); ++i) {
        const auto live = cats[i] ? LiveRecord::Of(cats[i]) : nullptr;
        if (live && std::find(now.begin() + 1, now.end(), live) == now.end())
            now.push_back(live);
    }
    return now;
}
}  // namespace

// ---- posts ----

bool SessionBox_o::ReceiveBC(const QVariant& value) {
    ++TotalsGeneration;  // whatever the post says, the totals are read afresh
    try {
        if (Freeze)
            return false;
        const bool loaded = File::FileLoaded.load();
        // Sessions post by the thousand: their type is told first, before
        // the casts to every other kind of post.
        if (value.metaType() == QMetaType::fromType<std::shared_ptr<Session>>()) {
            if (const auto session = *static_cast<const std::shared_ptr<Session>*>(value.constData())) {
                if (!loaded)
                    return false;
                SessionChanged(session);
                return true;
            }
        }
        if (value.value<std::shared_ptr<ProjectKeeper_o>>()) {
            if (!loaded)
                return false;
            if (ShowAllProjects) {
                AddAllProjects();
            } else if (!TheUIState) {
                // A report window's own list holds its chosen projects
                // itself: it follows one merged or deleted meanwhile (here
                // or by a sync) and reads its sessions again, so that its
                // rows name the projects as they are called now.
                FollowProjects(false);
                if (OKToUpdate > 0)
                    UpdateSessions();
            } else {
                UIState* state = TheUIState;
                if (!state)
                    throw NilObjectException(QStringLiteral("no view state"));
                ModeState* mode = state->GetCurrentState();
                // A project that joined or left a chosen client changes what
                // a client filter shows, and a chosen project merged or
                // deleted what a project choice does: the view derives or
                // follows its projects afresh and asks for a reload when
                // they changed.
                if (::ViewData* view = mode ? mode->ViewData() : nullptr; view && view->ProjectsFollowClients())
                    view->RefreshProjectsFromClients();
                else if (view)
                    view->GetProjects();
                SetStateFromUI(mode);
            }
            FollowRecordsOrderLater();
            return false;
        }
        if (value.value<std::shared_ptr<CatKeeper_o>>()) {
            if (!loaded)
                return false;
            // A chosen category deleted into another or merged: the view
            // follows it there and asks for a reload, which takes the
            // sessions that went with it. The filter bar may hear the same
            // post first and let the view give up a choice deleted outright
            // before this list does: the view then shows all categories
            // while this list still holds the choice, and the reload is
            // still owed.
            ModeState* mode = TheUIState ? TheUIState->GetCurrentState() : nullptr;
            if (::ViewData* view = mode ? mode->ViewData() : nullptr; view) {
                const bool narrowedHere = !CatsHaveAll;
                if (!view->ShowAllCategories())
                    view->GetCategories();
                if ((!view->ShowAllCategories() || narrowedHere) && view->SessionReloadNeeded()) {
                    SetStateFromUI(mode);
                    return false;
                }
            } else if (!TheUIState && !CatsHaveAll) {
                // A list without a view (the report's) holds its chosen
                // categories itself; it follows them as a view does (one
                // deleted into another or merged gives way to its successor,
                // one deleted with nothing in its place leaves), or its
                // category popup names the successor over a list of none.
                ::SafetyLock::Hold hold(SafetyLock);
                Cats = followedCategories(Cats);
            }
            UpdateSessions();
            FollowRecordsOrderLater();
            return false;
        }
        if (TimerKeeper* keeper = value.value<TimerKeeper*>()) {
            ModeState* mode = currentState();
            if (!TheUIState)
                throw NilObjectException(QStringLiteral("no view state"));
            if (mode && mode->Mode() == 2)
                ShowFavoritesMode(mode);
            else
                keeper->Unsubscribe(mListener.get());
            return true;
        }
        if (UIState* state = value.value<UIState*>()) {
            Q_UNUSED(state);
            UIState* own = TheUIState;
            if (!own) {
                Debug::Warning(QStringLiteral("SessionBox_o.ReceiveBC had nil UI state."), 3);
                return false;
            }
            SetStateFromUI(own->GetCurrentState());
            return true;
        }
        if (const auto session = value.value<std::shared_ptr<Session>>()) {
            if (!loaded)
                return false;
            SessionChanged(session);
            return true;
        }
        if (value.metaType() == QMetaType::fromType<QString>()) {
            const QString text = value.toString();
            if (text == QString(QChar(8)) || text == QString(QChar(127))) {
                mEditDelete(true);
                return true;
            }
            if (text == QLatin1String(".") || text == QLatin1String(",") || text == QLatin1String(":") ||
                text.compare(QLatin1String("h"), Qt::CaseInsensitive) == 0) {
                TabPressed(false);
                return false;
            }
            Debug::Msg(QStringLiteral("Sessionbox got ") + text + QStringLiteral("Chr(") +
                       QString::number(text.isEmpty() ? 0 : text.at(0).unicode()) + QStringLiteral(")"));
            if (text == QString(QChar(9))) {
                TabPressed(false);
                return true;
            }
            return false;
        }
        if (const auto message = value.value<std::shared_ptr<Updater>>()) {
            if (std::dynamic_pointer_cast<UpdaterProjects>(message)) {
                UpdateByProjects(message);
                return true;
            }
            if (std::dynamic_pointer_cast<UpdaterCategories>(message)) {
                UpdateByCategories(message);
                return true;
            }
            if (std::dynamic_pointer_cast<UpdaterEmployees>(message)) {
                UpdateByEmployees(message);
                return true;
            }
        }
        Debug::Warning(QStringLiteral("Sessionbox ReceiveBC received a variant of type ") +
                           QString::number(value.typeId()),
                       3);
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ReceiveBC"), 3, std::current_exception());
        return false;
    }
}

void SessionBox_o::FollowRecordsOrderLater() {
    if (mRecordsOrderCheckWaits)
        return;
    mRecordsOrderCheckWaits = true;
    QTimer::singleShot(0, this, [this] {
        mRecordsOrderCheckWaits = false;
        if (const auto master = MasterSubTotal; master && !master->Killed())
            master->FollowRecordsInOrder();
    });
}

void SessionBox_o::ReceiveBCDelete(const QVariant& value) {
    ++TotalsGeneration;
    try {
        const auto session = value.value<std::shared_ptr<Session>>();
        if (!session)
            throw TypeMismatchException(QStringLiteral("a deletion of something that is no session"));
        SessionDeleted(session);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("SessionBox_o.ReceiveBCDelete: ") +
                           RuntimeExceptionPlus::typeOfException(std::current_exception()),
                       3);
    }
}

// ---- sessions ----

void SessionBox_o::SessionChanged(const std::shared_ptr<Session>& session) {
    try {
        if (!session)
            throw NilObjectException(QStringLiteral("no session"));
        if (session->Invisible())
            return;
        if (ProjectDisplayWin* window = myWindow; window && window->isClosing)
            return;
        // A session moved by a merge of a project of the list's set may be
        // heard before the merge's notice of that project: the set follows
        // the merge first, so that the session stays with the list.
        if (!ShowAllProjects && !HaveProject(session->myProject()))
            FollowProjects(true);
        const bool held = HaveSession(session);
        // A held session is judged by the filter whatever its project now:
        // one that moved to a project the list does not show must leave
        // mySessions, or the next rebuild would show it again.
        if (!held && !HaveProject(session->myProject()))
            return;
        if (held) {
            if (!isSessionValid(session))
                RemoveSession(session);
        } else {
            AddSession(session);
        }
        CheckIfNothingShown();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SessionChanged"), 3, std::current_exception());
    }
}

void SessionBox_o::SessionDeleted(const std::shared_ptr<Session>& session) {
    try {
        if (ProjectDisplayWin* window = myWindow; window && window->isClosing)
            return;
        if (HaveSession(session))
            RemoveSession(session);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SessionDeleted"), 3, std::current_exception());
    }
}

void SessionBox_o::AddSession(const std::shared_ptr<Session>& session) {
    try {
        if (!session)
            throw NilObjectException(QStringLiteral("no session"));
        if (HaveSession(session) || !isSessionValid(session))
            return;
        mySessions.push_back(session);
        if (OKToUpdate < 1)
            return;
        if (!MasterSubTotal || MasterSubTotal->Killed()) {
            CreateMasterSubtotal();
            return;
        }
        if (!MasterSubTotal->AddSession(session, false))
            Debug::Msg(QStringLiteral("SessionBox_o.AddSession failed to add session to master Subtotal"));
        MasterSubTotal->Update(false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("SessionBox_o.AddSession exception"), 4);
    }
}

void SessionBox_o::RemoveSession(const std::shared_ptr<Session>& session) {
    try {
        if (!session || !mySessions.remove(session.get()))
            Debug::Warning(QStringLiteral("SessionBox_o.RemoveSession Couldn't find session to remove"), 3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.RemoveSession"), 3, std::current_exception());
    }
}

void SessionBox_o::SetSessions(const std::vector<std::shared_ptr<Session>>& sessions) {
    mySessions.clear();
    for (const auto& s : sessions)
        if (s && !mySessions.contains(s.get()))
            mySessions.push_back(s);
}

bool SessionBox_o::HaveSession(const std::shared_ptr<Session>& session) {
    ::SafetyLock::Hold hold(SafetyLock);
    return session && mySessions.contains(session.get());
}

void SessionBox_o::AddSessionBetween(const std::shared_ptr<Session>& upper, const std::shared_ptr<Session>& lower) {
    try {
        if (!upper && !lower) {
            Debug::Warning(QStringLiteral("SessionBox_o.AddSessionBetween double nil"), 3);
            return;
        }
        const auto a = upper ? upper : lower;
        const auto b = lower ? lower : upper;
        const Date aStart = a->TheDate();
        const Date bStart = b->TheDate();
        const Date aEnd = a->GetEndTimeRounded();
        const Date bEnd = b->GetEndTimeRounded();
        const bool aLater = !(aStart < bStart);
        const Date gapStart = aLater ? bEnd : aEnd;
        const Date laterStart = aLater ? aStart : bStart;
        const double length = laterStart < gapStart ? 0.0 : laterStart.UnixSeconds() - gapStart.UnixSeconds();
        // The list's project may have been merged away (the gap goes to its
        // successor) or deleted (to nothing) since the list was filled.
        if (!FollowProjects(true)) {
            Debug::Msg(QStringLiteral("SessionBox_o.AddSessionBetween: the projects of this list are gone"));
            UserDialogs::instance().Beep();
            return;
        }
        std::shared_ptr<Project> project = TargetProject();
        if (!project) {
            App* app = App::instance();
            if (!app || !app->ProjectKeeper)
                throw NilObjectException(QStringLiteral("no project store"));
            project = app->ProjectKeeper->GetNoProject();
        }
        auto made = Session::Create(project, QString(), false);
        made->SetDate(gapStart);
        made->SetTime(int64_t(std::trunc(length)));
        AddSession(made);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.AddSessionBetween"), 3, std::current_exception());
    }
}

// ---- selector messages ----

namespace {
// The record that stands for a held one now: its merge successor, or none
// when a project or category was deleted. Anything else stays as it is, for
// the caller to judge.
NamedDataPtr liveRecord(const NamedDataPtr& item) {
    if (const auto p = std::dynamic_pointer_cast<Project>(item))
        return LiveRecord::Of(p);
    if (const auto c = std::dynamic_pointer_cast<Category>(item))
        return LiveRecord::Of(c);
    // A member the store doesn't know (one from a shared project's team
    // that was never stored here) still narrows the list to its sessions.
    if (const auto m = std::dynamic_pointer_cast<cEmployee>(item)) {
        const auto now = LiveRecord::Of(m);
        return now ? NamedDataPtr(now) : item;
    }
    return item;
}

// A copy of the message's records (a handler that rebuilds the list may let
// the sender change its list while the loop runs), each as it stands now: a
// selector may post a message it kept while its records were merged away or
// deleted, and the list must show the successor's sessions, not none.
NamedDataList selectedRecords(const Updater& message) {
    NamedDataList live;
    if (!message.DataList)
        return live;
    for (const auto& item : *message.DataList) {
        const bool named = NamedData::IsNamedData(item);
        NamedDataPtr now = named ? liveRecord(item) : item;
        if (named && !now)
            continue;
        if (named && std::find(live.begin(), live.end(), now) != live.end())
            continue;
        live.push_back(std::move(now));
    }
    return live;
}
}  // namespace

void SessionBox_o::UpdateByProjects(const std::shared_ptr<Updater>& message) {
    try {
        const auto projects = std::dynamic_pointer_cast<UpdaterProjects>(message);
        if (!projects)
            throw TypeMismatchException(QStringLiteral("not a project message"));
        switch (projects->Action) {
        case Updater::kItems: {
            const NamedDataList chosen = selectedRecords(*projects);
            if (projects->Count() > 0 && chosen.empty()) {
                // Every project of the choice was deleted outright after it
                // was posted (a tick still on its way when a sync removed its
                // project): nothing is left to narrow to, and the list shows
                // every project, as its popup then says, rather than none.
                AddAllProjects();
                break;
            }
            RemoveAllProjects(false);
            for (const auto& item : chosen) {
                const auto p = std::dynamic_pointer_cast<Project>(item);
                if (!p)
                    throw TypeMismatchException(QStringLiteral("an item that is no project"));
                ProjectAdd(p, false);
            }
            UpdateSessions();
            break;
        }
        case Updater::kAll:
            AddAllProjects();
            break;
        case Updater::kRefresh:
            // The store's projects changed (a report window tells its list
            // so): the set follows its projects to what stands for them now,
            // and the list reloads only when that changed the set.
            FollowProjects(true);
            break;
        default:
            break;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.UpdateByProjects"), 3, std::current_exception());
    }
}

void SessionBox_o::UpdateByCategories(const std::shared_ptr<Updater>& message) {
    SafetyLock.Enter();
    try {
        const auto categories = std::dynamic_pointer_cast<UpdaterCategories>(message);
        if (!categories)
            throw TypeMismatchException(QStringLiteral("not a category message"));
        switch (categories->Action) {
        case Updater::kItems:
        case Updater::kAll:
            CatRemoveAll(false);
            for (const auto& item : selectedRecords(*categories)) {
                const auto c = std::dynamic_pointer_cast<Category>(item);
                if (!c)
                    throw TypeMismatchException(QStringLiteral("an item that is no category"));
                CatAdd(c, false);
            }
            UpdateSessions();
            break;
        case Updater::kRefresh:
            // A category deleted with its sessions moved to another gives way
            // to that other, as the project set follows a merge: the list
            // goes on showing the work the user chose.
            Cats = followedCategories(Cats);
            UpdateSessions();
            break;
        default:
            break;
        }
    } catch (...) {
        try {
            rethrowIfEnding(std::current_exception());
        } catch (...) {
            SafetyLock.Leave();
            throw;
        }
        Debug::Warning(QStringLiteral("SessionBox_o.UpdateByCategories exception"), 4);
    }
    SafetyLock.Leave();
}

void SessionBox_o::UpdateByEmployees(const std::shared_ptr<Updater>& message) {
    SafetyLock.Enter();
    try {
        const auto members = std::dynamic_pointer_cast<UpdaterEmployees>(message);
        if (!members)
            throw TypeMismatchException(QStringLiteral("not a team-member message"));
        switch (members->Action) {
        case Updater::kItems:
        case Updater::kAll:
            NarrowedByTeamMembers = members->Action == Updater::kItems;
            EmployeeRemoveAll(false);
            for (const auto& item : selectedRecords(*members)) {
                const auto m = std::dynamic_pointer_cast<cEmployee>(item);
                if (!m)
                    throw TypeMismatchException(QStringLiteral("an item that is no team member"));
                EmployeeAdd(m, false, false);
            }
            UpdateSessions();
            break;
        case Updater::kRefresh:
            UpdateSessions();
            break;
        default:
            break;
        }
    } catch (...) {
        try {
            rethrowIfEnding(std::current_exception());
        } catch (...) {
            SafetyLock.Leave();
            throw;
        }
        Debug::Warning(QStringLiteral("SessionBox_o.UpdatebyEmployee exception."), 3);
    }
    SafetyLock.Leave();
}
