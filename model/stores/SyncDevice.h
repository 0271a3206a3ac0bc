#pragma once

#include "model/money/Currency.h"
#include "platform/Date.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class DiskIO;

// One mobile device paired for local-network sync: its sync key, the name it
// greets with, when it last synced, from when its next sync must send changes
// and whether the user lets it sync.
class SyncDevice {
public:
    enum Permission : int { No = 0, Yes = 1, Ask = 2 };

    // A new device: never synced, next sync from the zero date, asks.
    SyncDevice(const QString& key, const QString& displayName);
    // Reads a device's record of the paired-devices block in the layout of
    // the format version. Throws when the data ends inside the record or a
    // date is not a number.
    SyncDevice(DiskIO& io, int version);

    // Appends the device's seven lines. False (a warning) on failure.
    bool Write(DiskIO& io) const;

    // The end of the last document received from the device, on the
    // device's own clock (its changesUntil as sent).
    Date LastSynced() const { return mLastSynced; }
    // A completed sync (or none: the zero date). The next-sync date becomes
    // the earliest one asked for since the changes for this sync were taken
    // (ChangesTaken): another device's pass applied those changes after
    // they were sent, so they have not reached this device yet, also when
    // its own pass failed. With none asked for, it is cleared.
    void SetLastSynced(const std::optional<Date>& date);
    // The date held, else the current moment (not kept).
    Date GetMinDateForNextSync() const;
    // Keeps the earlier of the date held and this one.
    void SetMinDateForNextSync(const Date& date);
    bool HasMinDateForNextSync() const { return mMinDateForNextSync.has_value(); }
    // The changes for the device's current sync were taken, from the
    // next-sync date held now.
    void ChangesTaken() { mAskedSinceTaken.reset(); }
    // The user asked for all data again: the device is sent everything and
    // asked for everything at its next sync. A sync under way, asked for the
    // device's changes from its last sync only, does not count as that one.
    void AskForAllData();
    // A hello of the device was accepted: the date from which this sync
    // asks for its changes. A request for all data before it is answered by
    // this sync.
    Date HelloAccepted() {
        mAllDataAsked = false;
        return mLastSynced;
    }

    QString Key;
    QString DisplayName;
    int SyncAllowed = No;
    // The connection whose hello was last accepted for the device; not
    // stored. Main thread.
    QPointer<QObject> ActiveSocket;
    // The lengths (seconds) each session had in the documents built for the
    // device this run, by UID; not stored. A phone keeps its own newer copy
    // over the one it is sent, so a copy coming back with one of these
    // lengths did not change it on the device. Main thread.
    QHash<QString, QList<qint64>> SentLengths;
    // The rates each session and the amounts each expense had in those
    // documents, by UID, likewise: a newer copy coming back with one of them,
    // while ours has another now (a member's team rate re-rated the session,
    // the amount was corrected here), did not have it changed on the device.
    // Main thread.
    QHash<QString, QList<Currency>> SentMoney;
    // Work new to us that the device sent already ticked as billed, by UID,
    // with the last change it was filed with here; not stored. While the
    // session is unchanged since, the device holds it as we do: the
    // documents built for it do not withdraw it as billed work (the device
    // would drop the work its user just entered). Main thread.
    QHash<QString, Date> BilledWorkItMade;

private:
    Date mLastSynced;
    std::optional<Date> mMinDateForNextSync;
    // The earliest next-sync date asked for since the last ChangesTaken; not
    // stored.
    std::optional<Date> mAskedSinceTaken;
    // All data asked for since the device's last accepted hello; not stored
    // (the zero date stored says as much).
    bool mAllDataAsked = false;
};
