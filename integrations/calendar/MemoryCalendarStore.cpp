/*
 * Keeps calendars, events and tasks in maps guarded by one mutex, and hands them out as objects
 * that each hold their own copy of the values plus a shared pointer to the store. Getters and
 * setters work on that copy; Save writes it back to the map, and Update, where defined here, reads
 * the map again. Methods of these objects that go through the hook run an installed fault function
 * first, and Save and Delete then check whether writes are refused. Each put of an event gives it
 * a new version number, which Events and EventStates report so that an unchanged event can be
 * recognised.
 */
#include "integrations/calendar/MemoryCalendarStore.h"

#include "core/diagnostics/Debug.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/ALCalendarTask.h"
#include "platform/RuntimeException.h"

#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <tuple>

namespace {

// Gives new items and calendars their identity at creation, before they are in the store, so a
// caller can note the uid ahead of the first Save.
QString freshUid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The Save methods of events and tasks stamp this, so those dates carry offset 0 whatever the zone
// of the machine.
Date utcNow() {
    Date now = Date::now();
    now.SetGMTOffset(0);
    return now;
}

// A URL the store can keep: absolute and well formed; anything else is none.
QString acceptedUrl(const QString& text) {
    // A relative text such as "notes/today" parses as valid but has no scheme, so it comes back
    // empty. Strict mode also turns down a raw space instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url.toString() : QString();
}

// An empty reason means writes are allowed, so RefuseWrites with an empty string lifts a refusal.
// Only the Save and Delete methods of the handed-out objects ask here; the Put and
// Remove...Directly methods of the store go ahead regardless.
bool refused(const MemoryCalendarStore& store, const QString& operation) {
    const QString reason = store.refusal();
    if (reason.isEmpty())
        return false;
    Debug::Warning(operation + QStringLiteral(" CALENDAR WRITE FAIL ") + reason, 3);
    return true;
}

// A calendar as seen by callers: a uid and a copy of its values. Two objects for the same uid do
// not see each other's SetTitle until one is saved and the other updated.
class MemoryCalendar : public ALCalendar {
public:
    MemoryCalendar(std::shared_ptr<MemoryCalendarStore> store, QString uid,
                   MemoryCalendarStore::CalendarValues values)
        : mUid(std::move(uid)), mValues(std::move(values)) {
        // The member belongs to the base class, so it cannot stand in the initialiser list. Only a
        // MemoryCalendarStore is ever put here by the constructor, which is what the static casts
        // in memory() and the Create methods rest on.
        mStore = std::move(store);
    }

    // Defined below the event and task classes, because make_shared needs those types complete.
    std::shared_ptr<ALCalendarEvent> CreateEvent() override;
    std::shared_ptr<ALCalendarTask> CreateTask() override;

    bool Delete() override {
        memory().hook(QStringLiteral("Delete"));
        if (refused(memory(), QStringLiteral("MemoryCalendar.Delete")))
            return false;
        // Removes the calendar's own entry only. Its events and tasks stay in their maps, and
        // GetCalendar on one of them then gives null.
        return memory().removeCalendar(mUid);
    }
    bool Save() override {
        memory().hook(QStringLiteral("Save"));
        if (refused(memory(), QStringLiteral("MemoryCalendar.Save")))
            return false;
        // Adds the entry when the uid is not there, so this is also how a calendar from
        // CreateCalendar first enters the store. After an Update that found the calendar gone the
        // uid is empty, and the save returns false.
        return memory().saveCalendar(mUid, mValues);
    }
    void Update() override {
        memory().hook(QStringLiteral("Update"));
        if (const auto values = memory().calendarValues(mUid)) {
            mValues = *values;
        } else {
            // The store no longer has it: it answers nothing from now on.
            mUid.clear();
            mValues = {QString(), false};
        }
    }
    ALCalendarEventList Events(const Date& start, const Date& end) override {
        memory().hook(QStringLiteral("Events"));
        // The list always has one entry, even when the uid was cleared by Update. That matters
        // because the store reads an empty list as "all calendars", while a list holding an empty
        // uid matches only events filed under an empty uid.
        return memory().Events(start, end, QStringList{mUid});
    }
    ALCalendarTaskList Tasks() override {
        memory().hook(QStringLiteral("Tasks"));
        return memory().Tasks(QStringList{mUid});
    }

protected:
    bool GetIsEditable() const override {
        memory().hook(QStringLiteral("GetIsEditable"));
        return mValues.editable;
    }
    QString GetTitle() const override {
        memory().hook(QStringLiteral("GetTitle"));
        return mValues.title;
    }
    QString GetUID() const override {
        memory().hook(QStringLiteral("GetUID"));
        return mUid;
    }
    // These two getters do not pass through the hook, so a fault function neither sees them nor
    // can stop them.
    bool GetTakesEvents() const override { return mValues.takesEvents; }
    bool GetTakesTasks() const override { return mValues.takesTasks; }
    void SetTitle(const QString& title) override {
        memory().hook(QStringLiteral("SetTitle"));
        mValues.title = title;
    }

private:
    MemoryCalendarStore& memory() const { return static_cast<MemoryCalendarStore&>(*mStore); }

