#include "integrations/calendar/CalMac.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/text/DiskIO.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsUID.h"
#include "integrations/calendar/ALCalendar.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/ALCalendarStore.h"
#include "integrations/calendar/CalALEvent.h"
#include "integrations/calendar/CalParser.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/cCalendarFinder.h"
#include "model/RecordSyncLog.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

bool safeMode() {
    const App* app = App::instance();
    return app && (app->SafeMode.load() || app->SafeModeForCalendarSync.load());
}

QString oneTime(const QString& first, const QString& calendar, const QString& second) {
    return first + calendar + QStringLiteral(".\n\n") + second +
           QStringLiteral("\n\nThis is a one time message for your convenience.");
}

// Clears the flag and shows the message, once per flag.
void showOnce(std::atomic<bool> Preferences_o::*flag, const QString& message) {
    App* app = App::instance();
    if (!app || !app->Prefs)
        return;
    if (!((*app->Prefs).*flag).exchange(false))
        return;
    ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(message);
}

std::atomic<int> g_recordCallsOffMain{0};

// Records and stores belong to the main thread. Every place where the link
// touches them checks it: a call from a worker is counted and logged, so a
// hand-off that went missing shows up in the log and in the tests.
bool onMainThread(const char* where) {
    if (MainThread::isCurrent())
        return true;
    ++g_recordCallsOffMain;
    Debug::Warning(QLatin1String(where) + QStringLiteral(" touched the records off the main thread"), 3);
    return false;
}

// A calendar thread stands in the thread registry from the moment it is
// started on the main thread, not only once its run begins: a stop and wait
// at quit or close then also covers a thread that has not run yet.
void startRegistered(QThread* thread, QThread::Priority priority) {
    ThreadKeeper::RegisterThread(thread);
    thread->start(priority);
}

// The thread's way out of the registry, on every way out of its run.
struct RegisteredAtStart {
    RegisteredAtStart() = default;
    RegisteredAtStart(const RegisteredAtStart&) = delete;
    RegisteredAtStart& operator=(const RegisteredAtStart&) = delete;
    ~RegisteredAtStart() { ThreadKeeper::DeregisterThread(); }
};

// The calendar lock for a calendar thread's run, given up for a moment after
// every few milliseconds of holding it, between two events: the main thread's
// holder (the import of synced sessions) goes ahead of waiting workers, so it
// waits at most one such turn however long the read, write or move. Released
// on every way out when held.
class CalendarTurns {
public:
    static constexpr qint64 kTurnMs = 5;
    CalendarTurns() : mHeld(ThreadKeeper::StartCalendarIntegration()) { mSince.start(); }
    ~CalendarTurns() {
        if (mHeld)
            ThreadKeeper::StopCalendarIntegration();
    }
    CalendarTurns(const CalendarTurns&) = delete;
    CalendarTurns& operator=(const CalendarTurns&) = delete;
    bool held() const { return mHeld; }
    // Between two events: false when the lock could not be taken back (a
    // stop is in force); the thread then ends.
    bool between() {
        if (!mHeld || mSince.elapsed() < kTurnMs)
            return mHeld;
        ThreadKeeper::StopCalendarIntegration();
        mHeld = false;
        QThread::yieldCurrentThread();
        mHeld = ThreadKeeper::StartCalendarIntegration();
        mSince.restart();
        return mHeld;
    }

private:
    bool mHeld;
    QElapsedTimer mSince;
};

// The session took an event once (wrote or imported it), so its iCalUID
// names a real event: an identifier of its own making (an older file's
// "CAL-...") names none.
bool tookAnEvent(const Session& session) {
    return !session.iCalUID().isEmpty() && !session.CalEventHash.isEmpty();
}

}  // namespace

int CalMac::RecordCallsOffMainThread() {
    return g_recordCallsOffMain.load();
}

// ---- the read thread ----

// A link's snapshots of its last read, by stored event. Each was made under
// the same conditions: the calendar's identifier and title (the fingerprint
// holds the title), the clock and its zone, and the offset now (the
// modification date carries it). When any of these changed, every snapshot
// is made again.
struct CalReadMemo {
    struct Conditions {
        QString calendarUid, calendarTitle;
        const Clock* clock = nullptr;
        QByteArray zone;
        int offsetNow = 0, offsetFrom = 0;
        bool operator==(const Conditions&) const = default;
    };
    struct Entry {
        ALCalendarEvent::StoredState state;
        std::shared_ptr<const CalALEvent> snapshot;
        quint64 read = 0;
    };
    // Held by one read at a time; a read that finds it taken makes all its
    // snapshots and keeps none (it never waits, holding the calendar lock).
    QMutex lock;
    Conditions conditions;
    QHash<QString, Entry> entries;
    quint64 reads = 0;
    // The last whole read's snapshots in the query's order, and the state
    // each was read in; none when one of them could not be kept. When the
    // store tells the same states in the same order, the read hands the
    // same snapshots again.
    std::vector<ALCalendarEvent::StoredState> orderStates;
    std::shared_ptr<const CalMac::Snapshots> orderSnapshots;
    void forgetOrder() {
        orderStates.clear();
        orderSnapshots.reset();
    }
};

BulkReadCalThread::BulkReadCalThread(const Date& from, const Date& to, const std::shared_ptr<CalMac>& link)
    : FromDate(from), ToDate(to), mLink(link) {
    if (link) {
        if (const auto calendar = link->CalendarImportExport())
            mCalendarUid = calendar->uid();
        mKey = link->GetCalKey(false);
        mMemo = link->mMemo;
    }
}

