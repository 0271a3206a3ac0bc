/*
 * Serves calendars, events and tasks out of a folder tree: each subfolder of the root is a
 * calendar, and its .ics files hold the items. Queries call refreshIndex, which brings a
 * per-calendar index up to date from an inotify feed or a scan of file stamps, then pick
 * candidates from that index under mLock. Events caches parsed documents and the last range's
 * instances in the index, and EventStates answers from that cache. Look-ups by UID go through
 * locate. StartWatching takes a snapshot of all folders, and scanForChanges compares a new one
 * with it to send the notifications.
 */
#include "integrations/calendar/FolderCalendarStore.h"

#include "core/diagnostics/Debug.h"
#include "integrations/calendar/FolderCalendar.h"
#include "integrations/calendar/FolderCalendarEvent.h"
#include "integrations/calendar/FolderCalendarShared.h"
#include "integrations/calendar/FolderCalendarTask.h"
#include "integrations/calendar/FolderCalendarWatcher.h"
#include "integrations/calendar/ICalendarText.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>

#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 4194304 bytes. A file of exactly this size is still read; one byte more and it is skipped.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
// The limit handed to ICalendarDocument::Instances for one event and one range. Events and
// EventStates must use the same value, or their lists would differ for a long series.
constexpr int kMaxOccurrencesPerEvent = 10000;

// Names of the settings files inside a calendar's folder. They don't end in ".ics", so the index
// passes over them.
const QString kDisplayName = QStringLiteral("displayname");
const QString kComponents = QStringLiteral("components");

// Time, size and inode together tell whether a file is still the one that was read. The time is
// one count of nanoseconds: 2 s and 5 ns give 2000000005. The inode catches a file replaced by
// another of equal size and time.
FolderCalendarStore::FileStamp stampFrom(const struct stat& st) {
    return {static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<qint64>(st.st_size), static_cast<quint64>(st.st_ino)};
}

// A calendar without a usable "displayname" goes by its folder's name, so a title is empty only if
// the UID is.
QString titleOf(const QString& folder, const QString& uid) {
    const QString first = FolderCalendarShared::displayNameIn(folder + QLatin1Char('/') + kDisplayName);
    return first.isEmpty() ? uid : first;
}

// Adds the UID unless the list has it, keeping the order of first sight. The search is linear,
// which suits lists of changes rather than whole calendars.
template <typename T>
void appendOnce(QStringList& list, const T& uid) {
    if (!list.contains(uid))
        list << uid;
}

// Of the files of one calendar that hold one event (a copy another program
// or a copying tool left beside it), the one of the smallest name stands for
// it: a look-up by UID finds that one and writes go there, and a query gives
// no other, so that a copy left as it was never reads as a change made in
// the calendar. Gives the name that stands for each UID.
template <typename Index>
QHash<QString, QString> ownersOfCopies(const Index& index, ICalendarDocument::Kind kind) {
    // One table of every UID with the smallest name holding it, made in one
    // pass: most calendars hold no copy, and the query it serves walks the
    // whole index already.
    QHash<QString, QString> owners;
    owners.reserve(qsizetype(index.size()));
    for (const auto& [name, entry] : index) {
        if (entry.kind != kind || entry.uid.isEmpty())
            continue;
        // A UID seen for the first time gets an empty string here, which means "no owner yet", as
        // no file name is empty. Names compare by character code: of "event.ics" and "event
        // (1).ics" the second is the smaller, as a space sorts before a dot, so that one stands
        // for the event.
        QString& owner = owners[entry.uid];
        if (owner.isEmpty() || name < owner)
            owner = name;
    }
    return owners;
}

bool standsForItsEvent(const QHash<QString, QString>& owners, const QString& uid, const QString& name) {
    // An event without a UID is never entered in the table, so it stands for itself and is not
    // dropped.
    const auto owner = owners.constFind(uid);
    return owner == owners.constEnd() || *owner == name;
}

}  // namespace

// Whether the root exists is settled once, here. A folder made at that path later doesn't make
// this store available. Cleaning the path removes a trailing slash, so paths can be built by
// adding "/" and a name.
FolderCalendarStore::FolderCalendarStore(const QString& root)
    : mRoot(QDir::cleanPath(root)), mAvailable(!root.isEmpty() && QFileInfo(root).isDir()) {}

FolderCalendarStore::~FolderCalendarStore() {
    // Closing the inotify descriptor also ends every watch placed on it.
    if (mFeedFd >= 0)
        ::close(mFeedFd);
    // The watcher lives on the main thread, so from a worker its delete is
    // queued there. The queued call owns it: should the queue be dropped at
    // the program's end instead of run, dropping the call still deletes it.
    if (FolderCalendarWatcher* watcher = mWatcher) {
        // The shared_ptr around the unique_ptr keeps the lambda copyable, while the watcher is
        // still deleted just once, whichever copy runs or goes last.
        auto owner = std::make_shared<std::unique_ptr<FolderCalendarWatcher>>(watcher);
        MainThread::runOrPost([owner] { owner->reset(); });
    }
}

// The store hands itself to its calendars, events and tasks through shared_from_this, which needs
// a shared_ptr to own it already. Creating it here ensures that.
std::shared_ptr<FolderCalendarStore> FolderCalendarStore::Open(const QString& root) {
    return std::shared_ptr<FolderCalendarStore>(new FolderCalendarStore(root));
}

