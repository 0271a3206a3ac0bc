/*
 * Does the file work for events and tasks: copies a shared document before its first change, then
 * writes or removes the item. Write and Remove lay the document's change over the text the file
 * holds at that moment, and compare file stamps so that another program's write in between is
 * noticed. After a successful write, written() makes the new text the base for the next one.
 */
#include "integrations/calendar/FolderCalendarItemFile.h"

#include "core/diagnostics/Debug.h"
#include "integrations/calendar/ICalendarText.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// The class name is a parameter because several item classes share this code and each logs under
// its own name.
bool failed(const QString& className, const char* operation, const QString& reason) {
    Debug::Warning(className + QLatin1Char('.') + QLatin1String(operation) +
                       QStringLiteral(" CALENDAR WRITE FAIL ") + reason,
                   3);
    return false;
}

}  // namespace

ICalendarDocument& FolderCalendarItemFile::writable() {
    if (!docOwned) {
        // Other holders of the old document go on reading it unchanged. It is kept as `original`,
        // so that a Save can compare new times with those read.
        original = doc;
        doc = doc->Clone();
        docOwned = true;
    }
    // The caller is about to change it.
    doc->ForgetValues();
    return *doc;
}

namespace {

// The file's bytes as they are now, and its stamp then; none when it cannot
// be read.
std::optional<QByteArray> currentText(const QString& path, FolderCalendarStore::FileStamp* stamp) {
    // Taking the stamp before and after the read shows whether the file changed meanwhile; the
    // size check also catches a short read. The stamp handed out therefore belongs to exactly
    // these bytes. Files above 4 MiB (4194304 bytes) are not read.
    const auto before = FolderCalendarStore::StampOf(path);
    if (!before || before->size > 4 * 1024 * 1024)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    const auto after = FolderCalendarStore::StampOf(path);
    if (!after || !(*after == *before) || text.size() != before->size)
        return std::nullopt;
    *stamp = *before;
    return text;
}

// Anything written must be an item the store's own reader takes again.
bool readsBack(const QByteArray& text, const QString& uid, QString* why) {
    const auto back = ICalendarDocument::Parse(text, why);
    // Text that parses but carries another UID is refused too, as the item would no longer be
    // found under its own.
    if (back && back->uid() != uid) {
        *why = QStringLiteral("its item has another UID");
        return false;
    }
    return back != nullptr;
}

}  // namespace

std::optional<QByteArray> FolderCalendarItemFile::rewritten(const QString& path, const QString& className,
                                                            const char* operation,
                                                            FolderCalendarStore::FileStamp* seen) {
    const auto now = currentText(path, seen);
    if (!now) {
        failed(className, operation, QStringLiteral("%1 is gone").arg(path));
        return std::nullopt;
    }
    QString error;
    // Three texts meet here: the file as it is now, the text the document was read from, and the
    // changed document. The first two tell what others changed, the last two what this object
    // changed.
    const auto text = ICalendarText::Rewrite(*now, doc->source(), *doc, &error);
    if (!text)
        failed(className, operation, path + QLatin1Char(' ') + error);
    return text;
}

