#pragma once

#include "model/money/Currency.h"
#include "platform/Date.h"

#include <QString>

#include <memory>
#include <optional>

class Cal;
class Category;
class Session;

// A calendar event as the records see it: the values the calendar layer
// read from the store through one calendar link, with the category and
// amount it found in the title. A plain value, made on the reading thread
// and handed whole to the main thread.
class CalEvent {
public:
    struct Values {
        QString uid;
        QString summary;       // the title
        QString shortSummary;  // the title without the category and amount marks
        QString notes;
        std::optional<Date> start, end;
        QString calendarTitle;
        std::shared_ptr<Cal> calendar;
        std::shared_ptr<Category> category;
        Currency expenseAmount;
        // The store's own values, kept by the calendar layer's snapshot: the
        // fingerprint of the event as stored (not of the converted dates),
        // its calendar's identifier, when it last changed and whether it
        // repeats.
        QString hash;
        QString calendarUid;
        std::optional<Date> modificationDate;
        bool repeating = false;
        // The store marks it as taking whole days (dates without times).
        bool allDay = false;
    };
    // CreationDate is the moment the event is made (read from the store).
    explicit CalEvent(Values values);

    Date CreationDate;
    std::optional<Date> StartDate;
    std::optional<Date> EndDate;

    QString GetUID() const { return mValues.uid; }
    QString GetSummary() const { return mValues.summary; }
    QString GetComment() const { return mValues.notes; }
    std::shared_ptr<Cal> GetCalendar() const { return mValues.calendar; }
    std::shared_ptr<Category> GetCategory() const { return mValues.category; }
    Currency GetExpenseAmount() const { return mValues.expenseAmount; }
    Date GetStartDate() const;
    // Seconds from start to end, each with its seconds dropped; 0 without
    // both.
    int64_t GetDuration() const;
    // The event's fingerprint, as Utils::GetEventHash gives it for the store
    // event (the snapshot's when it kept one); "" without start and end.
    QString GetHash() const;
    const Values& values() const { return mValues; }

protected:
    Values mValues;
};

namespace CalParser {

// The short title of an event's title as read for the project: the part
// before the first em dash, trimmed; but a title this program made for a
// project whose name holds an em dash itself ("Shed — North — gutter") has
// the whole name as its short title.
QString ShortTitleFor(const QString& title, const QString& projectName);
// The notes a session takes from an event: the event's notes, preceded by
// its short title and ": " (or the short title alone without notes) unless
// that title is the project's name or job number (bare or in brackets),
// begins with the project's name and " - ", or is already in the notes.
QString MakeCommentForImport(const Session& session, const CalEvent& event);
// The same from the event's short title and notes and the project's name and
// job number.
QString MakeCommentForImport(const QString& shortTitle, const QString& notes, const QString& projectName,
                             const QString& jobNumber);

}  // namespace CalParser
