/*
 * Turns an event of the calendar layer into a snapshot the records can use, and converts between
 * event moments, local clock times and session link keys. The constructors meet in one private
 * constructor, which reads the event step by step and keeps what it got if a step fails. Resolve
 * comes later, on the main thread, and fills in the category and amount from the copied text.
 * BoundTo then gives a copy its own calendar link without reading the event again.
 */
#include "integrations/calendar/CalALEvent.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsUID.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/CalParser.h"
#include "model/calendar/Cal.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "core/utils/FoldedKey.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"

#include <QDateTime>

#include <cmath>

Date CalALEvent::ToLocalClock(const Date& moment) {
    const double secs = moment.UnixSeconds();
    // Floor, not a plain cast, keeps moments before 1970 in their own second: -0.5 becomes -1, not
    // 0. The offset comes in seconds and Date takes hours, so 7200 becomes 2.0.
    const int offset = Clock::localOffsetAt(qint64(std::floor(secs)));
    return Date::fromUnixSeconds(secs, offset / 3600.0);
}

Date CalALEvent::ToEventMoment(const Date& local) {
    // Before 1970 the conversion has no moment to give; the date's own is
    // the best there is.
    if (local.UnixSeconds() < 0)
        return local;
    return ToLocalClock(Date::fromUnixSeconds(double(Utils::GetUnixTimeFromDate(local)), 0.0));
}

namespace {
const QString kOccurrenceMark = QStringLiteral(";RECURRENCE-ID=");
const QString kOccurrenceFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");
}  // namespace

QString CalALEvent::LinkKey(const QString& uid, const std::optional<Date>& occurrence) {
    if (!occurrence)
        return uid;
    // The key holds whole seconds, so a fraction in the occurrence's start is lost and does not
    // come back from SplitLinkKey.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(qint64(std::floor(occurrence->UnixSeconds())), Qt::UTC);
    return uid + kOccurrenceMark + utc.toString(kOccurrenceFormat);
}

CalALEvent::Link CalALEvent::SplitLinkKey(const QString& key) {
    // The last mark counts, so a uid that contains the mark itself survives. A key that starts
    // with the mark, or whose tail is no valid date, is taken whole as the uid.
    const qsizetype at = key.lastIndexOf(kOccurrenceMark);
    if (at > 0) {
        const QDateTime utc = QDateTime::fromString(key.mid(at + kOccurrenceMark.size()), kOccurrenceFormat);
        if (utc.isValid()) {
            // The Z in the format is a quoted literal, so parsing does not make the result UTC;
            // the same date and time are read again as UTC here.
            const QDateTime asUtc(utc.date(), utc.time(), Qt::UTC);
            return {key.left(at), Date::fromUnixSeconds(double(asUtc.toSecsSinceEpoch()), 0)};
        }
    }
    return {key, std::nullopt};
}

CalALEvent::CalALEvent(const ALCalendarEvent& event, std::shared_ptr<Cal> link)
    : CalALEvent(event, std::move(link), std::nullopt) {}

CalALEvent::CalALEvent(const ALCalendarEvent& event, std::shared_ptr<Cal> link, const KnownCalendar& calendar)
    : CalALEvent(event, std::move(link), std::optional<KnownCalendar>(calendar)) {}

CalALEvent::CalALEvent(const ALCalendarEvent& event, std::shared_ptr<Cal> link,
                       const std::optional<KnownCalendar>& known)
    : CalEvent(Values{}) {
    mValues.calendar = std::move(link);
    try {
        // One reading of the clock serves both the offset and a missing
        // modification date.
        const Date now = Date::now();
        const std::optional<Date> own = event.modificationDate();
        Date modified = own.value_or(now);
        modified.SetGMTOffset(now.GMTOffset());
        mValues.modificationDate = modified;
        mValues.repeating = event.isRepeating();
        mValues.allDay = event.isAllDay();
        // An occurrence changed on its own is a session of its own.
        mValues.uid = mValues.repeating ? event.uid() : LinkKey(event.uid(), event.occurrence());
        mSessionKey = FoldedKey(mValues.uid);
        mValues.summary = event.title();
        mValues.shortSummary = CalParser::GetTitleShort(mValues.summary);
        mValues.notes = event.notes();
        if (known) {
            mValues.calendarUid = known->uid;
            mValues.calendarTitle = known->title;
        } else if (const auto calendar = event.calendar()) {
            mValues.calendarUid = calendar->uid();
            mValues.calendarTitle = calendar->title();
        }
        const auto start = event.startDate();
        const auto end = event.endDate();
        if (start)
            mValues.start = ToLocalClock(*start);
        if (end)
            mValues.end = ToLocalClock(*end);
        StartDate = mValues.start;
        EndDate = mValues.end;
        // Uses the event's own moments, not the local-clock copies, and needs the notes, title and
        // calendar title filled in above.
        if (start && end)
            mValues.hash = Utils::EventHash(*start, *end, mValues.notes, mValues.summary, mValues.calendarTitle);
        // Last step of the try, so a failure anywhere before it leaves the snapshot marked as not
        // whole.
        mWhole = own.has_value();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalALEvent.Constructor"), 3, &e);
    }
    // Runs after a failed read too, and needs StartDate and EndDate set first. An event that ends
    // as it starts still qualifies.
    mPlainTimed = !mValues.repeating && StartDate && EndDate && !(*EndDate < *StartDate) && !IsAllDay() &&
                  !mValues.hash.isEmpty();
}

// A length of 172800 seconds is two whole days and counts; 90000, a day of 25 hours, counts only
// through the store's mark. Zero is shut out because it would pass the remainder test.
bool CalALEvent::IsAllDay() const {
    const int64_t d = GetDuration();
    return mValues.allDay || (d != 0 && d % 86400 == 0);
}

CalALEvent CalALEvent::BoundTo(std::shared_ptr<Cal> link, const std::optional<Date>& readAt) const {
    CalALEvent copy(*this);
    copy.mValues.calendar = std::move(link);
    // Moves the creation date forward only; a copy already later than readAt keeps its own.
    if (readAt && copy.CreationDate < *readAt)
        copy.CreationDate = *readAt;
    return copy;
}

void CalALEvent::Resolve() {
    mValues.category = CalParser::GetCategory(mValues.summary + QLatin1Char(' ') + mValues.notes);
    // The name of a project that reads the calendar names that project, not
    // an amount ("Grant €5000 kickoff" is no expense of 5,000).
    QStringList names;
    if (mValues.calendar)
        for (const auto& project : mValues.calendar->ReadingProjects())
            if (project)
                names << project->Name();
    mValues.expenseAmount = CalParser::GetExpense(CalParser::WithoutProjectNames(mValues.summary, names));
}

// The date can be missing when reading the event failed before it was set; callers, IsNewer among
// them, then get the exception.
Date CalALEvent::GetLastModified() const {
    if (!mValues.modificationDate)
        throw NilObjectException(QStringLiteral("The calendar event has no modification date"));
    return *mValues.modificationDate;
}

bool CalALEvent::IsNewer(Session& session) const {
    // Compares whole seconds, so 100.2 and 100.9 count as the same moment.
    return qint64(GetLastModified().TotalSeconds()) != qint64(session.GetLastModified().TotalSeconds());
}
