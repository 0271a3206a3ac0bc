#include "model/session/Session.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsUID.h"
#include "model/RecordSyncLog.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/FreezeGuard.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// A last-modified moment further ahead than this is taken for a wrong clock.
constexpr double kLastModifiedFutureLimit = 2592000.0;  // 30 days
}  // namespace

Session::Session() = default;

Session::~Session() {
    Kill();
}

std::shared_ptr<Session> Session::Create(const std::shared_ptr<Project>& project, const QString& uid,
                                         bool invisible) {
    return createAs<Session>(project, uid, invisible);
}

void Session::construct(const std::shared_ptr<Project>& project, const QString& uid,
                        bool invisible) {
    FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
    mInvisible = invisible;
    mmyProject = project;
    InitDefaults();
    UID = uid.isEmpty() ? Utils::GetUID(QStringLiteral("S")) : uid;
    mUpdateForCloud = true;

    App* app = App::instance();
    cSessionKeeper* store = app ? app->SessionKeeper.get() : nullptr;
    if (store && !store->AddSession(shared_from_this())) {
        Debug::Warning(QStringLiteral("Session.Constructor couldn't add session to sessionkeeper"), 3);
        // Half-built: not in the store, so it must not be in the project either.
        mmyProject.reset();
        throw RuntimeException(
            QStringLiteral("Session.Constructor couldn't add session to sessionkeeper"));
    }
    if (project)
        project->AddSession(shared_from_this(), false);
    if (store && store->GetSession(UID).get() != this)
        Debug::Warning(QStringLiteral("Session.Constructor ack!"), 3);
}

void Session::InitDefaults() {
    mBus.reset();
    RowIdentifierCache.clear();
    // One reading of the clock: a data file's read makes a session at a time
    // by the hundred thousand, and asking the local clock's offset is dear.
    const Date now = Date::now();
    SetLastModified(now);
    iCalNeedUpdate = false;
    Sequence = 0;
    mMadeinBW = true;
    SetExpenseIncludesTax(false);
    SetTheDate(now);
    ActiveTimerStartTime.reset();
    TimerStartedRemotely = false;
    SetDoNotRound(true);
    App* app = App::instance();
    std::shared_ptr<cEmployee> current =
        (app && app->EmployeeKeeper) ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
    SetEmployeeField(current);
    if (!mEmployee) {
        Debug::Warning(QStringLiteral("Session.InitDefaults No current user!"), 3);
        // Without a team member nothing read from here on can be trusted: the
        // program quits at once (the data file on disk stays as it was).
        if (app && app->EmployeeKeeper) {
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(
                QStringLiteral("Bellwick was unable to correctly read your database and must quit "
                               "now."));
            app->SetQuiting();
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        }
    }
    if (mSeldom)
        mSeldom->lastUpdatedCalendar = Date::fromTotalSeconds(0, 0);
}

Session::Seldom& Session::seldom() {
    if (!mSeldom)
        mSeldom = std::make_unique<Seldom>();
    return *mSeldom;
}

namespace {
const std::optional<Date> kNoMoment;
}  // namespace

const std::optional<Date>& Session::CalEventLastStartDateWrote() const {
    return mSeldom ? mSeldom->calEventLastStartDateWrote : kNoMoment;
}

const std::optional<Date>& Session::CalEventLastEndDateWrote() const {
    return mSeldom ? mSeldom->calEventLastEndDateWrote : kNoMoment;
}

void Session::SetCalEventLastWrite(const std::optional<Date>& start, const std::optional<Date>& end) {
    if (!mSeldom && !start && !end)
        return;
    seldom().calEventLastStartDateWrote = start;
    mSeldom->calEventLastEndDateWrote = end;
}

Date Session::LastUpdatedCalendar() const {
    return mSeldom ? mSeldom->lastUpdatedCalendar : Date::fromTotalSeconds(0, 0);
}