void FolderCalendarItemFile::written(const QString& path, const QByteArray& text) {
    // Without the new stamp, a later Remove would take this object's own write for that of another
    // program.
    stamp = FolderCalendarStore::StampOf(path).value_or(FolderCalendarStore::FileStamp{});
    // The next write of this object goes over the text it wrote.
    if (docOwned) {
        doc->setSource(text);
        // The copy is what the next Save compares with, so an unchanged time does not raise
        // SEQUENCE a second time.
        original = doc->Clone();
    }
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
    // An item without source text has nothing to lay a change over, so it is serialized whole.
    const bool isNew = fileName.isEmpty() || doc->source().isEmpty();
    const bool moves = !fileName.isEmpty() && targetCalendar != calendarUid;
    const QString oldPath = fileName.isEmpty() ? QString() : store.calendarPath(calendarUid) + QLatin1Char('/') + fileName;
    if (!fileName.isEmpty()) {
        const auto now = FolderCalendarStore::StampOf(oldPath);
        if (!now)
            return failed(className, "Save", QStringLiteral("%1 was changed by another program").arg(oldPath));
    }
    // Moving takes the whole file along, which would carry items of other UIDs into the target
    // calendar.
    if (moves && ICalendarText::OtherItems(*doc, doc->uid()) > 0)
        return failed(className, "Save", QStringLiteral("%1 holds the items of other programs too; not moved").arg(oldPath));
    // A file saved in place keeps its name, even one not derived from the UID. Example: "a.ics"
    // moved from calendar "work" to "home" gets the name made from its UID there.
    const QString name = fileName.isEmpty() || moves ? FolderCalendarStore::FileNameForUid(doc->uid()) : fileName;
    const QString path = folder + QLatin1Char('/') + name;
    // A new or moved item must not replace a file that already lies in the target folder.
    if ((fileName.isEmpty() || moves) && QFileInfo::exists(path))
        return failed(className, "Save", QStringLiteral("%1 exists already").arg(path));
    QByteArray text;
    FolderCalendarStore::FileStamp seen;
    if (isNew) {
        text = doc->Serialize();
    } else {
        const auto changed = rewritten(oldPath, className, "Save", &seen);
        if (!changed)
            return false;
        text = *changed;
    }
    QString error;
    // Checked before the file is touched, so a text the reader refuses does not replace a good
    // one.
    if (!readsBack(text, doc->uid(), &error))
        return failed(className, "Save", QStringLiteral("the item would not read back: ") + error);
    // The check of the file and its replacement are as close as can be.
    if (!isNew && !moves && !(FolderCalendarStore::StampOf(oldPath).value_or(FolderCalendarStore::FileStamp{}) == seen))
        return failed(className, "Save", QStringLiteral("%1 was changed by another program").arg(oldPath));
    if (!SafeFileWriter::Write(path, text, &error, 0644))
        return failed(className, "Save", error);
    // The old file goes only after the new one is written, so a failure in between cannot lose the
    // item. If the removal fails, it is logged and the Save still counts as done, with both files
    // present.
    if (moves) {
        if (const int code = FileSystem::removeEntry(oldPath))
            failed(className, "Save", QStringLiteral("%1 could not be removed: %2")
                                          .arg(oldPath, QString::fromLocal8Bit(std::strerror(code))));
    }
    // Set only after the write, so a failed Write leaves the object pointing at its old file.
    calendarUid = targetCalendar;
    fileName = name;
    written(path, text);
    return true;
}

bool FolderCalendarItemFile::Remove(FolderCalendarStore& store, const QString& className, bool rewrite) {
    if (fileName.isEmpty())
        return failed(className, "Delete", QStringLiteral("the item was never saved"));
    const QString path = store.calendarPath(calendarUid) + QLatin1Char('/') + fileName;
    const auto now = FolderCalendarStore::StampOf(path);
    if (!now)
        return failed(className, "Delete", QStringLiteral("%1 is gone").arg(path));
    if (rewrite) {
        FolderCalendarStore::FileStamp seen;
        const auto text = rewritten(path, className, "Delete", &seen);
        if (!text)
            return false;
        QString error;
        // Compared with the stamp of the text just read, not with the one from the first read:
        // changes made elsewhere in the file since then are already part of `text`.
        if (!(FolderCalendarStore::StampOf(path).value_or(FolderCalendarStore::FileStamp{}) == seen))
            return failed(className, "Delete", QStringLiteral("%1 was changed by another program").arg(path));
        if (!SafeFileWriter::Write(path, *text, &error, 0644))
            return failed(className, "Delete", error);
        written(path, *text);
        return true;
    }
    // Removing the file takes all of its content, so here it must still be exactly the file that
    // was read or last written; a merge cannot help.
    if (!(*now == stamp))
        return failed(className, "Delete", QStringLiteral("%1 was changed by another program").arg(path));
    if (const int code = FileSystem::removeEntry(path))
        return failed(className, "Delete", QStringLiteral("%1 could not be removed: %2")
                                               .arg(path, QString::fromLocal8Bit(std::strerror(code))));
    return true;
}