// Turns a calendar's UID into its folder, or gives an empty string that callers must check for. A
// UID is used as a single path component, so one with a slash or a null character is refused.
// Refusing a leading dot rules out "." and ".." and matches calendarFolders, which skips hidden
// folders.
QString FolderCalendarStore::calendarPath(const QString& calendarUid) const {
    if (!mAvailable || calendarUid.isEmpty() || calendarUid.startsWith(QLatin1Char('.')) ||
        calendarUid.contains(QLatin1Char('/')) || calendarUid.contains(QChar(0)))
        return {};
    return mRoot + QLatin1Char('/') + calendarUid;
}

// Makes a file name from any UID by writing each byte of its UTF-8 that isn't a plain character as
// "%" and two upper-case hex digits: "a/b" becomes "a%2Fb.ics". The percent sign is escaped too,
// as "%25", so two different UIDs never share a name.
QString FolderCalendarStore::FileNameForUid(const QString& uid) {
    QString name;
    const QByteArray bytes = uid.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // A dot is plain except at the start: ".x" becomes "%2Ex.ics". With a leading dot the file
        // would count as hidden, and the index would pass over it.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || (c == '.' && i > 0);
        if (plain)
            name += QLatin1Char(c);
        else
            name += QStringLiteral("%%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return name + QStringLiteral(".ics");
}

// Gives the stamp of a regular file, following symbolic links, and nothing for a missing path or a
// folder. locate uses it to check an index entry without reading the file.
std::optional<FolderCalendarStore::FileStamp> FolderCalendarStore::StampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return stampFrom(st);
}