void Session::SetLastUpdatedCalendar(const Date& moment) {
    if (!mSeldom && moment.TotalSeconds() == 0)
        return;
    seldom().lastUpdatedCalendar = moment;
}

const std::optional<Date>& Session::AwayWindowLastClosed() const {
    return mSeldom ? mSeldom->awayWindowLastClosed : kNoMoment;
}

const QString& Session::ReadRefusal() const {
    static const QString none;
    return mSeldom ? mSeldom->readRefusal : none;
}

void Session::refuseRead(const QString& why) {
    seldom().readRefusal = why;
}

void Session::Init(const Date& start, int64_t durationSeconds, const QString& notes,
                   const std::shared_ptr<Category>& category, Currency expense, Currency rate,
                   const std::shared_ptr<cEmployee>& member, const QString& uid, bool post,
                   bool updateCalendar, bool ticked) {
    {
        FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
        SetTheDate(start);
        SetComment(notes);
        SetTheCategory(category);
        SetExpenseAmount(expense);
        SetDurationNotIncludingRunningTimer(durationSeconds);
        SetTicked(ticked);
        SetEmployeeField(member);
        // Last: the category and the member bring rates of their own, and the
        // session carries the one it is given.
        SetRate(rate);
        if (updateCalendar)
            UpdateCalendar(true);
        if (!UID.isEmpty() && !uid.isEmpty() && UID != uid)
            Debug::Warning(QStringLiteral("Session.Init is setting a UID on a session but the "
                                          "session already has a different UID"),
                           5);
        if (UID.isEmpty())
            UID = uid.isEmpty() ? Utils::GetUID(QStringLiteral("S")) : uid;
    }
    if (post)
        Update(false, false, std::nullopt, false);
}

QString Session::GetUID() {
    if (UID.isEmpty()) {
        if (!mInvisible)
            Debug::Warning(QStringLiteral("Session.GetUID had nil UID"), 3);
        UID = Utils::GetUID(QStringLiteral("S"));
    }
    return UID;
}

void Session::ChangeGUID() {
    const QString oldUID = UID;
    UID = Utils::GetUID(QStringLiteral("S"));
    App* app = App::instance();
    if (app && app->SessionKeeper)
        app->SessionKeeper->ChangeID(shared_from_this(), oldUID);
}

uint32_t Session::GetCatColor() {
    const auto cat = TheCategory();
    if (!cat)
        throw NilObjectException(QStringLiteral("Session:GetCatColor"));
    return cat->theColor();
}

void Session::Kill() {
    try {
        Freeze = true;
        Killed = true;
        mUpdateForCloud = false;
        if (mBus) {
            mBus->EraseAll();
            mBus.reset();
        }
        mmyProject.reset();
        mTheCategory.reset();
        mEmployee.reset();
        stopUpdateTimer();
        if (mSeldom) {
            mSeldom->calendarWriteTimer.reset();
            mSeldom->calendarWriteDueMs.reset();
        }
    } catch (const std::exception&) {
        // Letting go must not fail; nothing to report.
    }
}

// ---------------------------------------------------------------------------
// Change propagation

