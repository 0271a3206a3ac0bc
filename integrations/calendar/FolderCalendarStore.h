#pragma once

#include "integrations/calendar/ALCalendarStore.h"
#include "integrations/calendar/ICalendarDocument.h"

#include <QRecursiveMutex>
#include <QStringList>

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

struct stat;

class FolderCalendarWatcher;

// Which documents read while indexing a calendar a query keeps: events only
// when they may overlap [from, to]; other items always.
struct FolderCalendarKeep {
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 to = std::numeric_limits<qint64>::max();
};

// The calendar store over a folder of iCalendar files. Each subfolder of the
// root is one calendar (its identifier is the folder name, its title the
// first line of its "displayname" file, else the folder name); each file in
// it ending in ".ics" holds one event or task. Hidden files and other names
// are ignored; a file that does not parse, holds no item or is larger than
// 4 MiB is skipped with one warning (level 3) per file and modification.
//
// An optional "components" file in a calendar folder says which kinds the
// calendar takes (the words VEVENT and VTODO); without it a calendar takes
// events, and tasks when it holds one.
//
// Event queries answer the items overlapping the range, repeating events
// expanded into their occurrences (at most 10,000 per event and query),
// ordered by start, then UID. An index per calendar (file name, stamp → UID,
// kind, first and last moment) is kept fresh by the files' stamps, so a
// query reads only the files that changed since the last one.
//
// Without the root folder the store works empty: every query answers
// nothing, and the first StartWatching logs "ALLeopardCalendarStore.
// StartWatching" once.
//
// Threads: queries on any thread (the index sits behind the store's lock);
// watching and the notifications it sends run on the main thread.
class FolderCalendarStore : public ALCalendarStore {
public:
    // How a file looked when it was read: a Save replaces it only while it
    // is still that file.
    struct FileStamp {
        qint64 modifiedNs = 0;
        qint64 size = -1;
        quint64 inode = 0;
        bool operator==(const FileStamp&) const = default;
    };

    static std::shared_ptr<FolderCalendarStore> Open(const QString& root);
    ~FolderCalendarStore() override;

    QString root() const { return mRoot; }
    bool available() const { return mAvailable; }

    ALCalendarList Calendars() override;
    std::shared_ptr<ALCalendar> CalendarWithUID(const QString& uid) override;
    std::shared_ptr<ALCalendar> CreateCalendar() override;
    std::shared_ptr<ALCalendarEvent> EventWithUID(const QString& uid,
                                                  const std::optional<Date>& occurrence) override;
    std::shared_ptr<ALCalendarEvent> EventWithUIDPreferring(const QString& uid,
                                                            const std::optional<Date>& occurrence,
                                                            const QString& calendarUid) override;
    ALCalendarTaskList Tasks() override;
    std::shared_ptr<ALCalendarTask> TaskWithUID(const QString& uid) override;
    using ALCalendarStore::Events;
    // The events of these calendars (every calendar when the list is empty)
    // overlapping [start, end].
    ALCalendarEventList Events(const Date& start, const Date& end, const QStringList& calendarUids);
    ALCalendarTaskList Tasks(const QStringList& calendarUids);
    // Answered while every event file of the range was read by an earlier
    // query and has not changed since (as the folder tells now); none
    // otherwise, and for a calendar of another store. Repeating events are
    // expanded again for a range of their own.
    std::optional<StoredStateList> EventStates(const Date& start, const Date& end,
                                               const std::shared_ptr<ALCalendar>& calendar) override;

    // ---- for this store's calendars, events and tasks ----
    QString calendarPath(const QString& calendarUid) const;
    // A safe file name for a new item: the UID with everything but letters,
    // digits, "-", "_" and "." percent-encoded, plus ".ics".
    static QString FileNameForUid(const QString& uid);
    static std::optional<FileStamp> StampOf(const QString& path);
    // Reads one item file; null (and the reason) when it cannot.
    static std::shared_ptr<ICalendarDocument> ReadFile(const QString& path, FileStamp* stamp, QString* error);
    // Whether a calendar takes tasks (its "components" file, else whether it
    // holds one).
    bool calendarTakes(const QString& calendarUid, ICalendarDocument::Kind kind);
    std::shared_ptr<ALCalendar> makeCalendar(const QString& uid);