    // The key in the store's calendar map; it is kept beside the values because CalendarValues
    // does not hold it.
    QString mUid;
    MemoryCalendarStore::CalendarValues mValues;
};

// An event as seen by callers, with the version it was read at when it came from Events. Setters
// drop that version, since the copy may then differ from what the store holds.
class MemoryCalendarEvent : public ALCalendarEvent {
public:
    // Only Events passes a version. Events made by CreateEvent or EventWithUID have none and so
    // report no stored state.
    MemoryCalendarEvent(std::shared_ptr<MemoryCalendarStore> store, MemoryCalendarStore::EventValues values,
                        std::optional<qint64> version = std::nullopt)
        : mValues(std::move(values)), mVersion(version) {
        mStore = std::move(store);
    }

    bool Delete() override {
        memory().hook(QStringLiteral("Delete"));
        if (refused(memory(), QStringLiteral("MemoryCalendarEvent.Delete")))
            return false;
        return memory().removeItem(mValues.uid);
    }
    bool Save() override {
        memory().hook(QStringLiteral("Save"));
        if (refused(memory(), QStringLiteral("MemoryCalendarEvent.Save")))
            return false;
        // Set on the object's copy first, so the object and the stored event show the same
        // modification date after the save.
        mValues.modificationDate = utcNow();
        memory().saveEvent(mValues);
        return true;
    }
    void Update() override {
        memory().hook(QStringLiteral("Update"));
        // A missing event throws before the copy is touched, so the object keeps its old values. A
        // calendar's Update clears itself instead.
        const auto values = memory().StoredEvent(mValues.uid);
        if (!values)
            throw NilObjectException(QStringLiteral("The calendar no longer holds the event"));
        mValues = *values;
        // StoredEvent returns the values without their version, so there is no number that would
        // match the fresh copy.
        mVersion.reset();
    }

protected:
    std::shared_ptr<ALCalendar> GetCalendar() const override {
        memory().hook(QStringLiteral("GetCalendar"));
        // Looked up anew on each call: the result is a separate object with the calendar's stored
        // values, or null when no calendar has that uid.
        return memory().makeCalendar(mValues.calendarUid);
    }
    std::optional<Date> GetModificationDate() const override {
        memory().hook(QStringLiteral("GetModificationDate"));
        return mValues.modificationDate;
    }
    QString GetNotes() const override {
        memory().hook(QStringLiteral("GetNotes"));
        return mValues.notes;
    }
    QString GetTitle() const override {
        memory().hook(QStringLiteral("GetTitle"));
        return mValues.title;
    }
    QString getUID() const override {
        memory().hook(QStringLiteral("GetUID"));
        return mValues.uid;
    }
    QString GetURL() const override {
        memory().hook(QStringLiteral("GetURL"));
        return mValues.url;
    }
    void SetCalendar(const std::shared_ptr<ALCalendar>& calendar) override {
        memory().hook(QStringLiteral("SetCalendar"));
        // Dropped before the null check, so a call that throws leaves calendarUid as it was but
        // still ends the stored state.
        mVersion.reset();
        if (!calendar)
            throw NilObjectException(QStringLiteral("No calendar to move the event to"));
        mValues.calendarUid = calendar->uid();
    }
    void SetNotes(const QString& notes) override {
        memory().hook(QStringLiteral("SetNotes"));
        mVersion.reset();
        mValues.notes = notes;
    }
    void SetTitle(const QString& title) override {
        memory().hook(QStringLiteral("SetTitle"));
        mVersion.reset();
        mValues.title = title;
    }
    void SetURL(const QString& url) override {
        memory().hook(QStringLiteral("SetURL"));
        mVersion.reset();
        // A text that is not accepted replaces the old URL with an empty one; the old one is not
        // kept.
        mValues.url = acceptedUrl(url);
    }
    std::optional<Date> GetEndDate() const override {
        memory().hook(QStringLiteral("GetEndDate"));
        return mValues.end;
    }
    bool GetIsAllDay() const override {
        memory().hook(QStringLiteral("GetIsAllDay"));
        return mValues.allDay;
    }
    QString GetLocation() const override {
        memory().hook(QStringLiteral("GetLocation"));
        return mValues.location;
    }
    std::optional<Date> GetOccurrence() const override {
        memory().hook(QStringLiteral("GetOccurrence"));
        return mValues.occurrence;
    }
    std::optional<Date> GetStartDate() const override {
        memory().hook(QStringLiteral("GetStartDate"));
        return mValues.start;
    }
    // Present only while the object is as Events read it. The item and version slot are filled the
    // same way as in EventStates, so the two results can be compared directly.
    std::optional<StoredState> GetStoredState() const override {
        if (!mVersion)
            return std::nullopt;
        StoredState state;
        state.item = mValues.uid;
        state.version[1] = *mVersion;
        return state;
    }
    bool GetIsRepeating() const override {
        memory().hook(QStringLiteral("GetIsRepeating"));
        return mValues.repeating;
    }
    void SetEndDate(const std::optional<Date>& date) override {
        memory().hook(QStringLiteral("SetEndDate"));
        mVersion.reset();
        mValues.end = date;
    }
    void SetIsAllDay(bool value) override {
        memory().hook(QStringLiteral("SetIsAllDay"));
        mVersion.reset();
        mValues.allDay = value;
    }
    void SetLocation(const QString& location) override {
        memory().hook(QStringLiteral("SetLocation"));
        mVersion.reset();
        mValues.location = location;
    }
    void SetStartDate(const std::optional<Date>& date) override {
        memory().hook(QStringLiteral("SetStartDate"));
        mVersion.reset();
        mValues.start = date;
    }

private:
    MemoryCalendarStore& memory() const { return static_cast<MemoryCalendarStore&>(*mStore); }

