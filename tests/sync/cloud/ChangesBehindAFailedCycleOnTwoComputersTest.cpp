// A change made on one computer whose first cycle does not get it to the
// server: the server refuses the cycle, the reply to the upload is lost, or
// the helper ends having written nothing at all. Nothing more is typed; the
// sync timer's next tick alone must send it, and the other computer of the
// account ends with it exactly once.
#include "tests/sync/cloud/TwoComputers.h"

#include <QFile>

namespace {

class ChangesBehindAFailedCycle : public TwoComputers {};

TEST_F(ChangesBehindAFailedCycle, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ChangesBehindAFailedCycle.TheNextTickSendsIt";
    serveAsOther();
}

// Cases C09, C11.
TEST_F(ChangesBehindAFailedCycle, TheNextTickSendsIt) {
    if (isOther())
        GTEST_SKIP();
    const struct Row {
        const char* name;
        const char* notes;
        const char* fault;   // the sync server's fault for the cycle, or none
        bool silentHelper;   // the cycle's helper writes nothing and ends
    } rows[] = {
        {"the server refuses the cycle", "refused", R"({"status": 500, "when": "before"})", false},
        {"the server fails after taking the request", "after", R"({"status": 500, "when": "after"})", false},
        {"the helper ends having written nothing", "silent", nullptr, true},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    onThis({"project|FP", "category|FX|5000"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ChangesBehindAFailedCycle.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    const QString realHelper = dravik->Settings.HelperPath;
    const QString silent = files.filePath(QStringLiteral("silent.sh"));
    {
        QFile f(silent);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ncat > /dev/null\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qint64 t = 500;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        at(t += 100);
        onThis({QStringLiteral("session|behind %1|FP|FX").arg(QLatin1String(row.notes))});
        if (row.fault)
            server.request("/admin/fault", row.fault);
        if (row.silentHelper)
            dravik->Settings.HelperPath = silent;
        dravik->SyncNow();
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