void BulkReadCalThread::run() {
    const RegisteredAtStart registered;
    IsRunning = true;
    try {
        CalendarTurns lock;
        if (!lock.held() || ThreadKeeper::ShouldAbort()) {
            Debug::Msg(QStringLiteral("Quitting. Thead aborted."));
            IsRunning = false;
            return;
        }
        const auto store = ALCalendarKit::GetStore();
        const auto calendar = store ? store->CalendarWithUID(mCalendarUid) : nullptr;
        const Date readAt = Date::now();
        auto batch = std::make_shared<CalMac::ReadBatch>();
        batch->readAt = readAt;
        // Every event of the query is of this one calendar: its title is read
        // once, not once per event.
        const CalALEvent::KnownCalendar known{calendar ? calendar->uid() : QString(),
                                              calendar ? calendar->title() : QString()};
        // A query for the link's own calendar answers its events only: none
        // needs its calendar looked up again (each look-up asks the disk).
        const bool onlyKnown = calendar && calendar->uid().compare(mKey, Qt::CaseInsensitive) == 0;
        // Snapshots of unchanged events are taken from the last read.
        CalReadMemo* memo = store && onlyKnown && mMemo && mMemo->lock.tryLock() ? mMemo.get() : nullptr;
        struct MemoHeld {
            CalReadMemo* memo;
            ~MemoHeld() {
                if (memo)
                    memo->lock.unlock();
            }
        } const memoHeld{memo};
        quint64 read = 0;
        if (memo) {
            const auto clock = Clock::current();
            CalReadMemo::Conditions now{known.uid, known.title, clock.get(), qgetenv("TZ"),
                                        clock->localOffsetSecondsAt(readAt.UnixSeconds()),
                                        clock->localOffsetSecondsAt(FromDate.UnixSeconds())};
            if (!(now == memo->conditions)) {
                memo->entries.clear();
                memo->forgetOrder();
                memo->conditions = std::move(now);
            }
            read = ++memo->reads;
        }
        // Nothing changed since the last read, as the store tells from the
        // events' stored states alone: that read's snapshots again, in the
        // query's order, without making a single event.
        bool unchanged = false;
        if (memo && memo->orderSnapshots) {
            const auto states = store->EventStates(FromDate, ToDate, calendar);
            unchanged = states && *states == memo->orderStates;
            if (unchanged) {
                if (ThreadKeeper::ShouldAbort())
                    Debug::Msg(QStringLiteral("Quitting. Thead aborted."));
                else
                    batch->events = memo->orderSnapshots;
            }
        }
        const ALCalendarEventList raw = !unchanged && store ? store->Events(FromDate, ToDate, calendar) : nullptr;
        bool whole = true;
        if (raw) {
            auto snapshots = std::make_shared<CalMac::Snapshots>();
            snapshots->reserve(raw->size());
            std::vector<ALCalendarEvent::StoredState> order;
            bool orderKept = memo != nullptr;
            if (memo)
                order.reserve(raw->size());
            for (const auto& event : *raw) {
                if (ThreadKeeper::ShouldAbort() || !lock.between()) {
                    Debug::Msg(QStringLiteral("Quitting. Thead aborted."));
                    whole = false;
                    break;
                }
                if (!event)
                    continue;
                if (onlyKnown) {
                    std::optional<ALCalendarEvent::StoredState> state;
                    if (memo) {
                        try {
                            state = event->storedState();
                        } catch (const std::exception&) {
                        }
                    }
                    if (state) {
                        const auto kept = memo->entries.find(state->item);
                        if (kept != memo->entries.end() && kept->state == *state) {
                            kept->read = read;
                            snapshots->push_back(kept->snapshot);
                            if (orderKept)
                                order.push_back(*state);
                            continue;
                        }
                    }
                    auto made = std::make_shared<const CalALEvent>(*event, nullptr, known);
                    if (state && made->IsWhole()) {
                        memo->entries.insert(state->item, {*state, made, read});
                        if (orderKept)
                            order.push_back(*state);
                    } else {
                        orderKept = false;
                    }
                    snapshots->push_back(std::move(made));
                    continue;
                }
                const auto eventCalendar = event->calendar();
                if (!eventCalendar || eventCalendar->uid().compare(mKey, Qt::CaseInsensitive) != 0)
                    continue;
                if (eventCalendar->uid() == known.uid)
                    snapshots->push_back(std::make_shared<const CalALEvent>(*event, nullptr, known));
                else
                    snapshots->push_back(std::make_shared<const CalALEvent>(*event, nullptr));
            }
            if (memo) {
                // Events the read no longer answers leave the memo.
                if (whole && size_t(memo->entries.size()) > snapshots->size()) {
                    for (auto it = memo->entries.begin(); it != memo->entries.end();)
                        it = it->read == read ? std::next(it) : memo->entries.erase(it);
                }
                if (whole && orderKept) {
                    memo->orderStates = std::move(order);
                    memo->orderSnapshots = snapshots;
                } else {
                    memo->forgetOrder();
                }
            }
            batch->events = std::move(snapshots);
        }
        // The records change on the main thread only: the whole batch goes
        // there at once, and this thread never waits for it.
        if (batch->events && !batch->events->empty()) {
            std::weak_ptr<CalMac> weak = mLink;
            if (const auto link = mLink.lock())
                ++link->mImportsPosted;
            std::shared_ptr<const CalMac::ReadBatch> handed = std::move(batch);
            MainThread::post([weak, handed] {
                if (const auto link = weak.lock()) {
                    link->ImportBatch(handed);
                    --link->mImportsPosted;
                }
            });
        }
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("BulkReadCalThread exception."), 3);
    }
    IsRunning = false;
}

// ---- the link ----

CalMac::CalMac(const QString& name, const QString& key) : Cal(name, key), mMemo(std::make_shared<CalReadMemo>()) {
    mIsValid = false;
    Init(name, key);
}

CalMac::~CalMac() {
    // On the main thread the timer goes at once: the last holder of a link
    // may be a read batch that Qt discards while it empties its event queue
    // at exit, where posting a deferred deletion would wait on that queue's
    // own lock.
    if (mReadRecentTimer) {
        if (MainThread::isCurrent())
            delete mReadRecentTimer;
        else
            mReadRecentTimer->deleteLater();
    }
}

void CalMac::Init(const QString& name, const QString& key) {
    SetCalName(name);
    SetKey(key);
    mPreviousName.clear();
    if (safeMode())
        return;
    try {
        mStore = ALCalendarKit::GetStore();
        if (!mStore) {
            mIsValid = false;
            return;
        }
        mFinder = std::make_shared<cCalendarFinder>();
        ConvertOldKey();
        mCalendar = Key().isEmpty() ? nullptr : mStore->CalendarWithUID(Key());
        if (!mCalendar) {
            SetKey(mFinder->GetCalendarKey(name));
            mCalendar = Key().isEmpty() ? nullptr : mStore->CalendarWithUID(Key());
            if (!mCalendar) {
                Debug::Warning(QStringLiteral("Failed to initialize calendar ") + name, 2);
                mIsValid = false;
                return;
            }
        }
        const QString title = mCalendar->title();
        if (title.compare(GetCalName(), Qt::CaseInsensitive) != 0) {
            Debug::Warning(QStringLiteral("Calendar named changed from ") + GetCalName() + QStringLiteral(" to ") +
                               title,
                           2);
            mPreviousName = GetCalName();
            SetCalName(title);
        }
        mIsValid = true;
    } catch (const std::exception& e) {
        mIsValid = false;
        Debug::Warning(QStringLiteral("CalMac.Init"), 3, &e);
    }
}

QString CalMac::GetCalKey(bool force) {
    try {
        if (!mFinder)
            return QString();
        if (Key().isEmpty() || force)
            SetKey(mFinder->GetCalendarKey(GetCalName()));
        return Key();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Cal.GetCalKey"), 3, &e);
        return QString();
    }
}

void CalMac::ConvertOldKey() {
    if (!Key().startsWith(QStringLiteral("BW")) || !mFinder)
        return;
    SetKey(mFinder->GetCalendarKey(GetCalName()));
    if (Key().isEmpty()) {
        Debug::Warning(QStringLiteral("Failed to find Key for calendar ") + GetCalName(), 2);
        SetKey(CalendarKeeper::GetUniqueID());
    }
    Debug::Msg(QStringLiteral("Calendar ") + GetCalName() + QStringLiteral(" converted. Now using key of ") + Key());
}

void CalMac::NewFileLoaded() {
    if (safeMode())
        return;
    CarryOutPendingDeletes();
    Date start = Date::now();
    bool reading = false;
    for (size_t i = 0; i < ReadingProjects().size(); ++i) {
        const auto project = ReadingProjects()[i];
        if (!project || !project->iCalRead())
            continue;
        const auto last = project->GetDateCalLastRead();
        if (!last)
            throw NilObjectException(QStringLiteral("The project has no calendar last-read date"));
        if (*last < start)
            start = *last;
        reading = true;
    }
    if (start.TotalSeconds() != 0)
        start.SetTotalSeconds(start.TotalSeconds() - 5184000.0);
    if (reading)
        StartWatchCalendarForEvents(start);
}