    // The working copy; setters change only this, and the store sees it on Save.
    MemoryCalendarStore::EventValues mValues;
    // The stored event's version when this object was read unchanged.
    std::optional<qint64> mVersion;
};

// A task as seen by callers. It follows the event class but carries no version, because the store
// numbers events only.
class MemoryCalendarTask : public ALCalendarTask {
public:
    MemoryCalendarTask(std::shared_ptr<MemoryCalendarStore> store, MemoryCalendarStore::TaskValues values)
        : mValues(std::move(values)) {
        mStore = std::move(store);
    }

    bool Delete() override {
        memory().hook(QStringLiteral("Delete"));
        if (refused(memory(), QStringLiteral("MemoryCalendarTask.Delete")))
            return false;
        return memory().removeItem(mValues.uid);
    }
    bool Save() override {
        memory().hook(QStringLiteral("Save"));
        if (refused(memory(), QStringLiteral("MemoryCalendarTask.Save")))
            return false;
        mValues.modificationDate = utcNow();
        memory().saveTask(mValues);
        return true;
    }

protected:
    std::shared_ptr<ALCalendar> GetCalendar() const override {
        memory().hook(QStringLiteral("GetCalendar"));
        return memory().makeCalendar(mValues.calendarUid);
    }
    std::optional<Date> GetModificationDate() const override {
        memory().hook(QStringLiteral("GetModificationDate"));
        return mValues.modificationDate;
    }
    QString GetNotes() const override {
        memory().hook(QStringLiteral("GetNotes"));
        return mValues.notes;
    }
    QString GetTitle() const override {
        memory().hook(QStringLiteral("GetTitle"));
        return mValues.title;
    }
    QString getUID() const override {
        memory().hook(QStringLiteral("GetUID"));
        return mValues.uid;
    }
    QString GetURL() const override {
        memory().hook(QStringLiteral("GetURL"));
        return mValues.url;
    }
    void SetCalendar(const std::shared_ptr<ALCalendar>& calendar) override {
        // The hook runs before the copy changes, so a fault function that throws leaves the task
        // as it was. The other setters keep the same order.
        memory().hook(QStringLiteral("SetCalendar"));
        if (!calendar)
            throw NilObjectException(QStringLiteral("No calendar to move the task to"));
        mValues.calendarUid = calendar->uid();
    }
    void SetNotes(const QString& notes) override {
        memory().hook(QStringLiteral("SetNotes"));
        mValues.notes = notes;
    }
    void SetTitle(const QString& title) override {
        memory().hook(QStringLiteral("SetTitle"));
        mValues.title = title;
    }
    void SetURL(const QString& url) override {
        memory().hook(QStringLiteral("SetURL"));
        mValues.url = acceptedUrl(url);
    }
    std::optional<Date> GetCompletionDate() const override {
        memory().hook(QStringLiteral("GetCompletionDate"));
        return mValues.completed;
    }
    std::optional<Date> GetDueDate() const override {
        memory().hook(QStringLiteral("GetDueDate"));
        return mValues.due;
    }
    qint64 GetPriority() const override {
        memory().hook(QStringLiteral("GetPriority"));
        return mValues.priority;
    }
    void SetCompletionDate(const std::optional<Date>& date) override {
        memory().hook(QStringLiteral("SetCompletionDate"));
        mValues.completed = date;
    }
    void SetDueDate(const std::optional<Date>& date) override {
        memory().hook(QStringLiteral("SetDueDate"));
        mValues.due = date;
    }
    void SetPriority(qint64 priority) override {
        memory().hook(QStringLiteral("SetPriority"));
        mValues.priority = priority;
    }

private:
    MemoryCalendarStore& memory() const { return static_cast<MemoryCalendarStore&>(*mStore); }

