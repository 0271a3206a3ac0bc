// A change made on one computer, before or during a cycle that does not get
// it to the server: the server refuses the cycle or fails after taking it,
// the computer is offline, or the helper ends having written nothing at all.
// Nothing more is typed; the sync timer's next tick alone must send it, and
// the other computer of the account ends with it exactly once.
#include "tests/sync/cloud/TwoComputers.h"

#include <QFile>

namespace {

class ChangesBehindAFailedCycle : public TwoComputers {};

TEST_F(ChangesBehindAFailedCycle, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ChangesBehindAFailedCycle.TheNextTickSendsIt";
    serveAsOther();
}

// Cases C09, C10, C11.
TEST_F(ChangesBehindAFailedCycle, TheNextTickSendsIt) {
    if (isOther())
        GTEST_SKIP();
    const struct Row {
        const char* name;
        const char* notes;
        const char* fault;   // the sync server's fault for the cycle, or none
        const char* helper;  // what the cycle's helper does instead, or none
        bool whileItRuns;    // the change is made while the cycle runs
    } rows[] = {
        {"the server refuses the cycle", "refused", R"({"status": 500, "when": "before"})", nullptr, false},
        {"the server fails after taking the request", "after", R"({"status": 500, "when": "after"})", nullptr, false},
        {"made while the cycle runs offline", "during", nullptr,
         "sleep 2; echo 'Error: 5 network_connection_failed'", true},
        {"the helper ends having written nothing", "silent", nullptr, "", false},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    onThis({"project|FP", "category|FX|5000"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ChangesBehindAFailedCycle.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    const QString realHelper = dravik->Settings.HelperPath;
    qint64 t = 500;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        at(t += 100);
        const QString change = QStringLiteral("session|behind %1|FP|FX").arg(QLatin1String(row.notes));
        if (!row.whileItRuns)
            onThis({change});
        if (row.fault)
            server.request("/admin/fault", row.fault);
        if (row.helper) {
            const QString script = files.filePath(QStringLiteral("%1.sh").arg(QLatin1String(row.notes)));
            QFile f(script);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("#!/bin/sh\ncat > /dev/null\n") + row.helper + "\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            dravik->Settings.HelperPath = script;
        }
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        if (row.whileItRuns) {
            ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
            onThis({change});
        }
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
        flush();
        dravik->Settings.HelperPath = realHelper;
        EXPECT_FALSE(app->Prefs->LastCloudSyncMessage.startsWith(QStringLiteral("Up to date")))
            << app->Prefs->LastCloudSyncMessage.toStdString();

        // The timer's next tick, and nothing typed meanwhile.
        at(t += 100);
        dravik->TimerAction();
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->SyncNowPending(); }, 120000));
        flush();
        QStringList sent;
        for (const QJsonObject& cols : server.rows("t5"))
            if (cols.value("notes").toString().startsWith(QStringLiteral("behind ")))
                sent << cols.value("notes").toString();
        EXPECT_TRUE(sent.contains(QStringLiteral("behind ") + QLatin1String(row.notes)))
            << "after the tick the server holds: " << sent.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(dravik->LastSyncFailed.load());

        const QStringList there = onOther({"sync", QStringLiteral("describe|behind %1").arg(QLatin1String(row.notes))});
        ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
        EXPECT_EQ(there.mid(1), QStringList({QStringLiteral("session |FP|FX|5000|open")}));
    }
    stopOther();
}

}  // namespace
