/*
 * Reads and changes one event, or one occurrence of a repeating event, held as a parsed iCalendar
 * document in mFile. Getters answer from mKept, a snapshot filled on the first read; setters go
 * through writableComponent, which drops the snapshot, copies a shared document and picks the
 * component to change. Save and Delete then hand the changed document to mFile, which does the
 * file work. The document's lock is taken after writableComponent, since that call may replace the
 * document.
 */
#include "integrations/calendar/FolderCalendarEvent.h"

#include "integrations/calendar/FolderCalendar.h"
#include "integrations/calendar/FolderCalendarShared.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "integrations/calendar/ICalendarText.h"
#include "platform/RuntimeException.h"

#include <libical/ical.h>

#include <limits>

using namespace FolderCalendarShared;

namespace {
const QString kClass = QStringLiteral("ALLeopardCalendarEvent");
}

std::shared_ptr<FolderCalendarEvent> FolderCalendarEvent::Make(std::shared_ptr<FolderCalendarStore> store,
                                                               FolderCalendarItemFile file,
                                                               std::optional<Occurrence> occurrence) {
    if (!store || !file.doc)
        return nullptr;
    auto event = std::shared_ptr<FolderCalendarEvent>(new FolderCalendarEvent());
    event->mStore = std::move(store);
    // Copied before the next line moves `file` away. From here on mCalendarUid is the calendar
    // wanted, while mFile.calendarUid stays the one the file lies in.
    event->mCalendarUid = file.calendarUid;
    event->mFile = std::move(file);
    event->mOccurrence = occurrence;
    return event;
}

FolderCalendarStore& FolderCalendarEvent::folderStore() const {
    return static_cast<FolderCalendarStore&>(*mStore);
}

// True for an occurrence that exists only through the repeat rule. The component read for it is
// then the master, whose times are those of the series, so its own times must come from
// mOccurrence.
bool FolderCalendarEvent::isRuleInstance() const {
    return mOccurrence && !mFile.doc->overrideFor(mOccurrence->occurrence) && mFile.doc->repeats();
}

icalcomponent* FolderCalendarEvent::component() const {
    if (mOccurrence) {
        if (icalcomponent* c = mFile.doc->overrideFor(mOccurrence->occurrence))
            return c;
    }
    return mFile.doc->master();
}

const FolderCalendarEvent::Kept& FolderCalendarEvent::kept() const {
    // The acquire load pairs with the release store below: a thread that sees true also sees mKept
    // filled, without taking the lock.
    if (!mHaveKept.load(std::memory_order_acquire)) {
        const auto guard = mFile.guard();
        // Asked again under the lock, as another thread may have filled the snapshot while this
        // one waited. The lock already orders the two, so a relaxed load is enough.
        if (!mHaveKept.load(std::memory_order_relaxed)) {
            mKept.values = mFile.doc->ValuesOf(component());
            mKept.ruleInstance = isRuleInstance();
            // An override is a single event even though its file repeats, so only the master
            // answers as repeating.
            mKept.repeating = mKept.values->isMaster && mFile.doc->repeats();
            mHaveKept.store(true, std::memory_order_release);
        }
    }
    return mKept;
}

// Returns the component a change must go into. For an occurrence of a series that is its override,
// made from the occurrence's own times when there is none, so the rest of the series keeps its
// values. Call it before mFile.guard(): a guard taken earlier would hold the lock of the document
// that writable() may just have replaced.
icalcomponent* FolderCalendarEvent::writableComponent() {
    forget();
    ICalendarDocument& doc = mFile.writable();
    if (mOccurrence && (doc.repeats() || doc.overrideFor(mOccurrence->occurrence)))
        return doc.EnsureOverride(mOccurrence->occurrence, mOccurrence->start, mOccurrence->end);
    return doc.master();
}

