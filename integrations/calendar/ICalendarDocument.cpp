/*
 * Reads, changes and writes an iCalendar text holding one event or task, possibly repeating. A
 * document owns a libical component tree and points into it at the master; items with a
 * RECURRENCE-ID are overrides of single occurrences. Times come in through zonedTime and toMoment
 * as UTC seconds since 1970 and go out through SetMoment, which can keep the zone the file used.
 * lastMoment gives a cheap bound for an index, while Instances expands the rule over a range. The
 * static setters work on bare components, so ForgetValues must follow a change to the master.
 */
#include "integrations/calendar/ICalendarDocument.h"

#include "platform/Clock.h"

#include <libical/ical.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace {

// Stands for "no end" in lastMoment and for "no date at all" in firstMoment.
constexpr qint64 kNever = std::numeric_limits<qint64>::max();
// Rule steps walked before the range starts when the rule cannot be moved
// there (rules with COUNT): enough for years of hourly events.
constexpr int kMaxStepsBeforeRange = 1000000;

bool isItem(icalcomponent* c) {
    const icalcomponent_kind k = icalcomponent_isa(c);
    return k == ICAL_VEVENT_COMPONENT || k == ICAL_VTODO_COMPONENT;
}

// The offset (seconds east of GMT) in force at a moment.
using OffsetAt = std::function<qint64(qint64)>;

// The moments a wall-clock time (seconds as if it were UTC) stands for, given
// the offset in force at each moment, earliest first: two where the clocks
// show it twice (the night they go back), none where they skip it (the night
// they go forward).
std::vector<qint64> showings(qint64 wall, const OffsetAt& offsetAt) {
    // Probing a day to either side catches the offsets before and after a clock change. A
    // candidate counts when the offset in force at that moment is the one it was computed with. In
    // New York, 01:30 on the night clocks go back gives 05:30 and 06:30 UTC, and both hold. On the
    // night they go forward, 02:30 gives 06:30 and 07:30 UTC, and neither does.
    std::vector<qint64> found;
    for (const qint64 probe : {wall - 86400, wall, wall + 86400}) {
        const qint64 moment = wall - offsetAt(probe);
        // On ordinary days the three probes yield the same moment, so duplicates are dropped.
        if (offsetAt(moment) == wall - moment && std::find(found.begin(), found.end(), moment) == found.end())
            found.push_back(moment);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The moment a wall-clock time stands for as calendar files mean it: a time
// the clocks show twice is its first showing, and a time they skip is read at
// the offset before the change. Other programs write such times meaning that;
// libical's own conversion takes the second showing and the offset after the
// gap.
qint64 firstShowing(qint64 wall, const OffsetAt& offsetAt) {
    // A skipped 02:30 in New York is read at the earlier offset of -5 hours, giving 07:30 UTC,
    // which the clocks show as 03:30.
    const std::vector<qint64> found = showings(wall, offsetAt);
    return found.empty() ? wall - offsetAt(wall - 86400) : found.front();
}

qint64 localOffsetAt(qint64 moment) {
    return Clock::localOffsetAt(moment);
}

// Drops the zone so that libical converts the bare fields without shifting them. A DATE counts as
// 00:00 of its day.
qint64 wallSeconds(const icaltimetype& t) {
    icaltimetype fields = t;
    fields.zone = nullptr;
    if (fields.is_date) {
        fields.is_date = 0;
        fields.hour = fields.minute = fields.second = 0;
    }
    return static_cast<qint64>(icaltime_as_timet(fields));
}

icaltimetype utcTime(qint64 moment) {
    return icaltime_from_timet_with_zone(static_cast<time_t>(moment), 0, icaltimezone_get_utc_timezone());
}

// The offsets of the zone a wall-clock time is in: its own, else (a floating
// time or a date) the computer's.
OffsetAt offsetsOf(const icaltimetype& t) {
    // The function returned for a zoned time holds a bare pointer to the zone. A zone from the
    // file's VTIMEZONE lives in the component tree, so the function must not outlive the document.
    if (t.is_date || !t.zone)
        return localOffsetAt;
    auto* zone = const_cast<icaltimezone*>(t.zone);
    return [zone](qint64 moment) -> qint64 {
        icaltimetype u = utcTime(moment);
        int daylight = 0;
        return icaltimezone_get_utc_offset_of_utc_time(zone, &u, &daylight);
    };
}

// UTC times convert directly; zoned, floating and DATE values go through the wall clock. A DATE
// thus becomes midnight on the computer's clock.
qint64 toMoment(const icaltimetype& t) {
    if (!t.is_date && icaltime_is_utc(t))
        return static_cast<qint64>(icaltime_as_timet(t));
    return firstShowing(wallSeconds(t), offsetsOf(t));
}

// The offset is added before the fields are split, so that the local day comes out: at +2 hours,
// 22:30 UTC is 00:30 and belongs to the next day.
icaltimetype localDate(qint64 moment) {
    const int offset = Clock::localOffsetAt(moment);
    icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(moment + offset), 1, nullptr);
    t.is_date = 1;
    t.zone = nullptr;
    return t;
}

// The moment written in the same form as `like` (its zone, floating or
// DATE), for moving a rule iterator.
icaltimetype timeLike(const icaltimetype& like, qint64 moment) {
    if (like.is_date)
        return localDate(moment);
    if (icaltime_is_utc(like))
        return utcTime(moment);
    if (like.zone)
        return icaltime_from_timet_with_zone(static_cast<time_t>(moment), 0,
                                             const_cast<icaltimezone*>(like.zone));
    // A floating time has no zone to convert with, so the computer's offset is added by hand and
    // the zone left empty.
    const int offset = Clock::localOffsetAt(moment);
    icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(moment + offset), 0, nullptr);
    t.zone = nullptr;
    return t;
}

