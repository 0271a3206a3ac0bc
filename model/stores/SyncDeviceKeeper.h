#pragma once

#include "model/stores/SyncDevice.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class DiskIO;
struct ImportStyle;

// The mobile devices paired with the open data file, by sync key (letter
// case ignored), in the order they were first stored. Its block of the data
// file is saved and opened with the records.
class SyncDeviceKeeper {
public:
    using DevicePtr = std::shared_ptr<SyncDevice>;

    // Forgets every device.
    void EraseAll() { mDevices.clear(); }

    // Registers a new device (asks for permission), or renames the known one.
    void AddSyncKey(const QString& key, const QString& displayName);
    DevicePtr GetDeviceByKey(const QString& key) const;
    // The device that name picks (NameMatch.h: the exact name first, letter
    // case ignored only when no device has it exactly); none when none does
    // and when several answer alike. Devices are told apart by their keys.
    DevicePtr GetDeviceByName(const QString& name) const;
    bool HaveSyncKey(const QString& key) const { return indexOf(key) >= 0; }
    // The latest last-synced date over all devices; none without devices.
    std::optional<Date> GetLastSync() const;
    int64_t GetNumberOfDevices() const { return int64_t(mDevices.size()); }
    std::vector<DevicePtr> GetSyncDevices() const { return mDevices; }
    // True when a device may sync without asking.
    bool isSyncing() const;

    // Every device receives all data at its next sync.
    void SetAllDevicesToAskForFullDataNextSync();
    void SetAllDevicesToAskForPermission();
    // Lowers the next-sync date of every device but the one of that key
    // (no date: the zero date).
    void SetMinDateForNextSync(const std::optional<Date>& date, const QString& key);
    void StopAllSyncing();

    // Appends the paired-devices block. False when a device cannot be written.
    bool Write(DiskIO& io) const;
    // Reads the block of a file of that format version; an open (style 0)
    // replaces the devices, a merge keeps them. False, with the store as it
    // was, for a damaged block.
    bool Read(DiskIO& io, int version, const ImportStyle& style);

private:
    // Stores the device under its key, replacing one of the same key.
    void AddDevice(const DevicePtr& device);
    qsizetype indexOf(const QString& key) const;

    std::vector<DevicePtr> mDevices;
};
