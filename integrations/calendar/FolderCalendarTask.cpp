/*
 * Presents one VTODO of a calendar folder as a task object. Getters read the parsed document under
 * its guard, while setters change the document that mFile.writable() hands out, so edits stay in
 * memory until Save stamps them and has mFile write the file. The calendar is held apart from the
 * file as mCalendarUid, so a move is just a noted identifier until Save passes it on. Make is the
 * way in, and it guarantees the store and document that the other methods use without checking.
 */
#include "integrations/calendar/FolderCalendarTask.h"

#include "integrations/calendar/FolderCalendar.h"
#include "integrations/calendar/FolderCalendarShared.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "platform/RuntimeException.h"

#include <libical/ical.h>

using namespace FolderCalendarShared;

namespace {
const QString kClass = QStringLiteral("ALLeopardCalendarTask");
}

// Gives null without a store or a parsed document. The other methods rely on this and dereference
// both unchecked.
std::shared_ptr<FolderCalendarTask> FolderCalendarTask::Make(std::shared_ptr<FolderCalendarStore> store,
                                                             FolderCalendarItemFile file) {
    if (!store || !file.doc)
        return nullptr;
    // Plain new is needed because the constructor is protected, which std::make_shared could not
    // reach.
    auto task = std::shared_ptr<FolderCalendarTask>(new FolderCalendarTask());
    task->mStore = std::move(store);
    // Has to come before the move below, which may leave file.calendarUid empty.
    task->mCalendarUid = file.calendarUid;
    task->mFile = std::move(file);
    return task;
}

// The cast is unchecked. It holds because Make fills mStore from a FolderCalendarStore pointer.
FolderCalendarStore& FolderCalendarTask::folderStore() const {
    return static_cast<FolderCalendarStore&>(*mStore);
}

bool FolderCalendarTask::Save() {
    icalcomponent* c = mFile.writable().master();
    // Taken once, so that DTSTAMP and LAST-MODIFIED carry the same moment.
    const qint64 stamp = now();
    ICalendarDocument::SetMoment(c, ICAL_DTSTAMP_PROPERTY, stamp);
    ICalendarDocument::SetMoment(c, ICAL_LASTMODIFIED_PROPERTY, stamp);
    // Passes the calendar the task should be in, which differs from the one it was read from after
    // SetCalendar.
    return mFile.Write(folderStore(), kClass, mCalendarUid);
}

bool FolderCalendarTask::Delete() {
    return mFile.Remove(folderStore(), kClass, false);
}

// Answers with the calendar last set, even while the file has not been saved there yet.
std::shared_ptr<ALCalendar> FolderCalendarTask::GetCalendar() const {
    const auto guard = mFile.guard();
    return folderStore().makeCalendar(mCalendarUid);
}

// Prefers LAST-MODIFIED and falls back to DTSTAMP, the same order ICalendarDocument::ValuesOf
// uses.
std::optional<Date> FolderCalendarTask::GetModificationDate() const {
    const auto guard = mFile.guard();
    icalcomponent* c = mFile.doc->master();
    if (auto m = ICalendarDocument::Moment(c, ICAL_LASTMODIFIED_PROPERTY))
        return toDate(m);
    return toDate(ICalendarDocument::Moment(c, ICAL_DTSTAMP_PROPERTY));
}

QString FolderCalendarTask::GetNotes() const {
    const auto guard = mFile.guard();
    return ICalendarDocument::Text(mFile.doc->master(), ICAL_DESCRIPTION_PROPERTY);
}

QString FolderCalendarTask::GetTitle() const {
    const auto guard = mFile.guard();
    return ICalendarDocument::Text(mFile.doc->master(), ICAL_SUMMARY_PROPERTY);
}

QString FolderCalendarTask::getUID() const {
    const auto guard = mFile.guard();
    return mFile.doc->uid();
}

QString FolderCalendarTask::GetURL() const {
    const auto guard = mFile.guard();
    return ICalendarDocument::Text(mFile.doc->master(), ICAL_URL_PROPERTY);
}

// Both checks run before anything changes, so a refused calendar leaves the task as it was.
// Nothing on disk moves here.
void FolderCalendarTask::SetCalendar(const std::shared_ptr<ALCalendar>& calendar) {
    if (!calendar)
        throw NilObjectException(QStringLiteral("No calendar to move the task to"));
    if (!std::dynamic_pointer_cast<FolderCalendar>(calendar) || calendar->store() != mStore)
        throw IllegalCastException(QStringLiteral("The calendar belongs to another store"));
    mCalendarUid = calendar->uid();
}

// An empty text removes DESCRIPTION altogether, as SetText does for the title and URL too.
void FolderCalendarTask::SetNotes(const QString& notes) {
    icalcomponent* c = mFile.writable().master();
    const auto guard = mFile.guard();
    ICalendarDocument::SetText(c, ICAL_DESCRIPTION_PROPERTY, notes);
}

void FolderCalendarTask::SetTitle(const QString& title) {
    icalcomponent* c = mFile.writable().master();
    const auto guard = mFile.guard();
    ICalendarDocument::SetText(c, ICAL_SUMMARY_PROPERTY, title);
}

void FolderCalendarTask::SetURL(const QString& url) {
    icalcomponent* c = mFile.writable().master();
    const auto guard = mFile.guard();
    ICalendarDocument::SetText(c, ICAL_URL_PROPERTY, acceptedUrl(url));
}

std::optional<Date> FolderCalendarTask::GetCompletionDate() const {
    const auto guard = mFile.guard();
    return toDate(ICalendarDocument::Moment(mFile.doc->master(), ICAL_COMPLETED_PROPERTY));
}

std::optional<Date> FolderCalendarTask::GetDueDate() const {
    const auto guard = mFile.guard();
    return toDate(ICalendarDocument::Moment(mFile.doc->master(), ICAL_DUE_PROPERTY));
}

// A missing PRIORITY reads as 0, which iCalendar defines as "undefined".
qint64 FolderCalendarTask::GetPriority() const {
    const auto guard = mFile.guard();
    icalproperty* p = icalcomponent_get_first_property(mFile.doc->master(), ICAL_PRIORITY_PROPERTY);
    return p ? icalproperty_get_priority(p) : 0;
}

// No date removes COMPLETED, making the task open again. A date is written in UTC whatever form
// the file used.
void FolderCalendarTask::SetCompletionDate(const std::optional<Date>& date) {
    icalcomponent* c = mFile.writable().master();
    const auto guard = mFile.guard();
    ICalendarDocument::SetMoment(c, ICAL_COMPLETED_PROPERTY, toMoment(date));
}

// A due time that had a resolved zone or was floating keeps that form; a task without one gets
// UTC.
void FolderCalendarTask::SetDueDate(const std::optional<Date>& date) {
    icalcomponent* c = mFile.writable().master();
    const auto guard = mFile.guard();
    ICalendarDocument::SetMoment(c, ICAL_DUE_PROPERTY, toMoment(date));
}

void FolderCalendarTask::SetPriority(qint64 priority) {
    icalcomponent* c = mFile.writable().master();
    // Clears repeated PRIORITY lines as well, since GetPriority reads the first one it finds. A
    // removed property belongs to the caller, hence the free.
    while (icalproperty* p = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
    icalcomponent_add_property(c, icalproperty_new_priority(static_cast<int>(priority)));
}
