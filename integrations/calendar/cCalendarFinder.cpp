/*
 * Turns the calendar store's answer into a list of key and title pairs, and looks a title up in
 * such a list. GetCalendarKey goes through GetAllCalendarsMacPC, so it finds just the calendars
 * listed there, under the titles given there. Exceptions derived from std::exception end here as
 * no list or an empty key.
 */
#include "integrations/calendar/cCalendarFinder.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/calendar/ALCalendar.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/ALCalendarStore.h"
#include "platform/RuntimeException.h"

#include <algorithm>

std::optional<cCalendarFinder::CalendarDictionary> cCalendarFinder::GetAllCalendars2() {
    return GetAllCalendarsMacPC();
}

// No value means that no listing could be made; an empty list means that the store answered but
// had no calendar that takes events.
std::optional<cCalendarFinder::CalendarDictionary> cCalendarFinder::GetAllCalendarsMacPC() {
    if (const App* app = App::instance()) {
        if (app->SafeMode.load() || app->SafeModeForCalendarSync.load())
            return std::nullopt;
    }
    try {
        CalendarDictionary calendars;
        const auto store = ALCalendarKit::GetStore();
        if (!store)
            return std::nullopt;
        const ALCalendarList list = store->Calendars();
        if (!list)
            return std::nullopt;
        for (const auto& calendar : *list) {
            if (!calendar)
                continue;
            // Calendars that take events, tasks too or not: many hold both
            // (a CalDAV collection with its to-dos), and calendar sync
            // reads and writes their events only. A list of tasks alone is
            // left out; one that declares nothing takes events.
            if (calendar->takesTasks() && !calendar->takesEvents())
                continue;
            QString title = calendar->title();
            // The renaming comes before the pair is stored, so GetCalendarKey finds this calendar
            // by "Calendar".
            if (title == QLatin1String("DEFAULT_CALENDAR_NAME"))
                title = QStringLiteral("Calendar");
            const QString key = calendar->uid();
            auto it = std::find_if(calendars.begin(), calendars.end(),
                                   [&key](const auto& entry) { return entry.first == key; });
            // A key is listed once: a repeat replaces the title but keeps the first one's place.
            // Keys a, b, a titled X, Y, Z give (a, Z), (b, Y).
            if (it != calendars.end())
                it->second = title;
            else
                calendars.append({key, title});
        }
        return calendars;
    } catch (const KeyNotFoundException&) {
        Debug::Warning(QStringLiteral("cCalendarFinder.GetAllCalendarsMacPC: GetSelectionKey: Key not in "
                                      "the dictionary"),
                       3);
        return std::nullopt;
    } catch (const OutOfBoundsException&) {
        Debug::Warning(QStringLiteral("cCalendarFinder.GetAllCalendarsMacPC: GetSelectionKey: The index "
                                      "of the key is out of bounds!"),
                       3);
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString cCalendarFinder::GetCalendarKey(const QString& title) {
    try {
        const auto calendars = GetAllCalendarsMacPC();
        if (!calendars)
            return QString();
        // The title as given first: another calendar's may differ from it
        // in letter case only.
        for (qsizetype i = calendars->size() - 1; i >= 0; --i) {
            // Both passes run from the end, so the later of two equal titles wins. With "Work"
            // under key a and then "work" under key b, "Work" gives a by this pass, and "WORK"
            // gives b by the next.
            if (calendars->at(i).second == title)
                return calendars->at(i).first;
        }
        for (qsizetype i = calendars->size() - 1; i >= 0; --i) {
            if (calendars->at(i).second.compare(title, Qt::CaseInsensitive) == 0)
                return calendars->at(i).first;
        }
        return QString();
    } catch (const NilObjectException&) {
        Debug::Warning(QStringLiteral("The text encoding is unknown."), 3);
    } catch (const KeyNotFoundException&) {
        Debug::Warning(QStringLiteral("GetCalendarKey failed!"), 3);
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("CalendarFinder.GetCalendarKey failed"), 3);
    }
    // Reached after a logged failure; the caller gets the same empty key as for an unknown title.
    return QString();
}