bool FolderCalendarEvent::Save() {
    icalcomponent* c = writableComponent();
    const qint64 stamp = now();
    {
        const auto guard = mFile.guard();
        // A new time is a revision other calendar programs must see
        // (RFC 5545): its SEQUENCE goes up by one. The time it is compared
        // with is the one read: the occurrence's own, or the item's.
        std::optional<qint64> wasStart, wasEnd;
        const ICalendarDocument* read = mFile.original ? mFile.original.get() : nullptr;
        icalcomponent* before = nullptr;
        // For an occurrence that had no override when read, this stays null and the times given by
        // mOccurrence serve as the old ones. Example: an occurrence from 09:00 to 10:00 moved to
        // 10:00 to 11:00 differs from them and raises SEQUENCE, while a new title alone does not.
        if (read)
            before = mOccurrence ? read->overrideFor(mOccurrence->occurrence) : read->master();
        if (before) {
            wasStart = ICalendarDocument::Moment(before, ICAL_DTSTART_PROPERTY);
            wasEnd = ICalendarDocument::End(before);
        } else if (mOccurrence) {
            wasStart = mOccurrence->start;
            wasEnd = mOccurrence->end;
        }
        if ((read || mOccurrence) && (ICalendarDocument::Moment(c, ICAL_DTSTART_PROPERTY) != wasStart ||
                                      ICalendarDocument::End(c) != wasEnd))
            raiseSequence(c);
        ICalendarDocument::SetMoment(c, ICAL_DTSTAMP_PROPERTY, stamp);
        ICalendarDocument::SetMoment(c, ICAL_LASTMODIFIED_PROPERTY, stamp);
    }
    return mFile.Write(folderStore(), kClass, mCalendarUid);
}

// A missing SEQUENCE counts as 0, as in RFC 5545, so the first raise writes 1; a stored 2 becomes
// 3.
void FolderCalendarEvent::raiseSequence(icalcomponent* c) {
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_SEQUENCE_PROPERTY);
    if (!p) {
        icalcomponent_add_property(c, icalproperty_new_sequence(1));
        return;
    }
    icalproperty_set_sequence(p, icalproperty_get_sequence(p) + 1);
}

bool FolderCalendarEvent::Delete() {
    // The removal is tried on a copy, and mFile takes it over only after success, so a failed
    // Delete leaves this object as it was.
    FolderCalendarItemFile attempt = mFile;
    bool rewrite = false;
    bool occurrenceOfSeries = false;
    {
        const auto guard = mFile.guard();
        occurrenceOfSeries = mOccurrence && (mFile.doc->repeats() || mFile.doc->overrideFor(mOccurrence->occurrence));
    }
    if (occurrenceOfSeries) {
        // One occurrence goes: the series stays with an EXDATE, a changed
        // series for every other calendar program.
        attempt.docOwned = false;
        // With docOwned cleared, writable() clones the document even if this object owned it
        // already. Without that, the exclusion would also land in the document mFile still points
        // to.
        ICalendarDocument& doc = attempt.writable();
        const auto guard = attempt.guard();
        doc.ExcludeOccurrence(mOccurrence->occurrence);
        raiseSequence(doc.master());
        const qint64 stamp = now();
        ICalendarDocument::SetMoment(doc.master(), ICAL_DTSTAMP_PROPERTY, stamp);
        ICalendarDocument::SetMoment(doc.master(), ICAL_LASTMODIFIED_PROPERTY, stamp);
        rewrite = true;
    } else {
        // The event goes; the items of other UIDs sharing its file stay.
        const auto guard = mFile.guard();
        // When no other item shares the file, `rewrite` stays false and Remove deletes the whole
        // file.
        if (ICalendarText::OtherItems(*mFile.doc, mFile.doc->uid()) > 0) {
            attempt.docOwned = false;
            attempt.writable().RemoveItem();
            rewrite = true;
        }
    }
    if (!attempt.Remove(folderStore(), kClass, rewrite))
        return false;
    mFile = attempt;
    forget();
    return true;
}