void Session::Update(bool updateCalendar, bool calendarNow, const std::optional<Date>& lastModified,
                     bool forced) {
    if (Freeze && !forced)
        return;
    try {
        RowIdentifierCache.clear();
        if (lastModified) {
            SetLastModified(lastModified);
        } else {
            StampChangedHere();
        }
        App* app = App::instance();
        auto self = shared_from_this();
        if (File::FileLoaded && !Freeze) {
            // One value for both buses: each is an allocation, and a bulk
            // change updates every session it touches.
            const QVariant value = QVariant::fromValue(self);
            if (app && app->SessionBroadcaster)
                app->SessionBroadcaster->Broadcast(value, nullptr, UID);
            NeedsPriorityUpdate = false;
            if (const auto bus = Bus())
                bus->Broadcast(value, nullptr, UID);
            if (updateCalendar)
                UpdateCalendar(calendarNow);
        }
        if (app && app->ChangeKeeper) {
            if (forced) {
                const bool remembered = mUpdateForCloud;
                mUpdateForCloud = true;
                try {
                    app->ChangeKeeper->AddChangedItem(self, true, nullptr, true, false);
                } catch (...) {
                    mUpdateForCloud = remembered;
                    throw;
                }
                mUpdateForCloud = remembered;
            } else {
                app->ChangeKeeper->AddChangedItem(self, mUpdateForCloud, nullptr, false, false);
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.Update"), 3, &e);
    }
}

Date Session::GetLastModified() {
    if (!mLastModified) {
        Debug::Warning(QStringLiteral("Session.GetLastModified had nil last modified"), 3);
        mLastModified = Date::now();
    }
    return *mLastModified;
}

void Session::SetLastModified(const std::optional<Date>& moment) {
    if (moment == mLastModified)
        return;
    if (mLastModified && !moment)
        throw NilObjectException(QStringLiteral("Session.LastModified set to nil"));
    std::optional<Date> value = moment;
    const Date now = Date::now();
    if (value && value->UnixSeconds() - now.UnixSeconds() > kLastModifiedFutureLimit) {
        Debug::Warning(QStringLiteral("Session.LastModified.Set Last modified was attempted to be "
                                      "set to ") + value->SQLDateTime(),
                       3);
        value = now;
    }
    mLastModified = value;
}

void Session::StampChangedHere() {
    // A change made here is later than the version it changes, also when that
    // version came stamped by a clock running ahead of ours (another person's
    // computer, a copy made before our clock was set back): stamped with our
    // clock alone, the next merge or sync of that unchanged version would
    // count as newer and undo it. A stamp of this very second is left as it
    // is, so changes in quick succession never walk the moment ahead of the
    // clock.
    Date stamp = Date::now();
    if (mLastModified && stamp < *mLastModified)
        stamp = Date::fromUnixSeconds(mLastModified->UnixSeconds() + 1, stamp.GMTOffset());
    SetLastModified(stamp);
}

void Session::SetLastModifiedToNow(const std::optional<Date>& moment) {
    SetLastModified(moment ? moment : std::optional<Date>(Date::now()));
}

std::shared_ptr<Broadcaster> Session::Bus() {
    if (!mBus && !Killed)
        mBus = std::make_shared<Broadcaster>();
    return mBus;
}

void Session::Subscribe(const std::shared_ptr<BroadcastListener>& listener) {
    const auto bus = Bus();
    if (!bus) {
        Debug::Warning(QStringLiteral("Session.Subscribe"), 3);
        return;
    }
    bus->Register(listener);
}

void Session::Unsubscribe(const BroadcastListener* listener) {
    if (Killed) {
        Debug::Warning(QStringLiteral("Session.Unsubscribe"), 3);
        return;
    }
    // A bus never made holds no listener to take off.
    if (mBus)
        mBus->DeRegister(listener);
}

void Session::Delete(bool updateCalendar, const BroadcastListener* sender, bool forCloud,
                     bool delayCloudSync) {
    if (mDeleted)
        return;
    try {
        auto self = shared_from_this();
        mDeleted = true;
        mUpdateForCloud = forCloud;
        if (delayCloudSync)
            DelayCloudSync = true;
        App* app = App::instance();
        if (app && app->DeletedItems)
            app->DeletedItems->AddItem(UID, std::nullopt);
        // Asked first: deleting many sessions would build a text each for nobody.
        if (Debug::MsgWanted())
            Debug::Msg(QStringLiteral("Deleting session ") + mComment + QLatin1Char(' ') + GetUID() +
                       QStringLiteral(" Invisible: ") +
                       (mInvisible ? QStringLiteral("True") : QStringLiteral("False")));
        StopTiming(true, false);
        stopUpdateTimer();
        // Before the calendar hears of it: the link's memory of the event
        // is what its removal (now or once the calendar is back) works on.
        if (!mInvisible && mmyProject)
            mmyProject->CalendarSessionDeleted(self);
        if (updateCalendar && !mInvisible) {
            ++Sequence;
            if (mmyProject)
                mmyProject->UpdateCalendarWithSession(self);
        }
        if (mmyProject)
            mmyProject->RemoveSession(self);
        if (app && app->SessionKeeper && !app->SessionKeeper->EraseSession(UID))
            Debug::Msg(QStringLiteral("Session failed to remove from sessionkeeper. ") + UID);
        if (app && app->SessionBroadcaster)
            app->SessionBroadcaster->BroadcastDelete(QVariant::fromValue(self));
        if (const auto bus = Bus())
            bus->BroadcastDelete(QVariant::fromValue(self));
        if (app && app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(self, mUpdateForCloud, sender, true, false);
        if (!mInvisible)
            RecordSyncLog::Append(QStringLiteral("Deleted session ") + UID);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.Delete"), 4, &e);
        throw;
    }
}

void Session::UnDelete() {
    try {
        if (!mDeleted) {
            Debug::Warning(QStringLiteral("Undelete called but wasn't deleted. (Session)"), 3);
            return;
        }
        mDeleted = false;
        App* app = App::instance();
        if (app && app->SessionKeeper)
            app->SessionKeeper->UnEraseSession(shared_from_this());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.UnDelete"), 3, &e);
    }
}

void Session::PerformAction() {
    if (App::Quitting())
        return;
    if (UpdateTimer)
        UpdateTimer->setInterval(60000);
    mUpdateForCloud = false;
    // Only a redraw: the tick keeps the moment of the session's last change,
    // or a change made meanwhile on another computer would arrive as older
    // and be dropped.
    Update(false, false, mLastModified, false);
    mUpdateForCloud = true;
}

// ---------------------------------------------------------------------------
// Properties

void Session::SetTheDate(const std::optional<Date>& date) {
    if (!date) {
        Debug::Warning(QStringLiteral("Session.SetDate given nil date"), 3);
        return;
    }
    if (mTheDate == *date && mTheDate.GMTOffset() == date->GMTOffset())
        return;
    mTheDate = *date;
    RowIdentifierCache.clear();
    Update(true, false, std::nullopt, false);
}

void Session::SetComment(const QString& notes) {
    // Kept as typed: the data file writes a leading "###" so that it reads
    // back as notes, not as a comment line.
    if (notes.compare(mComment, Qt::CaseSensitive) == 0)
        return;
    try {
        mComment = notes;
        RowIdentifierCache.clear();
        Update(true, false, std::nullopt, false);
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.Comment.Set"), 4, &e);
    }
}

std::shared_ptr<Category> Session::TheCategory() {
    if (!mTheCategory) {
        App* app = App::instance();
        if (app && app->CatKeeper)
            mTheCategory = app->CatKeeper->GetNoCategory();
    }
    return mTheCategory;
}

void Session::SetTheCategory(const std::shared_ptr<Category>& given) {
    if (Killed)
        return;
    // A menu, popup row or recent timer can offer a category the store has
    // deleted or merged since: the session takes the category that stands
    // for it now, or stays as it is when none does. Booked to the gone one it
    // would come back from the next save in "No Category" at that category's
    // rate.
    std::shared_ptr<Category> category = given;
    if (category && (category->Deleted() || category->Killed)) {
        category = LiveRecord::Of(category);
        if (!category) {
            Debug::Warning(QStringLiteral("Session.TheCategory.Set to a deleted category ") + given->Name(), 3);
            return;
        }
    }
    // The same category still goes on when the session's rate is not the
    // category's (its rate was edited, or a member's rate applies).
    const auto current = TheCategory();
    if (category == current && current && mRate == current->Rate())
        return;
    if (mDeleted) {
        Debug::Warning(QStringLiteral("Session.TheCategory.Set already deleted"), 3);
        return;
    }
    changeCategory(category, nullptr);
}

void Session::ReplaceCategory(const std::shared_ptr<Category>& category, bool keepRate) {
    if (Killed || category == mTheCategory)
        return;
    if (mDeleted) {
        Debug::Warning(QStringLiteral("Session.ReplaceCategory already deleted"), 3);
        return;
    }
    if (!keepRate) {
        changeCategory(category, TheCategory());
        return;
    }
    const Currency rate = mRate;
    {
        FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Restore);
        changeCategory(category, TheCategory());
        mRate = rate;
    }
    if (!Freeze)
        Update(true, false, std::nullopt, false);
}

void Session::TakeArrivedRecords(const std::shared_ptr<Project>& project,
                                 const std::shared_ptr<Category>& category) {
    if (Killed || mDeleted)
        return;
    const Currency rate = mRate;
    const bool forCloud = mUpdateForCloud;
    mUpdateForCloud = false;
    {
        FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Restore);
        if (project)
            SetProject(project, false);
        if (category)
            SetTheCategory(category);
        mRate = rate;
    }
    Update(true, false, GetLastModified(), false);
    mUpdateForCloud = forCloud;
}

void Session::changeCategory(const std::shared_ptr<Category>& category, const std::shared_ptr<Category>& from) {
    try {
        {
            // One post for the whole change: the rate's own post is held.
            FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Restore);
            mTheCategory = category;
            forgetCategoryAsRead();
            if (from)
                UpdateRateAfterMove(mmyProject, from, mEmployee);
            else
                UpdateRate();
            RowIdentifierCache.clear();
        }
        if (!Freeze)
            Update(true, false, std::nullopt, false);
    } catch (const RuntimeException&) {
        // A failed rate lookup leaves the category set; nothing to report.
    }
}