// Reads and parses one file, giving null and a reason in error on failure; both out parameters may
// be null. The stamp is filled in as soon as the file is known to be a regular one, so it can be
// set even when the result is null.
std::shared_ptr<ICalendarDocument> FolderCalendarStore::ReadFile(const QString& path, FileStamp* stamp,
                                                                 QString* error) {
    auto fail = [&](const QString& why) -> std::shared_ptr<ICalendarDocument> {
        if (error)
            *error = why;
        return nullptr;
    };
    // Plain system calls: this runs for every file of a calendar when it is
    // first indexed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    // Asks the open descriptor rather than the path, so the stamp belongs to the very file that is
    // read, even if another one is renamed over the path meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("it is no file"));
    }
    // Taken before the content. If the file is written to during the read, the stamp is older than
    // the file's final one, and a later comparison sees a difference and reads it again.
    if (stamp)
        *stamp = stampFrom(st);
    if (st.st_size > kMaxFileSize) {
        ::close(fd);
        return fail(QStringLiteral("it is larger than 4 MiB"));
    }
    // Read what the file holds (it may have grown since the stat).
    QByteArray text(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    // The buffer is one byte larger than the stated size, so for an unchanged file the end shows
    // without growing it: 100 bytes go into a buffer of 101, and the next read, with one byte of
    // room, gives 0.
    qsizetype filled = 0;
    for (;;) {
        // A full buffer means the file grew. It is doubled only while it is within the limit, so
        // it never passes 8 MiB; what ends up between 4 and 8 MiB is refused by the check after
        // the loop.
        if (filled == text.size()) {
            if (text.size() > kMaxFileSize) {
                ::close(fd);
                return fail(QStringLiteral("it is larger than 4 MiB"));
            }
            text.resize(text.size() * 2);
        }
        const ssize_t got = ::read(fd, text.data() + filled, static_cast<size_t>(text.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    text.truncate(filled);
    if (text.size() > kMaxFileSize)
        return fail(QStringLiteral("it is larger than 4 MiB"));
    return ICalendarDocument::Parse(text, error);
}

// Lists the UIDs of all calendars, which are the names of the visible subfolders. Links to folders
// count, since fstatat follows them. readdir gives no fixed order, so the names are sorted.
QStringList FolderCalendarStore::calendarFolders() const {
    QStringList folders;
    if (!mAvailable)
        return folders;
    DIR* dir = ::opendir(QFile::encodeName(mRoot).constData());
    if (!dir)
        return folders;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
            folders << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    folders.sort();
    return folders;
}

// Drains the inotify descriptor and notes for each calendar what to read again: single file names
// in named, or the entire folder by setting whole. It touches neither the index nor the disk;
// refreshIndex acts on the notes. The caller must hold mLock, as the feed tables are shared.
void FolderCalendarStore::readChangeFeed() {
    if (mFeedFd < 0)
        return;
    // The records are read in place through a cast, so the buffer needs the alignment of
    // inotify_event.
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(mFeedFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;  // EAGAIN: nothing more
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            // Records vary in length: the fixed part is followed by len bytes of name, padding
            // included. The position moves on before the checks, so that a continue can't get
            // stuck on the same record.
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            // The kernel's queue was full and changes were lost, with no word of which folder they
            // were in. Each calendar therefore has to be scanned in full.
            if (event->mask & IN_Q_OVERFLOW) {
                for (auto& [calendar, feed] : mFeeds)
                    feed.whole = true;
                continue;
            }
            // Records can still arrive for a watch already taken out of the table, such as the
            // IN_IGNORED that follows inotify_rm_watch below.
            const auto calendars = mFeedCalendars.find(event->wd);
            if (calendars == mFeedCalendars.end())
                continue;
            const bool gone = event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT);
            // One watch can serve several calendars: two links to the same folder get the same
            // watch number from inotify. Each of them has to hear of the change.
            for (const QString& calendar : calendars->second) {
                Feed& feed = mFeeds[calendar];
                if (gone)
                    feed.whole = true;
                else if (event->len > 0 && event->name[0] != '\0')
                    feed.named.insert(QFile::decodeName(event->name));
                else
                    feed.whole = true;
            }
            if (gone) {
                // The folder itself went or moved: watch the path afresh at
                // the next refresh.
                for (const QString& calendar : calendars->second)
                    mFeeds[calendar].watch = -1;
                // After a move the kernel would go on reporting the folder from its new place, so
                // the watch is removed. IN_IGNORED says that the kernel has already done so.
                if (!(event->mask & IN_IGNORED))
                    ::inotify_rm_watch(mFeedFd, event->wd);
                mFeedCalendars.erase(calendars);
            }
        }
    }
}

// Reads one file and replaces its index entry, including a cached document and instances, which
// belonged to the old content. A file that can't be read gets an entry too, so that the next scan
// finds its stamp unchanged and doesn't try it again. Documents within keep go into parsed,
// sparing the caller a second read. The caller holds mLock.
void FolderCalendarStore::indexFile(CalendarIndex& index, const QString& folder, const QString& name,
                                    const struct stat& st, quint64 generation,
                                    std::map<QString, std::shared_ptr<ICalendarDocument>>* parsed, Keep keep) {
    const FileStamp stamp = stampFrom(st);
    IndexEntry fresh;
    fresh.stamp = stamp;
    fresh.generation = generation;
    QString error;
    const QString path = folder + QLatin1Char('/') + name;
    // ReadFile overwrites fresh.stamp with that of the content it read, which may be newer than st
    // if the file was replaced in between.
    const auto doc = st.st_size > kMaxFileSize ? nullptr : ReadFile(path, &fresh.stamp, &error);
    if (st.st_size > kMaxFileSize)
        error = QStringLiteral("it is larger than 4 MiB");
    if (!doc) {
        // Told once per file and modification: the entry remembers the
        // stamp it was skipped with.
        fresh.stamp = stamp;
        // Warns unless the entry already stands for a skipped file with this same stamp. Otherwise
        // each change the feed names, even one that leaves the stamp alone, would log it again.
        const auto known = index.find(name);
        if (known == index.end() || known->second.kind != ICalendarDocument::Kind::None ||
            !(known->second.stamp == stamp))
            Debug::Warning(QStringLiteral("ALLeopardCalendarStore.ReadFile skipped ") + path +
                               QStringLiteral(": ") + error,
                           3);
    } else {
        fresh.uid = doc->uid();
        fresh.kind = doc->kind();
        fresh.first = doc->firstMoment();
        fresh.last = doc->lastMoment();
        fresh.repeating = doc->repeats();
        // Told once per file and modification, like a skipped file: the
        // others are left as they are on every write and delete.
        if (const int others = ICalendarText::OtherItems(*doc, fresh.uid); others > 0)
            Debug::Msg(QStringLiteral("ALLeopardCalendarStore.ReadFile ") + path +
                       QStringLiteral(" holds %1 more events or tasks; only %2 is read, the others are left as they are")
                           .arg(others)
                           .arg(fresh.uid));
        // Events outside the queried range are left out of parsed, so that indexing a large
        // calendar doesn't hold all its documents in memory at once. Items of other kinds are kept
        // whatever the range.
        const bool wanted = fresh.kind != ICalendarDocument::Kind::Event ||
                            (fresh.first <= keep.to && fresh.last >= keep.from);
        if (parsed && fresh.stamp == stamp && wanted)
            (*parsed)[name] = doc;
    }
    index[name] = fresh;
}

// Brings one calendar's index up to date by the cheapest way that will do: only the files the feed
// named, or a scan of the folder that reads files with a new stamp. If the folder can't be opened
// its index is removed, so callers must look the calendar up again afterwards and expect to find
// nothing.
void FolderCalendarStore::refreshIndex(const QString& calendarUid,
                                       std::map<QString, std::shared_ptr<ICalendarDocument>>* parsed, Keep keep) {
    // Callers such as look, locate and Events already hold mLock when they come here, so it has to
    // be a recursive mutex.
    QMutexLocker locker(&mLock);
    const QString folder = calendarPath(calendarUid);
    const QByteArray encoded = QFile::encodeName(folder);
    if (!folder.isEmpty() && !mFeedTried) {
        mFeedTried = true;
        mFeedFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    // Comes before the feed is used below: it may find that the folder went away and set watch to
    // -1, and then the next step places a new watch in this same call.
    readChangeFeed();
    Feed& feed = mFeeds[calendarUid];
    // If no watch can be placed, watch stays negative and each refresh scans the folder. Slower,
    // but the results are the same.
    if (!folder.isEmpty() && feed.watch < 0 && mFeedFd >= 0) {
        // On the feed before the folder is read, so that no change falls
        // between the two.
        feed.watch = ::inotify_add_watch(mFeedFd, encoded.constData(),
                                         IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                             IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        feed.whole = true;
        // inotify gives the same number again for a folder it already watches, so the calendar is
        // added to the list of that number, and only once.
        if (feed.watch >= 0)
            appendOnce(mFeedCalendars[feed.watch], calendarUid);
    }
    // The steady clock, so that setting the system's time can't stretch or cut short the period
    // between full scans.
    const qint64 nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    const auto known = mIndex.find(calendarUid);
    // The short way needs a live watch, no call for a full scan, an existing index and a full scan
    // less than 30 seconds old. That age limit bounds how long a change the feed didn't report can
    // go unseen.
    if (feed.watch >= 0 && !feed.whole && known != mIndex.end() && nowMs - feed.wholeAtMs < 30000) {
        // Only the files the feed named: read each again (its stamp may have
        // been set back), or drop it when it is gone.
        const int dirFd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            // Takes the names out and leaves the set empty in one step. A rename from a.ics to
            // b.ics names both: a.ics is no longer found and is erased, b.ics is indexed.
            for (const QString& name : std::exchange(feed.named, {})) {
                const QByteArray raw = QFile::encodeName(name);
                struct stat st {};
                // At least five characters means one or more before ".ics". The scan further down
                // applies the same rules; should the two differ, a file would come and go with the
                // way the index was refreshed.
                const bool item = !name.startsWith(QLatin1Char('.')) && name.size() >= 5 &&
                                  name.endsWith(QLatin1String(".ics")) &&
                                  ::fstatat(dirFd, raw.constData(), &st, 0) == 0 && S_ISREG(st.st_mode);
                if (item)
                    indexFile(known->second, folder, name, st, mGeneration, parsed, keep);
                else
                    known->second.erase(name);
            }
            ::close(dirFd);
            return;
        }
    }
    DIR* dir = folder.isEmpty() ? nullptr : ::opendir(encoded.constData());
    if (!dir) {
        mIndex.erase(calendarUid);
        return;
    }
    // Reset before the folder is read. A change made during the scan is still waiting in the
    // inotify queue and is handled at the next refresh.
    feed.named.clear();
    feed.whole = false;
    feed.wholeAtMs = nowMs;
    CalendarIndex& index = mIndex[calendarUid];
    const quint64 generation = ++mGeneration;
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        const size_t length = std::strlen(raw);
        if (raw[0] == '.' || length < 5 || std::strcmp(raw + length - 4, ".ics") != 0)
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), raw, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        const QString name = QFile::decodeName(raw);
        const auto seen = index.find(name);
        // An unchanged stamp keeps the entry with its cached document and instances; it is only
        // marked as seen in this scan.
        if (seen != index.end() && seen->second.stamp == stampFrom(st)) {
            seen->second.generation = generation;
            continue;
        }
        indexFile(index, folder, name, st, generation, parsed, keep);
    }
    ::closedir(dir);
    // Entries without this scan's number belong to files that are gone or are no longer regular
    // files.
    for (auto it = index.begin(); it != index.end();)
        it = it->second.generation == generation ? std::next(it) : index.erase(it);
}