// Kinds not listed give a null time, which callers treat as no value.
icaltimetype rawTime(icalproperty* p) {
    switch (icalproperty_isa(p)) {
    case ICAL_DTSTART_PROPERTY: return icalproperty_get_dtstart(p);
    case ICAL_DTEND_PROPERTY: return icalproperty_get_dtend(p);
    case ICAL_DUE_PROPERTY: return icalproperty_get_due(p);
    case ICAL_COMPLETED_PROPERTY: return icalproperty_get_completed(p);
    case ICAL_LASTMODIFIED_PROPERTY: return icalproperty_get_lastmodified(p);
    case ICAL_DTSTAMP_PROPERTY: return icalproperty_get_dtstamp(p);
    case ICAL_RECURRENCEID_PROPERTY: return icalproperty_get_recurrenceid(p);
    case ICAL_EXDATE_PROPERTY: return icalproperty_get_exdate(p);
    // An RDATE holds either a time or a period. Of a period just the start is taken, so such an
    // occurrence gets the master's duration.
    case ICAL_RDATE_PROPERTY: {
        const icaldatetimeperiodtype v = icalproperty_get_rdate(p);
        return icaltime_is_null_time(v.time) ? v.period.start : v.time;
    }
    default: return icaltime_null_time();
    }
}

// The property's time with its TZID resolved: the file's VTIMEZONE, else the
// system's zone database.
icaltimetype zonedTime(icalcomponent* c, icalproperty* p) {
    // Null times, dates and times that already have a zone need no lookup.
    icaltimetype t = rawTime(p);
    if (icaltime_is_null_time(t) || t.is_date || icaltime_is_utc(t) || t.zone)
        return t;
    icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (!param)
        return t;
    const char* tzid = icalparameter_get_tzid(param);
    icaltimezone* zone = nullptr;
    icalcomponent* top = c;
    // VTIMEZONE components sit directly under the VCALENDAR, so the search starts from the top of
    // the tree.
    while (icalcomponent_get_parent(top))
        top = icalcomponent_get_parent(top);
    if (tzid && top && icalcomponent_isa(top) == ICAL_VCALENDAR_COMPONENT)
        zone = icalcomponent_get_timezone(top, tzid);
    // The file's own definition comes first; the built-in zones are asked by location name, then
    // by TZID. If none is found the time stays without a zone and offsetsOf reads it on the
    // computer's clock.
    if (!zone && tzid)
        zone = icaltimezone_get_builtin_timezone(tzid);
    if (!zone && tzid)
        zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
    // Attaches the zone without converting: the fields are already that zone's wall clock.
    if (zone)
        t = icaltime_set_timezone(&t, zone);
    return t;
}

// The length of one step of a rule that makes exactly one occurrence per
// step (a plain frequency and interval, no BY parts, the Gregorian calendar),
// else 0. Steps of days and weeks run on the wall clock, so a step may be an
// hour longer across a daylight-saving change.
qint64 plainStepSeconds(const icalrecurrencetype& r) {
    // A rule on another calendar scale has steps this arithmetic cannot measure.
    if (r.rscale)
        return 0;
    for (const short* by : {r.by_second, r.by_minute, r.by_hour, r.by_day, r.by_month_day, r.by_year_day,
                            r.by_week_no, r.by_month, r.by_set_pos}) {
        // libical marks the end of a BY list with this value, so finding it in first place means
        // the part is absent.
        if (by[0] != ICAL_RECURRENCE_ARRAY_MAX)
            return 0;
    }
    // The floor of 1 keeps the step positive. FREQ=WEEKLY with INTERVAL=2 gives 2 * 7 * 86400 =
    // 1209600 seconds.
    const qint64 interval = std::max<qint64>(1, r.interval);
    switch (r.freq) {
    case ICAL_SECONDLY_RECURRENCE: return interval;
    case ICAL_MINUTELY_RECURRENCE: return interval * 60;
    case ICAL_HOURLY_RECURRENCE: return interval * 3600;
    case ICAL_DAILY_RECURRENCE: return interval * 86400;
    case ICAL_WEEKLY_RECURRENCE: return interval * 7 * 86400;
    // Months and years vary in length, so their rules have to be walked.
    default: return 0;
    }
}

