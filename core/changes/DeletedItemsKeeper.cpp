#include "core/changes/DeletedItemsKeeper.h"

#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "core/utils/FoldedKey.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsMoments.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The moment on the local wall clock, as the block holds it: a moment dated
// at another offset (a phone's) is written as the local clock showed it.
Date onLocalWallClock(const Date& moment) {
    const double unix = moment.UnixSeconds();
    return Date::fromUnixSeconds(unix, Clock::localOffsetAt(qint64(std::floor(unix))) / 3600.0);
}

// The offset that follows the number on a date line, when one does.
std::optional<int> offsetAfterNumber(const QString& text) {
    static const QRegularExpression offset(QStringLiteral("^\\s*\\S+\\s+([-+]?\\d+)\\s*$"));
    const QRegularExpressionMatch m = offset.match(text);
    bool ok = false;
    const int seconds = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
    if (!ok || std::abs(seconds) > 14 * 3600)
        return std::nullopt;
    return seconds;
}

// The number written at the start of a value read from the file; 0 when the
// value does not start with one (as "NIL" past the end of the file).
double numberValue(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][-+]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

}  // namespace

DeletedItemsKeeper::DeletedItemsKeeper() = default;

void DeletedItemsKeeper::AddItem(const QString& uid, const std::optional<Date>& moment) {
    const Date when = moment ? *moment : Date::now();
    QMutexLocker locker(&mLock);
    mIDList.insert(FoldedKey(uid), Entry{uid, when});
}

bool DeletedItemsKeeper::HaveUID(const QString& uid) const {
    QMutexLocker locker(&mLock);
    return mIDList.contains(FoldedKey(uid));
}

void DeletedItemsKeeper::RemoveUIDFromList(const QString& uid) {
    bool removed;
    {
        QMutexLocker locker(&mLock);
        removed = mIDList.remove(FoldedKey(uid)) > 0;
    }
    if (removed)
        Debug::Msg(QStringLiteral("Removed UID from deleted list: ") + uid);
}

void DeletedItemsKeeper::ChangeUID(const QString& oldUid, const QString& newUid) {
    QMutexLocker locker(&mLock);
    const auto it = mIDList.constFind(FoldedKey(oldUid));
    if (it == mIDList.constEnd())
        return;
    const Date moment = it.value().moment;
    mIDList.erase(it);
    mIDList.insert(FoldedKey(newUid), Entry{newUid, moment});
}

void DeletedItemsKeeper::SetLastModified(const QString& uid, const Date& moment) {
    {
        QMutexLocker locker(&mLock);
        const auto it = mIDList.find(FoldedKey(uid));
        if (it != mIDList.end()) {
            it.value().moment = moment;
            return;
        }
    }
    Debug::Warning(QStringLiteral("DeletedItemsKeeper.SetLastModified didnt find ID ") + uid, 3);
}

void DeletedItemsKeeper::EraseAll() {
    QMutexLocker locker(&mLock);
    mIDList.clear();
}

std::optional<QMap<QString, Date>> DeletedItemsKeeper::Get(const Date& since) const {
    QMutexLocker locker(&mLock);
    QMap<QString, Date> result;
    for (auto it = mIDList.constBegin(); it != mIDList.constEnd(); ++it) {
        if (it.value().moment >= since)
            result.insert(it.value().uid, it.value().moment);
    }
    return result;
}

std::optional<Date> DeletedItemsKeeper::GetDateChanged(const QString& uid) const {
    {
        QMutexLocker locker(&mLock);
        const auto it = mIDList.constFind(FoldedKey(uid));
        if (it != mIDList.constEnd())
            return it.value().moment;
    }
    Debug::Warning(QStringLiteral("DeletedItemsKeeper.GetDateChanged couldn't find a date for UID ") + uid, 3);
    return std::nullopt;
}

int DeletedItemsKeeper::Count() const {
    QMutexLocker locker(&mLock);
    return int(mIDList.size());
}