ALCalendarList FolderCalendarStore::Calendars() {
    auto calendars = std::make_shared<std::vector<std::shared_ptr<ALCalendar>>>();
    for (const QString& uid : calendarFolders()) {
        if (auto calendar = makeCalendar(uid))
            calendars->push_back(std::move(calendar));
    }
    return calendars;
}

// Gives null for a UID that can't be a folder's name or has no folder. Calendars also comes
// through here, so a folder removed after it was listed is left out.
std::shared_ptr<ALCalendar> FolderCalendarStore::makeCalendar(const QString& uid) {
    const QString folder = calendarPath(uid);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return nullptr;
    return FolderCalendar::Make(std::static_pointer_cast<FolderCalendarStore>(shared_from_this()), uid, false);
}

std::shared_ptr<ALCalendar> FolderCalendarStore::CalendarWithUID(const QString& uid) {
    return makeCalendar(uid);
}

// The new calendar's UID is a random UUID in capitals, a form that calendarPath accepts as a
// folder name.
std::shared_ptr<ALCalendar> FolderCalendarStore::CreateCalendar() {
    if (!mAvailable)
        return nullptr;
    return FolderCalendar::Make(std::static_pointer_cast<FolderCalendarStore>(shared_from_this()),
                                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), true);
}

// Tells whether a calendar accepts items of a kind. Its "components" file decides if it can be
// opened. Without one, events are accepted, and tasks only if the calendar already holds one.
bool FolderCalendarStore::calendarTakes(const QString& calendarUid, ICalendarDocument::Kind kind) {
    const QString folder = calendarPath(calendarUid);
    if (folder.isEmpty())
        return false;
    QFile components(folder + QLatin1Char('/') + kComponents);
    if (components.open(QIODevice::ReadOnly)) {
        // Anything but a letter separates words, and case doesn't matter: "VEVENT, vtodo" gives
        // VEVENT and VTODO. An empty file names nothing, so such a calendar takes neither kind.
        const QStringList words = QString::fromUtf8(components.read(4096))
                                      .toUpper()
                                      .split(QRegularExpression(QStringLiteral("[^A-Z]+")), Qt::SkipEmptyParts);
        return words.contains(kind == ICalendarDocument::Kind::Task ? QStringLiteral("VTODO")
                                                                    : QStringLiteral("VEVENT"));
    }
    if (kind == ICalendarDocument::Kind::Event)
        return true;
    QMutexLocker locker(&mLock);
    refreshIndex(calendarUid, nullptr);
    const auto it = mIndex.find(calendarUid);
    if (it == mIndex.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [](const auto& entry) { return entry.second.kind == ICalendarDocument::Kind::Task; });
}

