/*
 * Turns journal records into bytes and back. The Encode functions write a type byte and then the
 * fields through Out, whose record() puts the mark, length and CRC in front. Read walks the bytes:
 * wholeRecordAt checks a record's head and CRC, take parses its contents through In into one
 * Contents, and nextWholeRecord finds where to go on after a bad stretch. Fields carry no names,
 * so their order and widths must match between the encoder and take. Records depend on order too:
 * take refuses everything before the header, and later records can clear what earlier ones set.
 */
#include "storage/journal/JournalFormat.h"

#include <QFile>

#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <limits>

namespace JournalFormat {

namespace {

// Every record begins with these four bytes.
constexpr char kMark[4] = {'B', 'W', 'J', '\x01'};
constexpr qsizetype kRecordHead = 12;  // mark, length, CRC
// No record of a journal is larger: a length above it is damage.
constexpr quint32 kLargestRecord = 1u << 30;

// These values stand on disk as the first byte of a record's contents, so renumbering them would
// make existing journals unreadable or misread.
enum Type : quint8 { kHeader = 1, kBatch = 2, kHeartbeat = 3, kSaving = 4, kCloudEntries = 5, kCloudWritten = 6 };
// Bits of a batch's flags byte, telling which optional parts follow; 3 means both are there.
constexpr quint8 kHasFrame = 1;
constexpr quint8 kHasTimers = 2;

class Out {
public:
    void u8(quint8 v) { mBytes.append(char(v)); }
    // Lowest byte first, whatever the machine's own order: 258 is written as 2, 1, 0, 0.
    void u32(quint32 v) {
        for (int i = 0; i < 4; ++i)
            mBytes.append(char((v >> (8 * i)) & 0xff));
    }
    void i64(qint64 v) {
        const quint64 u = quint64(v);
        for (int i = 0; i < 8; ++i)
            mBytes.append(char((u >> (8 * i)) & 0xff));
    }
    void text(const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        u32(quint32(utf8.size()));
        mBytes.append(utf8);
    }
    void texts(const QStringList& list) {
        u32(quint32(list.size()));
        for (const QString& s : list)
            text(s);
    }
    // The record around what was written.
    QByteArray record() const {
        // The length and the CRC cover the contents alone, not the head. A heartbeat has 9 bytes
        // of contents (type and moment), so its record is 21 bytes long.
        QByteArray r;
        r.reserve(kRecordHead + mBytes.size());
        r.append(kMark, 4);
        Out head;
        head.u32(quint32(mBytes.size()));
        head.u32(quint32(crc32(0L, reinterpret_cast<const Bytef*>(mBytes.constData()), uInt(mBytes.size()))));
        r.append(head.mBytes);
        r.append(mBytes);
        return r;
    }

private:
    QByteArray mBytes;
};

// Reads a record's contents; any read past the end sets failed and gives
// zero values, so a short record is found at the end of its parse.
class In {
public:
    // Holds a pointer into the caller's bytes, not a copy, so they must outlive the reader.
    In(const char* data, qsizetype size) : mData(data), mSize(size) {}
    bool failed() const { return mFailed; }
    bool atEnd() const { return mAt == mSize; }
    quint8 u8() {
        if (!need(1))
            return 0;
        return quint8(mData[mAt++]);
    }
    quint32 u32() {
        if (!need(4))
            return 0;
        quint32 v = 0;
        // The cast to quint8 comes first because char may be signed: a byte of 0x80 or more would
        // otherwise set the higher bits too.
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(mData[mAt + i])) << (8 * i);
        mAt += 4;
        return v;
    }
    qint64 i64() {
        if (!need(8))
            return 0;
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v |= quint64(quint8(mData[mAt + i])) << (8 * i);
        mAt += 8;
        return qint64(v);
    }
    QString text() {
        const quint32 n = u32();
        if (!need(n))
            return QString();
        const QString s = QString::fromUtf8(mData + mAt, qsizetype(n));
        mAt += n;
        return s;
    }
    // A count of items each at least `least` bytes long: one the rest of
    // the record cannot hold is damage, and never sizes an allocation.
    quint32 count(qsizetype least) {
        const quint32 n = u32();
        // Dividing avoids a product that could overflow. With 40 bytes left and items of at least
        // 12, a count of 3 passes and 4 fails.
        if (!mFailed && qsizetype(n) > (mSize - mAt) / std::max<qsizetype>(least, 1))
            mFailed = true;
        return mFailed ? 0 : n;
    }
    QStringList texts() {
        // An empty text still takes the 4 bytes of its length.
        const quint32 n = count(4);
        QStringList list;
        list.reserve(n);
        for (quint32 i = 0; i < n && !mFailed; ++i)
            list.append(text());
        return list;
    }

private:
    bool need(qsizetype n) {
        // Compares with what is left instead of adding to mAt, so a huge length cannot overflow.
        // Once set, the failure stays, and later reads give zero values without moving on.
        if (mFailed || n < 0 || mSize - mAt < n) {
            mFailed = true;
            return false;
        }
        return true;
    }
    const char* mData;
    qsizetype mSize;
    qsizetype mAt = 0;
    bool mFailed = false;
};

void putIdentity(Out& out, const FileIdentity& id) {
    out.i64(id.size);
    out.i64(id.modifiedNs);
}

FileIdentity takeIdentity(In& in) {
    FileIdentity id;
    id.size = in.i64();
    id.modifiedNs = in.i64();
    return id;
}

// A record that holds only its type and a moment.
QByteArray momentRecord(quint8 type, qint64 momentMs) {
    Out out;
    out.u8(type);
    out.i64(momentMs);
    return out.record();
}

// One record's contents, taken into what was read; false when they don't
// parse (a record of another layout, or damage its CRC missed).
bool take(const char* data, qsizetype size, Contents& c) {
    In in(data, size);
    const quint8 type = in.u8();
    if (type == kHeader) {
        if (c.headerRead)
            return false;
        // Filled apart from the result, so that a header that fails to parse leaves the contents
        // read so far unchanged.
        Header h;
        h.dataPath = in.text();
        h.account = in.text();
        h.base = takeIdentity(in);
        h.startedMs = in.i64();
        if (in.failed() || !in.atEnd())
            return false;
        c.header = h;
        c.headerRead = true;
        c.lastMomentMs = h.startedMs;
        return true;
    }
    if (!c.headerRead)
        return false;
    if (type == kHeartbeat || type == kSaving || type == kCloudWritten) {
        const qint64 moment = in.i64();
        if (in.failed() || !in.atEnd())
            return false;
        // The largest moment wins, so a clock set back between two records does not move it back.
        c.lastMomentMs = std::max(c.lastMomentMs, moment);
        if (type == kSaving)
            c.savingSeen = true;
        // Drops only the entries read so far; those in later records are collected anew.
        if (type == kCloudWritten)
            c.cloudEntries.clear();
        return true;
    }
    if (type == kCloudEntries) {
        const qint64 moment = in.i64();
        const QString entries = in.text();
        if (in.failed() || !in.atEnd())
            return false;
        c.lastMomentMs = std::max(c.lastMomentMs, moment);
        c.cloudEntries.append(entries);
        return true;
    }
    if (type != kBatch)
        return false;
    Batch b;
    b.momentMs = in.i64();
    const quint8 flags = in.u8();
    if (flags & kHasFrame) {
        Frame f;
        f.pieces = in.texts();
        f.projectUIDs = in.texts();
        // The pieces surround the projects' places: two projects need three pieces, and no project
        // still needs one.
        if (f.pieces.size() != f.projectUIDs.size() + 1)
            return false;
        b.frame = std::move(f);
    }
    // A session is at least three empty texts, 4 bytes of length each.
    const quint32 sessions = in.count(12);
    b.sessions.reserve(sessions);
    for (quint32 i = 0; i < sessions && !in.failed(); ++i) {
        SessionEntry e;
        e.uid = in.text();
        e.projectUID = in.text();
        e.text = in.text();
        b.sessions.push_back(std::move(e));
    }
    b.deleted = in.texts();
    if (flags & kHasTimers) {
        std::vector<TimerEntry> timers;
        // The least timer is an empty uid (4), two flag bytes (2) and two 64-bit numbers (16), 22
        // bytes together.
        const quint32 n = in.count(22);
        timers.reserve(n);
        for (quint32 i = 0; i < n && !in.failed(); ++i) {
            TimerEntry t;
            t.uid = in.text();
            t.paused = in.u8() != 0;
            t.storedSeconds = in.i64();
            const bool started = in.u8() != 0;
            // The moment is read even when the flag says there is none, since the encoder then
            // writes a 0 in its place.
            const qint64 at = in.i64();
            if (started)
                t.startedMs = at;
            timers.push_back(std::move(t));
        }
        b.timers = std::move(timers);
    }
    if (in.failed() || !in.atEnd())
        return false;
    c.lastMomentMs = std::max(c.lastMomentMs, b.momentMs);
    // Any batch clears this, even one without changes.
    c.savingSeen = false;
    c.batches.push_back(std::move(b));
    return true;
}

// The length of the whole record at `at` whose CRC holds, or 0.
qsizetype wholeRecordAt(const QByteArray& bytes, qsizetype at) {
    if (bytes.size() - at < kRecordHead || std::memcmp(bytes.constData() + at, kMark, 4) != 0)
        return 0;
    In head(bytes.constData() + at + 4, 8);
    const quint32 length = head.u32();
    const quint32 crc = head.u32();
    // Checked before the CRC is computed, so that crc32 never reads past the end of the bytes.
    if (length > kLargestRecord || qsizetype(length) > bytes.size() - at - kRecordHead)
        return 0;
    const auto* contents = reinterpret_cast<const Bytef*>(bytes.constData() + at + kRecordHead);
    if (quint32(crc32(0L, contents, uInt(length))) != crc)
        return 0;
    return kRecordHead + qsizetype(length);
}

// Where the next whole record after `from` begins, or -1.
qsizetype nextWholeRecord(const QByteArray& bytes, qsizetype from) {
    // The mark's bytes may also occur inside a record's contents, so a match counts only when its
    // length and CRC hold, and the search moves on by one byte.
    for (qsizetype at = bytes.indexOf(QByteArray(kMark, 4), from); at >= 0;
         at = bytes.indexOf(QByteArray(kMark, 4), at + 1)) {
        if (wholeRecordAt(bytes, at) > 0)
            return at;
    }
    return -1;
}

}  // namespace

