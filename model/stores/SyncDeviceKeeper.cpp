/*
 * Keeps the paired devices in one vector, searched by key through indexOf, and carries them to and
 * from their block of the data file. Adding goes through AddDevice, which keeps keys unique, also
 * for devices that Read brings in. The bulk setters change the shared SyncDevice objects in place,
 * so anyone holding a DevicePtr sees the change at once.
 */
#include "model/stores/SyncDeviceKeeper.h"

#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/DataFileValues.h"
#include "model/stores/NameMatch.h"

#include <cmath>

namespace V = DataFileValues;

namespace {
// The largest count Read accepts: 9999 passes, 10000 is refused before any record is read.
constexpr int64_t kMaxDevices = 9999;
// Older files have no such block, so Read must return without taking a line from them.
constexpr int kFirstVersionWithDevices = 15;
}  // namespace

qsizetype SyncDeviceKeeper::indexOf(const QString& key) const {
    for (size_t i = 0; i < mDevices.size(); ++i) {
        if (mDevices[i]->Key.compare(key, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    }
    return -1;
}

void SyncDeviceKeeper::AddDevice(const DevicePtr& device) {
    const qsizetype at = indexOf(device->Key);
    // A replacement takes the old device's position, so the stored order stays. Holders of the old
    // pointer keep an object that is no longer in the list.
    if (at >= 0)
        mDevices[size_t(at)] = device;
    else
        mDevices.push_back(device);
}

void SyncDeviceKeeper::AddSyncKey(const QString& key, const QString& displayName) {
    // Only the name changes: a known device keeps its permission and its sync dates.
    if (DevicePtr known = GetDeviceByKey(key))
        known->DisplayName = displayName;
    else
        AddDevice(std::make_shared<SyncDevice>(key, displayName));
}

SyncDeviceKeeper::DevicePtr SyncDeviceKeeper::GetDeviceByKey(const QString& key) const {
    const qsizetype at = indexOf(key);
    return at >= 0 ? mDevices[size_t(at)] : nullptr;
}

SyncDeviceKeeper::DevicePtr SyncDeviceKeeper::GetDeviceByName(const QString& name) const {
    return MatchName<SyncDevice>(mDevices, name, [](const SyncDevice& d) { return d.DisplayName; }).record;
}

std::optional<Date> SyncDeviceKeeper::GetLastSync() const {
    std::optional<Date> latest;
    // A device that never synced counts with the zero date, so a list of only such devices gives
    // the zero date and not none.
    for (const DevicePtr& d : mDevices) {
        if (!latest || d->LastSynced() > *latest)
            latest = d->LastSynced();
    }
    return latest;
}

bool SyncDeviceKeeper::isSyncing() const {
    for (const DevicePtr& d : mDevices) {
        if (d->SyncAllowed == SyncDevice::Yes)
            return true;
    }
    return false;
}

void SyncDeviceKeeper::SetAllDevicesToAskForFullDataNextSync() {
    for (const DevicePtr& d : mDevices)
        d->AskForAllData();
}

void SyncDeviceKeeper::SetAllDevicesToAskForPermission() {
    for (const DevicePtr& d : mDevices)
        d->SyncAllowed = SyncDevice::Ask;
}

void SyncDeviceKeeper::StopAllSyncing() {
    for (const DevicePtr& d : mDevices)
        d->SyncAllowed = SyncDevice::No;
}

void SyncDeviceKeeper::SetMinDateForNextSync(const std::optional<Date>& date, const QString& key) {
    const Date from = date.value_or(Date());
    for (const DevicePtr& d : mDevices) {
        // A key that matches no device excludes none, so the date then reaches the whole list.
        if (d->Key.compare(key, Qt::CaseInsensitive) != 0)
            d->SetMinDateForNextSync(from);
    }
}

bool SyncDeviceKeeper::Write(DiskIO& io) const {
    try {
        static const char* const head[] = {
            "###########",
            "###Name of device",
            "###UID",
            "###Last synced. (Seconds since 1904)",
            "###Minimum next sync date",
            "###Sync allowed. 0=no. 1=yes. 2=ask.",
            "###########",
        };
        io.Append(QStringLiteral("###Number of iOS Devices We Sync With:"), false);
        io.Append(qint64(mDevices.size()), false);
        for (const char* line : head)
            io.Append(QString::fromLatin1(line), false);
        for (const DevicePtr& d : mDevices) {
            // Lines appended before the failure stay in io, so on false the caller must not use
            // the output as a complete block.
            if (!d->Write(io))
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("SyncDeviceKeeper.Write"), 3, &e);
        return false;
    }
}

bool SyncDeviceKeeper::Read(DiskIO& io, int version, const ImportStyle& style) {
    if (version < kFirstVersionWithDevices)
        return true;
    try {
        // A fraction is cut off, so 2.7 reads two records; zero or less reads none.
        const double count = std::trunc(V::number(io));
        if (count > kMaxDevices) {
            Debug::Warning(QStringLiteral("Bad number of sync keys detected"), 3);
            return false;
        }
        // Records gather here first: if one throws halfway, mDevices is still untouched.
        std::vector<DevicePtr> read;
        for (int64_t i = 1; i <= int64_t(count); ++i)
            read.push_back(std::make_shared<SyncDevice>(io, version));
        // A merge drops the devices only after reading them, because io must move past their lines
        // for whatever is read next.
        if (style.Style != 0)
            return true;
        mDevices.clear();
        // When two records share a key, the later one wins but sits at the earlier one's position.
        for (const DevicePtr& d : read) {
            if (!V::isReserved(d->DisplayName))
                AddDevice(d);
        }
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("SyncDeviceKeeper.Read"), 3, &e);
        return false;
    }
}