// Gives the events that overlap the range, both ends included, sorted by start and then UID. An
// empty list of UIDs means all calendars. For each calendar, candidates are copied out of the
// index under the lock; expanding them happens without it, so other threads aren't held up by long
// series.
ALCalendarEventList FolderCalendarStore::Events(const Date& start, const Date& end,
                                                const QStringList& calendarUids) {
    struct Found {
        qint64 start;
        QString uid;
        std::shared_ptr<ALCalendarEvent> event;
    };
    std::vector<Found> found;
    // Rounds down before the cast, which alone would round towards zero: half a second before 1970
    // is -0.5 and must give -1, not 0.
    const qint64 from = static_cast<qint64>(std::floor(start.UnixSeconds()));
    const qint64 to = static_cast<qint64>(std::floor(end.UnixSeconds()));
    const auto self = std::static_pointer_cast<FolderCalendarStore>(shared_from_this());
    const QStringList calendars = calendarUids.isEmpty() ? calendarFolders() : calendarUids;
    for (const QString& calendar : calendars) {
        std::map<QString, std::shared_ptr<ICalendarDocument>> parsed;
        std::vector<std::pair<QString, IndexEntry>> candidates;
        {
            QMutexLocker locker(&mLock);
            refreshIndex(calendar, &parsed, Keep{from, to});
            const auto index = mIndex.find(calendar);
            if (index == mIndex.end())
                continue;
            const auto owners = ownersOfCopies(index->second, ICalendarDocument::Kind::Event);
            // A coarse choice by the first and last moment of the whole item. A yearly series
            // running through the range passes even if no occurrence falls in it, and then simply
            // gives no instances.
            for (const auto& [name, entry] : index->second) {
                if (entry.kind == ICalendarDocument::Kind::Event && entry.first <= to && entry.last >= from &&
                    standsForItsEvent(owners, entry.uid, name))
                    candidates.emplace_back(name, entry);
            }
        }
        for (const auto& [name, entry] : candidates) {
            FolderCalendarItemFile file;
            file.calendarUid = calendar;
            file.fileName = name;
            file.stamp = entry.stamp;
            const auto known = parsed.find(name);
            // Three sources, cheapest first: the document cached by an earlier query, the one
            // refreshIndex has just parsed, and the file itself.
            if (entry.doc) {
                file.doc = entry.doc;
            } else if (known != parsed.end()) {
                file.doc = known->second;
            } else {
                QString error;
                file.doc = ReadFile(calendarPath(calendar) + QLatin1Char('/') + name, &file.stamp, &error);
                if (!file.doc || file.doc->kind() != ICalendarDocument::Kind::Event || !(file.stamp == entry.stamp))
                    continue;  // changed under our feet: the next query indexes it again
            }
            std::shared_ptr<const IndexEntry::Expanded> expanded = entry.expanded;
            QString uid;
            {
                // The document may be shared with the cache and with event objects given out
                // before, so it is read under its guard.
                const auto guard = file.guard();
                uid = file.doc->uid();
                // Cached instances hold only for exactly the range they were made for; asking for
                // another range expands the event again.
                if (!expanded || expanded->from != from || expanded->to != to || !entry.doc) {
                    auto fresh = std::make_shared<IndexEntry::Expanded>();
                    fresh->from = from;
                    fresh->to = to;
                    fresh->instances = file.doc->Instances(from, to, kMaxOccurrencesPerEvent);
                    expanded = std::move(fresh);
                }
            }
            // Only new instances are stored. Each entry keeps one range, the latest, which serves
            // callers that repeat the same query.
            if (expanded != entry.expanded) {
                QMutexLocker locker(&mLock);
                const auto index = mIndex.find(calendar);
                if (index != mIndex.end()) {
                    const auto cached = index->second.find(name);
                    // The lock was released in between, so the file may have been indexed anew.
                    // Storing an old document under a newer stamp would make later queries show
                    // outdated content.
                    if (cached != index->second.end() && cached->second.stamp == file.stamp) {
                        cached->second.doc = file.doc;
                        cached->second.expanded = expanded;
                    }
                }
            }
            for (const auto& instance : expanded->instances) {
                std::optional<FolderCalendarEvent::Occurrence> occurrence;
                if (instance.occurrence)
                    occurrence = FolderCalendarEvent::Occurrence{*instance.occurrence, instance.start, instance.end};
                found.push_back({instance.start, uid, FolderCalendarEvent::Make(self, file, occurrence)});
            }
        }
    }
    // A fixed order for events that start together; EventStates sorts by the same rule, so that
    // the two lists match place by place.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.start != b.start ? a.start < b.start : a.uid < b.uid;
    });
    auto events = std::make_shared<std::vector<std::shared_ptr<ALCalendarEvent>>>();
    events->reserve(found.size());
    for (auto& f : found)
        events->push_back(std::move(f.event));
    return events;
}