bool CalMac::OKtoWriteSession(Session& session) {
    const auto member = session.Employee();
    if (!member)
        throw NilObjectException(QStringLiteral("The session has no team member"));
    const QString name = member->GetName();
    const App* app = App::instance();
    // A team member of the user's very name who is not the user's member is
    // another person (told apart by UID and initials): their work is theirs,
    // not an event of the user's calendar.
    if (const auto current = app && app->EmployeeKeeper ? app->EmployeeKeeper->CurrentEmployeeIfKnown() : nullptr;
        current && member != current && member->UID != current->UID &&
        name.compare(current->GetName(), Qt::CaseInsensitive) == 0)
        return false;
    const QString user = app && app->Prefs ? app->Prefs->GetUserName() : QString();
    return name.compare(File::CurrentEmployeeName(), Qt::CaseInsensitive) == 0 ||
           name.compare(user, Qt::CaseInsensitive) == 0;
}

void CalMac::Write(DiskIO& io) {
    // The key is the calendar store's name for the calendar (a folder's
    // name here): encoded like the name, as the reader decodes both, so that
    // a key with a line break or a leading "###" can't shift the blocks after.
    io.Append(GetCalName(), true);
    io.Append(GetCalKey(false), true);
}

// ---- importing ----

QString CalMac::AllDayMessage(const QString& calendar) {
    return oneTime(QStringLiteral("Bellwick did not import an all day event from the calendar "), calendar,
                   QStringLiteral("To help you better track your time, Bellwick ignores all day or multi-day events."));
}

QString CalMac::RecurringMessage(const QString& calendar) {
    return oneTime(QStringLiteral("Bellwick did not import an a recurring event from the calendar "), calendar,
                   QStringLiteral("An event that is the same each day will not be imported.  However if you change "
                                  "the details of an event for a specific day in your calendar, it will then be "
                                  "imported."));
}

QString CalMac::FutureMessage(const QString& calendar) {
    return oneTime(QStringLiteral("Bellwick did not import a future event from the calendar "), calendar,
                   QStringLiteral("To help you better track your time, Bellwick imports events on the day they are "
                                  "scheduled."));
}

bool CalMac::ExternalEventChange(CalALEvent& e) {
    onMainThread("CalMac.ExternalEventChange");
    try {
        // A read taken before this program removed the event of a deleted
        // session still holds it: importing it would undo the deletion.
        if (mRemovedEvents.contains(e.GetUID())) {
            Debug::Msg(QStringLiteral("Event ") + e.GetUID() +
                       QStringLiteral(" of a deleted session is gone from the calendar; not imported."));
            return true;
        }
        if (mDeletedEvents.contains(e.GetUID())) {
            Debug::Msg(QStringLiteral("Event ") + e.GetUID() +
                       QStringLiteral(" belongs to a session the user deleted; not imported."));
            return true;
        }
        // Written for a session whose link the main thread has not recorded
        // yet: importing it would make a second session of the same time.
        if (IsNewEventHeld(e.GetUID())) {
            Debug::Msg(QStringLiteral("Event ") + e.GetUID() +
                       QStringLiteral(" is being written for a session; not imported."));
            return true;
        }
        if (e.IsAllDay()) {
            showOnce(&Preferences_o::MsgDidNotImportAllDayCalendarEvent, AllDayMessage(GetCalName()));
            return true;
        }
        if (e.IsRepeatingEvent()) {
            showOnce(&Preferences_o::MsgDidNotImportRecurringCalendarEvent, RecurringMessage(GetCalName()));
            return true;
        }
        // Another program may write an event that ends before it starts; as
        // a session it would subtract from every total.
        if (e.StartDate && e.EndDate && *e.EndDate < *e.StartDate) {
            Debug::Msg(QStringLiteral("Event ending before it starts ignored: ") + e.GetSummary());
            return true;
        }
        if (!e.StartDate || !e.EndDate)
            throw NilObjectException(QStringLiteral("The calendar event has no start or end date"));
        App* app = App::instance();
        const auto s = app && app->SessionKeeper ? app->SessionKeeper->GetSessionbyCalUID(e.GetUID()) : nullptr;
        if (s && !s->Deleted()) {
            const auto project = s->myProject();
            if (!project)
                throw NilObjectException(QStringLiteral("The linked session has no project"));
            if (!project->Deleted()) {
                if (project->Archived())
                    return false;
                // The session compares fingerprints before anything else: an
                // event it already took needs no reading of its text.
                // (A session kept no agreement in a file of an earlier
                // version: it makes one of the event's text.)
                if (e.GetHash() != s->CalEventHash || !s->CalEventAgreed)
                    e.Resolve();
                if (!s->UpdateFromCalEvent(e, false, true))
                    return false;
                Debug::Msg(QStringLiteral("Session updated: ") + s->Comment() + QLatin1Char(' ') +
                           Utils::ShortDateWorking(s->TheDate()) + QLatin1Char(' ') +
                           Utils::ShortTimeWorking(s->TheDate()));
                return true;
            }
        }
        e.Resolve();
        // 23:59 today at the offset it has: read in the night before the
        // clocks go back, the end of today is an hour later than at now's.
        Date limit = Date::now();
        limit.SetHour(23);
        limit.SetMinute(59);
        limit = Utils::OnLocalClock(limit);
        if (*e.StartDate >= limit) {
            Debug::Msg(QStringLiteral("Future event ignored for now: ") + e.GetComment() + QLatin1Char(' ') +
                       e.StartDate->SQLDateTime());
            showOnce(&Preferences_o::MsgDidNotImportFutureCalendarEvent, FutureMessage(GetCalName()));
            return true;
        }
        return UpdateProjectsAddSession(e);
    } catch (const std::exception& ex) {
        Debug::Warning(QStringLiteral("Cal.ExternalEventChange"), 3, &ex);
        return false;
    }
}

bool CalMac::UpdateProjectsAddSession(const CalEvent& event) {
    try {
        const auto project = GetWhichProjectCanReadThisEvent(event);
        return project ? UpdateOneProjectAddSession(project, event) : false;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Cal.UpdateProjectsAddSession"), 3, &e);
        return false;
    }
}

bool CalMac::UpdateOneProjectAddSession(const std::shared_ptr<Project>& project, const CalEvent& event) {
    if (!project->AddSessionFromNewEvent(event))
        return false;
    Debug::Msg(QStringLiteral("CALENDAR ") + GetCalName() + QStringLiteral(" added an event to ") + project->Name() +
               QStringLiteral(" with comment ") + event.GetComment());
    return true;
}

void CalMac::ImportBatch(std::vector<std::unique_ptr<CalALEvent>> events) {
    auto snapshots = std::make_shared<Snapshots>();
    snapshots->reserve(events.size());
    for (auto& event : events)
        snapshots->push_back(std::move(event));
    auto batch = std::make_shared<ReadBatch>();
    batch->events = std::move(snapshots);
    ImportBatch(std::shared_ptr<const ReadBatch>(std::move(batch)));
}

void CalMac::ImportBatch(const std::shared_ptr<const ReadBatch>& batch) {
    onMainThread("CalMac.ImportBatch");
    if (ThreadKeeper::ShouldAbort() || !batch || !batch->events || batch->events->empty())
        return;
    App* app = App::instance();
    const bool freeze = batch->events->size() > 6;
    if (freeze && app)
        app->Freeze = true;
    ++mImportsRunning;
    importSlice(batch, 0, freeze);
}

