#pragma once

#include "integrations/calendar/ALCalendar.h"
#include "platform/Date.h"

#include <QString>

#include <memory>
#include <optional>

// What events and tasks of the calendar store have in common. As with
// ALCalendar, every property goes through one protected hook per access and
// the hooks do nothing here; objects come only from a store, a new one on
// every request, and compare by identifier whatever their class (an event and
// a task with one identifier are equal).
//
// Setters change this object only; Save writes the values to the store,
// Update reads them again (unsaved changes are lost), Delete removes the item
// from the store. An object is used by one thread at a time; errors a hook
// raises reach the caller.
class ALCalendarItem : public std::enable_shared_from_this<ALCalendarItem> {
public:
    virtual ~ALCalendarItem();
    ALCalendarItem(const ALCalendarItem&) = delete;
    ALCalendarItem& operator=(const ALCalendarItem&) = delete;

    QString uid() const { return getUID(); }
    QString title() const { return GetTitle(); }
    void setTitle(const QString& title) { SetTitle(title); }
    // Free text; "" when the item has none.
    QString notes() const { return GetNotes(); }
    void setNotes(const QString& notes) { SetNotes(notes); }
    // A URL as text; "" when none. A text that is no URL is stored as none.
    QString url() const { return GetURL(); }
    void setUrl(const QString& url) { SetURL(url); }
    // The calendar that holds the item, none when it has none. Writing it
    // moves the item to that calendar at its next Save.
    std::shared_ptr<ALCalendar> calendar() const { return GetCalendar(); }
    void setCalendar(const std::shared_ptr<ALCalendar>& calendar) { SetCalendar(calendar); }
    // When the item last changed in the store; none when unknown.
    std::optional<Date> modificationDate() const { return GetModificationDate(); }
    std::shared_ptr<ALCalendarStore> store() const { return mStore; }

    // Removes the item from the store (for an occurrence of a repeating
    // event: that occurrence only). True when removed; a refusal is logged.
    // Base: does nothing, false.
    virtual bool Delete();
    // Writes the item's values to the store (for an occurrence: that
    // occurrence only). True when written; a refusal is logged. Base: does
    // nothing, false.
    virtual bool Save();
    // Reloads the values from the store. Base: does nothing.
    virtual void Update();

    // Three-way comparison by identifier, byte by byte and case-sensitive:
    // -1, 0 or 1; 1 against none without reading an identifier. Errors pass
    // to the caller.
    int Operator_Compare(const std::shared_ptr<const ALCalendarItem>& other) const;
    // Both none: equal; one none: different; else Operator_Compare is 0.
    static bool Equal(const std::shared_ptr<const ALCalendarItem>& a,
                      const std::shared_ptr<const ALCalendarItem>& b);

protected:
    ALCalendarItem();

    virtual std::shared_ptr<ALCalendar> GetCalendar() const;
    virtual std::optional<Date> GetModificationDate() const;
    virtual QString GetNotes() const;
    virtual QString GetTitle() const;
    virtual QString getUID() const;
    virtual QString GetURL() const;
    virtual void SetCalendar(const std::shared_ptr<ALCalendar>& calendar);
    virtual void SetNotes(const QString& notes);
    virtual void SetTitle(const QString& title);
    virtual void SetURL(const QString& url);

    std::shared_ptr<ALCalendarStore> mStore;
};