// Gives the states that Events would give for one calendar, without making the event objects or
// reading documents for the query. It gives nothing, meaning that the caller has to run the query,
// for a calendar of another store, one without an index, or when an event in the range has no
// cached document.
std::optional<ALCalendarStore::StoredStateList> FolderCalendarStore::EventStates(
    const Date& start, const Date& end, const std::shared_ptr<ALCalendar>& calendarObject) {
    if (!calendarObject || calendarObject->store().get() != this)
        return std::nullopt;
    const QString calendar = calendarObject->uid();
    // The same selection, states and order as Events gives its objects
    // (FolderCalendarEvent::GetStoredState): a file's state is its stamp,
    // with an occurrence's original start for an occurrence.
    struct Found {
        qint64 start;
        QString uid;
        ALCalendarEvent::StoredState state;
    };
    std::vector<Found> found;
    const qint64 from = static_cast<qint64>(std::floor(start.UnixSeconds()));
    const qint64 to = static_cast<qint64>(std::floor(end.UnixSeconds()));
    const auto add = [&](const QString& name, const IndexEntry& entry, const ICalendarDocument::Instance& instance) {
        Found f{instance.start, entry.uid, {}};
        f.state.place = calendar;
        f.state.item = name;
        // The smallest qint64 marks an event without an occurrence, which keeps it apart from an
        // occurrence starting at any real moment, 0 included.
        f.state.version[0] = instance.occurrence ? *instance.occurrence : std::numeric_limits<qint64>::min();
        f.state.version[1] = entry.stamp.modifiedNs;
        f.state.version[2] = entry.stamp.size;
        f.state.version[3] = qint64(entry.stamp.inode);
        found.push_back(std::move(f));
    };
    // Items whose instances in this range are not known yet: expanded as
    // Events expands them, outside the store's lock.
    std::vector<std::pair<QString, IndexEntry>> toExpand;
    {
        QMutexLocker locker(&mLock);
        refreshIndex(calendar, nullptr);
        const auto index = mIndex.find(calendar);
        if (index == mIndex.end())
            return std::nullopt;
        const auto owners = ownersOfCopies(index->second, ICalendarDocument::Kind::Event);
        for (const auto& [name, entry] : index->second) {
            // The exact reverse of the choice in Events, and the two must change together. Note
            // the strict comparisons: an event ending right at from still belongs to the range.
            if (entry.kind != ICalendarDocument::Kind::Event || entry.first > to || entry.last < from ||
                !standsForItsEvent(owners, entry.uid, name))
                continue;
            // A file not read since it changed: only a query can tell.
            if (!entry.doc)
                return std::nullopt;
            // Reuses the instances Events left behind if they were made for this same range.
            const auto& expanded = entry.expanded;
            if (expanded && expanded->from == from && expanded->to == to) {
                for (const auto& instance : expanded->instances)
                    add(name, entry, instance);
            } else if (expanded && !entry.repeating && expanded->instances.size() == 1 &&
                       !expanded->instances.front().occurrence) {
                // A single event has the same one instance in every range:
                // in this one when it overlaps it (as Instances decides).
                const auto& instance = expanded->instances.front();
                if (instance.start <= to && instance.end >= from)
                    add(name, entry, instance);
            } else {
                toExpand.emplace_back(name, entry);
            }
        }
    }
    for (const auto& [name, entry] : toExpand) {
        // Works on copies of the entries, whose shared pointer keeps the document alive even if
        // the index drops it meanwhile. The result isn't cached here.
        const DocumentGuard guard(entry.doc);
        for (const auto& instance : entry.doc->Instances(from, to, kMaxOccurrencesPerEvent))
            add(name, entry, instance);
    }
    // Sorted by place, not moved about: a range holds thousands.
    std::vector<quint32> order(found.size());
    for (quint32 i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&found](quint32 i, quint32 j) {
        const Found& a = found[i];
        const Found& b = found[j];
        return a.start != b.start ? a.start < b.start : a.uid < b.uid;
    });
    StoredStateList states;
    states.reserve(found.size());
    for (const quint32 i : order)
        states.push_back(std::move(found[i].state));
    return states;
}

// Finds the calendar and file that hold a UID of the given kind, looking in the preferred calendar
// first. The index is tried as it stands; if that gives no confirmed hit, all folders are
// refreshed and searched again. The out parameters mean something only when the result is true,
// since a failed first check may already have filled them.
bool FolderCalendarStore::locate(const QString& uid, ICalendarDocument::Kind kind, QString* calendarUid,
                                 QString* fileName, const QString& preferred) {
    if (uid.isEmpty() || !mAvailable)
        return false;
    QMutexLocker locker(&mLock);
    // Of two files of one calendar holding the item, the one of the smaller
    // name, as queries give it (ownersOfCopies).
    const auto inCalendar = [&](const CalendarIndex& index, QString* found) {
        bool any = false;
        for (const auto& [name, entry] : index) {
            if (entry.kind == kind && entry.uid == uid && (!any || name < *found)) {
                *found = name;
                any = true;
            }
        }
        return any;
    };
    auto search = [&]() {
        if (const auto own = mIndex.find(preferred); !preferred.isEmpty() && own != mIndex.end()) {
            if (inCalendar(own->second, fileName)) {
                *calendarUid = preferred;
                return true;
            }
        }
        for (const auto& [calendar, index] : mIndex) {
            if (inCalendar(index, fileName)) {
                *calendarUid = calendar;
                return true;
            }
        }
        return false;
    };
    // The index as it stands first: most look-ups follow a query. A hit in
    // another calendar than the preferred one is checked against the folder
    // anew, which may hold the item by now.
    if (search() && (preferred.isEmpty() || *calendarUid == preferred)) {
        // The entry may be out of date, so the file's stamp is compared before the hit is
        // believed. This costs one stat instead of a refresh of every calendar.
        const auto stamp = StampOf(calendarPath(*calendarUid) + QLatin1Char('/') + *fileName);
        if (stamp && *stamp == mIndex[*calendarUid][*fileName].stamp)
            return true;
    }
    for (const QString& calendar : calendarFolders())
        refreshIndex(calendar, nullptr);
    // The loop above refreshes only folders that exist, so indexes of removed calendars are
    // dropped here; otherwise the search could still find items in them.
    for (auto it = mIndex.begin(); it != mIndex.end();)
        it = QFileInfo(calendarPath(it->first)).isDir() ? std::next(it) : mIndex.erase(it);
    return search();
}

std::shared_ptr<ALCalendarEvent> FolderCalendarStore::EventWithUID(const QString& uid,
                                                                   const std::optional<Date>& occurrence) {
    return EventWithUIDPreferring(uid, occurrence, QString());
}

// Finds and reads the event afresh from its file. With an occurrence, the moment is rounded down
// to a whole second and must be one the series really has, or the result is null.
std::shared_ptr<ALCalendarEvent> FolderCalendarStore::EventWithUIDPreferring(const QString& uid,
                                                                             const std::optional<Date>& occurrence,
                                                                             const QString& preferred) {
    QString calendar, name;
    if (!locate(uid, ICalendarDocument::Kind::Event, &calendar, &name, preferred))
        return nullptr;
    FolderCalendarItemFile file;
    file.calendarUid = calendar;
    file.fileName = name;
    QString error;
    file.doc = ReadFile(calendarPath(calendar) + QLatin1Char('/') + name, &file.stamp, &error);
    // The file can change between locate and this read, so UID and kind are checked on the content
    // just parsed.
    if (!file.doc || file.doc->uid() != uid || file.doc->kind() != ICalendarDocument::Kind::Event)
        return nullptr;
    const auto self = std::static_pointer_cast<FolderCalendarStore>(shared_from_this());
    if (!occurrence)
        return FolderCalendarEvent::Make(self, std::move(file), std::nullopt);
    const qint64 wanted = static_cast<qint64>(std::floor(occurrence->UnixSeconds()));
    if (!file.doc->HasOccurrence(wanted))
        return nullptr;
    const auto start = ICalendarDocument::Moment(file.doc->master(), ICAL_DTSTART_PROPERTY);
    const auto end = ICalendarDocument::End(file.doc->master());
    // The occurrence gets the length of the master event: a master from 9:00 to 10:30 gives 5400
    // seconds, added to the wanted start. If start or end is missing the length is 0.
    const qint64 duration = start && end ? *end - *start : 0;
    return FolderCalendarEvent::Make(self, std::move(file),
                                     FolderCalendarEvent::Occurrence{wanted, wanted, wanted + duration});
}