icalproperty* newTimeProperty(int kind, const icaltimetype& t) {
    switch (kind) {
    case ICAL_DTSTART_PROPERTY: return icalproperty_new_dtstart(t);
    case ICAL_DTEND_PROPERTY: return icalproperty_new_dtend(t);
    case ICAL_DUE_PROPERTY: return icalproperty_new_due(t);
    case ICAL_COMPLETED_PROPERTY: return icalproperty_new_completed(t);
    case ICAL_LASTMODIFIED_PROPERTY: return icalproperty_new_lastmodified(t);
    case ICAL_DTSTAMP_PROPERTY: return icalproperty_new_dtstamp(t);
    case ICAL_RECURRENCEID_PROPERTY: return icalproperty_new_recurrenceid(t);
    case ICAL_EXDATE_PROPERTY: return icalproperty_new_exdate(t);
    default: return nullptr;
    }
}

// Asks for the first property again after each removal, so the loop does not continue from a
// property already freed. Removing just detaches it, hence the separate free.
void removeAll(icalcomponent* c, icalproperty_kind kind) {
    while (icalproperty* p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

}  // namespace

// Takes ownership of root. The master is a pointer into that tree and is not owned separately.
ICalendarDocument::ICalendarDocument(icalcomponent* root, icalcomponent* master, Kind kind)
    : mRoot(root), mMaster(master), mKind(kind) {}

// After RemoveItem the master is outside the tree and would not be freed with the root.
ICalendarDocument::~ICalendarDocument() {
    if (mDetached)
        icalcomponent_free(mDetached);
    icalcomponent_free(mRoot);
}

// Gives null on failure and writes the reason to error when the caller passed one.
std::shared_ptr<ICalendarDocument> ICalendarDocument::Parse(const QByteArray& text, QString* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<ICalendarDocument> {
        if (error)
            *error = QString::fromLatin1(why);
        return nullptr;
    };
    if (text.trimmed().isEmpty())
        return fail("the file is empty");
    icalcomponent* root = icalparser_parse_string(text.constData());
    // libical keeps its error state between calls; clearing it stops errors of this text from
    // being taken for those of a later call.
    icalerror_clear_errno();
    if (!root)
        return fail("it is no iCalendar text");
    if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        icalcomponent_free(root);
        return fail("it holds no VCALENDAR");
    }
    icalcomponent* master = nullptr;
    icalcomponent* firstItem = nullptr;
    Kind kind = Kind::None;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
        if (!isItem(c))
            continue;
        const Kind k = icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT ? Kind::Event : Kind::Task;
        // The first event or task decides the kind; items of the other kind are then passed over.
        if (kind == Kind::None)
            kind = k;
        if (k != kind)
            continue;
        if (!firstItem)
            firstItem = c;
        // An item without RECURRENCE-ID is the master even when overrides stand before it. A file
        // holding nothing but overrides uses its first item instead.
        if (!master && !icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            master = c;
    }
    if (!firstItem) {
        icalcomponent_free(root);
        return fail("it holds no event or task");
    }
    // From here the document owns the tree, so the failures below just return and its destructor
    // frees everything.
    auto doc = std::shared_ptr<ICalendarDocument>(new ICalendarDocument(root, master ? master : firstItem, kind));
    doc->mSource = text;
    if (doc->uid().isEmpty())
        return fail("its item has no UID");
    // Only events need a start; a task may have no date at all.
    if (kind == Kind::Event && !icalcomponent_get_first_property(doc->mMaster, ICAL_DTSTART_PROPERTY))
        return fail("its event has no start");
    return doc;
}

// Kinds other than Task make an event. A new event has no DTSTART, and Parse refuses one without
// it, so the caller must set a start before the text is written.
std::shared_ptr<ICalendarDocument> ICalendarDocument::Create(Kind kind, const QString& uid) {
    icalcomponent* root = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(root, icalproperty_new_version("2.0"));
    icalcomponent_add_property(root, icalproperty_new_prodid("-//Bellwick//Bellwick//EN"));
    icalcomponent* item = icalcomponent_new(kind == Kind::Task ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(item, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_component(root, item);
    return std::shared_ptr<ICalendarDocument>(new ICalendarDocument(root, item, kind == Kind::Task ? Kind::Task : Kind::Event));
}

// Gives an independent tree, so changes to the copy do not reach the original. Cached values are
// not carried over.
std::shared_ptr<ICalendarDocument> ICalendarDocument::Clone() const {
    QMutexLocker guard(&mLock);
    icalcomponent* root = icalcomponent_new_clone(mRoot);
    // The master is found again at the same position among the items.
    int position = 0;
    // Counts components of all kinds, because the clone keeps their order: with a VTIMEZONE ahead
    // of it, the master is at position 1 in both trees.
    for (icalcomponent* c = icalcomponent_get_first_component(mRoot, ICAL_ANY_COMPONENT); c && c != mMaster;
         c = icalcomponent_get_next_component(mRoot, ICAL_ANY_COMPONENT))
        ++position;
    icalcomponent* master = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT);
    for (int i = 0; i < position && master; ++i)
        master = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT);
    auto copy = std::shared_ptr<ICalendarDocument>(new ICalendarDocument(root, master, mKind));
    copy->mSource = mSource;
    return copy;
}