bool CalMac::AlreadyTaken(const CalALEvent& e) const {
    if (!e.IsPlainTimed() || mRemovedEvents.contains(e.values().uid) || mDeletedEvents.contains(e.values().uid))
        return false;
    const QString& hash = e.values().hash;
    // The session found for this very snapshot at an earlier read is still
    // the one the store would find while its look-ups answer as they did.
    App* app = App::instance();
    cSessionKeeper* keeper = app ? app->SessionKeeper.get() : nullptr;
    if (!keeper)
        return false;
    CalALEvent::FoundSession& found = e.Found();
    const quint64 generation = cSessionKeeper::LookupGeneration();
    if (found.generation != generation || found.store != keeper)
        found = {generation, keeper, keeper->GetSessionbyCalKey(e.SessionKey()).get()};
    Session* s = found.session;
    if (!s || s->Deleted() || s->CalEventHash != hash)
        return false;
    // One read from a file of an earlier version: its agreement is made.
    if (!s->CalEventAgreed && !s->iCalNeedUpdate && !s->CalendarChangesQueued)
        return false;
    // Such a session's update compares fingerprints first and stops there;
    // only a project gone or deleted would take the event elsewhere.
    const auto project = s->myProject();
    return project && !project->Deleted();
}

// A large batch (thousands of events) would hold the main thread for as long
// as its import takes: it goes in slices of a few milliseconds, each queued
// behind what waits on the event loop, under one freeze. Events the sessions
// already took as they stand cost a look-up each.
void CalMac::importSlice(const std::shared_ptr<const ReadBatch>& batch, size_t from, bool freeze) {
    QElapsedTimer slice;
    slice.start();
    const auto& events = *batch->events;
    size_t i = from;
    std::shared_ptr<Cal> self;
    for (; i < events.size(); ++i) {
        if (ThreadKeeper::ShouldAbort()) {
            i = events.size();
            break;
        }
        if (i - from >= kImportSliceEvents && slice.elapsed() >= kImportSliceMs)
            break;
        const CalALEvent& snapshot = *events[i];
        if (AlreadyTaken(snapshot))
            continue;
        if (!self)
            self = shared_from_this();
        CalALEvent event = snapshot.BoundTo(self, batch->readAt);
        ExternalEventChange(event);
    }
    if (i < events.size()) {
        std::weak_ptr<CalMac> weak = shared_from_this();
        MainThread::post([weak, batch, i, freeze] {
            if (const auto self = weak.lock()) {
                self->importSlice(batch, i, freeze);
            } else if (App* app = App::instance(); freeze && app) {
                app->Unfreeze(10);
            }
        });
        return;
    }
    --mImportsRunning;
    App* app = App::instance();
    if (freeze && app)
        app->Unfreeze(10);
}

bool CalMac::EventAdded(const std::shared_ptr<ALCalendarEvent>& event) {
    try {
        if (!mIsValid || !event)
            return false;
        const auto calendar = event->calendar();
        if (!calendar || calendar->uid() != GetCalKey(false))
            return false;
        CalALEvent wrapper(*event, shared_from_this());
        return ExternalEventChange(wrapper);
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("CalMac.EventAdded Exception"), 4);
        return false;
    }
}

bool CalMac::EventChanged(const std::shared_ptr<ALCalendarEvent>& event) {
    try {
        if (!mIsValid)
            return false;
        if (!event || !event->calendar()) {
            Debug::Warning(QStringLiteral("CalMac.EventChanged nil EventFromCalendar "), 4);
            return false;
        }
        if (event->calendar()->uid() != GetCalKey(false))
            return false;
        CalALEvent wrapper(*event, shared_from_this());
        return ExternalEventChange(wrapper);
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("CalMac.EventChanged Exception"), 4);
        return false;
    }
}

bool CalMac::EventDeleted(const QString&) {
    if (!mIsValid)
        return false;
    // A deletion in the calendar never deletes a session.
    Debug::Msg(QStringLiteral("Cal deletion event received but ignored."));
    return true;
}

// ---- watching and reading ----

void CalMac::StartWatchCalendarForEvents(const std::optional<Date>& from) {
    if (!mIsValid)
        return;
    if (!File::FileLoaded.load()) {
        Debug::Msg(QStringLiteral("CalMac.StartWatchCalendarForEvents but file not fully loaded."));
        return;
    }
    try {
        ReadCalUpdateProjectsForced(from.value_or(Date()));
        mStore->AddEventObserver(std::static_pointer_cast<ALCalendarEventObserver>(shared_from_this()));
        mWatching = true;
        Debug::Msg(GetCalName() + QStringLiteral(" now being watched."));
        if (mReadRecentTimer)
            mReadRecentTimer->deleteLater();
        mReadRecentTimer = new QTimer();
        mReadRecentTimer->setInterval(kRecentReadMs);
        std::weak_ptr<CalMac> weak = shared_from_this();
        QObject::connect(mReadRecentTimer, &QTimer::timeout, [weak] {
            if (const auto self = weak.lock())
                self->ReadCalUpdateProjectsForRecentChanges();
        });
        mReadRecentTimer->start();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalMac.StartWatchCalendarForEvents"), 3, &e);
        mIsValid = false;
    }
}

void CalMac::StopWatchCalendarforEvents() {
    // Also for a link that lost its calendar since it started watching: the
    // store's observer list and the timer would otherwise keep it (and the
    // store it holds) alive.
    try {
        if (mWatching && mStore)
            mStore->RemoveEventObserver(std::static_pointer_cast<ALCalendarEventObserver>(shared_from_this()));
        mWatching = false;
        if (mReadRecentTimer)
            mReadRecentTimer->stop();
        Debug::Msg(GetCalName() + QStringLiteral(" *stopped* being watched."));
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("CalMac.StopWatchCalendarforEvents Exception"), 4);
    }
}

void CalMac::ReadCalUpdateProjectsForced(const Date& from) {
    if (!mIsValid)
        return;
    try {
        const Date to = Utils::GetDayEnd(Date::now());
        Date start = from;
        ReadCalUpdateProjects(start, to);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalMac.ReadCalUpdateProjectsForced"), 4, &e);
    }
}

void CalMac::ReadCalUpdateProjectsForRecentChanges() {
    if (!mIsValid || ReadingProjects().empty())
        return;
    if (mReadThread && !mReadThread->isFinished()) {
        Debug::Msg(QStringLiteral("Previous thread not yet finished. Aborting calendar read."));
        return;
    }
    CarryOutPendingDeletes();
    try {
        // Whole days, each end at its own day's offset: the first day, three
        // months back, may be of the other season, and today may end after
        // the clocks changed in the night.
        const Date now = Date::now();
        Date from = Utils::GetDayStart(now);
        Utils::SubtractDays(from, 92);
        ReadCalUpdateProjects(from, Utils::GetDayEnd(now));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalMac.ReadCalUpdateProjectsForRecentChanges"), 3, &e);
    }
}

void CalMac::ReadCalUpdateProjects(Date& from, const Date& to) {
    if (!mIsValid)
        return;
    if (to.UnixSeconds() - from.UnixSeconds() > kMaxReadSeconds)
        from = Date::fromUnixSeconds(to.UnixSeconds() - kMaxReadSeconds, from.GMTOffset());
    auto* thread = new BulkReadCalThread(from, to, shared_from_this());
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    mReadThread = thread;
    startRegistered(thread, QThread::LowestPriority);
}

// ---- writing ----

