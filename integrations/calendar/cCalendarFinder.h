#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Lists the store's calendars that take events only, and finds a calendar's
// key from its title. Keeps nothing between calls: every call asks the store
// afresh. Runs on its caller's thread (the main thread, or a calendar thread
// holding the calendar lock).
class cCalendarFinder {
public:
    // Store key and title, in the store's order (a title may repeat).
    using CalendarDictionary = QList<QPair<QString, QString>>;

    virtual ~cCalendarFinder() = default;

    // The same as GetAllCalendarsMacPC.
    virtual std::optional<CalendarDictionary> GetAllCalendars2();
    // The event-only calendars; none in either safe mode, without a store or
    // after an error. A calendar that also takes tasks is left out; one that
    // declares neither counts as events only. The store's default calendar
    // "DEFAULT_CALENDAR_NAME" is listed as "Calendar".
    virtual std::optional<CalendarDictionary> GetAllCalendarsMacPC();
    // The key of a calendar with that title (letter case ignored; of two,
    // the later in the store's order), or empty text.
    virtual QString GetCalendarKey(const QString& title);
};