    MemoryCalendarStore::TaskValues mValues;
};

// The new event is only an object until its Save; until then Events and EventWithUID do not find
// it. It has no start yet, and Events leaves out events without one even after they are saved.
std::shared_ptr<ALCalendarEvent> MemoryCalendar::CreateEvent() {
    memory().hook(QStringLiteral("CreateEvent"));
    MemoryCalendarStore::EventValues values;
    values.uid = freshUid();
    values.calendarUid = mUid;
    return std::make_shared<MemoryCalendarEvent>(
        std::static_pointer_cast<MemoryCalendarStore>(mStore), std::move(values));
}

std::shared_ptr<ALCalendarTask> MemoryCalendar::CreateTask() {
    memory().hook(QStringLiteral("CreateTask"));
    MemoryCalendarStore::TaskValues values;
    values.uid = freshUid();
    values.calendarUid = mUid;
    return std::make_shared<MemoryCalendarTask>(
        std::static_pointer_cast<MemoryCalendarStore>(mStore), std::move(values));
}

// Both ends of the range count. An event from 10:00 to 11:00 matches a query from 11:00 to 12:00,
// since 10:00 <= 12:00 and 11:00 >= 11:00. An event without an end is taken as the moment of its
// start. One without a start never matches, which lets the callers read the start of a match
// without checking it.
bool overlaps(const MemoryCalendarStore::EventValues& e, const Date& start, const Date& end) {
    if (!e.start)
        return false;
    const Date last = e.end ? *e.end : *e.start;
    return *e.start <= end && last >= start;
}

}  // namespace

MemoryCalendarStore::MemoryCalendarStore() = default;
MemoryCalendarStore::~MemoryCalendarStore() = default;