bool DeletedItemsKeeper::Write(DiskIO& writer) const {
    try {
        // A copy taken first: an entry added meanwhile is not written and does
        // not disturb the writing. In UID order, as the block always was.
        std::vector<std::pair<QString, Date>> entries;
        {
            QMutexLocker locker(&mLock);
            entries.reserve(size_t(mIDList.size()));
            for (auto it = mIDList.constBegin(); it != mIDList.constEnd(); ++it)
                entries.emplace_back(it.value().uid, it.value().moment);
        }
        // A block of more entries than a reader takes would have the whole
        // data file refused at its next open: only the newest are written.
        if (entries.size() > size_t(kMaxEntries)) {
            std::nth_element(entries.begin(), entries.begin() + kMaxEntries, entries.end(),
                             [](const auto& a, const auto& b) {
                                 if (a.second != b.second)
                                     return b.second < a.second;
                                 return a.first < b.first;
                             });
            Debug::Msg(QStringLiteral("Deleted items written: the newest %1 of %2")
                           .arg(kMaxEntries)
                           .arg(entries.size()));
            entries.resize(size_t(kMaxEntries));
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        writer.Append(QStringLiteral("###Recently Deleted Items:"), false);
        writer.Append(int(entries.size()), false);
        writer.Append(QStringLiteral("###########"), false);
        writer.Append(QStringLiteral("###UID of deleted object"), false);
        writer.Append(QStringLiteral("###Date of deletion"), false);
        writer.Append(QStringLiteral("###########"), false);
        // UIDs come from other devices and the cloud as well: encoded (the
        // reader decodes them), one that holds a line break or begins with
        // "###" can't shift the lines after it.
        for (const auto& [uid, moment] : entries) {
            writer.Append(uid, true);
            // The deletion's moment is sent to phones and compared with
            // their changes: its offset follows the wall clock on the same
            // line, so that the file opened in another zone, or in the other
            // pass of the hour the clocks go back, reads the same moment.
            // Older readers take the number and no more.
            const Date wall = onLocalWallClock(moment);
            const double seconds = wall.TotalSeconds();
            writer.Append((seconds == std::floor(seconds) ? QString::number(qint64(seconds))
                                                          : QString::number(seconds, 'f', 3)) +
                              QLatin1Char(' ') +
                              QString::number(std::lround(wall.GMTOffset() * 3600.0)),
                          false);
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DeletedItemsKeeper.Write"), 3, &e);
        return false;
    }
}

bool DeletedItemsKeeper::Read(DiskIO& reader, int fileFormatVersion, const ImportStyle& importStyle) {
    if (fileFormatVersion < kFirstFormatVersion)
        return true;
    try {
        const double count = std::trunc(numberValue(reader.Get(true)));
        if (count > kMaxEntries || count < 0) {
            Debug::Warning(QStringLiteral("Bad number of sync keys detected"), 3);
            return false;
        }
        const Date now = Date::now();
        const Date cutoff = Date::fromTotalSeconds(now.TotalSeconds() - double(kKeepSeconds), now.GMTOffset());
        LiveRecordCheck live;
        {
            QMutexLocker locker(&mLock);
            live = mLiveRecord;
            // Room for the whole block at once, not grown entry by entry.
            mIDList.reserve(mIDList.size() + qsizetype(count));
        }
        for (int i = 0; i < int(count); ++i) {
            // A block cut short is damage, not entries of "NIL".
            const QString uid = reader.GetRequired(true);
            const QString dateLine = reader.GetRequired(true);
            const double seconds = numberValue(dateLine);
            // A damaged file may hold any number here; one that is no moment
            // at all is dropped rather than kept as some far-off date.
            if (!Date::isSaneTotalSeconds(seconds)) {
                Debug::Msg(QStringLiteral("Deleted item with an impossible date ignored: ") + uid);
                continue;
            }
            // The block holds the local wall clock of the deletion: it is
            // read at the offset the clock had then, not today's, so that a
            // deletion of the other season keeps its moment and the 150 days
            // are counted from it to the hour.
            // The offset written beside it makes it the moment it was, in
            // any zone and either pass of the repeated hour; files before it
            // hold one only in that hour, or none.
            Date moment = Utils::OnLocalClock(Date::fromTotalSeconds(seconds, now.GMTOffset()));
            if (const std::optional<int> offset = offsetAfterNumber(dateLine);
                offset && *offset != std::lround(moment.GMTOffset() * 3600.0))
                moment = Utils::LocalMoment(Date::fromTotalSeconds(seconds, *offset / 3600.0).UnixSeconds());
            if (importStyle.IsMerge())
                continue;
            if (moment < cutoff)
                continue;
            if (live && live(uid)) {
                Debug::Msg(QStringLiteral("Read deleted item but already have item so ignored: ") + uid);
                continue;
            }
            QMutexLocker locker(&mLock);
            mIDList.insert(FoldedKey(uid), Entry{uid, moment});
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("DeletedItemsKeeper.Read"), 3, &e);
        return false;
    }
}

void DeletedItemsKeeper::SetLiveRecordCheck(LiveRecordCheck check) {
    QMutexLocker locker(&mLock);
    mLiveRecord = std::move(check);
}
