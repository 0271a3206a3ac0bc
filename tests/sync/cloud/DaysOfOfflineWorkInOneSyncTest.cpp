// Days of work made with the sync server out of reach (every cycle fails),
// hundreds of sessions made, some deleted and some renamed again, then the
// server back and the timer's cycles alone: the other computer must end with
// exactly what this one shows, nothing twice and nothing deleted back.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class DaysOfOfflineWorkInOneSync : public TwoComputers {};

TEST_F(DaysOfOfflineWorkInOneSync, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by DaysOfOfflineWorkInOneSync.BothCopiesEndTheSame";
    serveAsOther();
}

// Cases E1, E2.
TEST_F(DaysOfOfflineWorkInOneSync, BothCopiesEndTheSame) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    onThis({"project|OW Alpha", "category|OW Dev|5000"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("DaysOfOfflineWorkInOneSync.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    const QString server = dravik->Settings.SyncServer;
    dravik->Settings.SyncServer = QStringLiteral("http://127.0.0.1:9");
    // 500 sessions over three days, a failed cycle after every 50; then
    // sessions 0-99 deleted and 100-149 renamed.
    const auto name = [](int i) { return QStringLiteral("OW s%1").arg(i, 3, 10, QLatin1Char('0')); };
    for (int i = 0; i < 500; ++i) {
        at(600 + qint64(i) * 500);
        onThis({"session|" + name(i) + "|OW Alpha|OW Dev"});
        if (i % 50 == 49)
            EXPECT_FALSE(cycle()) << "the server is out of reach";
    }
    QStringList edits;
    for (int i = 0; i < 100; ++i)
        edits << "delete|" + name(i);
    for (int i = 100; i < 150; ++i)
        edits << "notes|" + name(i) + "|" + name(i) + " renamed";
    onThis(edits);
    EXPECT_FALSE(cycle());

    dravik->Settings.SyncServer = server;
    for (int tick = 0; tick < 6; ++tick) {
        at(260000 + 30 * tick);
        dravik->TimerAction();
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->SyncNowPending(); }, 120000));
        flush();
    }
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();

    QStringList want = {"category Dev 5000", "project Alpha"};
    for (int i = 100; i < 500; ++i)
        want << QStringLiteral("session s%1%2|Alpha|Dev|5000|open")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i < 150 ? QStringLiteral(" renamed") : QString());
    want.sort();
    const QStringList here = recordsNamed("OW ");
    EXPECT_EQ(here.size(), 402);
    EXPECT_EQ(here.join('\n').toStdString(), want.join('\n').toStdString()) << "on A";
    const QStringList there = onOther({"at|270000", "sync", "describe|OW "});
    ASSERT_EQ(there.value(0), "synced");
    EXPECT_EQ(there.size() - 1, 402);
    EXPECT_EQ(there.mid(1).join('\n').toStdString(), want.join('\n').toStdString()) << "on B";
}

}  // namespace