// Handed-out objects get their store pointer from shared_from_this, which works only when a
// shared_ptr already owns the store. Creating it here ensures that.
std::shared_ptr<MemoryCalendarStore> MemoryCalendarStore::Create() {
    return std::shared_ptr<MemoryCalendarStore>(new MemoryCalendarStore());
}

void MemoryCalendarStore::PutCalendar(const QString& uid, const QString& title, bool editable) {
    QMutexLocker locker(&mLock);
    // Replaces the whole entry, so takesEvents and takesTasks fall back to their defaults. Call
    // SetCalendarTakes after this, not before.
    mCalendars[uid] = {title, editable};
}

void MemoryCalendarStore::SetCalendarTakes(const QString& uid, bool events, bool tasks) {
    QMutexLocker locker(&mLock);
    // An unknown uid gets a new entry here, with an empty title.
    auto& values = mCalendars[uid];
    values.takesEvents = events;
    values.takesTasks = tasks;
}

void MemoryCalendarStore::RemoveCalendarDirectly(const QString& uid) {
    QMutexLocker locker(&mLock);
    mCalendars.erase(uid);
}

void MemoryCalendarStore::PutEvent(const EventValues& values) {
    QMutexLocker locker(&mLock);
    mEvents[values.uid] = values;
    // One counter serves all events, so every put gives a number not used before, even when the
    // values are the same. Putting A, B and A again gives A 1, B 2, then A 3. Writing both maps
    // under one lock is what lets Events and EventStates use at() for any event they find.
    mEventVersions[values.uid] = ++mLastVersion;
}

void MemoryCalendarStore::PutTask(const TaskValues& values) {
    QMutexLocker locker(&mLock);
    mTasks[values.uid] = values;
}

// Ignores a refusal and runs no hook. The version entry stays behind; if the uid is put again it
// gets a higher number, so an old stored state cannot match the new event.
void MemoryCalendarStore::RemoveItemDirectly(const QString& uid) {
    QMutexLocker locker(&mLock);
    mEvents.erase(uid);
    mTasks.erase(uid);
}

std::optional<MemoryCalendarStore::EventValues> MemoryCalendarStore::StoredEvent(const QString& uid) const {
    QMutexLocker locker(&mLock);
    const auto it = mEvents.find(uid);
    return it == mEvents.end() ? std::nullopt : std::optional<EventValues>(it->second);
}

std::optional<MemoryCalendarStore::TaskValues> MemoryCalendarStore::StoredTask(const QString& uid) const {
    QMutexLocker locker(&mLock);
    const auto it = mTasks.find(uid);
    return it == mTasks.end() ? std::nullopt : std::optional<TaskValues>(it->second);
}

QString MemoryCalendarStore::StoredCalendarTitle(const QString& uid) const {
    QMutexLocker locker(&mLock);
    const auto it = mCalendars.find(uid);
    return it == mCalendars.end() ? QString() : it->second.title;
}

void MemoryCalendarStore::RefuseWrites(const QString& reason) {
    QMutexLocker locker(&mLock);
    mRefusal = reason;
}

void MemoryCalendarStore::SetHookFault(std::function<void(const QString&)> fault) {
    QMutexLocker locker(&mLock);
    mFault = std::move(fault);
}

int MemoryCalendarStore::StartWatchingCalls() const {
    QMutexLocker locker(&mLock);
    return mStartWatchingCalls;
}

int MemoryCalendarStore::EventWithUIDCalls() const {
    QMutexLocker locker(&mLock);
    return mEventWithUIDCalls;
}

QList<QStringList> MemoryCalendarStore::EventQueries() const {
    QMutexLocker locker(&mLock);
    return mEventQueries;
}

// Only counts the call; nothing is watched and no change is announced from here.
void MemoryCalendarStore::StartWatching() {
    QMutexLocker locker(&mLock);
    ++mStartWatchingCalls;
}

// The name is that of the method without its class, so "Save" arrives alike for calendars, events
// and tasks. An exception thrown by the function passes on to the caller.
void MemoryCalendarStore::hook(const QString& name) const {
    std::function<void(const QString&)> fault;
    {
        // The function is copied under the lock and called after it is released, so it may call
        // the store itself, for example RefuseWrites or RemoveItemDirectly, without waiting for a
        // lock its own thread holds.
        QMutexLocker locker(&mLock);
        fault = mFault;
    }
    if (fault)
        fault(name);
}