ALCalendarTaskList FolderCalendarStore::Tasks() {
    return Tasks(QStringList());
}

// Gives the tasks of the calendars named, or of all calendars for an empty list. Unlike Events, it
// has no range and caches nothing in the index.
ALCalendarTaskList FolderCalendarStore::Tasks(const QStringList& calendarUids) {
    auto tasks = std::make_shared<std::vector<std::shared_ptr<ALCalendarTask>>>();
    const auto self = std::static_pointer_cast<FolderCalendarStore>(shared_from_this());
    const QStringList calendars = calendarUids.isEmpty() ? calendarFolders() : calendarUids;
    for (const QString& calendar : calendars) {
        std::map<QString, std::shared_ptr<ICalendarDocument>> parsed;
        std::vector<std::pair<QString, IndexEntry>> candidates;
        {
            QMutexLocker locker(&mLock);
            refreshIndex(calendar, &parsed);
            const auto index = mIndex.find(calendar);
            if (index == mIndex.end())
                continue;
            for (const auto& [name, entry] : index->second) {
                if (entry.kind == ICalendarDocument::Kind::Task)
                    candidates.emplace_back(name, entry);
            }
        }
        for (const auto& [name, entry] : candidates) {
            FolderCalendarItemFile file;
            file.calendarUid = calendar;
            file.fileName = name;
            file.stamp = entry.stamp;
            // parsed holds only what this refresh had to read; files unchanged since an earlier
            // refresh are read below. ReadFile then also replaces file.stamp, so the task carries
            // the stamp of the content it was made from.
            const auto known = parsed.find(name);
            if (known != parsed.end()) {
                file.doc = known->second;
            } else {
                QString error;
                file.doc = ReadFile(calendarPath(calendar) + QLatin1Char('/') + name, &file.stamp, &error);
                if (!file.doc || file.doc->kind() != ICalendarDocument::Kind::Task)
                    continue;
            }
            tasks->push_back(FolderCalendarTask::Make(self, std::move(file)));
        }
    }
    return tasks;
}

std::shared_ptr<ALCalendarTask> FolderCalendarStore::TaskWithUID(const QString& uid) {
    QString calendar, name;
    if (!locate(uid, ICalendarDocument::Kind::Task, &calendar, &name))
        return nullptr;
    FolderCalendarItemFile file;
    file.calendarUid = calendar;
    file.fileName = name;
    QString error;
    file.doc = ReadFile(calendarPath(calendar) + QLatin1Char('/') + name, &file.stamp, &error);
    // Guards against a file that changed after locate found it, as for events.
    if (!file.doc || file.doc->uid() != uid || file.doc->kind() != ICalendarDocument::Kind::Task)
        return nullptr;
    return FolderCalendarTask::Make(std::static_pointer_cast<FolderCalendarStore>(shared_from_this()),
                                    std::move(file));
}

// StartWatching copies these values when it sets up the watcher, so a call after that has no
// effect on it.
void FolderCalendarStore::SetWatchPeriodsForTests(int gatherMs, int rescanMs) {
    QMutexLocker locker(&mLock);
    mGatherMs = gatherMs;
    mRescanMs = rescanMs;
}

// Takes the first snapshot and creates the watcher on the main thread. Only the first call does
// anything, even if the root was missing then.
void FolderCalendarStore::StartWatching() {
    QStringList folders;
    int gatherMs = 0, rescanMs = 0;
    {
        QMutexLocker locker(&mLock);
        if (mWasStarted)
            return;
        mWasStarted = true;
        if (!mAvailable) {
            const IOException missing(QStringLiteral("There is no calendar folder at ") + mRoot);
            Debug::Warning(QStringLiteral("ALLeopardCalendarStore.StartWatching"), 3, &missing);
            return;
        }
        // The snapshot comes before the watcher, so a change made while the watcher is being set
        // up shows as a difference in the next scanForChanges.
        mSeen = look();
        folders << mRoot;
        for (const auto& [calendar, title] : mSeen.calendars)
            folders << calendarPath(calendar);
        gatherMs = mGatherMs;
        rescanMs = mRescanMs;
    }
    // A weak pointer, so that a call still waiting in the main thread's queue doesn't keep the
    // store alive. If the store has gone by then, no watcher is made.
    std::weak_ptr<FolderCalendarStore> weak = std::static_pointer_cast<FolderCalendarStore>(shared_from_this());
    MainThread::runOrPost([weak, folders, gatherMs, rescanMs] {
        const auto store = weak.lock();
        if (!store)
            return;
        auto* watcher = new FolderCalendarWatcher(weak, gatherMs, rescanMs);
        watcher->watch(folders);
        // The lock is taken only to publish the pointer, which scanForChanges reads under the same
        // lock. From here on the destructor is what deletes the watcher.
        QMutexLocker locker(&store->mLock);
        store->mWatcher = watcher;
    });
}