    // Tests: the watcher's gathering and rescanning periods.
    void SetWatchPeriodsForTests(int gatherMs, int rescanMs);

protected:
    explicit FolderCalendarStore(const QString& root);
    void StartWatching() override;

private:
    friend class FolderCalendarWatcher;

    struct IndexEntry {
        FileStamp stamp;
        QString uid;
        ICalendarDocument::Kind kind = ICalendarDocument::Kind::None;
        qint64 first = 0, last = 0;
        bool repeating = false;
        // The parsed item, kept once a query has returned it, so that the
        // same query again reads no file that did not change.
        std::shared_ptr<ICalendarDocument> doc;
        // Its instances in the range of the last query that expanded it: the
        // same range asked again does not walk the rule again.
        struct Expanded {
            qint64 from = 0, to = 0;
            std::vector<ICalendarDocument::Instance> instances;
        };
        std::shared_ptr<const Expanded> expanded;
        quint64 generation = 0;  // the last look at the folder that saw it
    };
    using CalendarIndex = std::unordered_map<QString, IndexEntry>;  // by file name

    using Keep = FolderCalendarKeep;
    // Brings one calendar's index up to date with its folder; documents read
    // on the way are handed out in `parsed` (by file name), those `keep`
    // names; the others are released at once.
    void refreshIndex(const QString& calendarUid,
                      std::map<QString, std::shared_ptr<ICalendarDocument>>* parsed, Keep keep = {});
    // Reads (or reads again) one file into the index.
    void indexFile(CalendarIndex& index, const QString& folder, const QString& name, const struct stat& st,
                   quint64 generation, std::map<QString, std::shared_ptr<ICalendarDocument>>* parsed,
                   Keep keep = {});
    // Collects what the kernel reported about the indexed folders since the
    // last look (the store's lock held).
    void readChangeFeed();
    QStringList calendarFolders() const;
    // Finds the file of an item by UID (every calendar, that one first when
    // given): calendar and file.
    bool locate(const QString& uid, ICalendarDocument::Kind kind, QString* calendarUid, QString* fileName,
                const QString& preferred = QString());

    // Watching: what the folder looked like at the last look, and the
    // changes since, dispatched on the main thread.
    struct Seen {
        std::map<QString, QString> calendars;                        // uid → title
        std::map<QString, CalendarIndex> files;                      // calendar → file → entry
    };
    Seen look();
    void scanForChanges();

    const QString mRoot;
    const bool mAvailable;
    mutable QRecursiveMutex mLock;
    std::map<QString, CalendarIndex> mIndex;
    // The kernel's change feed (inotify) over each indexed calendar folder:
    // while a folder is on it, a query reads again only the files named in
    // it, and every file of the folder at most every 30 s (file systems
    // whose changes are not reported). Without the feed, every query
    // compares every file's stamp.
    struct Feed {
        int watch = -1;
        bool whole = true;               // compare every file at the next refresh
        qint64 wholeAtMs = 0;            // when every file was last compared
        std::set<QString> named;         // files changed since
    };
    bool mFeedTried = false;
    int mFeedFd = -1;
    std::map<QString, Feed> mFeeds;            // by calendar
    std::map<int, QStringList> mFeedCalendars;  // watch → calendars
    quint64 mGeneration = 0;
    bool mWasStarted = false;
    Seen mSeen;
    int mGatherMs = 250;
    int mRescanMs = 30000;
    FolderCalendarWatcher* mWatcher = nullptr;  // owned by the main thread's event loop
};
