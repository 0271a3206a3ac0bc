#include "model/stores/SyncDevice.h"

#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "model/DataFileValues.h"

namespace V = DataFileValues;

namespace {

std::optional<Date> momentOrNone(const QString& text) {
    try {
        return V::toMoment(V::toNumber(text));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("SyncDevice: a moment that is no moment taken as none"), 3, &e);
        return std::nullopt;
    }
}

}  // namespace

SyncDevice::SyncDevice(const QString& key, const QString& displayName)
    : Key(key), DisplayName(displayName), SyncAllowed(Ask), mMinDateForNextSync(Date()) {}

SyncDevice::SyncDevice(DiskIO& io, int version) {
    DisplayName = V::text(io);
    Key = V::text(io);
    // A moment that is no moment (another program's text, a damaged disk)
    // costs only itself: the last sync counts as never, so the phone gets
    // all data again, and no next-sync date is held.
    mLastSynced = momentOrNone(V::text(io)).value_or(Date());
    mMinDateForNextSync = momentOrNone(V::text(io));
    if (version < 16)
        return;
    if (version <= 18) {
        for (int i = 0; i < 3; ++i)
            V::text(io);
        SyncAllowed = Ask;
        return;
    }
    const QString permission = V::text(io);
    bool isNumber = false;
    const int value = permission.toInt(&isNumber);
    if (isNumber && value >= No && value <= Ask) {
        SyncAllowed = value;
    } else {
        Debug::Warning(QStringLiteral("Invalid sync device state: ") + permission, 3);
        SyncAllowed = No;
    }
    // Lines 6 and 7 hold the dates' offsets where their wall clocks fall in
    // the hour the clocks go back (Write).
    const QString lastSyncedOffset = V::text(io);
    const QString minDateOffset = V::text(io);
    mLastSynced = V::atPassOffset(mLastSynced, lastSyncedOffset);
    if (mMinDateForNextSync)
        mMinDateForNextSync = V::atPassOffset(*mMinDateForNextSync, minDateOffset);
}

bool SyncDevice::Write(DiskIO& io) const {
    try {
        // Name and key come from the device: encoded, so that a line break
        // or a leading "###" in them cannot shift the rest of the file.
        io.Append(DisplayName, true);
        io.Append(Key, true);
        // The dates as wall clocks, the data file's form. A wall clock of the
        // hour the clocks go back would read back as the other pass (an hour
        // of changes skipped or sent twice): the spare lines then hold its
        // offset, which older programs skip.
        const Date minDate = GetMinDateForNextSync();
        io.Append(mLastSynced.TotalSeconds(), false);
        io.Append(minDate.TotalSeconds(), false);
        io.Append(SyncAllowed, false);
        io.Append(V::passOffset(mLastSynced).value_or(QStringLiteral("Reserved")), false);
        io.Append(V::passOffset(minDate).value_or(QStringLiteral("Reserved")), false);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("SyncDevice.Write"), 3, &e);
        return false;
    }
}

void SyncDevice::SetLastSynced(const std::optional<Date>& date) {
    // The end of a sync that asked from the last one leaves a request for
    // all data standing: the device's older work is still to come.
    mLastSynced = mAllDataAsked ? Date() : date.value_or(Date());
    // What another device's pass brought after this device's changes were
    // taken has not reached it, whether its own pass succeeded or failed.
    mMinDateForNextSync = mAskedSinceTaken;
    mAskedSinceTaken.reset();
}

void SyncDevice::AskForAllData() {
    SetLastSynced(std::nullopt);
    SetMinDateForNextSync(Date());
    mAllDataAsked = true;
}

Date SyncDevice::GetMinDateForNextSync() const {
    return mMinDateForNextSync.value_or(Date::now());
}

void SyncDevice::SetMinDateForNextSync(const Date& date) {
    if (!mMinDateForNextSync || date < *mMinDateForNextSync)
        mMinDateForNextSync = date;
    if (!mAskedSinceTaken || date < *mAskedSinceTaken)
        mAskedSinceTaken = date;
}