struct BulkWriteCalThread::Item {
    QString sessionUid;
    QString iCalUID;
    // The session took an event's fingerprint once (wrote or imported it):
    // its iCalUID names a real event. A session read from an older file
    // gets an iCalUID of its own making ("CAL-...") that names none.
    bool linked = false;
    // The fingerprint of the event as the session last took it, and the
    // session's fields then.
    QString hash;
    Session::CalFields fields;
    // Its project reads the calendar: the session takes the event's changes.
    bool reads = false;
    // The session was made here, so its event is Bellwick's to move.
    bool madeHere = false;
    // The session owes its event a write, or has no agreement with it: an
    // event found saying what the session says settles that.
    bool settles = false;
    quint64 queuedAt = 0;
    Date start, end;
    CalParser::SessionText text;
    std::shared_ptr<const QStringList> categoryNames;
};

namespace {

std::shared_ptr<BulkWriteCalThread::Item> snapshot(Session& session) {
    auto item = std::make_shared<BulkWriteCalThread::Item>();
    item->sessionUid = session.GetUID();
    item->iCalUID = session.iCalUID();
    item->linked = !session.CalEventHash.isEmpty();
    item->hash = session.CalEventHash;
    const auto project = session.myProject();
    item->reads = project && project->iCalRead();
    item->madeHere = session.MadeinBW();
    item->fields = session.CalFieldsNow();
    item->settles = session.iCalNeedUpdate || !session.CalEventAgreed;
    item->start = session.TheDate();
    item->end = session.EndTime();
    item->text = CalParser::Snapshot(session);
    return item;
}

bool quitting() {
    const App* app = App::instance();
    return app && app->IsQuiting();
}

}  // namespace

BulkWriteCalThread::BulkWriteCalThread(const std::shared_ptr<CalMac>& link, std::vector<std::shared_ptr<Item>> items)
    : mLink(link), mItems(std::move(items)) {}

void BulkWriteCalThread::run() {
    const RegisteredAtStart registered;
    const auto link = mLink.lock();
    struct Done {
        std::shared_ptr<CalMac> link;
        ~Done() {
            if (link)
                --link->mWritesRunning;
        }
    } done{link};
    if (!link)
        return;
    const QString id = ThreadKeeper::GetCurrentThreadID();
    Debug::Msg(QStringLiteral("BULK WRITE THREAD TRYING TO START ") + id);
    try {
        CalendarTurns lock;
        if (!lock.held())
            return;
        Debug::Msg(QStringLiteral("...AND BULK WRITE ACTUALLY STARTING ") + id);
        if (mItems.empty()) {
            Debug::Msg(QStringLiteral("BULK WRITE THREAD FINISHED. No sessions to write. ") + id);
            return;
        }
        const auto store = link->Store();
        const auto bound = link->CalendarImportExport();
        const QString boundUid = bound ? bound->uid() : QString();
        // Every outcome goes into the link's list, which the main thread
        // applies in order: at its next turn, or at a quit before the save.
        const auto hand = [&link](CalMac::WriteOutcome outcome) {
            {
                QMutexLocker handing(&link->mOutcomesLock);
                link->mOutcomes.push_back(std::move(outcome));
            }
            std::weak_ptr<CalMac> weak = link;
            MainThread::post([weak] {
                if (const auto l = weak.lock())
                    l->ApplyHandedOutcomes();
            });
        };
        for (const auto& item : mItems) {
            // The key of the event made for this item, held until its
            // outcome is posted.
            QString held;
            try {
                if (quitting())
                    break;
                // Deleted while its write waited: writing it now would bring
                // it back at the next read.
                if (link->DeletedSinceQueued(item->sessionUid, item->queuedAt))
                    continue;
                std::shared_ptr<ALCalendarEvent> event;
                // An occurrence of a series is addressed on its own.
                const CalALEvent::Link target = CalALEvent::SplitLinkKey(item->iCalUID);
                if (!item->iCalUID.isEmpty()) {
                    try {
                        // A copy of the event in another calendar is not the session's.
                        event = store->EventWithUIDPreferring(target.uid, target.occurrence, boundUid);
                    } catch (const std::exception&) {
                        event.reset();
                    }
                }
                bool created = false;
                if (!event) {
                    if (!item->iCalUID.isEmpty() && item->linked) {
                        Debug::Warning(QStringLiteral("Session ") + item->sessionUid +
                                           QStringLiteral(" had Apple Calendar id ") + item->iCalUID +
                                           QStringLiteral(".  We wanted to create a calendar event but this "
                                                          "session already has a calendar ID. Aborted to avoid "
                                                          "duplication."),
                                       2);
                        CalMac::WriteOutcome gone;
                        gone.kind = CalMac::WriteOutcome::Kind::Gone;
                        gone.sessionUid = item->sessionUid;
                        gone.line = QStringLiteral("Calendar: the event of session ") + item->sessionUid +
                                    QStringLiteral(" is gone from the calendar; the session keeps its "
                                                   "change, and no event is made again.");
                        hand(std::move(gone));
                        continue;
                    }
                    const auto calendar = store->CalendarWithUID(boundUid);
                    if (!calendar)
                        throw NilObjectException(QStringLiteral("The bound calendar is gone"));
                    event = calendar->CreateEvent();
                    if (!event)
                        throw NilObjectException(QStringLiteral("The calendar made no event"));
                    event->setCalendar(calendar);
                    event->setTitle(CalParser::MakeTitle(item->text));
                    created = true;
                } else {
                    const auto calendar = event->calendar();
                    bool movedHere = false;
                    if (!calendar || calendar->uid() != boundUid) {
                        // Unchanged since the session last wrote or took it
                        // (the fingerprint names the calendar it was in), the
                        // event was not dragged there by anyone: it is where
                        // the project's calendar was before it was bound to
                        // this one, left behind by a move cut short (by a
                        // quit). It goes where that move would have taken it.
                        const bool leftBehind = calendar && item->madeHere && item->linked &&
                                                Utils::GetEventHash(*event) == item->hash;
                        auto target = leftBehind ? store->CalendarWithUID(boundUid) : nullptr;
                        // Between two calendars of one title the fingerprint
                        // can't tell a drag from where a write left it.
                        if (target && target->title().compare(calendar->title(), Qt::CaseInsensitive) == 0)
                            target.reset();
                        if (!target) {
                            Debug::Msg(QStringLiteral("Did not update calendar event because it has been moved to "
                                                      "a calendar we don't write to"));
                            continue;
                        }
                        Debug::Msg(QStringLiteral("Moving the event of session ") + item->sessionUid +
                                   QStringLiteral(" left in calendar ") + calendar->title() +
                                   QStringLiteral(" to ") + target->title());
                        event->setCalendar(target);
                        movedHere = true;
                    }
                    if (event->isRepeating() && !target.occurrence) {
                        // A session never stands for a whole series: its
                        // times written to the series would move them all.
                        Debug::Msg(QStringLiteral("Did not update calendar event because it repeats: ") +
                                   item->iCalUID);
                        continue;
                    }
                    if (!movedHere && item->linked && item->reads && Utils::GetEventHash(*event) != item->hash) {
                        // Changed by another program since the session last
                        // took it: written now, the session would undo that
                        // change. The session takes it first, field by field,
                        // and what it keeps of its own is written after.
                        CalMac::WriteOutcome crossing;
                        crossing.kind = CalMac::WriteOutcome::Kind::Crossing;
                        crossing.sessionUid = item->sessionUid;
                        crossing.queuedAt = item->queuedAt;
                        crossing.seen = std::make_shared<const CalALEvent>(*event, nullptr);
                        hand(std::move(crossing));
                        continue;
                    }
                    // Whole seconds of the moments, the session's as it
                    // would be written.
                    const auto sameMoment = [](const Date& session, const std::optional<Date>& stored) {
                        return stored && std::floor(CalALEvent::ToEventMoment(session).UnixSeconds()) ==
                                              std::floor(stored->UnixSeconds());
                    };
                    // Compared as the session took the event: an imported
                    // session's notes against the title and notes they
                    // were made from. An event the session says nothing
                    // new about is never written, so the user's own events
                    // stay as their programs wrote them.
                    static const QStringList kNoNames;
                    const bool differs =
                        !sameMoment(item->start, event->startDate()) || !sameMoment(item->end, event->endDate()) ||
                        CalParser::DiffersFromEvent(item->text, event->title(), event->notes(),
                                                    item->categoryNames ? *item->categoryNames : kNoNames);
                    if (!differs && !movedHere) {
                        // Nothing to write: the session owes the event
                        // nothing, and the two agree as they stand.
                        CalMac::WriteOutcome unchanged;
                        unchanged.kind = CalMac::WriteOutcome::Kind::Unchanged;
                        unchanged.sessionUid = item->sessionUid;
                        unchanged.queuedAt = item->queuedAt;
                        unchanged.eventUid = CalALEvent::LinkKey(event->uid(), event->occurrence());
                        unchanged.hash = Utils::GetEventHash(*event);
                        unchanged.fields = item->fields;
                        unchanged.title = event->title();
                        unchanged.notes = event->notes();
                        if (item->settles && event->startDate() && event->endDate()) {
                            unchanged.start = *event->startDate();
                            unchanged.end = *event->endDate();
                            hand(std::move(unchanged));
                        }
                        continue;
                    }
                    event->setTitle(CalParser::MergeTitle(item->text, event->title()));
                }
                const Date start = CalALEvent::ToEventMoment(item->start);
                const Date end = CalALEvent::ToEventMoment(item->end);
                event->setStartDate(start);
                event->setEndDate(end);
                event->setNotes(CalParser::MakeCommentForExport(item->text, event->title()));
                if (created) {
                    held = CalALEvent::LinkKey(event->uid(), event->occurrence());
                    link->HoldNewEvent(held);
                }
                CalMac::WriteOutcome outcome;
                outcome.sessionUid = item->sessionUid;
                outcome.queuedAt = item->queuedAt;
                outcome.start = start;
                outcome.end = end;
                outcome.created = created;
                outcome.saved = event->Save();
                outcome.eventUid = CalALEvent::LinkKey(event->uid(), event->occurrence());
                outcome.fields = item->fields;
                outcome.title = event->title();
                outcome.notes = event->notes();
                if (outcome.saved)
                    outcome.hash = Utils::GetEventHash(*event);
                hand(std::move(outcome));
                held.clear();
            } catch (const std::exception& e) {
                Debug::Warning(QStringLiteral("CalMac.UpdateCalendarFromSessionPRIVATE"), 3, &e);
                if (!held.isEmpty())
                    link->ReleaseNewEvent(held);
            }
            if (ThreadKeeper::ShouldAbort() || !lock.between()) {
                Debug::Msg(QStringLiteral("Quitting. Thead aborted."));
                break;
            }
            QThread::yieldCurrentThread();
        }
        Debug::Msg(QStringLiteral("BULK WRITE THREAD FINISHED  ") + id);
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("BulkWriteCalThread.Run."), 3);
    }
}