QString MemoryCalendarStore::refusal() const {
    QMutexLocker locker(&mLock);
    return mRefusal;
}

bool MemoryCalendarStore::saveCalendar(const QString& uid, const CalendarValues& values) {
    QMutexLocker locker(&mLock);
    // An empty uid belongs to an object whose calendar was found gone by Update; saving it must
    // not create an entry.
    if (uid.isEmpty())
        return false;
    mCalendars[uid] = values;
    return true;
}

bool MemoryCalendarStore::removeCalendar(const QString& uid) {
    QMutexLocker locker(&mLock);
    return mCalendars.erase(uid) > 0;
}

std::optional<MemoryCalendarStore::CalendarValues> MemoryCalendarStore::calendarValues(const QString& uid) const {
    QMutexLocker locker(&mLock);
    const auto it = mCalendars.find(uid);
    return it == mCalendars.end() ? std::nullopt : std::optional<CalendarValues>(it->second);
}

void MemoryCalendarStore::saveEvent(const EventValues& values) {
    // No lock is taken here, because PutEvent takes it. The save thereby gets a new version as
    // well.
    PutEvent(values);
}

void MemoryCalendarStore::saveTask(const TaskValues& values) {
    PutTask(values);
}

bool MemoryCalendarStore::removeItem(const QString& uid) {
    QMutexLocker locker(&mLock);
    // Adding the two counts makes both erases run; with a logical or, the task would stay whenever
    // an event had the same uid. False means neither map had it.
    return mEvents.erase(uid) + mTasks.erase(uid) > 0;
}

// Takes the lock through calendarValues, so it must be called without holding it.
std::shared_ptr<ALCalendar> MemoryCalendarStore::makeCalendar(const QString& uid) {
    const auto values = calendarValues(uid);
    if (!values)
        return nullptr;
    return std::make_shared<MemoryCalendar>(
        std::static_pointer_cast<MemoryCalendarStore>(shared_from_this()), uid, *values);
}

ALCalendarList MemoryCalendarStore::Calendars() {
    QStringList uids;
    {
        QMutexLocker locker(&mLock);
        // Only the uids are gathered under the lock, since makeCalendar locks again for each one.
        // A calendar removed in between comes back null and is left out of the list.
        for (const auto& [uid, values] : mCalendars)
            uids << uid;
    }
    auto calendars = std::make_shared<std::vector<std::shared_ptr<ALCalendar>>>();
    for (const QString& uid : uids) {
        if (auto calendar = makeCalendar(uid))
            calendars->push_back(std::move(calendar));
    }
    return calendars;
}

std::shared_ptr<ALCalendar> MemoryCalendarStore::CalendarWithUID(const QString& uid) {
    return makeCalendar(uid);
}

std::shared_ptr<ALCalendar> MemoryCalendarStore::CreateCalendar() {
    // Not in the store until its Save, so Calendars and CalendarWithUID do not show it before
    // then.
    return std::make_shared<MemoryCalendar>(std::static_pointer_cast<MemoryCalendarStore>(shared_from_this()),
                                            freshUid(), CalendarValues{});
}

std::shared_ptr<ALCalendarEvent> MemoryCalendarStore::EventWithUID(const QString& uid,
                                                                   const std::optional<Date>& occurrence) {
    {
        QMutexLocker locker(&mLock);
        // Counted before the lookup, so calls that find nothing count too.
        ++mEventWithUIDCalls;
    }
    auto values = StoredEvent(uid);
    // The map holds one event per uid, so an occurrence selects nothing among several; it only has
    // to equal the stored one. Asking for an occurrence of an event stored without one gives null,
    // while leaving it out accepts whatever is stored.
    if (!values || (occurrence && values->occurrence != occurrence))
        return nullptr;
    return std::make_shared<MemoryCalendarEvent>(
        std::static_pointer_cast<MemoryCalendarStore>(shared_from_this()), std::move(*values));
}

