/*
 * Derives an event's duration, hash and import comment from the values it was built with. The
 * event methods work on mValues and cope with a missing start or end. The CalParser functions
 * reduce a title to its short form and join it to the notes unless it would only repeat the
 * project or the notes.
 */
#include "model/calendar/CalEvent.h"

#include "core/utils/UtilsUID.h"
#include "model/project/Project.h"
#include "model/session/Session.h"

// Members are initialised in the order the class declares them, so mValues must be declared after
// StartDate and EndDate, which read from values before it is moved away.
CalEvent::CalEvent(Values values)
    : CreationDate(Date::now()),
      StartDate(values.start),
      EndDate(values.end),
      mValues(std::move(values)) {}

Date CalEvent::GetStartDate() const {
    return mValues.start.value_or(Date());
}

int64_t CalEvent::GetDuration() const {
    if (!mValues.start || !mValues.end)
        return 0;
    // Cuts to the start of the minute, also before 1970, where % gives a negative rest: -30
    // becomes -60. An event from 10:00:50 to 10:02:10 thus lasts 120 seconds, not 80.
    const auto minute = [](const Date& d) {
        const qint64 s = qint64(d.UnixSeconds());
        return s - ((s % 60) + 60) % 60;
    };
    return minute(*mValues.end) - minute(*mValues.start);
}

QString CalEvent::GetHash() const {
    // A hash that came with the values wins; otherwise it is worked out anew on each call.
    if (!mValues.hash.isEmpty())
        return mValues.hash;
    if (!mValues.start || !mValues.end)
        return QString();
    return Utils::EventHash(*mValues.start, *mValues.end, mValues.notes, mValues.summary,
                            mValues.calendarTitle);
}

namespace CalParser {

QString ShortTitleFor(const QString& title, const QString& projectName) {
    const QChar dash(0x2014);
    const QString name = projectName.trimmed();
    // A name with a dash of its own would be cut in the middle below: for the project "Roof —
    // North", the title "Roof — North — visit" must give "Roof — North", not "Roof". Cutting the
    // title by length keeps its own letter case.
    if (name.contains(dash)) {
        const QString whole = title.trimmed();
        if (whole.compare(name, Qt::CaseInsensitive) == 0 ||
            whole.startsWith(name + QLatin1Char(' ') + dash, Qt::CaseInsensitive))
            return whole.left(name.size());
    }
    const qsizetype at = title.indexOf(dash);
    return (at >= 0 ? title.left(at) : title).trimmed();
}

QString MakeCommentForImport(const Session& session, const CalEvent& event) {
    const auto project = session.myProject();
    const QString name = project ? project->Name() : QString();
    // The stored short summary serves unless the project's name holds a dash; then the full title
    // is cut again with the name known.
    const QString shortTitle =
        name.contains(QChar(0x2014)) ? ShortTitleFor(event.values().summary, name) : event.values().shortSummary;
    return MakeCommentForImport(shortTitle, event.GetComment(), name, project ? project->JobNumber() : QString());
}

QString MakeCommentForImport(const QString& shortTitle, const QString& notes, const QString& name,
                             const QString& job) {
    const QString title = shortTitle.trimmed();
    if (title.isEmpty())
        return notes;
    const auto same = [&title](const QString& s) { return !s.isEmpty() && title.compare(s, Qt::CaseInsensitive) == 0; };
    if (same(name) || same(job) || same(QLatin1Char('[') + job + QLatin1Char(']')) ||
        (!name.isEmpty() && title.startsWith(name + QStringLiteral(" - "), Qt::CaseInsensitive)))
        return notes;
    // Notes that already hold the title stay as they are. Otherwise "Site visit" and "Bring keys"
    // become "Site visit: Bring keys".
    if (notes.contains(title, Qt::CaseInsensitive))
        return notes;
    return notes.isEmpty() ? title : title + QStringLiteral(": ") + notes;
}

}  // namespace CalParser
