// What a read of the user's status object takes as a value: white space
// around it is no part of it, white space alone is no value, and an error
// document the store sends with a refusal is never a value either. A refused
// read counts as a failed one and, past the failure limit, forces a sync
// that keeps the value this copy last saw.
#include "tests/sync/cloud/ChangeWatcherFixture.h"

#include "platform/SystemLog.h"
#include "tests/support/LogCapture.h"

using watcher::settle;
using standins::ObjectStore;

TEST_F(ChangeWatcher, OnlyTheTrimmedContentOfAnAnsweredReadIsAValue) {
    struct Row {
        const char* name;
        QString stored;   // what the object holds
        bool refused;     // the store refuses the request (a wrong secret)
        int reads;        // reads in a row, each a second after the last
        QString kept;     // the value kept afterwards, field and preference
        int failures;
        int syncs;
        int spinners;
    };
    const Row rows[] = {
        {"B6 spaces, a tab and CR LF around the same value", QStringLiteral("  500,p \t\r\n"), false, 1,
         QStringLiteral("500,p"), 0, 0, 0},
        {"B6 line ends before a new value", QStringLiteral("\n\n501,t"), false, 1, QStringLiteral("501,t"), 0, 1, 0},
        {"B6 white space alone is no value", QStringLiteral(" \t\r\n "), false, 1, QStringLiteral("500,p"), 1, 0, 0},
        {"B7 a refused read is no value", QStringLiteral("600,t"), true, 1, QStringLiteral("500,p"), 1, 0, 0},
        // Limit 0 (no k_Sync_Frequency_Secs): the fourth refusal in a row
        // forces a sync, keeping the own value, which shows the spinner.
        {"B7 the fourth refusal forces a sync", QStringLiteral("600,t"), true, 4, QStringLiteral("500,p"), 4, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QString(ObjectStore::kSecret); });
        put(1042, r.stored);
        world.setPref(QStringLiteral("500,p"));
        w = watcher::makeWatcher(controller, world, store.endpoint, store.caFile);
        controller->syncNows = 0;
        world.spinners = 0;
        if (r.refused)
            S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QStringLiteral("wrong"); });
        LogCapture log;
        for (int i = 0; i < r.reads; ++i) {
            world.advance(1);
            readOffMain();
        }
        EXPECT_EQ(w->LastReadAWSValue(), r.kept);
        EXPECT_EQ(world.pref(), r.kept);
        EXPECT_EQ(w->HowManyTimesFailedToContactAWS(), r.failures);
        EXPECT_EQ(controller->syncNows, r.syncs);
        EXPECT_EQ(world.spinners, r.spinners);
        if (r.refused) {
            const QStringList lines = log.systemLog(SystemLog::kSyncLine).filter("Failed to download from AWS <?xml");
            EXPECT_EQ(lines.size(), r.reads) << "each refusal logged with the store's error document";
        }
    }
}