FileIdentity FileIdentity::Of(const QString& path) {
    FileIdentity id;
    struct stat st {};
    // On failure the size stays -1, so two missing files compare as equal.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return id;
    id.size = qint64(st.st_size);
    // Seconds and nanoseconds become one number: 5 s and 7 ns give 5000000007.
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    return id;
}

QByteArray EncodeHeader(const Header& header) {
    Out out;
    out.u8(kHeader);
    out.text(header.dataPath);
    out.text(header.account);
    putIdentity(out, header.base);
    out.i64(header.startedMs);
    return out.record();
}

QByteArray EncodeBatch(const Batch& batch) {
    Out out;
    out.u8(kBatch);
    out.i64(batch.momentMs);
    out.u8(quint8((batch.frame ? kHasFrame : 0) | (batch.timers ? kHasTimers : 0)));
    if (batch.frame) {
        out.texts(batch.frame->pieces);
        out.texts(batch.frame->projectUIDs);
    }
    out.u32(quint32(batch.sessions.size()));
    for (const SessionEntry& e : batch.sessions) {
        out.text(e.uid);
        out.text(e.projectUID);
        out.text(e.text);
    }
    out.texts(batch.deleted);
    if (batch.timers) {
        out.u32(quint32(batch.timers->size()));
        for (const TimerEntry& t : *batch.timers) {
            out.text(t.uid);
            out.u8(t.paused ? 1 : 0);
            out.i64(t.storedSeconds);
            out.u8(t.startedMs ? 1 : 0);
            out.i64(t.startedMs.value_or(0));
        }
    }
    return out.record();
}

