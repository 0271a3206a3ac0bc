#include "integrations/calendar/FolderCalendarItemFile.h"

#include "core/diagnostics/Debug.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SafeFileWriter.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

bool failed(const QString& className, const char* operation, const QString& reason) {
    Debug::Warning(className + QLatin1Char('.') + QLatin1String(operation) +
                       QStringLiteral(" CALENDAR WRITE FAIL ") + reason,
                   3);
    return false;
}

}  // namespace

ICalendarDocument& FolderCalendarItemFile::writable() {
    if (!docOwned) {
        doc = doc->Clone();
        docOwned = true;
    }
    // The caller is about to change it.
    doc->ForgetValues();
    return *doc;
}

bool FolderCalendarItemFile::Write(FolderCalendarStore& store, const QString& className,
                                   const QString& targetCalendar) {
    if (!store.available())
        return failed(className, "Save", QStringLiteral("there is no calendar folder"));
    if (targetCalendar.isEmpty())
        return failed(className, "Save", QStringLiteral("the item has no calendar"));
    const QString folder = store.calendarPath(targetCalendar);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return failed(className, "Save", QStringLiteral("the calendar %1 does not exist").arg(targetCalendar));
    const bool isNew = fileName.isEmpty();
    const bool moves = !isNew && targetCalendar != calendarUid;
    const QString oldPath = isNew ? QString() : store.calendarPath(calendarUid) + QLatin1Char('/') + fileName;
    if (!isNew) {
        const auto now = FolderCalendarStore::StampOf(oldPath);
        if (!now || !(*now == stamp))
            return failed(className, "Save", QStringLiteral("%1 was changed by another program").arg(oldPath));
    }
    const QString name = isNew || moves ? FolderCalendarStore::FileNameForUid(doc->uid()) : fileName;
    const QString path = folder + QLatin1Char('/') + name;
    if ((isNew || moves) && QFileInfo::exists(path))
        return failed(className, "Save", QStringLiteral("%1 exists already").arg(path));
    QString error;
    if (!SafeFileWriter::Write(path, doc->Serialize(), &error, 0644))
        return failed(className, "Save", error);
    if (moves) {
        if (const int code = FileSystem::removeEntry(oldPath))
            failed(className, "Save", QStringLiteral("%1 could not be removed: %2")
                                          .arg(oldPath, QString::fromLocal8Bit(std::strerror(code))));
    }
    calendarUid = targetCalendar;
    fileName = name;
    stamp = FolderCalendarStore::StampOf(path).value_or(FolderCalendarStore::FileStamp{});
    return true;
}

bool FolderCalendarItemFile::Remove(FolderCalendarStore& store, const QString& className, bool rewrite) {
    if (fileName.isEmpty())
        return failed(className, "Delete", QStringLiteral("the item was never saved"));
    const QString path = store.calendarPath(calendarUid) + QLatin1Char('/') + fileName;
    const auto now = FolderCalendarStore::StampOf(path);
    if (!now)
        return failed(className, "Delete", QStringLiteral("%1 is gone").arg(path));
    if (!(*now == stamp))
        return failed(className, "Delete", QStringLiteral("%1 was changed by another program").arg(path));
    if (rewrite) {
        QString error;
        if (!SafeFileWriter::Write(path, doc->Serialize(), &error, 0644))
            return failed(className, "Delete", error);
        stamp = FolderCalendarStore::StampOf(path).value_or(FolderCalendarStore::FileStamp{});
        return true;
    }
    if (const int code = FileSystem::removeEntry(path))
        return failed(className, "Delete", QStringLiteral("%1 could not be removed: %2")
                                               .arg(path, QString::fromLocal8Bit(std::strerror(code))));
    return true;
}