void FolderCalendarEvent::Update() {
    const std::shared_ptr<ALCalendarEvent> found =
        folderStore().EventWithUID(uid(), mOccurrence ? toDate(mOccurrence->occurrence) : std::nullopt);
    const auto again = std::dynamic_pointer_cast<FolderCalendarEvent>(found);
    // Thrown before the first assignment below, which is why the old values survive.
    if (!again)
        throw NilObjectException(QStringLiteral("The calendar no longer holds the event ") + uid());
    // Changes not yet saved go with the old mFile, and a calendar chosen but not saved goes with
    // the old mCalendarUid.
    mFile = again->mFile;
    mCalendarUid = again->mCalendarUid;
    mOccurrence = again->mOccurrence;
    // The snapshot comes filled from the object just found, so the flag is set only after the
    // copy.
    mKept = again->kept();
    mHaveKept.store(true, std::memory_order_release);
}

std::shared_ptr<ALCalendar> FolderCalendarEvent::GetCalendar() const {
    const auto guard = mFile.guard();
    return folderStore().makeCalendar(mCalendarUid);
}

std::optional<Date> FolderCalendarEvent::GetModificationDate() const {
    return toDate(kept().values->modified);
}

QString FolderCalendarEvent::GetNotes() const {
    return kept().values->notes;
}

QString FolderCalendarEvent::GetTitle() const {
    return kept().values->title;
}

QString FolderCalendarEvent::getUID() const {
    return kept().values->uid;
}

QString FolderCalendarEvent::GetURL() const {
    return kept().values->url;
}

void FolderCalendarEvent::SetCalendar(const std::shared_ptr<ALCalendar>& calendar) {
    if (!calendar)
        throw NilObjectException(QStringLiteral("No calendar to move the event to"));
    // The comparison of stores matters because mCalendarUid is only a name: the same uid in
    // another store would lead to a different folder.
    if (!std::dynamic_pointer_cast<FolderCalendar>(calendar) || calendar->store() != mStore)
        throw IllegalCastException(QStringLiteral("The calendar belongs to another store"));
    // Only remembered here. Save passes it on as the target, and Write moves the file when it
    // differs from mFile.calendarUid.
    mCalendarUid = calendar->uid();
}

void FolderCalendarEvent::SetNotes(const QString& notes) {
    icalcomponent* c = writableComponent();
    const auto guard = mFile.guard();
    ICalendarDocument::SetText(c, ICAL_DESCRIPTION_PROPERTY, notes);
}

void FolderCalendarEvent::SetTitle(const QString& title) {
    icalcomponent* c = writableComponent();
    const auto guard = mFile.guard();
    ICalendarDocument::SetText(c, ICAL_SUMMARY_PROPERTY, title);
}

void FolderCalendarEvent::SetURL(const QString& url) {
    icalcomponent* c = writableComponent();
    const auto guard = mFile.guard();
    ICalendarDocument::SetText(c, ICAL_URL_PROPERTY, acceptedUrl(url));
}

std::optional<Date> FolderCalendarEvent::GetEndDate() const {
    const Kept& k = kept();
    // Example: for a weekly event first held on 5 January, the occurrence of 12 January without an
    // override shares the master's values, whose end is on 5 January; mOccurrence holds the end on
    // the 12th.
    return toDate(k.ruleInstance ? std::optional<qint64>(mOccurrence->end) : k.values->end);
}

bool FolderCalendarEvent::GetIsAllDay() const {
    return kept().values->allDay;
}

QString FolderCalendarEvent::GetLocation() const {
    return kept().values->location;
}

std::optional<Date> FolderCalendarEvent::GetOccurrence() const {
    return mOccurrence ? toDate(mOccurrence->occurrence) : std::nullopt;
}

std::optional<Date> FolderCalendarEvent::GetStartDate() const {
    const Kept& k = kept();
    return toDate(k.ruleInstance ? std::optional<qint64>(mOccurrence->start) : k.values->start);
}

