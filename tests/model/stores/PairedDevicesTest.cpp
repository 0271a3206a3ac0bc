// The store of paired mobile devices: registering, permissions, next-sync
// dates, and its block of the data file in every format that carries it.
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Made at offset 0, so TotalSeconds gives back the figure passed in as long as the date stays in
// memory. A date read back from the file has the local zone's offset instead, so such dates are
// compared by UnixSeconds.
Date at(double seconds) {
    return Date::fromTotalSeconds(seconds, 0);
}

DiskIO linesOf(const QStringList& lines) {
    DiskIO io;
    for (const QString& l : lines)
        io.Append(l, false);
    return io;
}

// seen is a position in the history text. Each call returns what was added after it and moves it
// to the end, so a warning is reported by one call and not by the next.
QString warningsSince(qsizetype& seen) {
    const QString all = Debug::WarningHistory();
    const QString fresh = all.mid(seen);
    seen = all.size();
    return fresh;
}

TEST(PairedDevices, RegisteringRenamingAndPermissions) {
    SyncDeviceKeeper store;
    EXPECT_FALSE(store.GetLastSync());
    store.AddSyncKey("K1", "Phone");
    store.AddSyncKey("K2", "Phone");
    // The key was registered as K1 and is asked for as k1: keys match whatever their letter case.
    auto first = store.GetDeviceByKey("k1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->SyncAllowed, SyncDevice::Ask);
    EXPECT_EQ(store.GetDeviceByName("PHONE"), nullptr) << "two namesakes: neither is picked";
    EXPECT_EQ(store.GetDeviceByName("Phone"), nullptr) << "two namesakes: neither is picked";
    // An empty store has no last sync at all, while a store whose devices never synced answers
    // with a zero date, so callers have to tell the two apart.
    EXPECT_EQ(store.GetLastSync()->TotalSeconds(), 0) << "never synced: the zero date";

    first->SyncAllowed = SyncDevice::Yes;
    first->SetLastSynced(at(5000));
    // Adding a known key renames the record already held instead of making a second one. The
    // pointer taken before therefore sees the new name, and the count stays at 2.
    store.AddSyncKey("K1", "Tablet");
    EXPECT_EQ(store.GetNumberOfDevices(), 2);
    EXPECT_EQ(first->DisplayName, "Tablet");
    EXPECT_EQ(first->SyncAllowed, SyncDevice::Yes) << "a rename keeps the permission";
    EXPECT_EQ(store.GetLastSync()->TotalSeconds(), 5000);
    EXPECT_TRUE(store.isSyncing());
    store.StopAllSyncing();
    EXPECT_FALSE(store.isSyncing());
    store.SetAllDevicesToAskForPermission();
    for (const auto& d : store.GetSyncDevices())
        EXPECT_EQ(d->SyncAllowed, SyncDevice::Ask);
}

// A sync's end clears only the next-sync date its changes were taken from:
// a date another device's pass asked for after that stays for the next sync.
TEST(PairedDevices, TheEndOfASyncKeepsWhatWasAskedForAfterItsChangesWereTaken) {
    // One device serves all the cases. Each case ends with the call that clears the next-sync
    // date, so the next one starts with none.
    SyncDevice d("K", "phone");
    struct Case {
        const char* what;
        std::optional<double> before;  // asked for before the changes were taken
        std::optional<double> after;   // asked for after
        std::optional<double> kept;
    } cases[] = {{"nothing asked for", {}, {}, {}},
                 {"asked for before", 700, {}, {}},
                 {"asked for after", {}, 800, 800},
                 {"both: the later ask stays, although the earlier date was held", 700, 800, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            d.SetMinDateForNextSync(at(*c.before));
        // Marks the point that splits the asks. In the last case 700 is asked for before it and
        // 800 after it, and the sync's end must drop 700 yet keep 800. Holding just the earlier of
        // the two dates would lose the 800.
        d.ChangesTaken();
        if (c.after)
            d.SetMinDateForNextSync(at(*c.after));
        d.SetLastSynced(at(1000));
        EXPECT_EQ(d.HasMinDateForNextSync(), c.kept.has_value());
        if (c.kept)
            EXPECT_EQ(d.GetMinDateForNextSync().TotalSeconds(), *c.kept);
        // A failed sync (no date) clears it whatever was asked for.
        d.SetLastSynced(std::nullopt);
        EXPECT_FALSE(d.HasMinDateForNextSync());
    }
}

TEST(PairedDevices, NextSyncDatesOnlyMoveEarlierAndSkipTheSender) {
    SyncDeviceKeeper store;
    store.AddSyncKey("A", "a");
    store.AddSyncKey("B", "b");
    auto a = store.GetDeviceByKey("A");
    auto b = store.GetDeviceByKey("B");
    // Both devices must start without a next-sync date. Otherwise a date left on the sender would
    // look as if the store had failed to skip it, and the first ask could not be seen to set 800.
    a->SetLastSynced(at(1000));  // clears the next-sync date
    b->SetLastSynced(at(1000));
    store.SetMinDateForNextSync(at(800), "A");
    EXPECT_FALSE(a->HasMinDateForNextSync()) << "the sender is skipped";
    EXPECT_EQ(b->GetMinDateForNextSync().TotalSeconds(), 800);
    store.SetMinDateForNextSync(at(900), "A");
    EXPECT_EQ(b->GetMinDateForNextSync().TotalSeconds(), 800) << "a later date leaves it";
    // This ask reaches both devices: a held no date and takes 700, b moves from 800 back to 700.
    store.SetMinDateForNextSync(at(700), "");
    EXPECT_EQ(a->GetMinDateForNextSync().TotalSeconds(), 700);
    EXPECT_EQ(b->GetMinDateForNextSync().TotalSeconds(), 700);

    // Full data is asked for by putting the zero date in both fields. The next-sync date is then
    // held as zero, not absent as it is after a finished sync.
    store.SetAllDevicesToAskForFullDataNextSync();
    for (const auto& d : store.GetSyncDevices()) {
        EXPECT_EQ(d->LastSynced().TotalSeconds(), 0);
        EXPECT_EQ(d->GetMinDateForNextSync().TotalSeconds(), 0);
    }
}

TEST(PairedDevices, TheBlockReadsBackWhatWasWritten) {
    SyncDeviceKeeper store;
    store.AddSyncKey("KEY-1", "Ann's phone\nsecond line");
    // This key begins with the same signs as the block's heading and must still be read as a key.
    // The empty name has to keep its place too, or the lines after it would be taken for the wrong
    // fields.
    store.AddSyncKey("###KEY-2", "");
    auto one = store.GetDeviceByKey("KEY-1");
    one->SetLastSynced(at(3850000000.5));
    one->SetMinDateForNextSync(at(3840000000));
    one->SyncAllowed = SyncDevice::Yes;
    auto two = store.GetDeviceByKey("###KEY-2");
    two->SetLastSynced(at(3851000000));  // holds no next-sync date: now is written
    DiskIO io;
    ASSERT_TRUE(store.Write(io));
    // Written blocks start with this heading, while the blocks in the format test below start with
    // the count. Read accepts both.
    EXPECT_EQ(io.Lines().first(), "###Number of iOS Devices We Sync With:");

    // The extra line shows where Read stops: it must be the next one handed out, neither swallowed
    // by the block nor preceded by leftovers.
    DiskIO in = linesOf(io.Lines() + QStringList{"next block"});
    SyncDeviceKeeper back;
    back.AddSyncKey("OLD", "replaced by the open");
    ASSERT_TRUE(back.Read(in, 24, ImportStyle{}));
    EXPECT_EQ(in.Get(false), "next block");
    ASSERT_EQ(back.GetNumberOfDevices(), 2);
    EXPECT_FALSE(back.HaveSyncKey("OLD"));
    auto r1 = back.GetDeviceByKey("KEY-1");
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->DisplayName, "Ann's phone\nsecond line");
    // The same moments (the dates were made at offset 0, which the local
    // zone need not have; they come back at the zone's own offset).
    EXPECT_EQ(r1->LastSynced().UnixSeconds(), at(3850000000.5).UnixSeconds());
    EXPECT_EQ(r1->GetMinDateForNextSync().UnixSeconds(), at(3840000000).UnixSeconds());
    EXPECT_EQ(r1->SyncAllowed, SyncDevice::Yes);
    auto r2 = back.GetDeviceByKey("###KEY-2");
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->DisplayName, "");
    // The date written was the time of writing, so it can differ from now by the time the test
    // took. The tolerance is 120 seconds.
    EXPECT_NEAR(r2->GetMinDateForNextSync().TotalSeconds(), Date::now().TotalSeconds(), 120);
    EXPECT_EQ(r2->SyncAllowed, SyncDevice::Ask);
}