void CalMac::ApplyWriteOutcome(const WriteOutcome& outcome) {
    onMainThread("CalMac.ApplyWriteOutcome");
    // Reads run on this thread too: none comes between the release and the
    // link recorded (or the event removed) below.
    if (outcome.created)
        ReleaseNewEvent(outcome.eventUid);
    App* app = App::instance();
    const auto session = app && app->SessionKeeper ? app->SessionKeeper->GetSession(outcome.sessionUid) : nullptr;
    if (!session || session->Deleted() || session->Invisible() ||
        DeletedSinceQueued(outcome.sessionUid, outcome.queuedAt)) {
        // The session went (or became a hidden placeholder) while its event
        // was being made: the event goes too, and the session takes no link.
        if (outcome.created && outcome.saved && mStore) {
            if (const auto event = mStore->EventWithUIDPreferring(outcome.eventUid, std::nullopt,
                                                                  mCalendar ? mCalendar->uid() : QString())) {
                if (event->Delete())
                    mRemovedEvents.insert(outcome.eventUid);
            }
        }
        return;
    }
    if (outcome.kind == WriteOutcome::Kind::Unchanged) {
        // Nothing was written, so no echo is due. The write is no longer
        // owed while the session says what it said; the agreement is the
        // event's state the session took, if it still holds that one.
        if (session->CalendarChangesQueued || !(session->CalFieldsNow() == outcome.fields) ||
            outcome.hash != session->CalEventHash || outcome.eventUid != session->iCalUID())
            return;
        session->iCalNeedUpdate = false;
    } else {
        // A refused save leaves the session's link as it was: it is written
        // again at its next change.
        if (!outcome.saved)
            return;
        session->SetCalEventLastWrite(outcome.start, outcome.end);
        session->ExportToCalendarSuccess(outcome.hash, outcome.eventUid);
    }
    // The event now says what the session said when it was queued; the
    // event's side as a read will give it.
    CalEvent::Values written;
    written.uid = outcome.eventUid;
    written.summary = outcome.title;
    written.shortSummary = CalParser::GetTitleShort(outcome.title);
    written.notes = outcome.notes;
    written.start = outcome.start;
    written.end = outcome.end;
    written.category = CalParser::GetCategory(outcome.title + QLatin1Char(' ') + outcome.notes);
    // The amount too, as a read takes it from the title: an amount the notes
    // in the title name ("quote said $5") is what the event says from now on,
    // and no change made in the calendar when the event is next read.
    QStringList names;
    for (const auto& project : ReadingProjects())
        if (project)
            names << project->Name();
    written.expenseAmount = CalParser::GetExpense(CalParser::WithoutProjectNames(outcome.title, names));
    session->CalEventAgreed = std::make_unique<Session::CalAgreement>(
        Session::CalAgreement{outcome.fields, session->CalFieldsOf(CalEvent(written))});
}

QStringList CalMac::ApplyHandedOutcomes() {
    onMainThread("CalMac.ApplyHandedOutcomes");
    std::vector<WriteOutcome> outcomes;
    {
        QMutexLocker taking(&mOutcomesLock);
        outcomes.swap(mOutcomes);
    }
    QStringList touched;
    for (const WriteOutcome& outcome : outcomes) {
        if (outcome.kind != WriteOutcome::Kind::Gone && !touched.contains(outcome.sessionUid))
            touched << outcome.sessionUid;
        switch (outcome.kind) {
        case WriteOutcome::Kind::Written:
        case WriteOutcome::Kind::Unchanged:
            ApplyWriteOutcome(outcome);
            break;
        case WriteOutcome::Kind::Crossing:
            if (outcome.seen)
                MergeCrossingChange(outcome.sessionUid, outcome.queuedAt, *outcome.seen);
            break;
        case WriteOutcome::Kind::Gone:
            RecordSyncLog::Append(outcome.line);
            break;
        }
    }
    return touched;
}