// Takes a snapshot of all calendars, their titles and their index entries, refreshing each index
// on the way. The entries are copied, so later refreshes don't alter a snapshot that is kept for
// comparison.
FolderCalendarStore::Seen FolderCalendarStore::look() {
    QMutexLocker locker(&mLock);
    Seen seen;
    for (const QString& calendar : calendarFolders()) {
        seen.calendars[calendar] = titleOf(calendarPath(calendar), calendar);
        refreshIndex(calendar, nullptr);
        seen.files[calendar] = mIndex[calendar];
    }
    return seen;
}

// Compares the folders with the last snapshot and notifies observers of the differences. The new
// snapshot replaces mSeen in the same locked step, so two scans never report the same difference.
// The lock is released before any observer is called, so a slow one doesn't block queries on other
// threads.
void FolderCalendarStore::scanForChanges() {
    Seen before, now;
    {
        QMutexLocker locker(&mLock);
        now = look();
        before = mSeen;
        mSeen = now;
        // Null until the call posted by StartWatching has run. Handing over the full list of
        // folders lets calendars that have appeared since be watched too.
        if (mWatcher) {
            QStringList folders{mRoot};
            for (const auto& [calendar, title] : now.calendars)
                folders << calendarPath(calendar);
            mWatcher->watch(folders);
        }
    }

    QStringList calendarsAdded, calendarsChanged, calendarsDeleted;
    for (const auto& [calendar, title] : now.calendars) {
        const auto old = before.calendars.find(calendar);
        // A calendar counts as changed only if its title differs; changes to its items are
        // reported as events.
        if (old == before.calendars.end())
            calendarsAdded << calendar;
        else if (old->second != title)
            calendarsChanged << calendar;
    }
    for (const auto& [calendar, title] : before.calendars) {
        if (!now.calendars.count(calendar))
            calendarsDeleted << calendar;
    }

    QStringList added, changed, deleted;
    const auto isEvent = [](const IndexEntry& e) { return e.kind == ICalendarDocument::Kind::Event; };
    // The calendars of both snapshots together, so that the events of a removed calendar are
    // reported as deleted and those of a new one as added.
    std::set<QString> calendars;
    for (const auto& [calendar, files] : now.files)
        calendars.insert(calendar);
    for (const auto& [calendar, files] : before.files)
        calendars.insert(calendar);
    // Stands in for the side on which a calendar doesn't exist. It is static because the
    // references below may refer to it.
    static const CalendarIndex kNone;
    for (const QString& calendar : calendars) {
        const auto nowIt = now.files.find(calendar);
        const auto beforeIt = before.files.find(calendar);
        const auto& nowFiles = nowIt == now.files.end() ? kNone : nowIt->second;
        const auto& beforeFiles = beforeIt == before.files.end() ? kNone : beforeIt->second;
        for (const auto& [name, entry] : nowFiles) {
            const auto old = beforeFiles.find(name);
            // Only events count here. A file that held a task or couldn't be read before, and
            // holds an event now, therefore reports an added event.
            const bool wasEvent = old != beforeFiles.end() && isEvent(old->second);
            if (isEvent(entry)) {
                if (!wasEvent) {
                    appendOnce(added, entry.uid);
                } else if (!(old->second.stamp == entry.stamp)) {
                    // The same file now holds another event: the old UID was deleted and the new
                    // one added, rather than one event changed.
                    if (old->second.uid == entry.uid) {
                        appendOnce(changed, entry.uid);
                    } else {
                        appendOnce(deleted, old->second.uid);
                        appendOnce(added, entry.uid);
                    }
                }
            } else if (wasEvent) {
                appendOnce(deleted, old->second.uid);
            }
        }
        for (const auto& [name, entry] : beforeFiles) {
            if (!nowFiles.count(name) && isEvent(entry))
                appendOnce(deleted, entry.uid);
        }
    }
    // An event that moved to another file or calendar was changed, not
    // deleted and added.
    for (const QString& uid : QStringList(added)) {
        if (deleted.contains(uid)) {
            added.removeAll(uid);
            deleted.removeAll(uid);
            appendOnce(changed, uid);
        }
    }

    // Calendars and events are two notifications: an observer's error ends
    // the one it happens in, drops the records not yet sent, and is logged
    // here rather than reaching the event loop.
    auto dispatch = [](const std::function<void()>& send) {
        try {
            send();
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            // Exceptions that are meant to end the program are passed on to endFromEventLoop; all
            // others are logged and go no further.
            if (isEndingException(error)) {
                endFromEventLoop(error);
                return;
            }
            Debug::WarningFor(QStringLiteral("ALLeopardCalendarStore.NotificationCallback"), 3, error);
        }
    };
    // Calendars are announced before events, so an observer hears of a new calendar before the
    // events in it.
    if (!calendarsAdded.isEmpty() || !calendarsChanged.isEmpty() || !calendarsDeleted.isEmpty()) {
        dispatch([&] {
            for (const QString& uid : calendarsAdded)
                NotifyCalendarAdded(uid);
            for (const QString& uid : calendarsChanged)
                NotifyCalendarChanged(uid);
            for (const QString& uid : calendarsDeleted)
                NotifyCalendarDeleted(uid);
        });
    }
    if (!added.isEmpty() || !changed.isEmpty() || !deleted.isEmpty()) {
        dispatch([&] {
            for (const QString& uid : added)
                NotifyEventAdded(uid);
            for (const QString& uid : changed)
                NotifyEventChanged(uid);
            for (const QString& uid : deleted)
                NotifyEventDeleted(uid);
        });
    }
}
