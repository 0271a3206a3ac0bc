// Names phones give themselves, as they come back from the paired-devices
// block: two phones of one name stay two records with their own dates, and
// a name with line ends or characters of its own shifts no line after it.
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A1, A3.
TEST(PairedDeviceNames, NamesakesAndOddNamesReadBackAsWritten) {
    const QString names[] = {
        QStringLiteral("iPhone"),
        QStringLiteral("iPhone"),
        QStringLiteral("Ana\r\nphone"),
        QStringLiteral("lone\rCR"),
        QStringLiteral("line\u2028sep\ttab\u00a0nbsp"),
        QStringLiteral("=+@-<b>&amp;"),
        QString::fromUtf8("\xf0\x9f\x98\x80 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"),
    };
    SyncDeviceKeeper store;
    int i = 0;
    for (const QString& name : names) {
        const QString key = QStringLiteral("KEY-%1").arg(i);
        store.AddSyncKey(key, name);
        auto d = store.GetDeviceByKey(key);
        ASSERT_TRUE(d);
        // 2026-01-01 plus i days, each its own figure.
        d->SetLastSynced(Date::fromUnixSeconds(1767225600 + i * 86400, 0));
        d->SyncAllowed = i % 2 ? SyncDevice::Yes : SyncDevice::No;
        ++i;
    }
    DiskIO out;
    ASSERT_TRUE(store.Write(out));
    DiskIO in;
    for (const QString& l : out.Lines() + QStringList{QStringLiteral("next block")})
        in.Append(l, false);
    SyncDeviceKeeper back;
    ASSERT_TRUE(back.Read(in, 24, ImportStyle{}));
    EXPECT_EQ(in.Get(false), QStringLiteral("next block"));
    ASSERT_EQ(back.GetNumberOfDevices(), 7);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        auto d = back.GetDeviceByKey(QStringLiteral("KEY-%1").arg(k));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->DisplayName, names[k]);
        EXPECT_EQ(d->LastSynced().UnixSeconds(), 1767225600 + k * 86400);
        EXPECT_EQ(d->SyncAllowed, k % 2 ? SyncDevice::Yes : SyncDevice::No);
    }
}

}  // namespace
