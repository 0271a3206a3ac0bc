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

// The offset written beside a date: its own, in seconds. The zero date
// (never synced) carries none.
QString offsetText(const Date& date) {
    return date.TotalSeconds() == 0 ? QStringLiteral("Reserved") : V::offsetOf(date);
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
    // Lines 6 and 7 hold the dates' offsets (Write).
    const QString lastSyncedOffset = V::text(io);
    const QString minDateOffset = V::text(io);
    mLastSynced = V::atWrittenOffset(mLastSynced, lastSyncedOffset);
    if (mMinDateForNextSync)
        mMinDateForNextSync = V::atWrittenOffset(*mMinDateForNextSync, minDateOffset);
}

bool SyncDevice::Write(DiskIO& io) const {
    try {
        // Name and key come from the device: encoded, so that a line break
        // or a leading "###" in them cannot shift the rest of the file.
        io.Append(DisplayName, true);
        io.Append(Key, true);
        // The dates as wall clocks, the data file's form, and beside them,
        // on the spare lines older programs skip, their offsets. A bare wall
        // clock read in another zone (a laptop carried abroad), or in the
        // other pass of the hour the clocks go back, is another moment: the
        // phone would be asked for its changes from hours later than it
        // last synced, and those hours' changes would never arrive.
        const Date minDate = GetMinDateForNextSync();
        io.Append(mLastSynced.TotalSeconds(), false);
        io.Append(minDate.TotalSeconds(), false);
        io.Append(SyncAllowed, false);
        io.Append(offsetText(mLastSynced), false);
        io.Append(offsetText(minDate), false);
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
