#pragma once

#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

struct icalcomponent_impl;
typedef struct icalcomponent_impl icalcomponent;

// One iCalendar file as libical parsed it: a VCALENDAR holding one event
// (VEVENT) or one task (VTODO), plus changed occurrences of the same event
// (components with RECURRENCE-ID). Everything else in the file (time zones,
// alarms, attendees, X- properties) is kept as read and written back.
//
// Moments are seconds since 1970-01-01 UTC. A TZID is resolved through the
// file's VTIMEZONE, else the system's zone database; floating times and
// dates (all-day values) are taken on the local wall clock of the program's
// Clock.
//
// libical moves a component's internal cursors even to read it, so every use
// of a document that other objects may share happens under lock(); a
// document is changed only by the one object that owns it (copies are made
// with Clone).
class ICalendarDocument {
public:
    enum class Kind { None, Event, Task };

    // One occurrence of the event in a range.
    struct Instance {
        qint64 start = 0;
        qint64 end = 0;
        // The occurrence's identity (its original start); none for a single
        // event.
        std::optional<qint64> occurrence;
        // Made from the rule of the event (false for a single event and for
        // an occurrence changed on its own).
        bool fromRule = false;
    };

    // Reads a file's text. Null with the reason when it is no iCalendar
    // text, holds no event or task, or the item has no UID.
    static std::shared_ptr<ICalendarDocument> Parse(const QByteArray& text, QString* error);
    // A new calendar object holding one empty item of that kind and UID.
    static std::shared_ptr<ICalendarDocument> Create(Kind kind, const QString& uid);
    ~ICalendarDocument();
    ICalendarDocument(const ICalendarDocument&) = delete;
    ICalendarDocument& operator=(const ICalendarDocument&) = delete;

    std::shared_ptr<ICalendarDocument> Clone() const;
    QRecursiveMutex& lock() const { return mLock; }
    QByteArray Serialize() const;
    // The text the document was read from (empty for a new one): a write
    // changes that text where the document changed, and nowhere else.
    const QByteArray& source() const { return mSource; }
    void setSource(const QByteArray& text) { mSource = text; }

    Kind kind() const { return mKind; }
    QString uid() const;
    // The item itself: the component without RECURRENCE-ID (the first item
    // when every one has one).
    icalcomponent* master() const { return mMaster; }
    icalcomponent* root() const { return mRoot; }
    // The changed occurrence with that original start, or null.
    icalcomponent* overrideFor(qint64 occurrence) const;
    // True when the master carries RRULE or RDATE.
    bool repeats() const;
    // Earliest start of every occurrence, and their latest end or a bound
    // past it (a plain counted rule is not walked to its end); last is the
    // largest qint64 for a rule without end.
    qint64 firstMoment() const;
    qint64 lastMoment() const;

    // The occurrences overlapping [from, to], ordered by start, at most
    // `limit` of them. A single event gives itself (when it overlaps).
    std::vector<Instance> Instances(qint64 from, qint64 to, int limit) const;
    // Whether the rule makes an occurrence starting at that moment (or a
    // changed occurrence has it as its original start).
    bool HasOccurrence(qint64 occurrence) const;

    // Makes the changed-occurrence component for this occurrence (a copy of
    // the master without its rules, dated as the instance) unless it is
    // there; returns it.
    icalcomponent* EnsureOverride(qint64 occurrence, qint64 start, qint64 end);
    // Removes one occurrence: drops its changed component and adds an
    // EXDATE to the master.
    void ExcludeOccurrence(qint64 occurrence);
    // Removes the item (the series and its changed occurrences); the items
    // of other UIDs stay.
    void RemoveItem();

    // What the getters of an item read from one component, taken in one go.
    struct Values {
        QString uid, title, notes, url, location;
        std::optional<qint64> start, end;
        // LAST-MODIFIED, else DTSTAMP.
        std::optional<qint64> modified;
        bool allDay = false;
        bool isMaster = false;
    };
    // The values of a component of this document. The master's are read
    // once and kept until ForgetValues: a document shared by several objects
    // never changes, and its owner forgets them before changing it.
    std::shared_ptr<const Values> ValuesOf(icalcomponent* c) const;
    void ForgetValues();

    // ---- values of one component ----
    static QString Text(icalcomponent* c, int propertyKind);
    static void SetText(icalcomponent* c, int propertyKind, const QString& text);
    // A date-valued property as a moment; none when absent. `isDate` tells
    // whether it was a DATE (all-day) value.
    static std::optional<qint64> Moment(icalcomponent* c, int propertyKind, bool* isDate = nullptr);
    // Writes the moment as a local DATE when asDate, else in the form the
    // property had (its TZID's zone, floating local time, or UTC; a new DTEND
    // takes the form of DTSTART); none removes the property. DTEND replaces
    // a DURATION.
    static void SetMoment(icalcomponent* c, int propertyKind, const std::optional<qint64>& moment,
                          bool asDate = false);
    // DTEND, else DTSTART + DURATION, else DTSTART (+ one day for a DATE).
    static std::optional<qint64> End(icalcomponent* c);
    static bool IsAllDay(icalcomponent* c);
    static std::optional<qint64> RecurrenceId(icalcomponent* c);

    // The local date (all-day value) of a moment as midnight local time, and
    // local midnight of a wall-clock date given as seconds since 1970 UTC.
    static qint64 LocalMidnight(qint64 moment);

private:
    ICalendarDocument(icalcomponent* root, icalcomponent* master, Kind kind);

    icalcomponent* mRoot;
    icalcomponent* mMaster;
    Kind mKind;
    mutable QRecursiveMutex mLock;
    mutable std::shared_ptr<const Values> mMasterValues;
    QByteArray mSource;
    // The master once RemoveItem took it out of the file: still read by the
    // object that removed it.
    icalcomponent* mDetached = nullptr;
};
