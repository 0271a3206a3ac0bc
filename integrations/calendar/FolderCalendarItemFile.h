#pragma once

#include "integrations/calendar/FolderCalendarStore.h"
#include "integrations/calendar/ICalendarDocument.h"

#include <QString>

#include <memory>
#include <optional>

// Holds a document's lock (and the document) for as long as it lives.
class DocumentGuard {
public:
    explicit DocumentGuard(std::shared_ptr<ICalendarDocument> doc) : mDoc(std::move(doc)) { mDoc->lock().lock(); }
    ~DocumentGuard() { mDoc->lock().unlock(); }
    DocumentGuard(const DocumentGuard&) = delete;
    DocumentGuard& operator=(const DocumentGuard&) = delete;

private:
    std::shared_ptr<ICalendarDocument> mDoc;
};

// Where an item of the folder store came from and what it holds: shared by
// the event and the task objects. The document may be shared with other
// objects of the same query until the first change (then it is copied).
struct FolderCalendarItemFile {
    QString calendarUid;  // the calendar the file lies in ("" for a new item)
    QString fileName;     // "" for a new item
    FolderCalendarStore::FileStamp stamp;
    std::shared_ptr<ICalendarDocument> doc;
    bool docOwned = false;
    // The document as read, kept once `doc` is a changed copy of it.
    std::shared_ptr<const ICalendarDocument> original;

    // The document, copied first when it is shared.
    ICalendarDocument& writable();
    // Reading: the document's lock, held until the guard goes.
    DocumentGuard guard() const { return DocumentGuard(doc); }

    // Writes the document to its file (a new item: a new file named after
    // its UID in `targetCalendar`; a moved item: there, then the old file
    // goes). An item read from a file changes that file's text only where
    // the document changed (ICalendarText), so other programs' lines stay as
    // they wrote them; a change another program made since the read to the
    // item this write touches leaves the file alone, one made elsewhere in
    // the file is kept. What is written must read back as an item the store
    // takes. Failures are logged as "<className>.Save CALENDAR WRITE FAIL
    // <reason>" (level 3) and answer false.
    bool Write(FolderCalendarStore& store, const QString& className, const QString& targetCalendar);
    // Removes the file (only while it is the file that was read), or, when
    // `rewrite` (a removed occurrence, or an item sharing its file with
    // others), writes the document's change into the file as Write does.
    // Failures are logged as "<className>.Delete CALENDAR WRITE FAIL
    // <reason>" and answer false.
    bool Remove(FolderCalendarStore& store, const QString& className, bool rewrite);

private:
    // The text of the changed document over the file at `path` now; none
    // (logged for `operation`) when it cannot be made.
    std::optional<QByteArray> rewritten(const QString& path, const QString& className, const char* operation,
                                        FolderCalendarStore::FileStamp* seen);
    void written(const QString& path, const QByteArray& text);
};