std::shared_ptr<ALCalendarTask> MemoryCalendarStore::TaskWithUID(const QString& uid) {
    auto values = StoredTask(uid);
    if (!values)
        return nullptr;
    return std::make_shared<MemoryCalendarTask>(
        std::static_pointer_cast<MemoryCalendarStore>(shared_from_this()), std::move(*values));
}

ALCalendarEventList MemoryCalendarStore::Events(const Date& start, const Date& end,
                                                const QStringList& calendarUids) {
    std::vector<std::pair<EventValues, qint64>> found;
    {
        QMutexLocker locker(&mLock);
        // Records the list as it was passed, including an empty one that stands for all calendars.
        mEventQueries << calendarUids;
        for (const auto& [uid, values] : mEvents) {
            if ((calendarUids.isEmpty() || calendarUids.contains(values.calendarUid)) &&
                overlaps(values, start, end))
                found.emplace_back(values, mEventVersions.at(uid));
        }
    }
    // By start, then by uid for events that start together, so the order is the same on each call
    // whatever order the map gives. EventStates relies on this order and must change with it.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (*a.first.start != *b.first.start)
            return *a.first.start < *b.first.start;
        return a.first.uid < b.first.uid;
    });
    auto events = std::make_shared<std::vector<std::shared_ptr<ALCalendarEvent>>>();
    const auto self = std::static_pointer_cast<MemoryCalendarStore>(shared_from_this());
    for (auto& [values, version] : found)
        events->push_back(std::make_shared<MemoryCalendarEvent>(self, std::move(values), version));
    return events;
}

std::optional<ALCalendarStore::StoredStateList> MemoryCalendarStore::EventStates(
    const Date& start, const Date& end, const std::shared_ptr<ALCalendar>& calendar) {
    // A calendar of another store gets no answer rather than an empty list, which would mean that
    // it has no events in the range. Such calls are not counted as state queries.
    if (!calendar || calendar->store().get() != this)
        return std::nullopt;
    // Read before locking, because the uid getter of MemoryCalendar goes through the hook, which
    // takes the same lock.
    const QString calendarUid = calendar->uid();
    // Chosen and ordered as Events chooses and orders its events.
    std::vector<std::tuple<Date, QString, qint64>> found;
    {
        QMutexLocker locker(&mLock);
        ++mEventStateQueries;
        for (const auto& [uid, values] : mEvents) {
            if (values.calendarUid == calendarUid && overlaps(values, start, end))
                found.emplace_back(*values.start, values.uid, mEventVersions.at(uid));
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (std::get<0>(a) != std::get<0>(b))
            return std::get<0>(a) < std::get<0>(b);
        return std::get<1>(a) < std::get<1>(b);
    });
    StoredStateList states;
    // The states stand in the order of the events that Events gives for this calendar and range,
    // so the two lists can be compared entry by entry as long as the store has not changed.
    for (const auto& [eventStart, uid, version] : found) {
        ALCalendarEvent::StoredState state;
        state.item = uid;
        state.version[1] = version;
        states.push_back(std::move(state));
    }
    return states;
}

int MemoryCalendarStore::EventStateQueries() const {
    QMutexLocker locker(&mLock);
    return mEventStateQueries;
}

// An empty list means all calendars, as in Events. Tasks are not sorted; they come in the order of
// the map.
ALCalendarTaskList MemoryCalendarStore::Tasks(const QStringList& calendarUids) {
    std::vector<TaskValues> found;
    {
        QMutexLocker locker(&mLock);
        for (const auto& [uid, values] : mTasks) {
            if (calendarUids.isEmpty() || calendarUids.contains(values.calendarUid))
                found.push_back(values);
        }
    }
    auto tasks = std::make_shared<std::vector<std::shared_ptr<ALCalendarTask>>>();
    const auto self = std::static_pointer_cast<MemoryCalendarStore>(shared_from_this());
    for (auto& values : found)
        tasks->push_back(std::make_shared<MemoryCalendarTask>(self, std::move(values)));
    return tasks;
}

ALCalendarTaskList MemoryCalendarStore::Tasks() {
    return Tasks(QStringList());
}