std::optional<ALCalendarEvent::StoredState> FolderCalendarEvent::GetStoredState() const {
    // A state is given only while the object matches its file: not for a changed document, a new
    // item or a pending move. Save leaves docOwned set, so after a Save the answer stays empty
    // until Update reads the file again.
    if (mFile.docOwned || mFile.fileName.isEmpty() || mCalendarUid != mFile.calendarUid)
        return std::nullopt;
    StoredState state;
    state.place = mFile.calendarUid;
    state.item = mFile.fileName;
    // The smallest qint64 stands for "no occurrence", because 0 is a valid moment, the start of
    // 1970.
    state.version[0] = mOccurrence ? mOccurrence->occurrence : std::numeric_limits<qint64>::min();
    state.version[1] = mFile.stamp.modifiedNs;
    state.version[2] = mFile.stamp.size;
    state.version[3] = qint64(mFile.stamp.inode);
    return state;
}

bool FolderCalendarEvent::GetIsRepeating() const {
    return kept().repeating;
}

void FolderCalendarEvent::SetEndDate(const std::optional<Date>& date) {
    icalcomponent* c = writableComponent();
    const auto guard = mFile.guard();
    // An event that gives its length rather than its end keeps doing so.
    icalproperty* duration = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY);
    const auto start = ICalendarDocument::Moment(c, ICAL_DTSTART_PROPERTY);
    const auto end = toMoment(date);
    // The same moment again changes nothing: the line stays as it was written.
    if (end && ICalendarDocument::End(c) == end &&
        (icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY) || duration))
        return;
    // A length can express the new end only for a timed event whose end is not before its start.
    // The other cases are written as DTEND below.
    if (duration && !icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY) && start && end && *end >= *start &&
        !ICalendarDocument::IsAllDay(c)) {
        // The length is kept in seconds: a start at 09:00 and an end at 10:30 give 5400.
        icalproperty_set_duration(duration, icaldurationtype_from_int(int(*end - *start)));
        return;
    }
    ICalendarDocument::SetMoment(c, ICAL_DTEND_PROPERTY, end, ICalendarDocument::IsAllDay(c));
}

void FolderCalendarEvent::SetStartDate(const std::optional<Date>& date) {
    icalcomponent* c = writableComponent();
    const auto guard = mFile.guard();
    // The same moment again leaves the DTSTART line untouched, so its written form, such as a time
    // zone, is kept.
    if (toMoment(date) && ICalendarDocument::Moment(c, ICAL_DTSTART_PROPERTY) == toMoment(date))
        return;
    ICalendarDocument::SetMoment(c, ICAL_DTSTART_PROPERTY, toMoment(date), ICalendarDocument::IsAllDay(c));
}

void FolderCalendarEvent::SetIsAllDay(bool value) {
    icalcomponent* c = writableComponent();
    if (ICalendarDocument::IsAllDay(c) == value)
        return;
    // The dates keep their day: an all-day value is the local date, and a
    // timed one starts at local midnight of it.
    const auto start = ICalendarDocument::Moment(c, ICAL_DTSTART_PROPERTY);
    const bool hadEnd = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY) ||
                        icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY);
    // Read before DTSTART is rewritten, since an end given as DURATION is counted from the start.
    // An event without any end gets none here.
    const auto end = hadEnd ? ICalendarDocument::End(c) : std::nullopt;
    ICalendarDocument::SetMoment(c, ICAL_DTSTART_PROPERTY, start, value);
    // DTEND must be of the same kind as DTSTART, a date or a date with time, so both are written
    // with the same `value`.
    if (hadEnd)
        ICalendarDocument::SetMoment(c, ICAL_DTEND_PROPERTY, end, value);
}

void FolderCalendarEvent::SetLocation(const QString& location) {
    icalcomponent* c = writableComponent();
    const auto guard = mFile.guard();
    ICalendarDocument::SetText(c, ICAL_LOCATION_PROPERTY, location);
}
