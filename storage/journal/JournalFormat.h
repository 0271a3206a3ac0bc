#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The recovery journal's file: a run of records, each a mark, its length, a
// CRC-32 of its contents and the contents, so that a reader finds every
// whole record and knows one that a kill cut short from one that went bad
// on the disk. The first record is the header; each later one holds one
// batch of changes, a sign of life while a timer runs, or the note that a
// save of the data file began; with cloud sync on, the changes not yet
// in the local sync database. Texts are UTF-8; numbers little-endian.
// Pure functions of their arguments, any thread.
namespace JournalFormat {

// What a data file was on disk: enough to tell whether the file found later
// is the same one, unchanged. Its size and its modification time to the
// nanosecond: a file put back from a copy that kept its time is that file,
// and a file system whose inode numbers change from mount to mount (a USB
// stick's) changes neither.
struct FileIdentity {
    qint64 size = -1;  // -1: no such file
    qint64 modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
    // The file at path as it is now.
    static FileIdentity Of(const QString& path);
};

struct Header {
    // The data file, or with cloud sync on the account whose local sync
    // database holds the data (and no data file).
    QString dataPath;
    QString account;
    FileIdentity base;  // the data file when the journal began
    qint64 startedMs = 0;
};

// One session as the data file writes it: its block's lines, each followed
// by "\n", and the project whose sessions it joins.
struct SessionEntry {
    QString uid;
    QString projectUID;
    QString text;
};

// A timer that was running or paused: the session's duration apart from
// the running timer, and when that timer began (none while paused).
struct TimerEntry {
    QString uid;
    bool paused = false;
    qint64 storedSeconds = 0;
    std::optional<qint64> startedMs;
    bool operator==(const TimerEntry&) const = default;
};

// The whole data file but its sessions: pieces of text with the place of
// one project's sessions between each two (pieces has one entry more than
// projectUIDs).
struct Frame {
    QStringList pieces;
    QStringList projectUIDs;
    bool operator==(const Frame&) const = default;
};

// The changes of one moment.
struct Batch {
    qint64 momentMs = 0;
    std::optional<Frame> frame;
    std::vector<SessionEntry> sessions;
    QStringList deleted;
    // Every running and paused timer, when they changed.
    std::optional<std::vector<TimerEntry>> timers;
};

QByteArray EncodeHeader(const Header& header);
QByteArray EncodeBatch(const Batch& batch);
// A sign of life: the program still ran at that moment.
QByteArray EncodeHeartbeat(qint64 momentMs);
// A save of the data file began at that moment.
QByteArray EncodeSaving(qint64 momentMs);
// With cloud sync on: changes heard while the outbound queue held records,
// as the sync controller keeps a quit's records that it could not write.
QByteArray EncodeCloudEntries(qint64 momentMs, const QString& entries);
// With cloud sync on: every change heard before is in the local database.
QByteArray EncodeCloudWritten(qint64 momentMs);

// What a journal's bytes hold.
struct Contents {
    // The first whole record was a header.
    bool headerRead = false;
    Header header;
    std::vector<Batch> batches;
    // The moment of the last whole record (0 when none had one).
    qint64 lastMomentMs = 0;
    // A save of the data file began after the last batch.
    bool savingSeen = false;
    // The cloud entries after the last note that all were written.
    QStringList cloudEntries;
    // Records that failed their check while whole records follow them:
    // damage, not a kill. Each is left out alone.
    int refused = 0;
    // Bytes up to the end of the last whole record, and whether more follow
    // it (the record a kill cut short, left out without a word).
    qint64 wholeLength = 0;
    bool cutShort = false;
};
Contents Read(const QByteArray& bytes);

}  // namespace JournalFormat