QByteArray ICalendarDocument::Serialize() const {
    // The _r form returns memory the caller owns, hence the free below. A null result becomes an
    // empty array.
    char* text = icalcomponent_as_ical_string_r(mRoot);
    QByteArray bytes(text ? text : "");
    free(text);
    return bytes;
}

// Gathers the values of an item into a snapshot that does not change later, so a caller may keep
// it after ForgetValues. The lock matters for reading too, since libical stores its iteration
// position inside the component.
std::shared_ptr<const ICalendarDocument::Values> ICalendarDocument::ValuesOf(icalcomponent* c) const {
    QMutexLocker guard(&mLock);
    // The master's snapshot is kept and reused; those of overrides are built anew on each call.
    if (c == mMaster && mMasterValues)
        return mMasterValues;
    auto values = std::make_shared<Values>();
    values->uid = uid();
    values->title = Text(c, ICAL_SUMMARY_PROPERTY);
    values->notes = Text(c, ICAL_DESCRIPTION_PROPERTY);
    values->url = Text(c, ICAL_URL_PROPERTY);
    values->location = Text(c, ICAL_LOCATION_PROPERTY);
    values->start = Moment(c, ICAL_DTSTART_PROPERTY);
    values->end = End(c);
    values->modified = Moment(c, ICAL_LASTMODIFIED_PROPERTY);
    if (!values->modified)
        values->modified = Moment(c, ICAL_DTSTAMP_PROPERTY);
    values->allDay = IsAllDay(c);
    values->isMaster = c == mMaster;
    if (c == mMaster)
        mMasterValues = values;
    return values;
}

// Needed after changes to the master: SetText and SetMoment are static and cannot reach the cache,
// so ValuesOf would go on giving the old values.
void ICalendarDocument::ForgetValues() {
    QMutexLocker guard(&mLock);
    mMasterValues.reset();
}

QString ICalendarDocument::uid() const {
    return Text(mMaster, ICAL_UID_PROPERTY);
}

// Matches by moment rather than by text, so a RECURRENCE-ID in UTC finds the same occurrence as
// one written in the event's zone.
icalcomponent* ICalendarDocument::overrideFor(qint64 occurrence) const {
    const icalcomponent_kind kind = icalcomponent_isa(mMaster);
    for (icalcomponent* c = icalcomponent_get_first_component(mRoot, kind); c;
         c = icalcomponent_get_next_component(mRoot, kind)) {
        if (c != mMaster && RecurrenceId(c) == occurrence)
            return c;
    }
    return nullptr;
}

