/*
 * Presents one folder of the calendar store as a calendar. Queries go to the shared store narrowed
 * to mUid, while the folder and its title file are handled here. A title given by a caller waits
 * in mPendingTitle until Save writes it or Update drops it. mIsNew lets Save make a missing
 * folder, and mGone, set by Update, makes the calendar answer as empty and refuse Save and Delete.
 */
#include "integrations/calendar/FolderCalendar.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "integrations/calendar/FolderCalendarEvent.h"
#include "integrations/calendar/FolderCalendarShared.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "integrations/calendar/FolderCalendarTask.h"
#include "platform/files/FolderItem.h"
#include "platform/files/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <unistd.h>

namespace {

const QString kDisplayName = QStringLiteral("displayname");

// Answers false so that a caller can log the reason and leave in one return statement.
bool failed(const char* operation, const QString& reason) {
    Debug::Warning(QStringLiteral("ALLeopardCalendar.") + QLatin1String(operation) +
                       QStringLiteral(" CALENDAR WRITE FAIL ") + reason,
                   3);
    return false;
}

QString freshUid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

}  // namespace

// The constructor is protected, so std::make_shared cannot reach it and plain new is used. Without
// a store or a uid the answer is null, so the other methods use both unchecked.
std::shared_ptr<FolderCalendar> FolderCalendar::Make(std::shared_ptr<FolderCalendarStore> store,
                                                     const QString& uid, bool isNew) {
    if (!store || uid.isEmpty())
        return nullptr;
    auto calendar = std::shared_ptr<FolderCalendar>(new FolderCalendar());
    calendar->mStore = std::move(store);
    calendar->mUid = uid;
    calendar->mIsNew = isNew;
    return calendar;
}

FolderCalendarStore& FolderCalendar::folderStore() const {
    // The cast needs no check at run time because Make takes nothing but a FolderCalendarStore.
    return static_cast<FolderCalendarStore&>(*mStore);
}

QString FolderCalendar::path() const {
    return folderStore().calendarPath(mUid);
}

std::shared_ptr<ALCalendarEvent> FolderCalendar::CreateEvent() {
    FolderCalendarItemFile file;
    file.calendarUid = mUid;
    file.doc = ICalendarDocument::Create(ICalendarDocument::Kind::Event, freshUid());
    // No other object holds this new document, so marking it owned spares the copy writable()
    // would make. It also leaves `original` empty, which tells the event's Save that there is no
    // earlier time to compare with. Nothing reaches the disk before that Save.
    file.docOwned = true;
    return FolderCalendarEvent::Make(std::static_pointer_cast<FolderCalendarStore>(mStore), std::move(file),
                                     std::nullopt);
}

std::shared_ptr<ALCalendarTask> FolderCalendar::CreateTask() {
    FolderCalendarItemFile file;
    file.calendarUid = mUid;
    file.doc = ICalendarDocument::Create(ICalendarDocument::Kind::Task, freshUid());
    file.docOwned = true;
    return FolderCalendarTask::Make(std::static_pointer_cast<FolderCalendarStore>(mStore), std::move(file));
}

bool FolderCalendar::Delete() {
    const QString folder = path();
    if (mGone || folder.isEmpty() || !QFileInfo(folder).isDir())
        return failed("Delete", QStringLiteral("the calendar folder %1 does not exist").arg(folder));
    if (!Utils::DeleteButMoveToTrash(FolderItem(folder)))
        return failed("Delete", QStringLiteral("%1 could not be moved to the Trash").arg(folder));
    return true;
}

bool FolderCalendar::Save() {
    const QString folder = path();
    if (!folderStore().available() || folder.isEmpty())
        return failed("Save", QStringLiteral("there is no calendar folder"));
    if (mGone)
        return failed("Save", QStringLiteral("the calendar folder %1 is gone").arg(folder));
    if (!QFileInfo(folder).isDir()) {
        if (!mIsNew)
            return failed("Save", QStringLiteral("the calendar folder %1 is gone").arg(folder));
        // mkdir makes one level only, so the folder above must exist already.
        if (!QDir().mkdir(folder))
            return failed("Save", QStringLiteral("the folder %1 could not be made").arg(folder));
    }
    // Cleared before the title is written: if that write fails, the folder exists and the title is
    // still pending, so a second Save only has to write the title. A folder that vanishes later is
    // then reported as gone, not made again.
    mIsNew = false;
    if (!mPendingTitle)
        return true;
    QString error;
    if (!SafeFileWriter::Write(folder + QLatin1Char('/') + kDisplayName, mPendingTitle->toUtf8() + '\n', &error))
        return failed("Save", error);
    mPendingTitle.reset();
    return true;
}

ALCalendarEventList FolderCalendar::Events(const Date& start, const Date& end) {
    return folderStore().Events(start, end, QStringList{mUid});
}

ALCalendarTaskList FolderCalendar::Tasks() {
    return folderStore().Tasks(QStringList{mUid});
}

void FolderCalendar::Update() {
    mPendingTitle.reset();
    // A new calendar without a folder is merely unsaved, not gone. Nothing in this class clears
    // mGone again.
    if (!QFileInfo(path()).isDir() && !mIsNew)
        mGone = true;
}

bool FolderCalendar::GetIsEditable() const {
    if (mGone)
        return false;
    const QString folder = path();
    if (mIsNew && !QFileInfo(folder).exists())
        return true;
    // Adding or replacing entries in a directory needs both write and search permission on it.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString FolderCalendar::GetTitle() const {
    if (mGone)
        return {};
    if (mPendingTitle)
        return *mPendingTitle;
    const QString first = FolderCalendarShared::displayNameIn(path() + QLatin1Char('/') + kDisplayName);
    return first.isEmpty() ? mUid : first;
}

QString FolderCalendar::GetUID() const {
    return mGone ? QString() : mUid;
}

bool FolderCalendar::GetTakesEvents() const {
    return !mGone && folderStore().calendarTakes(mUid, ICalendarDocument::Kind::Event);
}

bool FolderCalendar::GetTakesTasks() const {
    return !mGone && folderStore().calendarTakes(mUid, ICalendarDocument::Kind::Task);
}

void FolderCalendar::SetTitle(const QString& title) {
    // An empty title counts as pending too, because the optional then holds a value: GetTitle
    // answers it as it is, and Save writes a lone newline.
    mPendingTitle = title;
}
