#pragma once

#include "integrations/calendar/ALCalendarItem.h"

#include <QtGlobal>

// A to-do item of a calendar. Dates are moments at offset 0; none when unset.
class ALCalendarTask : public ALCalendarItem {
public:
    ~ALCalendarTask() override;

    std::optional<Date> dueDate() const { return GetDueDate(); }
    void setDueDate(const std::optional<Date>& date) { SetDueDate(date); }
    std::optional<Date> completionDate() const { return GetCompletionDate(); }
    void setCompletionDate(const std::optional<Date>& date) { SetCompletionDate(date); }
    // The priority as the store numbers it (iCalendar: 0 none, 1 highest to
    // 9 lowest), passed through unchanged.
    qint64 priority() const { return GetPriority(); }
    void setPriority(qint64 priority) { SetPriority(priority); }
    // Done when it has a completion date. Setting true stamps the current
    // moment unless a completion date is there already; false clears it.
    bool isCompleted() const;
    void setIsCompleted(bool completed);

protected:
    ALCalendarTask();

    virtual std::optional<Date> GetCompletionDate() const;
    virtual std::optional<Date> GetDueDate() const;
    virtual qint64 GetPriority() const;
    virtual void SetCompletionDate(const std::optional<Date>& date);
    virtual void SetDueDate(const std::optional<Date>& date);
    virtual void SetPriority(qint64 priority);
};