void Session::SetEmployeeField(const std::shared_ptr<cEmployee>& member) {
    if (member == mEmployee)
        return;
    if (!member)
        Debug::Warning(QStringLiteral("Session.Employee.Set set to nil"), 3);
    const auto previous = mEmployee;
    mEmployee = member;
    forgetEmployeeUIDFromRow();
    UpdateRateAfterMove(mmyProject, previous);
    RowIdentifierCache.clear();
    Update(false, false, std::nullopt, false);
}

void Session::SetTicked(bool ticked) {
    if (ticked == mTicked)
        return;
    mTicked = ticked;
    RowIdentifierCache.clear();
    Update(true, false, std::nullopt, false);
}

void Session::SetDurationNotIncludingRunningTimer(int64_t seconds) {
    if (seconds == mDurationNotIncludingRunningTimer ||
        !FieldRanges::Takes(FieldRanges::kDurationSeconds, double(seconds), "A session's time"))
        return;
    mDurationNotIncludingRunningTimer = seconds;
    Update(false, false, std::nullopt, false);
}

void Session::SetDoNotRound(bool value) {
    if (value == mDoNotRound)
        return;
    mDoNotRound = value;
    Update(true, false, std::nullopt, false);
}

void Session::SetRate(Currency rate) {
    if (rate == mRate || !FieldRanges::Takes(FieldRanges::kMoneyUnits, rate.toDouble(), "A session's rate"))
        return;
    mRate = rate;
    Update(false, false, std::nullopt, false);
}

