#pragma once

#include "model/calendar/CalEvent.h"

#include <memory>
#include <optional>

class ALCalendarEvent;
class Cal;
class Session;

// A calendar event of the calendar layer as the records see it: a snapshot
// made where the event was read (a calendar thread or the main thread), with
// the start and end converted once to the local clock time the event shows on
// its own day. Title, notes, uid, calendar, dates, modification date, the
// repeating flag and the stored event's fingerprint are copied; the category
// and amount written in the text are read on the main thread (Resolve),
// where the category store may be touched.
class CalALEvent : public CalEvent {
public:
    // Errors while reading the event are logged ("CalALEvent.Constructor",
    // level 3); the snapshot keeps what was read before.
    CalALEvent(const ALCalendarEvent& event, std::shared_ptr<Cal> link);
    // The same for an event of a calendar already known to the caller (a
    // read of one calendar): its uid and title are taken as given instead of
    // being looked up again for every event.
    struct KnownCalendar {
        QString uid, title;
    };
    CalALEvent(const ALCalendarEvent& event, std::shared_ptr<Cal> link, const KnownCalendar& calendar);

    // Main thread: the category named in the title or notes, the amount in
    // the title and the short title.
    void Resolve();

    bool IsRepeatingEvent() const { return mValues.repeating; }
    // An all-day or multi-day event: one the store marks so, or one lasting
    // whole days. The store's mark counts on the days the clocks change,
    // whose days last 23 or 25 hours.
    bool IsAllDay() const;
    // Calendar events carry no sequence of their own.
    int64_t GetSequence() const { return -2; }
    Date GetLastModified() const;
    // True when the event's modification moment differs from the session's
    // last modification, in either direction.
    bool IsNewer(Session& session) const;
    QString CalendarUid() const { return mValues.calendarUid; }
    // True when every value came from the event itself: nothing failed while
    // reading it and it had its own modification date (none is "now").
    bool IsWhole() const { return mWhole; }
    // A timed, single event of the same day or a few (neither repeating nor
    // lasting whole days, not ending before it starts) with a fingerprint:
    // the only kind a session can have taken as it stands. Decided when the
    // snapshot is made.
    bool IsPlainTimed() const { return mPlainTimed; }
    // The uid as the session store's index keys it.
    const QString& SessionKey() const { return mSessionKey; }
    // The session the store's look-up found for this event, in which store,
    // and the stores' look-up generation then
    // (cSessionKeeper::LookupGeneration): a read that hands the same snapshot
    // again finds it without a look-up while that store is the application's
    // and the generation stands. The store holds the session all that time
    // (every change to what it holds moves the generation), so the session
    // is not held here. Read and written on the main thread only; the thread
    // that made the snapshot never touches it.
    struct FoundSession {
        quint64 generation = 0;
        const void* store = nullptr;
        Session* session = nullptr;
    };
    FoundSession& Found() const { return mFound; }
    // A copy for the link that imports it (a read thread's snapshots may
    // carry none), made no earlier than `readAt`.
    CalALEvent BoundTo(std::shared_ptr<Cal> link, const std::optional<Date>& readAt) const;

    // What a session keeps as its event's UID (iCalUID): the event's UID;
    // for an occurrence of a series changed on its own, the series' UID,
    // ";RECURRENCE-ID=" and the occurrence's original start in UTC
    // ("20260316T120000Z"), so that each such occurrence is a session of its
    // own and is written and deleted alone.
    static QString LinkKey(const QString& uid, const std::optional<Date>& occurrence);
    struct Link {
        QString uid;
        std::optional<Date> occurrence;
    };
    static Link SplitLinkKey(const QString& key);

    // The moment an event holds shown on the local wall clock, with the
    // offset in force at that moment: the time the calendar program shows.
    static Date ToLocalClock(const Date& moment);
    // The moment a session's date stands for, given to its event: the
    // session's wall-clock time read with the offset in force at that time
    // on its own day (a date carrying today's offset on a day of the other
    // daylight-saving state is such a wall-clock time).
    static Date ToEventMoment(const Date& local);

private:
    CalALEvent(const ALCalendarEvent& event, std::shared_ptr<Cal> link, const std::optional<KnownCalendar>& known);
    bool mWhole = false;
    QString mSessionKey;
    // Together: what the main thread reads of a snapshot a session took.
    bool mPlainTimed = false;
    mutable FoundSession mFound;
};
