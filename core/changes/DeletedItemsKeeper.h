#pragma once

#include "core/utils/HashedKey.h"
#include "platform/Date.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

class DiskIO;
struct ImportStyle;

// The registry of deleted records: UID to the moment of deletion, so that a
// deleted record does not come back from a paired device or the cloud. Saved
// as a block of the data file; entries older than 150 days are dropped when
// the block is read. Held in App.DeletedItems.
//
// Every operation holds the registry's lock, so the device-sync parser's
// thread may call AddItem, SetLastModified and HaveUID while the main thread
// works with it. UIDs match in any letter case, as the stores find records:
// a paired phone may name a record in another case than the computers do,
// and its deletion must still meet the record when the cloud brings it. Each
// entry keeps the UID as it was registered, which is what is written and
// handed out.
class DeletedItemsKeeper {
public:
    // Answers whether the program holds a live record (a project, a category
    // or a session) with the UID; set by the application once its stores
    // exist. Called on the thread that reads the data file.
    using LiveRecordCheck = std::function<bool(const QString& uid)>;

    // Entries older than this are dropped when the block is read (150 days).
    static constexpr qint64 kKeepSeconds = 12960000;
    // The most entries a block holds: a reader refuses a larger count, so the
    // writer keeps to the newest this many.
    static constexpr int kMaxEntries = 99999;
    // Files of this format version and later hold the block.
    static constexpr int kFirstFormatVersion = 18;

    DeletedItemsKeeper();

    // Registers the UID as deleted at the moment (now when none), replacing an
    // earlier entry.
    void AddItem(const QString& uid, const std::optional<Date>& moment = std::nullopt);
    // True when the UID is registered.
    bool HaveUID(const QString& uid) const;
    // Forgets the UID (no error when it was not registered).
    void RemoveUIDFromList(const QString& uid);
    // Moves a registered UID's entry to a new UID; nothing for an unregistered one.
    void ChangeUID(const QString& oldUid, const QString& newUid);
    // Sets the moment of a registered UID; an unregistered one is logged
    // ("DeletedItemsKeeper.SetLastModified didnt find ID ...") and not added.
    void SetLastModified(const QString& uid, const Date& moment);
    // Forgets every entry.
    void EraseAll();

    // The entries deleted at or after `since`; none on failure.
    std::optional<QMap<QString, Date>> Get(const Date& since) const;
    // The moment of a UID; none (with a warning) when it is not registered.
    std::optional<Date> GetDateChanged(const QString& uid) const;
    // Number of entries.
    int Count() const;

    // Appends the block to the line writer (the newest kMaxEntries entries);
    // false when that failed part-way.
    bool Write(DiskIO& writer) const;
    // Reads the block of a file of the given format version and adds its
    // entries: nothing for files before version 18, nothing when merging
    // another file, nothing older than 150 days, nothing for a UID of a live
    // record. False (the file is given up) for a count outside 0..99,999 or
    // a failure; entries read before stay.
    bool Read(DiskIO& reader, int fileFormatVersion, const ImportStyle& importStyle);

    void SetLiveRecordCheck(LiveRecordCheck check);

private:
    mutable QMutex mLock;
    // Found by hash: deleting many sessions registers each, and a sync asks
    // for each incoming row. The keys carry their hashes, so a search reads
    // the characters of no UID but the one it finds. The block is written in
    // UID order all the same, so that saving unchanged data writes the same
    // file.
    struct Entry {
        QString uid;
        Date moment;
    };
    // Keyed by the UID's FoldedKey, as the stores key records.
    QHash<HashedKey, Entry> mIDList;
    LiveRecordCheck mLiveRecord;
};