void Session::SetExpenseAmount(Currency amount) {
    if (amount == mExpense || !FieldRanges::Takes(FieldRanges::kMoneyUnits, amount.toDouble(), "An amount"))
        return;
    mExpense = amount;
    Update(true, false, std::nullopt, false);
}

void Session::SetExpenseIncludesTax(bool value) {
    if (value == mExpenseIncludesTax)
        return;
    mExpenseIncludesTax = value;
    Update(false, false, std::nullopt, false);
}

void Session::SetProject(const std::shared_ptr<Project>& project, bool applyRule) {
    moveToProject(project, applyRule, false);
}

void Session::FollowEventToProject(const std::shared_ptr<Project>& project) {
    moveToProject(project, false, true);
}

void Session::moveToProject(const std::shared_ptr<Project>& project, bool applyRule, bool withEvent) {
    if (project == mmyProject)
        return;
    if (mDeleted) {
        Debug::Warning(QStringLiteral("Session.SetProject already deleted"), 3);
        return;
    }
    // A menu or editor can still offer a project deleted meanwhile: the
    // session would go with it at the next save, so it stays where it is.
    if (mmyProject && project && (project->Deleted() || project->Killed)) {
        Debug::Warning(QStringLiteral("Session.SetProject to a deleted project ") + project->Name(), 3);
        return;
    }
    try {
        auto self = shared_from_this();
        // The rate follows the whole move: the old project and category
        // against the new ones (UpdateRateAfterMove below).
        const auto oldCategory = TheCategory();
        if (applyRule)
            SetProject_ChangeCategory(project);
        const auto old = mmyProject;
        // Another program's event stays the session's when the new project
        // is bound to the same calendar: let go of, it would stay there
        // beside the event the new project writes for the session.
        const bool keepsEvent = old && project && !mMadeinBW && !miCalUID.isEmpty() && old->GetCalendar() &&
                                old->GetCalendar() == project->GetCalendar();
        if (old && !withEvent && !keepsEvent) {
            // The session lets go of its event now; the new project's
            // calendar gets an event of its own. The old calendar's link
            // remembers the event first, so that a read never takes it as a
            // new session.
            ++Sequence;
            if (!mInvisible && !miCalUID.isEmpty())
                old->CalendarSessionDeleted(self);
            if (mMadeinBW || miCalUID.isEmpty()) {
                // An event this program made goes with the session.
                mDeleted = true;
                UpdateCalendar(true);
                mDeleted = false;
            } else {
                // An event another program made is the user's there: it
                // stays as it is, and the event the session gets from now
                // on is this program's.
                SetMadeinBW(true);
            }
            SetiCalUID(QString());
            CalEventAgreed.reset();
        }
        const bool recent = old != nullptr && !mInvisible;
        if (old)
            old->RemoveSession(self);
        mmyProject = project;
        RowIdentifierCache.clear();
        if (project)
            project->AddSession(self, recent);
        UpdateRateAfterMove(old, oldCategory, mEmployee);
        Update(true, false, std::nullopt, false);
    } catch (const RuntimeException& e) {
        Debug::Warning(QStringLiteral("Session.SetProject"), 3, &e);
    }
}

void Session::SetProject_ChangeCategory(const std::shared_ptr<Project>& newProject) {
    if (!newProject)
        return;
    App* app = App::instance();
    const auto noCategory = app && app->CatKeeper ? app->CatKeeper->GetNoCategory() : nullptr;
    const auto n = newProject->DefaultCategory();
    if (n == noCategory)
        return;
    if (!mmyProject)
        throw NilObjectException(QStringLiteral("Session.SetProject_ChangeCategory"));
    const auto c = TheCategory();
    const auto o = mmyProject->DefaultCategory();
    // The category alone: the move settles the rate.
    if ((c == o || c == noCategory) && n != c) {
        mTheCategory = n;
        forgetCategoryAsRead();
        RowIdentifierCache.clear();
    }
}

void Session::SetProjectForced(const std::shared_ptr<Project>& project) {
    if (project == mmyProject)
        return;
    if (mDeleted) {
        Debug::Warning(QStringLiteral("Session.SetProjectForced already deleted"), 3);
        return;
    }
    mmyProject = project;
    RowIdentifierCache.clear();
}