void CalMac::MergeCrossingChange(const QString& sessionUid, quint64 queuedAt, const CalALEvent& seen) {
    onMainThread("CalMac.MergeCrossingChange");
    App* app = App::instance();
    const auto session = app && app->SessionKeeper ? app->SessionKeeper->GetSession(sessionUid) : nullptr;
    if (!session || session->Deleted() || session->Invisible() || DeletedSinceQueued(sessionUid, queuedAt))
        return;
    const auto project = session->myProject();
    if (!project || !project->iCalRead() || project->GetCalendar().get() != this)
        return;
    if (!seen.IsPlainTimed()) {
        // Taken, the event would bill its whole days (a read skips it);
        // written over, it would lose what the other program made of it.
        // The session keeps its own times and owes the event nothing while
        // it stays so; its fingerprint and agreement stay those it last
        // took, so that a later change of the event is told from its own.
        if (!session->CalendarChangesQueued)
            session->iCalNeedUpdate = false;
        RecordSyncLog::Append(QStringLiteral("Calendar: the event of session ") + sessionUid +
                              QStringLiteral(" in the calendar ") + GetCalName() +
                              QStringLiteral(" now lasts whole days, repeats or ends before it starts; the session "
                                             "keeps its own times and notes, and the event is left as it is."));
        return;
    }
    CalALEvent event = seen.BoundTo(shared_from_this(), std::nullopt);
    event.Resolve();
    const bool pending = session->MergeCalEvent(event);
    session->Update(false, false, std::nullopt, false);
    if (pending)
        session->UpdateCalendar(true);
    else if (!session->CalendarChangesQueued)
        session->iCalNeedUpdate = false;
}

bool CalMac::DeletedSinceQueued(const QString& sessionUid, quint64 queuedAt) const {
    QMutexLocker hold(&mDeletedLock);
    const auto deleted = mDeletedSessions.constFind(sessionUid);
    return deleted != mDeletedSessions.constEnd() && *deleted >= queuedAt;
}

void CalMac::HoldNewEvent(const QString& eventKey) {
    QMutexLocker hold(&mNewEventsLock);
    mNewEvents.insert(eventKey);
}

void CalMac::ReleaseNewEvent(const QString& eventKey) {
    QMutexLocker hold(&mNewEventsLock);
    mNewEvents.remove(eventKey);
}

bool CalMac::IsNewEventHeld(const QString& eventKey) const {
    QMutexLocker hold(&mNewEventsLock);
    return mNewEvents.contains(eventKey);
}

void CalMac::startWrite(std::vector<std::shared_ptr<Session>> sessions) {
    onMainThread("CalMac.UpdateCalendarFromSession");
    std::vector<std::shared_ptr<BulkWriteCalThread::Item>> items;
    // The category names, for the write thread to read the events' text as
    // an import would, without touching the category store.
    auto names = std::make_shared<QStringList>();
    if (App* app = App::instance(); app && app->CatKeeper) {
        for (const auto& category : app->CatKeeper->GetAll(true)) {
            if (category)
                names->append(category->Name());
        }
    }
    const quint64 queuedAt = ++mQueueSerial;
    for (const auto& session : sessions) {
        // A placeholder (the project's empty session, the main window's
        // unsaved entry, a recent timer) never becomes an event.
        if (!session || session->Deleted() || session->Invisible() || !OKtoWriteSession(*session))
            continue;
        try {
            // This link removed the session's event when the session was
            // deleted; the session is back (the delete undone), so it gets an
            // event anew, not the refusal a link to a vanished event meets.
            if (!session->iCalUID().isEmpty() && mRemovedEvents.contains(session->iCalUID())) {
                mRemovedEvents.remove(session->iCalUID());
                const bool frozen = session->Freeze;
                session->Freeze = true;
                session->CalEventHash.clear();
                session->SetiCalUID(QString());
                session->Freeze = frozen;
            }
            auto item = snapshot(*session);
            item->queuedAt = queuedAt;
            item->categoryNames = names;
            items.push_back(std::move(item));
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("CalMac.UpdateCalendarFromSessionPRIVATE"), 3, &e);
        }
    }
    auto* thread = new BulkWriteCalThread(shared_from_this(), std::move(items));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    ++mWritesRunning;
    startRegistered(thread, QThread::LowestPriority);
}

void CalMac::UpdateCalendarFromProject(const std::shared_ptr<Project>& project) {
    if (!mIsValid || !project)
        return;
    auto sessions = project->GetAllSessions();
    // A session that never had an event is owed its first one until it is
    // written: a write of the project cut short by a quit (binding a
    // project with many sessions) is made by the next start.
    for (const auto& session : sessions)
        if (session && !session->Deleted() && !session->Invisible() && session->CalEventHash.isEmpty() &&
            OKtoWriteSession(*session))
            session->iCalNeedUpdate = true;
    startWrite(std::move(sessions));
}

void CalMac::UpdateCalendarFromSession(const std::shared_ptr<Session>& session) {
    try {
        if (quitting() || !session || session->Invisible())
            return;
        // A deletion the calendar cannot take now is carried out once it
        // is back.
        const bool deleted = session->Deleted() && tookAnEvent(*session);
        if (!mIsValid) {
            if (deleted)
                KeepDeletedEvent(session->iCalUID(), true);
            return;
        }
        if (!mStore->CalendarWithUID(GetCalKey(false))) {
            mIsValid = false;
            Debug::Warning(QStringLiteral("Could not find calendar ") + GetCalName(), 2);
            if (deleted)
                KeepDeletedEvent(session->iCalUID(), true);
            return;
        }
        if (!OKtoWriteSession(*session))
            return;
        if (session->Deleted()) {
            {
                QMutexLocker hold(&mDeletedLock);
                mDeletedSessions.insert(session->GetUID(), mQueueSerial.load());
            }
            UpdateCalendarDeleteSession(session);
            return;
        }
        CarryOutPendingDeletes();
        startWrite({session});
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalMac.UpdateCalendarFromSession"), 3, &e);
    }
}

void CalMac::UpdateCalendarDeleteSession(const std::shared_ptr<Session>& session) {
    onMainThread("CalMac.UpdateCalendarDeleteSession");
    if (!session || session->iCalUID().isEmpty())
        return;
    if (!mIsValid) {
        if (session->Deleted() && tookAnEvent(*session))
            KeepDeletedEvent(session->iCalUID(), true);
        return;
    }
    try {
        const QString key = session->iCalUID();
        const CalALEvent::Link target = CalALEvent::SplitLinkKey(key);
        const auto event =
            mStore->EventWithUIDPreferring(target.uid, target.occurrence, mCalendar ? mCalendar->uid() : QString());
        if (!event) {
            Debug::Warning(QStringLiteral("CalMac.UpdateCalendarDeleteSession couldn't find event"), 2);
            mDeletedEvents.remove(key);
            return;
        }
        if (event->isRepeating() && !target.occurrence) {
            Debug::Msg(QStringLiteral("Did not delete calendar event because it repeats: ") + key);
            return;
        }
        if (tookAnEvent(*session) && Utils::GetEventHash(*event) != session->CalEventHash)
            RecordSyncLog::Append(QStringLiteral("Calendar: the event of session ") + session->GetUID() +
                                  QStringLiteral(" was changed in the calendar ") + GetCalName() +
                                  QStringLiteral(" before the session was deleted in Bellwick; the later deletion "
                                                 "is kept, and the calendar's change goes with the event: ") +
                                  event->title() + QStringLiteral(" / ") + event->notes());
        const auto project = session->myProject();
        Debug::Msg(QStringLiteral("Deleting session from calendar ") + GetCalName() + QStringLiteral(" in project ") +
                   (project ? project->Name() : QString()) + QStringLiteral(" with comment ") + session->Comment());
        // A refused deletion leaves the event in the calendar: it is kept
        // as one to remove, and no read takes it as new meanwhile.
        if (event->Delete()) {
            if (session->Deleted()) {
                mRemovedEvents.insert(key);
                mDeletedEvents.remove(key);
            }
        } else if (session->Deleted() && tookAnEvent(*session)) {
            KeepDeletedEvent(key, true);
        }
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("CalMac.UpdateCalendarDeleteSession failed with exception"), 3);
        throw;
    }
}