// RDATE alone is enough to make an item repeat, without a rule.
bool ICalendarDocument::repeats() const {
    return icalcomponent_get_first_property(mMaster, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(mMaster, ICAL_RDATE_PROPERTY);
}

// Overrides count as well, since one may have been moved to before the master's start. Tasks are
// placed by their due time; without any date the result is kNever.
qint64 ICalendarDocument::firstMoment() const {
    qint64 first = kNever;
    const icalcomponent_kind kind = icalcomponent_isa(mMaster);
    for (icalcomponent* c = icalcomponent_get_first_component(mRoot, kind); c;
         c = icalcomponent_get_next_component(mRoot, kind)) {
        const auto start = Moment(c, kind == ICAL_VTODO_COMPONENT ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY);
        if (start)
            first = std::min(first, *start);
    }
    return first;
}

// An upper bound for the event's end, which may lie later than the true end. A task has no span,
// so its first moment serves.
qint64 ICalendarDocument::lastMoment() const {
    if (mKind != Kind::Event)
        return firstMoment();
    // Starts at the lowest value so that any end found replaces it.
    qint64 last = std::numeric_limits<qint64>::min();
    const auto start = Moment(mMaster, ICAL_DTSTART_PROPERTY);
    const auto end = End(mMaster);
    const qint64 duration = start && end ? *end - *start : 0;
    if (end)
        last = *end;
    if (icalproperty* rule = icalcomponent_get_first_property(mMaster, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype r = icalproperty_get_rrule(rule);
        // A plain counted rule is bounded by arithmetic. Daily with COUNT=5 and one hour long
        // gives start + 4 * 86400 + 86400 + 3600, or 435600 seconds after the start. A step of 0
        // leads to the walk below.
        const qint64 step = r.count > 0 && r.count <= 10000 && start ? plainStepSeconds(r) : 0;
        if (step > 0) {
            // The index only needs a bound: the last step's start, plus a day
            // for wall-clock steps across daylight-saving changes, without
            // walking the rule.
            last = std::max(last, *start + (r.count - 1) * step + 86400 + duration);
        } else if (r.count > 0 && r.count <= 10000) {
            // A counted rule ends where its last occurrence does.
            icalproperty* dt = icalcomponent_get_first_property(mMaster, ICAL_DTSTART_PROPERTY);
            icalrecur_iterator* it = icalrecur_iterator_new(r, zonedTime(mMaster, dt));
            qint64 lastStart = start.value_or(0);
            if (it) {
                const icaltimetype first = zonedTime(mMaster, dt);
                for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                     t = icalrecur_iterator_next(it)) {
                    // A time handed out without a zone gets the start's zone back; otherwise
                    // toMoment would read it on the computer's clock.
                    if (t.zone == nullptr && first.zone && !t.is_date && !icaltime_is_utc(t))
                        t.zone = first.zone;
                    lastStart = std::max(lastStart, toMoment(t));
                }
                icalrecur_iterator_free(it);
            }
            last = std::max(last, lastStart + duration);
        } else if (icaltime_is_null_time(r.until)) {
            // Neither an UNTIL nor a count of at most 10000: the rule is taken as endless.
            // Returning at once is right, because no RDATE or override could push the bound
            // further.
            return kNever;
        } else {
        icaltimetype until = r.until;
        // An UNTIL without a zone of its own is read in the zone of the start.
        if (!until.is_date && !icaltime_is_utc(until) && start) {
            icalproperty* dt = icalcomponent_get_first_property(mMaster, ICAL_DTSTART_PROPERTY);
            until.zone = zonedTime(mMaster, dt).zone;
        }
        // The added day leaves room for an UNTIL that is a bare DATE, which reads as the midnight
        // at which that day begins.
        last = std::max(last, toMoment(until) + duration + 86400);
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(mMaster, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(mMaster, ICAL_RDATE_PROPERTY))
        last = std::max(last, toMoment(zonedTime(mMaster, p)) + duration);
    // An override may have been moved beyond the end of the rule, so its end counts too.
    for (icalcomponent* c = icalcomponent_get_first_component(mRoot, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(mRoot, ICAL_VEVENT_COMPONENT)) {
        if (const auto e = End(c))
            last = std::max(last, *e);
    }
    return last;
}

// Lists the instances touching [from, to], ordered by start and at most limit of them. Occurrences
// come from the rule and the RDATEs, less the excluded and overridden ones; the overrides are then
// added at their own times.
std::vector<ICalendarDocument::Instance> ICalendarDocument::Instances(qint64 from, qint64 to, int limit) const {
    std::vector<Instance> found;
    const auto start = Moment(mMaster, ICAL_DTSTART_PROPERTY);
    if (!start || limit <= 0)
        return found;
    const auto end = End(mMaster);
    // An end before the start counts as no duration.
    const qint64 duration = end ? std::max<qint64>(0, *end - *start) : 0;
    // Both borders count: an event ending exactly at from is included. HasOccurrence relies on
    // this when it asks for a range of a single moment.
    auto overlaps = [&](qint64 s, qint64 e) { return s <= to && e >= from; };
    // Without repetition there is no occurrence to name, so that value stays empty.
    if (!repeats()) {
        if (overlaps(*start, *start + duration))
            found.push_back({*start, *start + duration, std::nullopt, false});
        return found;
    }

    // Held as moments, so an EXDATE in UTC removes an occurrence whose start is written in a zone.
    std::set<qint64> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(mMaster, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(mMaster, ICAL_EXDATE_PROPERTY))
        excluded.insert(toMoment(zonedTime(mMaster, p)));
    // Keyed by the occurrence each one replaces, not by the time it was moved to.
    std::map<qint64, icalcomponent*> overrides;
    for (icalcomponent* c = icalcomponent_get_first_component(mRoot, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(mRoot, ICAL_VEVENT_COMPONENT)) {
        if (c == mMaster)
            continue;
        if (const auto rid = RecurrenceId(c))
            overrides[*rid] = c;
    }
    // An overridden occurrence is skipped at its original time; otherwise an event moved from
    // Monday to Tuesday would show on both days.
    auto offer = [&](qint64 occurrence) {
        if (excluded.count(occurrence) || overrides.count(occurrence))
            return;
        if (overlaps(occurrence, occurrence + duration))
            found.push_back({occurrence, occurrence + duration, occurrence, true});
    };

    icalproperty* dtstart = icalcomponent_get_first_property(mMaster, ICAL_DTSTART_PROPERTY);
    const icaltimetype first = zonedTime(mMaster, dtstart);
    if (icalproperty* rule = icalcomponent_get_first_property(mMaster, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype r = icalproperty_get_rrule(rule);
        icalrecur_iterator* it = icalrecur_iterator_new(r, first);
        // Null when libical does not accept the rule; RDATEs and overrides are still answered
        // then. The start below is from - duration because an occurrence beginning that early
        // still reaches the range: for two hours and a range from 10:00, that is 08:00.
        if (it) {
            // Move the rule to the range rather than walking years of
            // occurrences (not possible for a counted rule).
            if (r.count == 0 && from - duration > *start)
                icalrecur_iterator_set_start(it, timeLike(first, from - duration));
            // steps counts the dates the rule yields and bounds the walk; kept counts those that
            // made it into the result.
            int steps = 0;
            int kept = 0;
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                 t = icalrecur_iterator_next(it)) {
                if (t.zone == nullptr && first.zone && !t.is_date && !icaltime_is_utc(t))
                    t.zone = first.zone;
                const qint64 m = toMoment(t);
                // The rule yields its dates in ascending order, so the first one past the range
                // ends the walk.
                if (m > to || ++steps > kMaxStepsBeforeRange + limit)
                    break;
                if (m + duration < from)
                    continue;
                // Comparing the size before and after shows whether offer accepted the date, so
                // excluded and overridden dates do not use up the limit.
                const size_t before = found.size();
                offer(m);
                if (found.size() > before && ++kept >= limit)
                    break;
            }
            icalrecur_iterator_free(it);
        }
    }
    // Extra dates pass through the same exclusions as those of the rule.
    for (icalproperty* p = icalcomponent_get_first_property(mMaster, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(mMaster, ICAL_RDATE_PROPERTY))
        offer(toMoment(zonedTime(mMaster, p)));
    // Tested at their own times: an override can enter the range from outside it, or leave it.
    for (const auto& [rid, c] : overrides) {
        const auto s = Moment(c, ICAL_DTSTART_PROPERTY);
        const auto e = End(c);
        if (s && overlaps(*s, e ? *e : *s))
            found.push_back({*s, e ? *e : *s, rid, false});
    }
    // Two entries for the same occurrence from the rule and an RDATE also share their start, so
    // sorting puts them side by side, which std::unique needs.
    std::sort(found.begin(), found.end(), [](const Instance& a, const Instance& b) {
        return a.start != b.start ? a.start < b.start : a.occurrence < b.occurrence;
    });
    // RDATEs may repeat a rule's date: keep each occurrence once.
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Instance& a, const Instance& b) { return a.occurrence == b.occurrence; }),
                found.end());
    // Cut after sorting, so that the earliest instances stay.
    if (found.size() > static_cast<size_t>(limit))
        found.resize(limit);
    return found;
}

bool ICalendarDocument::HasOccurrence(qint64 occurrence) const {
    // An override proves the occurrence, wherever it has been moved.
    if (overrideFor(occurrence))
        return true;
    if (!repeats())
        return false;
    // The range is one moment, but a long earlier occurrence can overlap it too, so the occurrence
    // itself is compared.
    for (const Instance& i : Instances(occurrence, occurrence, 10000)) {
        if (i.occurrence == occurrence)
            return true;
    }
    return false;
}

// Gives the item that stands for one occurrence, making it from the master if needed. An existing
// override comes back unchanged, with start and end ignored. The tree owns the result.
icalcomponent* ICalendarDocument::EnsureOverride(qint64 occurrence, qint64 start, qint64 end) {
    if (icalcomponent* existing = overrideFor(occurrence))
        return existing;
    icalcomponent* copy = icalcomponent_new_clone(mMaster);
    // The copy stands for one occurrence, so it must not carry the repetition along. DURATION goes
    // because the end is written as DTEND.
    for (icalproperty_kind k : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY,
                                ICAL_EXRULE_PROPERTY, ICAL_DURATION_PROPERTY})
        removeAll(copy, k);
    // An all-day event keeps DATE values in its override.
    const bool allDay = IsAllDay(mMaster);
    SetMoment(copy, ICAL_RECURRENCEID_PROPERTY, occurrence, allDay);
    SetMoment(copy, ICAL_DTSTART_PROPERTY, start, allDay);
    SetMoment(copy, ICAL_DTEND_PROPERTY, end, allDay);
    // Hands the copy to the tree, which frees it from now on.
    icalcomponent_add_component(mRoot, copy);
    return copy;
}

void ICalendarDocument::ExcludeOccurrence(qint64 occurrence) {
    // The override has to go as well: Instances adds overrides without looking at EXDATE, so the
    // occurrence would still be listed.
    if (icalcomponent* c = overrideFor(occurrence)) {
        icalcomponent_remove_component(mRoot, c);
        icalcomponent_free(c);
    }
    const bool allDay = IsAllDay(mMaster);
    // All-day events get a DATE, the others a UTC time; both are compared as moments when the rule
    // is expanded.
    icalcomponent_add_property(mMaster, newTimeProperty(ICAL_EXDATE_PROPERTY,
                                                        allDay ? localDate(occurrence) : utcTime(occurrence)));
}

// Removes the master and the other items sharing its UID. Time zones and items with another UID
// stay in the text.
void ICalendarDocument::RemoveItem() {
    const QString own = uid();
    // Collected first, because removing components during the walk would disturb the position
    // libical keeps in the root.
    std::vector<icalcomponent*> mine;
    for (icalcomponent* c = icalcomponent_get_first_component(mRoot, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(mRoot, ICAL_ANY_COMPONENT)) {
        if (isItem(c) && Text(c, ICAL_UID_PROPERTY) == own)
            mine.push_back(c);
    }
    // The master goes with the rest: the document keeps pointing at a
    // component of its own until it is dropped.
    for (icalcomponent* c : mine) {
        if (c == mMaster)
            continue;
        icalcomponent_remove_component(mRoot, c);
        icalcomponent_free(c);
    }
    icalcomponent_remove_component(mRoot, mMaster);
    // Keeps mMaster valid for later reads; the destructor frees it.
    mDetached = mMaster;
}

// A null component, a missing property and a missing value alike give an empty string.
QString ICalendarDocument::Text(icalcomponent* c, int propertyKind) {
    icalproperty* p = c ? icalcomponent_get_first_property(c, static_cast<icalproperty_kind>(propertyKind)) : nullptr;
    if (!p)
        return {};
    const char* text = nullptr;
    switch (propertyKind) {
    case ICAL_URL_PROPERTY: text = icalproperty_get_url(p); break;
    case ICAL_UID_PROPERTY: text = icalproperty_get_uid(p); break;
    case ICAL_SUMMARY_PROPERTY: text = icalproperty_get_summary(p); break;
    case ICAL_DESCRIPTION_PROPERTY: text = icalproperty_get_description(p); break;
    case ICAL_LOCATION_PROPERTY: text = icalproperty_get_location(p); break;
    default: text = icalproperty_get_value_as_string(p); break;
    }
    return text ? QString::fromUtf8(text) : QString();
}

void ICalendarDocument::SetText(icalcomponent* c, int propertyKind, const QString& given) {
    const auto kind = static_cast<icalproperty_kind>(propertyKind);
    // A calendar file's text breaks its lines with line feeds only: libical
    // writes a CR LF as a line feed and drops a lone CR, which would run two
    // lines' words together. Every break goes in as a line feed, so the
    // event says at once what the file will say when it is read again.
    QString text = given;
    if (text.contains(QLatin1Char('\r'))) {
        // The pair must be replaced before the lone CR, or a CR LF would become two line feeds.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    const QByteArray utf8 = text.toUtf8();
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    // An empty text means no property at all, so repeated ones are removed too.
    if (text.isEmpty()) {
        removeAll(c, kind);
        return;
    }
    // Changing the value in place keeps the property's parameters (LANGUAGE,
    // ALTREP, X- parameters of other programs).
    if (!p) {
        p = icalproperty_new(kind);
        icalcomponent_add_property(c, p);
    }
    switch (propertyKind) {
    case ICAL_URL_PROPERTY: icalproperty_set_url(p, utf8.constData()); break;
    case ICAL_SUMMARY_PROPERTY: icalproperty_set_summary(p, utf8.constData()); break;
    case ICAL_DESCRIPTION_PROPERTY: icalproperty_set_description(p, utf8.constData()); break;
    case ICAL_LOCATION_PROPERTY: icalproperty_set_location(p, utf8.constData()); break;
    case ICAL_UID_PROPERTY: icalproperty_set_uid(p, utf8.constData()); break;
    default: break;
    }
}

// Gives nothing when the property is missing or its time is null. isDate is left untouched then,
// so callers set it beforehand.
std::optional<qint64> ICalendarDocument::Moment(icalcomponent* c, int propertyKind, bool* isDate) {
    icalproperty* p = c ? icalcomponent_get_first_property(c, static_cast<icalproperty_kind>(propertyKind)) : nullptr;
    if (!p)
        return std::nullopt;
    const icaltimetype t = zonedTime(c, p);
    if (icaltime_is_null_time(t))
        return std::nullopt;
    if (isDate)
        *isDate = t.is_date;
    return toMoment(t);
}

void ICalendarDocument::SetMoment(icalcomponent* c, int propertyKind, const std::optional<qint64>& moment,
                                  bool asDate) {
    const auto kind = static_cast<icalproperty_kind>(propertyKind);
    // The form the value is written in: the property's own, else (for an
    // end) the start's. Stamps are UTC whatever the file holds.
    const bool stamp = kind == ICAL_DTSTAMP_PROPERTY || kind == ICAL_LASTMODIFIED_PROPERTY ||
                       kind == ICAL_COMPLETED_PROPERTY;
    // Repeating the old form keeps an event written in a zone in that zone when its time changes.
    icalproperty* like = stamp ? nullptr : icalcomponent_get_first_property(c, kind);
    if (!like && kind == ICAL_DTEND_PROPERTY)
        like = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    const icaltimetype form = like ? zonedTime(c, like) : icaltime_null_time();
    // Copied, since the property and its parameter are freed by removeAll before the name is used
    // again.
    QByteArray tzid;
    if (icalparameter* param = like ? icalproperty_get_first_parameter(like, ICAL_TZID_PARAMETER) : nullptr)
        tzid = icalparameter_get_tzid(param);
    const icaltimezone* zone = form.zone;
    // A TZID that could not be resolved is not floating; such a time falls through to UTC, because
    // its wall clock is unknown.
    const bool floating = like && !icaltime_is_null_time(form) && !form.is_date && !icaltime_is_utc(form) &&
                          !zone && tzid.isEmpty();
    // The old form has to be read before this point. With no moment given, the removal is the
    // whole job.
    removeAll(c, kind);
    // iCalendar allows DTEND or DURATION in an event, not both.
    if (kind == ICAL_DTEND_PROPERTY)
        removeAll(c, ICAL_DURATION_PROPERTY);
    if (!moment)
        return;
    // UTC is the form used when none of the cases below applies.
    icaltimetype t = utcTime(*moment);
    bool zoned = false;
    if (asDate) {
        t = localDate(*moment);
    } else if (zone && !tzid.isEmpty() && !icaltime_is_utc(form) && !form.is_date) {
        // The event's own zone, under the TZID it was written with.
        // The wall-clock fields of that zone, written as they are: the
        // TZID parameter (the file's own text) says which zone they are in.
        t = icaltime_from_timet_with_zone(static_cast<time_t>(*moment), 0, const_cast<icaltimezone*>(zone));
        // libical leaves such a time marked as UTC; it is the zone's.
        t.zone = zone;
        zoned = true;
    } else if (floating) {
        t = timeLike(form, *moment);
    }
    // A wall time the clocks show twice goes in GMT, whichever showing it is:
    // the second would be read back here as the first, an hour early, and
    // other readers take either showing.
    if ((zoned || floating) && showings(wallSeconds(t), offsetsOf(t)) != std::vector<qint64>{*moment}) {
        // For 01:30 in New York on the night clocks go back, showings gives two moments, which
        // never equals the single one wanted, so 05:30 or 06:30 UTC is written instead.
        t = utcTime(*moment);
        zoned = false;
    }
    // The value goes in as bare wall-clock fields; the TZID added below names the zone.
    if (zoned)
        t.zone = nullptr;
    icalproperty* p = newTimeProperty(kind, t);
    if (!p)
        return;
    if (zoned) {
        // Clears any TZID already on the new property, so that it ends up with one, spelled as in
        // the file.
        while (icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
            icalproperty_remove_parameter_by_ref(p, param);
        icalproperty_add_parameter(p, icalparameter_new_tzid(tzid.constData()));
    }
    icalcomponent_add_property(c, p);
}

// Looks for DTEND, then DURATION, then falls back on the form of the start: a DATE lasts until the
// next local midnight, a timed event ends as it starts. Without a start or DTEND there is no end.
std::optional<qint64> ICalendarDocument::End(icalcomponent* c) {
    bool startIsDate = false;
    const auto start = Moment(c, ICAL_DTSTART_PROPERTY, &startIsDate);
    if (const auto end = Moment(c, ICAL_DTEND_PROPERTY))
        return end;
    if (!start)
        return std::nullopt;
    if (icalproperty* d = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY))
        return *start + icaldurationtype_as_int(icalproperty_get_duration(d));
    // The two extra hours matter on a 25-hour day, where 24 hours after midnight is still 23:00 of
    // the same day. With them the sum lands at 01:00 of the next day, and LocalMidnight takes it
    // back to 00:00.
    if (startIsDate)
        return LocalMidnight(*start + 86400 + 7200);
    return start;
}

// Decided by the form of DTSTART alone: a timed event from midnight to midnight is not all-day.
bool ICalendarDocument::IsAllDay(icalcomponent* c) {
    bool isDate = false;
    return Moment(c, ICAL_DTSTART_PROPERTY, &isDate).has_value() && isDate;
}

std::optional<qint64> ICalendarDocument::RecurrenceId(icalcomponent* c) {
    return Moment(c, ICAL_RECURRENCEID_PROPERTY);
}

// Rounds down to the start of the local day, by reducing the moment to a DATE and reading that
// back.
qint64 ICalendarDocument::LocalMidnight(qint64 moment) {
    return toMoment(localDate(moment));
}