QByteArray EncodeHeartbeat(qint64 momentMs) {
    return momentRecord(kHeartbeat, momentMs);
}

QByteArray EncodeSaving(qint64 momentMs) {
    return momentRecord(kSaving, momentMs);
}

QByteArray EncodeCloudEntries(qint64 momentMs, const QString& entries) {
    Out out;
    out.u8(kCloudEntries);
    out.i64(momentMs);
    out.text(entries);
    return out.record();
}

QByteArray EncodeCloudWritten(qint64 momentMs) {
    return momentRecord(kCloudWritten, momentMs);
}

Contents Read(const QByteArray& bytes) {
    Contents c;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = wholeRecordAt(bytes, at);
        // A record whose CRC holds but which take refuses, such as a second header, is handled
        // like a damaged one.
        if (length > 0 && take(bytes.constData() + at + kRecordHead, length - kRecordHead, c)) {
            at += length;
            // Counts from the start of the bytes, so it includes damaged stretches that lie before
            // this record.
            c.wholeLength = at;
            continue;
        }
        // Not a whole record here: damage when a whole record follows (only
        // this one is lost), else the end a kill cut short.
        const qsizetype next = nextWholeRecord(bytes, at + 1);
        if (next < 0) {
            c.cutShort = true;
            break;
        }
        ++c.refused;
        at = next;
    }
    return c;
}

}  // namespace JournalFormat