TEST(PairedDevices, BlocksOfEachFormatAndDamagedBlocks) {
    // One device's first four lines: name, key and two dates. Rows of version 17 and later add
    // three more lines, the first of them the permission.
    const QStringList dev = {"Phone", "K", "100", "200"};
    struct Row {
        const char* what;
        int version;
        QStringList lines;
        bool ok;
        int devices;  // -1: the store is as it was (one device "KEEP")
        // Compared only in rows that expect one device; elsewhere the 0 is a filler.
        int permission;
        const char* warning;
    } rows[] = {
        {"before 15 no block", 14, {"1"}, true, -1, 0, ""},
        {"15: four lines, no permission", 15, QStringList{"1"} + dev, true, 1, 0, ""},
        {"17: three lines ignored, ask", 17, QStringList{"1"} + dev + QStringList{"1", "x", "y"}, true, 1, 2, ""},
        {"19: stored permission", 19, QStringList{"1"} + dev + QStringList{"1", "R", "R"}, true, 1, 1, ""},
        {"permission out of range", 24, QStringList{"1"} + dev + QStringList{"3", "R", "R"}, true, 1, 0,
         "Invalid sync device state: 3"},
        {"a device named Reserved is left out", 24,
         QStringList{"2", "Reserved", "K0", "1", "1", "1", "R", "R"} + dev + QStringList{"1", "R", "R"}, true, 1,
         1, ""},
        {"the later of one key wins", 24,
         QStringList{"2", "Old", "k", "1", "1", "0", "R", "R"} + dev + QStringList{"1", "R", "R"}, true, 1, 1, ""},
        {"no devices", 24, {"0"}, true, 0, 0, ""},
        {"negative count", 24, {"-3"}, true, 0, 0, ""},
        {"largest count, cut short", 24, QStringList{"9999"} + dev, false, -1, 0,
         "The data ends in the middle of a record"},
        {"count too large", 24, {"10000"}, false, -1, 0, "Bad number of sync keys detected"},
        // A date that is no date costs only itself: the data file opens.
        {"date not a number", 24, QStringList{"1", "Phone", "K", "soon", "200", "1", "R", "R"}, true, 1, 1,
         "SyncDevice: a moment that is no moment taken as none"},
    };
    // The history may already hold warnings from earlier tests, so reading starts at its present
    // end.
    qsizetype seen = Debug::WarningHistory().size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SyncDeviceKeeper store;
        store.AddSyncKey("KEEP", "kept");
        DiskIO io = linesOf(row.lines);
        // The result is dropped on purpose: what building the store and the lines may have logged
        // must not count as a warning from Read.
        warningsSince(seen);
        EXPECT_EQ(store.Read(io, row.version, ImportStyle{}), row.ok);
        EXPECT_TRUE(warningsSince(seen).contains(QString::fromLatin1(row.warning)));
        // Covers blocks that are skipped as well as those refused. The count 9999 is accepted, and
        // one whole device follows before the data ends, yet the store still holds only KEEP:
        // nothing read so far may reach it when Read fails.
        if (row.devices < 0) {
            EXPECT_TRUE(store.HaveSyncKey("KEEP"));
            EXPECT_EQ(store.GetNumberOfDevices(), 1);
            continue;
        }
        // A block that was read replaces the store's devices, so KEEP is gone even when the count
        // is 0 or -3. The check is fatal because the first device is indexed below.
        ASSERT_EQ(store.GetNumberOfDevices(), row.devices);
        // In the row with one key twice, Old under k comes first and Phone under K second. They
        // are one key, so a single device remains, with the later name and permission 1 instead of
        // 0.
        if (row.devices == 1) {
            EXPECT_EQ(store.GetSyncDevices()[0]->DisplayName, "Phone");
            EXPECT_EQ(store.GetSyncDevices()[0]->SyncAllowed, row.permission);
        }
    }
}

TEST(PairedDevices, AMergeTakesTheLinesButKeepsTheDevices) {
    SyncDeviceKeeper store;
    store.AddSyncKey("MINE", "mine");
    DiskIO io = linesOf({"1", "Phone", "K", "1", "2", "1", "R", "R", "after"});
    ImportStyle merge;
    // With this style Read still has to take all eight lines of the block, so that "after" comes
    // next, but it neither adds the device Phone nor drops the one held.
    merge.Style = 2;
    ASSERT_TRUE(store.Read(io, 24, merge));
    EXPECT_EQ(io.Get(false), "after");
    EXPECT_EQ(store.GetNumberOfDevices(), 1);
    EXPECT_TRUE(store.HaveSyncKey("MINE"));
}

}  // namespace
