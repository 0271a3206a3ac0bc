#pragma once

#include "integrations/calendar/ALCalendarItem.h"

// A timed event of a calendar. Dates are moments at offset 0 (UTC); none
// when the event has no such date.
class ALCalendarEvent : public ALCalendarItem {
public:
    ~ALCalendarEvent() override;

    std::optional<Date> startDate() const { return GetStartDate(); }
    void setStartDate(const std::optional<Date>& date) { SetStartDate(date); }
    std::optional<Date> endDate() const { return GetEndDate(); }
    void setEndDate(const std::optional<Date>& date) { SetEndDate(date); }
    bool isAllDay() const { return GetIsAllDay(); }
    // Sets the flag; then reads the end date once, and when the value is true
    // and there is no end date, writes the start date (none when there is
    // none) as the end date. Nothing is saved.
    void setIsAllDay(bool value);
    QString location() const { return GetLocation(); }
    void setLocation(const QString& location) { SetLocation(location); }
    // Which occurrence of a repeating event this object stands for; none for
    // an event that does not repeat and for the event itself.
    std::optional<Date> occurrence() const { return GetOccurrence(); }
    // True for an event whose own entry carries a repetition rule or extra
    // dates (the event itself and the occurrences made from it); false for a
    // single event and for an occurrence that was changed on its own.
    bool isRepeating() const { return GetIsRepeating(); }

    // Which stored event this object was read from, and in which state: two
    // objects with equal states hold the same values, so a reader may keep
    // what it took from the first. None when the store cannot tell, and for
    // an object changed since it was read.
    struct StoredState {
        // Where the event is kept and under which name; with the first
        // version number (an occurrence's start, say) the same for every
        // object of this event.
        QString place, item;
        qint64 version[4] = {0, 0, 0, 0};
        bool operator==(const StoredState&) const = default;
    };
    std::optional<StoredState> storedState() const { return GetStoredState(); }

protected:
    ALCalendarEvent();

    virtual std::optional<Date> GetEndDate() const;
    virtual bool GetIsAllDay() const;
    virtual QString GetLocation() const;
    virtual std::optional<Date> GetOccurrence() const;
    virtual std::optional<Date> GetStartDate() const;
    virtual bool GetIsRepeating() const;
    virtual std::optional<StoredState> GetStoredState() const;
    virtual void SetEndDate(const std::optional<Date>& date);
    virtual void SetIsAllDay(bool value);
    virtual void SetLocation(const QString& location);
    virtual void SetStartDate(const std::optional<Date>& date);
};

namespace Utils {

// The identity text of the event (Utils::EventHash of its start, end, notes,
// title and calendar's title). Throws NilObjectException when its dates or its
// calendar are missing.
QString GetEventHash(const ALCalendarEvent& event);

}  // namespace Utils