bool CalMac::DeleteAll(const std::shared_ptr<Project>& project) {
    onMainThread("CalMac.DeleteAll");
    if (!mIsValid || !project)
        return false;
    try {
        Debug::Msg(QStringLiteral("Deleting all sessions in calendar ") + GetCalName() + QStringLiteral(" from project ") +
                   project->Name());
        for (const auto& session : project->GetAllSessions())
            UpdateCalendarDeleteSession(session);
        return true;
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("CalMac.DeleteAll failed with exception"), 3);
        return false;
    }
}

BulkWriteChangeCal::BulkWriteChangeCal(const QString& newCalendarKey, const QString& projectName,
                                       std::vector<std::pair<QString, QString>> sessions)
    : NewCalendarKey(newCalendarKey), mProjectName(projectName), mSessions(std::move(sessions)) {}

void BulkWriteChangeCal::run() {
    const RegisteredAtStart registered;
    const QString id = ThreadKeeper::GetCurrentThreadID();
    Debug::Msg(QStringLiteral("BULK WRITE CAL CHANGE THREAD TRYING TO START ") + id);
    try {
        CalendarTurns lock;
        if (!lock.held())
            return;
        Debug::Msg(QStringLiteral("...AND BULK WRITE CAL CHANGE ACTUALLY STARTING ") + id);
        const auto store = ALCalendarKit::GetStore();
        if (!store)
            throw NilObjectException(QStringLiteral("No calendar store"));
        const auto target = store->CalendarWithUID(NewCalendarKey);
        if (!target) {
            Debug::Warning(QStringLiteral("Nil Calendar in CalMac.UpdateCalendarChangeCalendars"), 3);
            return;
        }
        Debug::Msg(QStringLiteral("Moving all sessions to calendar ") + target->title() +
                   QStringLiteral(" from project ") + mProjectName);
        for (const auto& [sessionUid, eventUid] : mSessions) {
            if (ThreadKeeper::ShouldAbort() || !lock.between()) {
                Debug::Msg(QStringLiteral("Quitting. Thead aborted."));
                break;
            }
            if (eventUid.isEmpty())
                continue;
            const auto event = store->EventWithUID(eventUid, std::nullopt);
            if (!event)
                continue;
            const QString hash = Utils::GetEventHash(*event);
            const QString uid = event->uid();
            event->setCalendar(target);
            event->Save();
            const QString sUid = sessionUid;
            MainThread::post([sUid, hash, uid] {
                onMainThread("BulkWriteChangeCal outcome");
                App* app = App::instance();
                if (const auto s = app && app->SessionKeeper ? app->SessionKeeper->GetSession(sUid) : nullptr)
                    s->ExportToCalendarSuccess(hash, uid);
            });
            QThread::yieldCurrentThread();
        }
        Debug::Msg(QStringLiteral("BULK WRITE CAL CHANGE THREAD FINISHED  ") + id);
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("BulkWriteChangeCal.Run Exception"), 4);
    }
}

void CalMac::UpdateCalendarChangeCalendars(const QString& calendarId, const std::shared_ptr<Project>& project) {
    onMainThread("CalMac.UpdateCalendarChangeCalendars");
    try {
        if (!mIsValid || !project)
            return;
        std::vector<std::pair<QString, QString>> sessions;
        for (const auto& session : project->GetAllSessions()) {
            if (session && !session->Invisible())
                sessions.emplace_back(session->GetUID(), session->iCalUID());
        }
        auto* thread = new BulkWriteChangeCal(calendarId, project->Name(), std::move(sessions));
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        startRegistered(thread, QThread::InheritPriority);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalMac.UpdateCalendarChangeCalendars"), 3, &e);
    }
}

// ---- events of deleted sessions ----

bool CalMac::HoldsEvent(const QString& linkKey) const {
    if (!mIsValid || !mStore || !mCalendar || linkKey.isEmpty())
        return false;
    try {
        const CalALEvent::Link target = CalALEvent::SplitLinkKey(linkKey);
        const QString bound = mCalendar->uid();
        const auto event = mStore->EventWithUIDPreferring(target.uid, target.occurrence, bound);
        const auto calendar = event ? event->calendar() : nullptr;
        return calendar && calendar->uid() == bound;
    } catch (const std::exception&) {
        return false;
    }
}

void CalMac::SessionDeleted(const std::shared_ptr<Session>& session) {
    onMainThread("CalMac.SessionDeleted");
    if (session && tookAnEvent(*session) && !mDeletedEvents.contains(session->iCalUID()))
        mDeletedEvents.insert(session->iCalUID(), false);
}

void CalMac::KeepDeletedEvent(const QString& eventKey, bool pending) {
    if (eventKey.isEmpty())
        return;
    bool& kept = mDeletedEvents[eventKey];
    kept = kept || pending;
}

std::vector<CalMac::DeletedEvent> CalMac::DeletedEvents() const {
    std::vector<DeletedEvent> events;
    for (auto it = mDeletedEvents.cbegin(); it != mDeletedEvents.cend(); ++it)
        events.push_back({it.key(), it.value()});
    std::sort(events.begin(), events.end(), [](const DeletedEvent& a, const DeletedEvent& b) { return a.key < b.key; });
    return events;
}

bool CalMac::IsDeletedEvent(const QString& eventKey) const {
    return mDeletedEvents.contains(eventKey);
}

void CalMac::CarryOutPendingDeletes() {
    onMainThread("CalMac.CarryOutPendingDeletes");
    if (!mIsValid || !mStore || quitting())
        return;
    const QString bound = mCalendar ? mCalendar->uid() : QString();
    for (const DeletedEvent& kept : DeletedEvents()) {
        if (!kept.pending)
            continue;
        try {
            const CalALEvent::Link target = CalALEvent::SplitLinkKey(kept.key);
            const auto event = mStore->EventWithUIDPreferring(target.uid, target.occurrence, bound);
            if (!event) {
                // Gone already: nothing is left to skip or to remove.
                mDeletedEvents.remove(kept.key);
                continue;
            }
            const auto calendar = event->calendar();
            if (!calendar || calendar->uid() != bound || (event->isRepeating() && !target.occurrence)) {
                // Moved to a calendar this link does not write, or a whole
                // series: left there, and still never imported.
                mDeletedEvents[kept.key] = false;
                continue;
            }
            Debug::Msg(QStringLiteral("Deleting the event of a session deleted earlier from calendar ") +
                       GetCalName() + QStringLiteral(": ") + kept.key);
            if (event->Delete()) {
                mDeletedEvents.remove(kept.key);
                mRemovedEvents.insert(kept.key);
            }
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("CalMac.CarryOutPendingDeletes"), 3, &e);
        }
    }
}
